// Letters and mailings as files, without windows: the merge data file of
// correspondence records, filing a stored letter (its `Document` record, its
// name from the document name pattern, the merge of its template into that
// file), a mailing to many records at once (one record each, one merged
// document for all of them), and sending a merged letter as e-mail.
//
// The word processor is reached only through wordprocessor.h; templates
// and letters are OpenDocument text or Office Open XML documents, a letter
// taking the family of its template (.odt from .ott/.odt, .docx from
// .dotx/.docx). Failures of the word processor come out as WordError, for
// the caller to report; the records made before stay, as the cards expect.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stdapp/correspondentie/correspondentieregels.h"
#include "vexa/exchange/textexport.h"
#include "vexa/exchange/wordprocessor.h"

namespace stdapp::correspondentie {

// Adds the Document record `values` and points the correspondence record
// `letter` to it; its id. When pointing fails, the new Document record is
// removed again and the error passed on.
std::int64_t attachNewDocument(Database& database, vexa::persistence::DBObject& letter,
                               const vexa::persistence::ValuesMap& values);

// The extension of a letter made from `templateFile` (".odt" or ".docx");
// ".odt" for a file of no known format.
std::string letterExtension(const std::filesystem::path& templateFile);
// A sub-directory name from a template that stays inside the document
// directory: relative, without "." or ".." parts; "" for anything else.
std::string safeSubdirectory(const std::string& subdir);

// Writes the merge data file of correspondence records `ids` (the table's
// default export and `company` as extra fields) to a new temporary ".rtf"
// file and answers its path. IOError when it cannot be written.
std::filesystem::path writeMergeData(Database& database, const std::vector<std::int64_t>& ids,
                                     const vexa::exchange::ExtraData& company);

// Today as the date columns hold it ("YYYY/MM/DD").
std::string dateText(const std::tm& day);

struct LetterJob {
    std::int64_t correspondenceId = 0;
    CardKind kind = CardKind::Other;
    std::filesystem::path templateFile;
    std::string templateSubdir;     // the template's `subdir`
    DocumentSettings settings;
    std::string namePattern;        // the setting `documentname`
    vexa::exchange::ExtraData company;
};
struct FiledLetter {
    std::int64_t documentId = 0;
    std::filesystem::path file;
    std::filesystem::path dataFile;  // removed again unless the merge failed
};
// Files the stored letter `job.correspondenceId`: merges the template with
// the record into its file in the card's document directory (the
// template's sub-directory created when missing), named by the document
// name pattern, a free variant of that name when a file has it; only then
// adds its `Document` record and links it, and leaves it shown in `word`.
// `filed` is filled step by step, so that the caller knows what was made
// when an error comes out; a letter that could not be recorded leaves no file.
void fileLetter(Database& database, const LetterJob& job, vexa::exchange::WordApplication& word, FiledLetter& filed);

struct MailingJob {
    CardKind kind = CardKind::Other;
    std::vector<std::int64_t> ids;    // records of the card's table
    std::int64_t sjabloonId = 0;
    std::filesystem::path templateFile;
    std::string subject;
    std::optional<std::int64_t> authorId;
    std::string companyCountry;
    std::filesystem::path directory;  // where the mailing's document goes
    vexa::exchange::ExtraData company;
    // Told after each record; answers false to stop adding records.
    std::function<bool(std::size_t done)> progress;
};
struct Mailing {
    std::int64_t documentId = 0;
    std::vector<std::int64_t> correspondence;
    std::filesystem::path file;
};
// Adds one correspondence record per addressed record (sharing the
// document, the template number and the reference), merges the template
// with all of them into one new document in `job.directory` (never
// replacing a file there) and answers what was made.
Mailing makeMailing(Database& database, const MailingJob& job, vexa::exchange::WordApplication& word);

// Sends a mailing as e-mail: `templateFile` merged with the mailing's
// records, one message per record that has an address (the data's field
// "email"), with `subject`. Answers what the merge did.
vexa::exchange::MailMergeResult sendMailingAsMail(Database& database, vexa::exchange::DocumentWordProcessor& word,
                                                  const std::filesystem::path& templateFile,
                                                  const std::vector<std::int64_t>& correspondence,
                                                  const vexa::exchange::ExtraData& company,
                                                  const std::string& subject);

// Sends a merged letter as e-mail: merges `letter` with `dataFile` to
// e-mail, subject `subject`, addressed by the data's field "email".
void sendLetterAsMail(vexa::exchange::WordApplication& word, const std::filesystem::path& letter,
                      const std::filesystem::path& dataFile, const std::string& subject);

}  // namespace stdapp::correspondentie
