/*
 * Carries out the correspondence commands of a card: making letters and mailings, finding,
 * opening, copying and deleting their documents, filtering the list and printing a label.
 * offerOperations connects the commands to call texts, and commands on an existing letter work on
 * the current row of the card's correspondence list unless they are given or ask for another.
 * Letters and mailings follow one path: choose a template, store the records, merge through a word
 * processor made for that command, and offer to send by e-mail. Exceptions from merging are caught
 * and shown by mergeFailed.
 */
#include "stdapp/correspondentie/correspondentiecommands.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

#include "stdapp/bedrijfsgegevens/companydata.h"
#include "stdapp/cardfields.h"
#include "stdapp/correspondentie/letters.h"
#include "stdapp/documentname.h"
#include "stdapp/etiket/etikettekst.h"
#include "stdapp/etiket/labelprinter.h"
#include "stdapp/formviewstdapp.h"
#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/smtpmerge.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::correspondentie {

namespace fs = std::filesystem;
namespace gui = vexa::gui;
namespace exchange = vexa::exchange;
using vexa::format;
using vexa::Value;
using vexa::persistence::DBObject;
using vexa::persistence::Table;

namespace {

// A function-local static exists from its first use on, whatever order the program's static
// objects are built in. It starts empty, which documentOpener takes as "use the desktop".
exchange::DocumentOpener& installedOpener() {
    static exchange::DocumentOpener opener;
    return opener;
}

// A missing column, an empty value and a value of another type all come back as "", so callers
// test just for empty.
std::string textOf(const ValuesMap& values, const std::string& column) {
    auto found = values.find(column);
    return found != values.end() && found->second.isText() ? found->second.asText() : std::string();
}

std::optional<std::int64_t> idOf(const ValuesMap& values, const std::string& column) {
    auto found = values.find(column);
    if (found == values.end() || !found->second.isInt()) return std::nullopt;
    return found->second.asInt();
}

// An optional id argument of a call: a positive integer, or nothing.
std::optional<std::int64_t> idArgument(const gui::CallContext& c, std::size_t i) {
    // The count is tested first, since the argument can only be looked at when it is there. 17
    // gives 17, while 0, -1, a text or a missing argument gives nothing.
    if (c.count() <= i) return std::nullopt;
    const auto& argument = c.call().arguments[i];
    if (!argument.isInteger() || c.integer(i) <= 0) return std::nullopt;
    return c.integer(i);
}

// Each setting is read on its own, so one that cannot be read is logged and left out while the
// others are still collected. One that is unset becomes empty text.
std::map<std::string, std::string> mailSettings() {
    std::map<std::string, std::string> settings;
    for (const char* name : {"smtp_server", "smtp_port", "smtp_security", "smtp_user", "smtp_password",
                             "smtp_sender_name", "smtp_sender_address"}) {
        try {
            settings[name] = vexa::getSetting(name).value_or("");
        } catch (const std::exception& e) {
            vexa::debug("CORRESPONDENCE: mail setting not read:", name, e.what());
        }
    }
    return settings;
}

class SmtpMailer : public exchange::MergeMailer {
public:
    // The mail settings are read here, once per mailer, so a changed setting counts from the next
    // word processor on.
    SmtpMailer() : mailer_(exchange::smtpSettingsFrom(mailSettings())) {}
    bool send(const exchange::MergeMessage& message, std::string& error) override {
        return mailer_.send(message, error);
    }

private:
    exchange::SmtpMergeMailer mailer_;
};

// The word processor with the mailer it sends through.
struct LetterWordProcessor : exchange::DocumentWordProcessor {
    // The base is built before `mailer`, so the raw pointer must be taken from `m` before the move
    // empties it. The pointer stays valid because the move passes on ownership and leaves the
    // object where it is.
    explicit LetterWordProcessor(std::unique_ptr<SmtpMailer> m)
        : DocumentWordProcessor(Options{documentOpener(), m.get(), {}}), mailer(std::move(m)) {}
    std::unique_ptr<SmtpMailer> mailer;
};

// A template chosen for a letter or a mailing: its record, values and file.
struct ChosenTemplate {
    std::shared_ptr<DBObject> record;
    ValuesMap values;
    fs::path file;
};

// The template `id` with its file in `directory`; none after telling the
// user why (`cannotOpen` when the record cannot be read).
std::optional<ChosenTemplate> readTemplate(wxWindow& parent, vexa::persistence::Database& database, std::int64_t id,
                                           const fs::path& directory, const char* cannotOpen) {
    ChosenTemplate chosen;
    try {
        chosen.record = database.getTableByName("Sjabloon").getObjectById(id);
    } catch (const std::exception& e) {
        vexa::debug("CORRESPONDENCE: template not read:", id, e.what());
    }
    if (!chosen.record) {
        gui::errormessage(&parent, _I(cannotOpen), _I("Report"));
        return std::nullopt;
    }
    chosen.values = chosen.record->getValues();
    chosen.file = directory / textOf(chosen.values, "filename");
    std::error_code error;
    // An empty name is tested separately, since the joined path would then be the directory
    // itself. With the error code, a path that cannot be examined counts as no file instead of
    // throwing.
    if (textOf(chosen.values, "filename").empty() || !fs::is_regular_file(chosen.file, error)) {
        gui::errormessage(&parent, format(_I("Error: file %s doesn't exist"), chosen.file.string()),
                          _I("Error finding template"));
        return std::nullopt;
    }
    return chosen;
}

}  // namespace

// An installed opener goes first; the desktop one is built once and kept as the fallback. The
// reference may point at the installed opener, so use it at once rather than keep it across a
// ScopedDocumentOpener.
const exchange::DocumentOpener& documentOpener() {
    static const exchange::DocumentOpener desktop = exchange::desktopOpener();
    return installedOpener() ? installedOpener() : desktop;
}

// The previous opener is kept before the new one replaces it and put back by the destructor, so
// nested scopes must end in the reverse order of their start.
ScopedDocumentOpener::ScopedDocumentOpener(exchange::DocumentOpener opener) : previous_(installedOpener()) {
    installedOpener() = std::move(opener);
}

ScopedDocumentOpener::~ScopedDocumentOpener() { installedOpener() = std::move(previous_); }

std::unique_ptr<exchange::DocumentWordProcessor> startWordProcessor() {
    return std::make_unique<LetterWordProcessor>(std::make_unique<SmtpMailer>());
}

// The file is tested first so that a missing file and a missing application give different
// messages; false means the user has been told.
bool openDocumentFile(wxWindow* parent, const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        gui::errormessage(parent, format(_I("Error: file %s does not exist"), file.string()), _I("Error"));
        return false;
    }
    if (documentOpener()(file)) return true;
    gui::errormessage(parent,
                      format(_I("Error while opening document:\n%s\n\nThere is no application set to open the type of "
                                "document you're trying to open.\nInstall an application that can and try again."),
                             file.filename().string()),
                      _I("Cannot open document"));
    return false;
}

// Without the table the answer is an empty map; with it the company data is read on each call, so
// a letter gets the values stored at that moment.
exchange::ExtraData companyMergeData(vexa::persistence::Database& database) {
    Table* company = nullptr;
    try {
        company = &database.getTableByName("Bedrijfsgegevens");
    } catch (const std::exception&) {
        // a schema without company data: the fields are merged empty
    }
    if (!company) return {};
    // The fields are there, empty, until the company data is filled in.
    bedrijfsgegevens::CompanyData data(*company, bedrijfsgegevens::kCompanyDataTitle);
    data.read();
    return data.getFormattedData();
}

// Reads `land` of the first company record listed. No table, no record or a failed read gives "",
// so a letter can be made without it.
std::string companyCountry(vexa::persistence::Database& database) {
    try {
        Table& company = database.getTableByName("Bedrijfsgegevens");
        const auto ids = company.getIdList({}, "id", true);
        if (ids.empty()) return {};
        const Value& land = company.getObjectById(ids.front())->get("land");
        return land.isText() ? land.asText() : std::string();
    } catch (const std::exception& e) {
        vexa::debug("CORRESPONDENCE: company country not read:", e.what());
        return {};
    }
}

// An empty `listColumn` falls back to the link column of `kind`. It decides only which list on the
// card is used; new letters are linked by linkColumnOf.
CorrespondenceCommands::CorrespondenceCommands(FormViewStdapp& card, CardKind kind, std::string listColumn)
    : card_(card), kind_(kind), listColumn_(listColumn.empty() ? linkColumnOf(kind) : std::move(listColumn)) {}
CorrespondenceCommands::~CorrespondenceCommands() = default;

std::string CorrespondenceCommands::listKey() const { return "Correspondentie." + listColumn_; }

// A card whose layout lacks the list answers the same as a list without a current row: nothing.
std::optional<std::int64_t> CorrespondenceCommands::currentCorrespondence() const {
    auto found = card_.getRefereeLists().find(listKey());
    if (found == card_.getRefereeLists().end()) return std::nullopt;
    return found->second->getCollection().getCurrentId();
}

fs::path CorrespondenceCommands::documentDirectoryFor(const ValuesMap& correspondence) const {
    return documentDirectory(card_.getTable().getDatabase(), kind_, correspondence, readDocumentSettings());
}

// True means the command must stop; the user has then been shown `message`.
bool CorrespondenceCommands::refuseInEditState(const std::string& message) const {
    if (!card_.getState().isEditState()) return false;
    gui::errormessage(&card_, message, _I("Unsaved card"));
    return true;
}

// Cancelling and confirming without a current row both give nothing, so callers have one case to
// handle.
std::optional<std::int64_t> CorrespondenceCommands::chooseRecord(const std::string& table, const std::string& title) {
    vexa::model::Model& model = card_.getModelByName(table);
    gui::FindDialog dialog(wxGetTopLevelParent(&card_), model, model.getFindMethods(), false, title);
    std::optional<std::int64_t> chosen;
    if (dialog.ShowModal() == wxID_OK) chosen = dialog.getCollection().getCurrentId();
    return chosen;
}

void CorrespondenceCommands::mergeFailed(const std::exception& error) {
    vexa::debug("CORRESPONDENCE: the merge failed:", error.what());
    gui::errormessage(&card_, _I("Error while merging"), _I("Word Error"));
}

// ---- letters ----------------------------------------------------------------------------

std::optional<std::int64_t> CorrespondenceCommands::addCorrespondentie(std::optional<std::int64_t> id,
                                                                       std::optional<std::int64_t> project,
                                                                       bool ignoreSettings,
                                                                       std::optional<std::int64_t> sjabloonId,
                                                                       const std::string& addressKind) {
    if (!card_.checkBeforeAction({"selfCollectionNotEditing", "selfCollectionNotEmpty",
                                  ActionCheck("otherCollectionNotEditing", {"Correspondentie"}),
                                  ActionCheck("otherCollectionNotEditing", {"Volgnummer"}),
                                  ActionCheck("otherCollectionNotEditing", {"Document"}),
                                  ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Correspondentie"})},
                                 "Add Correspondence"))
        return std::nullopt;
    return addLetter(kind_, id, project, ignoreSettings, sjabloonId, addressKind);
}

// Goes from choices to record to document: the template and the addressed record are settled
// first, the user completes and stores the letter card, and only then is the document made.
// Leaving before the record is stored gives nothing; after that the stored id is returned even
// when merging or mailing fails.
std::optional<std::int64_t> CorrespondenceCommands::addLetter(CardKind kind, std::optional<std::int64_t> id,
                                                              std::optional<std::int64_t> project, bool ignoreSettings,
                                                              std::optional<std::int64_t> sjabloonId,
                                                              const std::string& addressKind) {
    vexa::persistence::Database& database = card_.getTable().getDatabase();
    const DocumentSettings settings = readDocumentSettings();
    if (!templateDirectoryExists(settings)) {
        gui::errormessage(&card_, missingTemplateDirectoryMessage(settings), _I("Error finding template"));
        return std::nullopt;
    }
    const std::string table = tableOf(kind);
    std::shared_ptr<DBObject> addressed;
    try {
        // Only the read with an id can throw, so `*id` in the handler is valid.
        if (id) addressed = database.getTableByName(table).getObjectById(*id);
    } catch (const std::exception& e) {
        vexa::debug("CORRESPONDENCE: addressed record not read:", table, *id, e.what());
    }
    // The card's current record stands in for a missing id only when it is of the addressed kind;
    // otherwise a record of one table would be used as if it came from another.
    if (!id && kind == kind_) addressed = card_.getCollection().getCurrentObject();
    if (!addressed) {
        gui::errormessage(&card_, _I("Error: Cannot get current record"), _I("Report"));
        return std::nullopt;
    }
    if (!sjabloonId) sjabloonId = chooseRecord("Sjabloon", _I("Select a template"));
    if (!sjabloonId) return std::nullopt;
    const std::optional<ChosenTemplate> chosen =
        readTemplate(card_, database, *sjabloonId, templateDirectory(settings), _N("Error: Cannot open sjabloon"));
    if (!chosen) return std::nullopt;
    const std::shared_ptr<DBObject>& sjabloon = chosen->record;
    const ValuesMap& sjabloonValues = chosen->values;
    const fs::path& templateFile = chosen->file;

    RecordDialog dialog = card_.maakKoppelingKaartDialog("Correspondentie", linkColumnOf(kind), addressed);
    if (!dialog) return std::nullopt;
    gui::FormView& letter = dialog->getCard();
    auto set = [&](const std::string& column, const Value& value, bool enabled = true) {
        setCardField(letter, column, value, enabled);
    };
    // The other link fields are emptied and locked first, so that linkValues below can fill the
    // ones that go with this record without being wiped. For a kind linked by id_persoon the three
    // others are cleared.
    for (const char* column : {"id_persoon", "id_instantie", "id_functie", "id_document"})
        if (column != linkColumnOf(kind)) set(column, Value(), false);
    for (const auto& [column, value] : linkValues(database, kind, addressed->getId())) set(column, value, false);
    set("id_sjabloon", *sjabloonId, false);
    set("tag", letterTag(kind, letterExtension(templateFile)));
    // ignoreSettings allows a project even where the settings leave projects out. Cancelling the
    // choice does not stop the letter; the project field is then left alone.
    if ((settings.projects && settings.projectsCorrespondence) || ignoreSettings) {
        if (!project) project = chooseRecord("Project", _I("Select a project"));
        if (project) set("id_project", *project, false);
    }
    // Without an employee, as for the guest login, the author fields stay as the card made them. A
    // failed read of the name still leaves `id_medewerker` set.
    const std::optional<std::int64_t> author = card_.currentAuthor().employeeId;
    if (author) {
        set("id_medewerker", *author);
        try {
            set("briefnaam", database.getTableByName("Medewerker").getObjectById(*author)->get("briefnaam"));
        } catch (const std::exception& e) {
            vexa::debug("CORRESPONDENCE: author not read:", *author, e.what());
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    set("datum", dateText(day));
    // A template whose flag is not a boolean counts as an ordinary letter. The outcome also
    // decides whether sending is offered after the merge.
    const bool email = sjabloon->get("emailsjabloon").isBool() && sjabloon->get("emailsjabloon").asBool();
    set("soort", email ? kindEmail() : kindOutgoing());
    LetterOptions options;
    options.companyCountry = companyCountry(database);
    options.visitingAddress = addressKind == "bezoek";
    // These values go in before the template's subject, so a subject from the template has the
    // last word.
    for (const auto& [column, value] : letterFields(database, kind, addressed->getId(), options)) set(column, value);
    if (const std::string betreft = textOf(sjabloonValues, "betreft"); !betreft.empty()) {
        set("betreft", betreft);
        if (gui::FieldCtrl* field = letter.getField("betreft")) field->SetFocus();
    }

    // The letters already linked to this record are noted before the dialog opens, because a
    // stored id alone does not prove that a new letter was made. With {4, 9} before, id 9 ends the
    // command and id 12 goes on to be merged.
    const std::vector<std::int64_t> before = database.getTableByName("Correspondentie").getIdList(
        {vexa::persistence::Condition::equals("Correspondentie", linkColumnOf(kind), addressed->getId())});
    const auto [button, storedId] = dialog->ShowModalWithId();
    // Besides a cancelled dialog, a card still being edited or an older letter stops here, so no
    // document is made without a new stored record.
    if (button != wxID_OK || !storedId || dialog->getCollection().getState().isEditState() ||
        std::find(before.begin(), before.end(), *storedId) != before.end())
        return std::nullopt;

    LetterJob job;
    job.correspondenceId = *storedId;
    job.kind = kind;
    job.templateFile = templateFile;
    job.templateSubdir = textOf(sjabloonValues, "subdir");
    job.settings = settings;
    job.namePattern = documentNamePattern();
    if (job.namePattern.empty()) card_.generateFileName({});  // sets the default pattern, telling the user
    job.namePattern = documentNamePattern();
    job.company = companyMergeData(database);
    FiledLetter filed;
    auto word = startWordProcessor();
    try {
        fileLetter(database, job, *word, filed);
    } catch (const std::exception& e) {
        mergeFailed(e);
        // The letter record is already stored, so its id is still the answer.
        return storedId;
    }
    // Asked after fileLetter has made the document, so that the file sent is the one the user has
    // edited and saved.
    if (email &&
        gui::questionmessage(&card_,
                             _I("Do you wish to send the correspondence as email\n\n") +
                                 _I("Execute the following steps:\n") + _I("- Edit the document which is opened.\n") +
                                 _I("- Save the document.\n") + _I("- Click on 'Yes'."),
                             _I("Send email")) == gui::Button::Yes) {
        try {
            const fs::path data = writeMergeData(database, {*storedId}, job.company);
            const Value betreft = database.getTableByName("Correspondentie").getObjectById(*storedId)->get("betreft");
            sendLetterAsMail(*word, filed.file, data, betreft.isText() ? betreft.asText() : std::string());
            std::error_code ignored;
            // The error code keeps a failed removal from ending in mergeFailed after the letter
            // was handed over for sending.
            fs::remove(data, ignored);
        } catch (const std::exception& e) {
            mergeFailed(e);
        }
    }
    return storedId;
}

// Failure comes in two forms: an exception from the merge, shown by mergeFailed, and messages that
// could not be sent, counted in the result and listed here with their errors.
void CorrespondenceCommands::sendCorrespondentieMail(const fs::path& document, const fs::path& dataFile,
                                                     const std::string& subject) {
    auto word = startWordProcessor();
    try {
        sendLetterAsMail(*word, document, dataFile, subject);
    } catch (const std::exception& e) {
        mergeFailed(e);
        return;
    }
    const exchange::MailMergeResult& result = word->lastMailMerge();
    if (result.failed) {
        std::string report = _I("The e-mail could not be sent.");
        for (const std::string& line : result.errors) report += "\n" + line;
        gui::errormessage(&card_, report, _I("Send email"));
    }
}

// ---- removing, viewing, opening ----------------------------------------------------------

void CorrespondenceCommands::removeCorrespondentie() {
    if (!card_.checkBeforeAction({"selfCollectionNotEditing", "selfCollectionNotEmpty",
                                  ActionCheck("otherCollectionNotEditing", {"Correspondentie"}),
                                  ActionCheck("otherCollectionNotEditing", {"Document"}),
                                  ActionCheck("permissionCheck", {"TABLE_DELETE_RECORD", "Correspondentie"})},
                                 "Remove Correspondence"))
        return;
    const auto id = currentCorrespondence();
    if (!id) return;
    vexa::persistence::Database& database = card_.getTable().getDatabase();
    Table& letters = database.getTableByName("Correspondentie");
    // Read before anything is removed: the values give the linked document and its directory.
    const ValuesMap values = letters.getObjectById(*id)->getValues();
    // The record is confirmed first: a document is never removed from
    // under a record that stays.
    if (gui::questionmessage(&card_, _I("Are you sure you want to delete this record?"),
                             format(_I("Delete %s"), _I("correspondence"))) != gui::Button::Yes)
        return;
    // The callback lets removeDocument ask about the file on disk separately; answering No there
    // does not keep the letter record from being removed below.
    if (const auto document = idOf(values, "id_document")) {
        removeDocument(database, *document, documentDirectoryFor(values), [this] {
            return gui::questionmessage(&card_, _I("Do you wish to delete the document on the hard drive?"),
                                        _I("Delete")) == gui::Button::Yes;
        });
    }
    letters.removeObjectById(*id);
}

void CorrespondenceCommands::viewCorrespondentie() {
    if (refuseInEditState(_I("You cannot view a correspondence while in editmode, save card first"))) return;
    const auto id = currentCorrespondence();
    if (!id) return;
    if (RecordDialog dialog = card_.showTabel("Correspondentie", *id)) dialog->ShowModal();
}

void CorrespondenceCommands::searchCorrespondentie() {
    if (refuseInEditState(_I("You cannot search a correspondence while in editmode, save card first"))) return;
    vexa::model::Model& model = card_.getModelByName("Correspondentie");
    gui::FindDialog dialog(wxGetTopLevelParent(&card_), model, model.getFindMethods());
    // The search starts from the conditions of the card's own list, so it first covers the same
    // letters; without that list the dialog opens without them.
    auto found = card_.getRefereeLists().find(listKey());
    if (found != card_.getRefereeLists().end()) dialog.setInitialConditions(found->second->getCollection().getConditions());
    std::optional<std::int64_t> chosen;
    if (dialog.ShowModal() == wxID_OK) chosen = dialog.getCollection().getCurrentId();
    // The chosen id is passed along because it need not be the list's current row.
    if (chosen) openCorrespondentieDocument(chosen);
}

// Resolves a letter to the path of its document and tells the user at the step that fails. The
// path is not tested for existence; openDocumentFile and saveCorrespondentieDocumentAs do that
// themselves.
std::optional<fs::path> CorrespondenceCommands::locateDocument(std::int64_t correspondenceId,
                                                                const std::string& noDocument) {
    vexa::persistence::Database& database = card_.getTable().getDatabase();
    const ValuesMap values = database.getTableByName("Correspondentie").getObjectById(correspondenceId)->getValues();
    const auto documentId = idOf(values, "id_document");
    std::optional<ValuesMap> document;
    try {
        // Only a read with an id can throw, so the handler may use `*documentId`. No link and an
        // unreadable document both leave `document` empty and end in the `noDocument` message.
        if (documentId) document = database.getTableByName("Document").getObjectById(*documentId)->getValues();
    } catch (const std::exception& e) {
        vexa::debug("CORRESPONDENCE: document not read:", *documentId, e.what());
    }
    if (!document) {
        gui::errormessage(&card_, noDocument, _I("Error"));
        return std::nullopt;
    }
    if (textOf(*document, "filename").empty()) {
        gui::errormessage(&card_, _I("Error: file field in document is empty"), _I("Error"));
        return std::nullopt;
    }
    const fs::path directory = documentDirectoryFor(values);
    std::error_code error;
    // For an Instantie card a missing directory gets its own message; other kinds go straight on
    // to the path.
    if (kind_ == CardKind::Instantie && !fs::is_directory(directory, error)) {
        gui::errormessage(&card_, _I("The personal document path does not exist."), _I("No Document Path"));
        return std::nullopt;
    }
    return documentFile(directory, *document);
}

void CorrespondenceCommands::openCorrespondentieDocument(std::optional<std::int64_t> record) {
    if (!card_.checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                                  ActionCheck("otherCollectionNotEditing", {"Document"}),
                                  ActionCheck("otherCollectionNotEditing", {"Correspondentie"}),
                                  ActionCheck("permissionCheck", {"OPEN_DOCUMENT"})},
                                 "Open Document"))
        return;
    if (!record) record = currentCorrespondence();
    if (!record) return;
    const auto file = locateDocument(
        *record, kind_ == CardKind::Instantie ? _I("Error finding document") : _I("Document does not exist"));
    if (file) openDocumentFile(&card_, *file);
}

// With a `target` no file dialog is shown, but overwriting an existing file is still confirmed.
// Without one, a non-interactive run ends quietly, as there is nobody to ask for a path.
void CorrespondenceCommands::saveCorrespondentieDocumentAs(std::optional<fs::path> target) {
    if (refuseInEditState(_I("You cannot open a correspondence document while in editmode, save card first"))) return;
    const auto id = currentCorrespondence();
    if (!id) return;
    const auto file = locateDocument(*id, _I("Error finding document"));
    if (!file) return;
    std::error_code error;
    if (!fs::is_regular_file(*file, error)) {
        gui::errormessage(&card_, format(_I("Error: file %s does not exist"), file->string()), _I("Error"));
        return;
    }
    if (!target) {
        if (!gui::isInteractive()) return;
        // The extension of the source makes the file type filter: ".docx" gives "Word-file
        // (*.docx)|*.docx".
        const std::string extension = file->extension().string();
        wxFileDialog dialog(&card_, gui::toWx(_I("Save file as...")), gui::toWx(file->parent_path().string()),
                            gui::toWx(file->filename().string()),
                            gui::toWx(format(_I("%s (*%s)|*%s"), _I("Word-file"), extension, extension)),
                            wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK) return;
        target = fs::path(dialog.GetPath().utf8_string());
    }
    if (fs::exists(*target, error) &&
        gui::questionmessage(&card_, _I("Do you want to overwrite the existing file?"), _I("Overwrite file?")) !=
            gui::Button::Yes)
        return;
    // Overwriting is permitted here because the user has agreed above; without the option an
    // existing target would be an error.
    fs::copy_file(*file, *target, fs::copy_options::overwrite_existing, error);
    if (error) {
        vexa::debug("CORRESPONDENCE: copy failed:", target->string(), error.message());
        gui::errormessage(&card_, _I("Error while copying file"), _I("Copy error"));
        return;
    }
    gui::infomessage(&card_, format(_I("File saved to: %s"), target->string()), _I("File saved successfully"));
}

void CorrespondenceCommands::addCorrespondentieFunctie() {
    if (refuseInEditState(kind_ == CardKind::Instantie
                              ? _I("You cannot add a corresponcence while in editmode, save card first")
                              : _I("You cannot add a correspondence while in editmode, save card first")))
        return;
    // The positions list is a collection of its own, so its edit state is tested apart from the
    // card's.
    if (const vexa::model::Collection* positions = card_.shownCollection("Functie");
        positions && positions->getState().isEditState()) {
        gui::errormessage(&card_,
                          format(_I("You can not add a correspondence to a %s while %s is in editmode"), _I("Position"),
                                 _I("Position")),
                          _I("Error"));
        return;
    }
    const DocumentSettings settings = readDocumentSettings();
    if (!templateDirectoryExists(settings)) {
        gui::errormessage(&card_, missingTemplateDirectoryMessage(settings), _I("Error finding template"));
        return;
    }
    // This is the Functie list linked to the card; its current row is the position the letter is
    // addressed to. No list or no row ends the command quietly.
    auto list = card_.getRefereeLists().find("Functie." + linkColumnOf(kind_));
    if (list == card_.getRefereeLists().end()) return;
    const auto position = list->second->getCollection().getCurrentId();
    if (!position) return;
    // A personal folder that is filled in but not found is reported before the user is asked for
    // anything. An empty folder field passes.
    if (kind_ == CardKind::Instantie && settings.externalfolder) {
        const auto current = card_.getCollection().getCurrentObject();
        const Value folder = current ? current->get("personal_folder") : Value();
        std::error_code error;
        if (folder.isText() && !folder.asText().empty() && !fs::is_directory(folder.asText(), error)) {
            gui::errormessage(&card_, format(_I("The personal document path '%s' does not exist."), folder.asText()),
                              _I("No Document Path"));
            return;
        }
    }
    // No project and no template are given, so addLetter asks for the template, and for a project
    // only where the settings call for it. "post" leaves visitingAddress false.
    addLetter(CardKind::Functie, position, std::nullopt, false, std::nullopt, "post");
}

// ---- the mailing -------------------------------------------------------------------------

std::optional<std::int64_t> CorrespondenceCommands::verstuurMailing(std::optional<std::int64_t> sjabloonId) {
    if (const vexa::model::Collection* counters = card_.shownCollection("Volgnummer");
        counters && counters->getState().isEditState()) {
        gui::errormessage(&card_,
                          _I("You cannot send a mailing while sequence number is in editmode, save sequence number card "
                             "first"),
                          _I("Unsaved card"));
        return std::nullopt;
    }
    const DocumentSettings settings = readDocumentSettings();
    if (!templateDirectoryExists(settings)) {
        gui::errormessage(&card_, missingTemplateDirectoryMessage(settings), _I("Error finding template"));
        return std::nullopt;
    }
    if (refuseInEditState(_I("You cannot send a mailing while in editmode, save card first"))) return std::nullopt;

    vexa::model::Collection& cards = card_.getCollection();
    const gui::ChoiceAnswer which = gui::selectionOrCollectionDialog(&card_);
    if (which.button != gui::Button::Ok || which.index < 0) return std::nullopt;
    // Choice 0 takes the whole collection, any other the selected cards; the check below is for a
    // selection that turns out empty.
    std::vector<std::int64_t> ids = which.index == 0 ? cards.getIdList() : cards.getSelection();
    if (which.index != 0 && ids.empty()) {
        gui::errormessage(&card_, _I("There must be a selection to create this mailing"), _I("Error"));
        return std::nullopt;
    }
    if (!sjabloonId) sjabloonId = chooseRecord("Sjabloon", _I("Select a template"));
    if (!sjabloonId) return std::nullopt;
    vexa::persistence::Database& database = card_.getTable().getDatabase();
    const std::optional<ChosenTemplate> chosen =
        readTemplate(card_, database, *sjabloonId, templateDirectory(settings), _N("Error: Cannot open template"));
    if (!chosen) return std::nullopt;
    const std::shared_ptr<DBObject>& sjabloon = chosen->record;
    const ValuesMap& sjabloonValues = chosen->values;
    const fs::path& templateFile = chosen->file;

    std::string proposal = textOf(sjabloonValues, "betreft");
    std::string subject;
    // Runs until there is a subject with something in it or the user cancels. "   " is refused and
    // the next question starts empty; " Invitation " is kept with its spaces, since only the test
    // uses the trimmed text.
    while (true) {
        const auto [button, answer] = gui::askstring(&card_, _I("Please enter subject"), _I("Mailing subject"), proposal);
        if (!answer) {
            gui::infomessage(&card_, _I("Mailing cancelled!"), _I("Mailing"));
            return std::nullopt;
        }
        if (!vexa::trim(*answer).empty()) {
            subject = *answer;
            break;
        }
        gui::errormessage(&card_, _I("You must enter a subject"), _I("Error"));
        proposal.clear();
    }

    // Every question that can stop the mailing has been answered by now, so cancelling one leaves
    // nothing made. Once makeMailing succeeds, its document id is returned whether or not the
    // e-mail is sent.
    MailingJob job;
    job.kind = kind_;
    job.ids = ids;
    job.sjabloonId = *sjabloonId;
    job.templateFile = templateFile;
    job.subject = subject;
    job.authorId = card_.currentAuthor().employeeId;
    job.companyCountry = companyCountry(database);
    job.company = companyMergeData(database);
    // For an Instantie card the mailing goes to the directory of the current card, not of each
    // recipient; the map with one link value takes the place of a full letter record. Without a
    // current card the general document path is used.
    if (kind_ == CardKind::Instantie) {
        const auto current = card_.getCollection().getCurrentObject();
        job.directory = current ? documentDirectory(database, kind_, {{"id_instantie", current->getId()}}, settings)
                                : absoluteDirectory(settings.documentpath);
    } else {
        job.directory = absoluteDirectory(settings.documentpath);
    }
    auto word = startWordProcessor();
    Mailing made;
    try {
        made = makeMailing(database, job, *word);
    } catch (const std::exception& e) {
        mergeFailed(e);
        return std::nullopt;
    }
    gui::infomessage(&card_,
                     format(_I("Mailing completed successfully.\nMerged %i cards."),
                            static_cast<std::int64_t>(made.correspondence.size())),
                     _I("Mailing completed"));
    const Value email = sjabloon->get("emailsjabloon");
    if (email.isBool() && email.asBool() &&
        gui::questionmessage(&card_, _I("Do you wish to send the mailing as e-mail?"), _I("Send email")) ==
            gui::Button::Yes) {
        exchange::MailMergeResult result;
        try {
            result = sendMailingAsMail(database, *word, templateFile, made.correspondence, job.company, subject);
        } catch (const std::exception& e) {
            mergeFailed(e);
            // The mailing itself stands, so its document is still the answer.
            return made.documentId;
        }
        std::string report = format(_I("%i e-mails sent, %i cards without an e-mail address skipped, %i failed."),
                                    static_cast<std::int64_t>(result.sent), static_cast<std::int64_t>(result.skipped),
                                    static_cast<std::int64_t>(result.failed));
        // At most ten error lines are added, so the box stays a readable size; with 25 failures
        // the line above still gives the full count.
        for (std::size_t i = 0; i < result.errors.size() && i < 10; ++i) report += "\n" + result.errors[i];
        if (result.failed) gui::errormessage(&card_, report, _I("E-mail finished"));
        else gui::infomessage(&card_, report, _I("E-mail finished"));
    }
    return made.documentId;
}

// ---- the filter and the label ---------------------------------------------------------------

std::optional<std::string> CorrespondenceCommands::applyDocumentFilter(DocumentFilter filter) {
    auto found = card_.getRefereeLists().find(listKey());
    if (found == card_.getRefereeLists().end()) {
        vexa::debug("CORRESPONDENCE: the card has no correspondence list to filter");
        return std::nullopt;
    }
    std::string typed;
    if (filter == DocumentFilter::Input) {
        const auto [button, answer] = gui::askstring(&card_, _I("Filter"), _I("Filter"));
        // Cancelling or leaving the text empty returns before anything changes, so the present
        // filter stays.
        if (!answer || answer->empty()) return std::nullopt;
        typed = *answer;
    }
    gui::RefereeListView& list = *found->second;
    // The previous condition is taken off first; otherwise the filters would add up and narrow the
    // list each time. An empty new condition leaves the list without a document filter.
    if (filter_) list.removeExternalCondition(filter_);
    filter_ = documentFilterCondition(filter, typed);
    if (filter_) list.addExternalCondition(filter_);
    return documentFilterLabel(filter, typed);
}

void CorrespondenceCommands::OnFilterDocumentButton(wxWindow* button) {
    if (!button) return;
    const auto& menuEntries = documentFilterMenu();
    wxMenu menu;
    // Ids start just above wxID_HIGHEST to stay clear of the standard ones, and the index is found
    // by reversing the sum: entry 2 gets wxID_HIGHEST + 3 and comes back as 2. A menu closed
    // without a choice gives wxID_NONE, which is negative and fails the range test.
    for (std::size_t i = 0; i < menuEntries.size(); ++i)
        menu.Append(wxID_HIGHEST + 1 + static_cast<int>(i), gui::toWx(_I(menuEntries[i].second)));
    const int chosen = button->GetPopupMenuSelectionFromUser(menu, wxPoint(0, button->GetSize().GetHeight()));
    const int index = chosen - wxID_HIGHEST - 1;
    if (index < 0 || index >= static_cast<int>(menuEntries.size())) return;
    // Kept so that the button holds its size in the layout when the new label is longer or
    // shorter.
    const wxSize size = button->GetSize();
    if (auto label = applyDocumentFilter(menuEntries[static_cast<std::size_t>(index)].first)) {
        button->SetLabel(gui::toWx(*label));
        button->SetSize(size);
    }
}

void CorrespondenceCommands::printDymoLabelCorrespondentie() {
    const auto id = currentCorrespondence();
    if (!id) return;
    auto record = card_.getTable().getDatabase().getTableByName("Correspondentie").getObjectById(*id);
    const auto text = etiket::labelCorrespondentie(record->getStringValues());
    if (!text) return;
    // The frame's settings come first; only names it lacks are read with getSetting, and an unset
    // one becomes empty text.
    std::map<std::string, std::string> settings;
    if (gui::Frame* frame = card_.getParentFrame()) settings = frame->getSettings();
    for (const char* name : {"dymo_filenaam", "dymo_printernaam", "dymo_field1"})
        if (!settings.contains(name)) settings[name] = vexa::getSetting(name).value_or("");
    etiket::printDymo(*text, etiket::labelSettingsFrom(settings));
}

// ---- call texts --------------------------------------------------------------------------------

void CorrespondenceCommands::offerOperations(const Offer& offer) {
    // addCorrespondentie(id, project, ignore setting, template[, address kind])
    offer("addCorrespondentie", [this](const gui::CallContext& c) {
        // Each argument is optional, and its type is tested before it is converted: a missing or
        // non-boolean third one means false, and a missing or non-text fifth one means "post".
        const bool ignore = c.count() > 2 && c.call().arguments[2].isTruth() && c.truth(2);
        const std::string kind = c.count() > 4 && c.call().arguments[4].isText() ? c.text(4) : "post";
        addCorrespondentie(idArgument(c, 0), idArgument(c, 1), ignore, idArgument(c, 3), kind);
    });
    offer("removeCorrespondentie", [this](const gui::CallContext&) { removeCorrespondentie(); });
    offer("viewCorrespondentie", [this](const gui::CallContext&) { viewCorrespondentie(); });
    offer("searchCorrespondentie", [this](const gui::CallContext&) { searchCorrespondentie(); });
    offer("openCorrespondentieDocument", [this](const gui::CallContext& c) {
        std::optional<std::int64_t> record;
        // The last positive integer wins, whatever its place: (0, 12) opens 12 and so does (5,
        // 12). None at all leaves the choice to the list's current row.
        for (std::size_t i = 0; i < c.count(); ++i)
            if (auto id = idArgument(c, i)) record = id;
        openCorrespondentieDocument(record);
    });
    offer("saveCorrespondentieDocumentAs", [this](const gui::CallContext&) { saveCorrespondentieDocumentAs(); });
    // On a Functie card the ordinary addCorrespondentie already addresses the position.
    if (kind_ != CardKind::Functie)
        offer("addCorrespondentieFunctie", [this](const gui::CallContext&) { addCorrespondentieFunctie(); });
    offer("verstuurMailing", [this](const gui::CallContext&) { verstuurMailing(); });
    offer("sendCorrespondentieMail", [this](const gui::CallContext& c) {
        // Checked first because all three arguments are read without a default.
        c.expectCount(3);
        sendCorrespondentieMail(c.text(0), c.text(1), c.text(2));
    });
    offer("OnFilterDocumentButton", [this](const gui::CallContext& c) {
        // The subject is the button itself or an event from it; in the second case the button is
        // the event's object. If neither leads to a window, the cast gives null and
        // OnFilterDocumentButton returns at once.
        wxObject* subject = c.subject();
        if (auto* event = dynamic_cast<wxEvent*>(subject)) subject = event->GetEventObject();
        OnFilterDocumentButton(dynamic_cast<wxWindow*>(subject));
    });
    offer("printDymoLabelCorrespondentie", [this](const gui::CallContext&) { printDymoLabelCorrespondentie(); });
}

}  // namespace stdapp::correspondentie
