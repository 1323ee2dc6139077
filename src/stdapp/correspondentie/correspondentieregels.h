// The rules of correspondence and its documents, without windows: where a
// card files its documents, what a letter's record holds (address block,
// salutation, closing, contact fields, kind, tags), the reference `kenmerk`
// and the template number, removing a document that no other record uses,
// the filter of a card's correspondence list and the formal/informal swap.
//
// Everything reads the database through its tables and takes the settings
// and the logged-in employee as parameters; questions come in as functions,
// so that the cards put them through the dialog seam and tests answer them.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "vexa/persistence/conditions.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {
class Database;
}

namespace stdapp::correspondentie {

using vexa::persistence::Database;
using vexa::persistence::ValuesMap;
// Setting name -> its value as text.
using Settings = std::map<std::string, std::string>;

// The card a command runs from; it decides the document directory, the
// tags and the letter fields.
enum class CardKind { Persoon, Instantie, Functie, Other };
// The table of a card kind ("Persoon", ...); "" for Other.
std::string tableOf(CardKind kind);
// The correspondence column that refers to a record of the card's table.
std::string linkColumnOf(CardKind kind);

// The settings that decide where documents and templates lie.
struct DocumentSettings {
    std::string documentpath;
    bool externalfolder = false;
    std::string sjabloonpath;
    bool projects = false;
    bool projectsCorrespondence = false;
};
DocumentSettings documentSettingsFrom(const Settings& settings);
// From the settings file of this installation; defaults when it cannot be read.
DocumentSettings readDocumentSettings();

// A directory setting made absolute (relative to the working directory).
std::filesystem::path absoluteDirectory(const std::string& setting);

// The directory of a correspondence record's document as the card of `kind`
// files it: a personal folder with `externalfolder` on (persons: the
// person's own, or the organisation's for correspondence through a
// position; organisations: their own; positions: the organisation's),
// otherwise `documentpath`. An empty folder field counts as none.
std::filesystem::path documentDirectory(Database& database, CardKind kind, const ValuesMap& correspondence,
                                        const DocumentSettings& settings);
// The file of a `Document` record in `directory`: its `subdir` when set, then its `filename`.
std::filesystem::path documentFile(const std::filesystem::path& directory, const ValuesMap& document);

// The template directory (`sjabloonpath` made absolute), and whether it exists.
std::filesystem::path templateDirectory(const DocumentSettings& settings);
bool templateDirectoryExists(const DocumentSettings& settings);
// "Can't find template path %s. Please set ..." with the setting, translated.
std::string missingTemplateDirectoryMessage(const DocumentSettings& settings);

// ---- kinds and tags ----------------------------------------------------------------
std::string kindOutgoing();  // the translation of "Outgoing"
std::string kindIncoming();  // of "Incoming"
std::string kindEmail();     // of "Email"
std::string kindMailing();   // of "Mailing"

// The tags of a letter made from the card of `kind`, with the letter's
// extension (".odt"): "'document', 'office document', '.odt'"; the
// organisations card writes 'office bestand'.
std::string letterTag(CardKind kind, const std::string& extension);

// ---- references and numbers -----------------------------------------------------------
// "<initials> <number>", or the number alone without initials.
std::string kenmerkText(const std::string& initials, std::int64_t number);
// The initials of an employee (trimmed); "" without one or when it cannot be read.
std::string employeeInitials(Database& database, std::optional<std::int64_t> employeeId);
// Takes the next number of the general counter and answers the reference
// of the employee with it.
std::string takeKenmerk(Database& database, std::optional<std::int64_t> employeeId);
// The template number of a letter from template `sjabloonId`: the next
// number of the template's named counter as text, "" when the template has
// no counter or cannot be read.
std::string takeTemplateNumber(Database& database, std::int64_t sjabloonId);

// ---- letter fields ------------------------------------------------------------------------
// The link columns a letter to record `id` of the card's table gets
// (a position also gives its person and organisation).
ValuesMap linkValues(Database& database, CardKind kind, std::int64_t id);

struct LetterOptions {
    std::string companyCountry;     // the company data's country (`landnaam`)
    bool visitingAddress = false;   // organisations: the visiting address ("bezoek")
    bool mailing = false;           // the differences of a mailing record
};
// The address block, salutation, closing, contact fields and `naam` of a
// letter to record `id` of the card's table. Empty for Other or a record
// that cannot be read.
ValuesMap letterFields(Database& database, CardKind kind, std::int64_t id, const LetterOptions& options);

// ---- removing documents ------------------------------------------------------------------
enum class DocumentRemoval { Shared, Declined, Removed };
// Removes `Document` record `documentId` and its file in `directory` (plus
// its `subdir`), unless more than one correspondence record refers to it or
// `ask` (when given) answers false. A file or record that cannot be removed
// is logged and skipped.
DocumentRemoval removeDocument(Database& database, std::int64_t documentId, const std::filesystem::path& directory,
                               const std::function<bool()>& ask = {});
// How many correspondence records refer to the document.
std::int64_t documentUsers(Database& database, std::int64_t documentId);

// ---- the filter of a correspondence list -------------------------------------------------
enum class DocumentFilter { All, Incoming, Outgoing, Document, Picture, Other, Input };
// The menu's entries in menu order, English.
const std::vector<std::pair<DocumentFilter, const char*>>& documentFilterMenu();
// The condition on `Correspondentie` of a filter (none for All, and for an
// empty typed text).
vexa::persistence::ConditionPtr documentFilterCondition(DocumentFilter filter, const std::string& typed = {});
// The filter button's label: "Filter: %s" with the translated choice, or the
// typed text in single quotes, cut to 8 characters and "..." when longer than 10.
std::string documentFilterLabel(DocumentFilter filter, const std::string& typed = {});

// ---- formal and informal --------------------------------------------------------------------
// What the swap compares with: the author's two letter names, the person's
// two salutations and the person's country's two closings.
struct FormalInformal {
    std::optional<std::string> briefnaam;
    std::optional<std::string> briefnaamInformeel;
    bool hasPerson = false;
    std::string aanhefFormeel;
    std::string aanhefInformeel;
    std::string afsluitingFormeel;
    std::string afsluitingInformeel;
};
FormalInformal formalInformalOf(Database& database, const ValuesMap& correspondence);
// `briefnaam`, `aanhef` and `afsluiting` after one swap; a salutation typed
// by hand is left alone.
ValuesMap toggleFormalInformal(const ValuesMap& correspondence, const FormalInformal& texts);

// ---- mailings ---------------------------------------------------------------------------------
// The file name of a mailing's document: "<id>_<DD-MM-YYYY>_<betreft>" with
// each of ? \ / : < > " * | in the subject replaced by a space, and `extension`.
std::string mailingFileName(std::int64_t documentId, const std::tm& date, const std::string& betreft,
                            const std::string& extension);

}  // namespace stdapp::correspondentie
