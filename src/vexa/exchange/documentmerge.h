// Mail merge on word-processor documents, in-process: OpenDocument text
// (.odt, .ott) and Office Open XML (.docx, .dotx) packages.
//
// A document's merge fields are recognised in three forms: the word
// processors' own mail-merge fields (OpenDocument database display fields,
// Word MERGEFIELD codes, simple and complex), and a placeholder that anyone
// can type in any word processor: the field name between guillemets,
// «naam». Field names are matched without regard to case; a placeholder
// whose name is no field of the data is left as it stands, a real merge
// field of an unknown name becomes empty.
//
// Merging a template with records gives one document holding the template's
// body once per record, each record starting on a new page; only the body
// is merged (headers and footers are copied as they are).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vexa/exchange/textexport.h"

namespace vexa::exchange {

enum class DocumentFormat { OpenDocument, OfficeOpenXml };

// The format by file extension (.odt/.ott, .docx/.dotx); nothing for others.
std::optional<DocumentFormat> documentFormatOf(const std::filesystem::path& file);
// Whether the extension names a template (.ott, .dotx).
bool isTemplateFile(const std::filesystem::path& file);

using MergeRecord = std::map<std::string, std::string>;

// Writes at `out` the merge of `templateFile` with `records` (one page per
// record). IOError for a template that cannot be read or is no document of
// its format, or an output that cannot be written.
void mergeDocument(const std::filesystem::path& templateFile, const std::filesystem::path& out,
                   const std::vector<MergeRecord>& records);

// A template merged with one record, as text: the paragraphs' text, one a
// line, and as a small HTML document with one <p> per paragraph.
struct MergedText {
    std::string text;
    std::string html;
};
// Reads and parses the template once, then merges each record.
class RecordRenderer {
public:
    explicit RecordRenderer(const std::filesystem::path& templateFile);
    ~RecordRenderer();
    MergedText render(const MergeRecord& record) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A new, empty OpenDocument text at `out` (a template when its name ends in
// .ott). IOError when it cannot be written.
void writeEmptyDocument(const std::filesystem::path& out);
// Whether the document's body holds no text and no merge field.
bool documentIsEmpty(const std::filesystem::path& file);
// Rewrites the document's body as a list of `fields`, one paragraph each:
// the name, a colon and its placeholder ("naam: «naam»").
void writeFieldList(const std::filesystem::path& file, const std::vector<std::string>& fields);
// Copies `from` to `to` as the kind of file `to` names: a document or a
// template of the same format (the package's declared type follows the
// extension). IOError for a change of format or a failed write.
void saveDocumentAs(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vexa::exchange
