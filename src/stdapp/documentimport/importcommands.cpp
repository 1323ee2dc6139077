/*
 * Turns chosen or scanned files into incoming correspondence of a card's record. The offered
 * operations read their loosely typed arguments and come together in fileAll, which settles the
 * list of files and the values they share, then passes the files one by one to
 * buildCorrespondentieDialogAndAddExternalDocument. There the order matters: staged copy, record
 * dialog, document record, and last the source file. The import button goes a different way in: it
 * keeps an operation name in target_, and importFile has the card run that name as a call without
 * arguments.
 */
#include "stdapp/documentimport/importcommands.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/window.h>

#include "stdapp/cardfields.h"
#include "stdapp/documentimport/documentimport.h"
#include "stdapp/correspondentie/letters.h"
#include "stdapp/documentname.h"
#include "stdapp/formviewstdapp.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/filechooser.h"
#include "vexa/gui/dialogs/popupmenu.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::documentimport {

namespace fs = std::filesystem;
namespace gui = vexa::gui;
namespace corr = correspondentie;
using vexa::Value;

namespace {

// A missing column and a value that is not text both give an empty string, so callers can assign
// the result without checking.
std::string textOf(const ValuesMap& values, const std::string& column) {
    auto found = values.find(column);
    return found != values.end() && found->second.isText() ? found->second.asText() : std::string();
}

// A call may leave arguments out or give another type, so the count is tested before the index is
// used. Zero and negative numbers count as no id: 12 gives 12, while 0 or -1 gives none.
std::optional<std::int64_t> idArgument(const gui::CallContext& c, std::size_t i) {
    if (c.count() <= i) return std::nullopt;
    const auto& argument = c.call().arguments[i];
    if (!argument.isInteger() || c.integer(i) <= 0) return std::nullopt;
    return c.integer(i);
}

// An absent argument, or one that is not a truth value, reads as false.
bool truthArgument(const gui::CallContext& c, std::size_t i) {
    return c.count() > i && c.call().arguments[i].isTruth() && c.truth(i);
}

// Empty text counts as no path. This matters in fileAll, where having a path means a scan and
// having none opens the file chooser.
std::optional<fs::path> pathArgument(const gui::CallContext& c, std::size_t i) {
    if (c.count() <= i || !c.call().arguments[i].isText() || c.text(i).empty()) return std::nullopt;
    return fs::path(c.text(i));
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The subject of a call can be the window itself or an event that came from it. A null subject
// passes through both casts as null, and onImportDocumentButton then imports directly, as it has
// no button to place a menu under.
wxWindow* callingWindow(const gui::CallContext& c) {
    wxObject* subject = c.subject();
    if (auto* event = dynamic_cast<wxEvent*>(subject)) subject = event->GetEventObject();
    return dynamic_cast<wxWindow*>(subject);
}

}  // namespace

DocumentImportCommands::DocumentImportCommands(FormViewStdapp& card, CardKind kind) : card_(card), kind_(kind) {}

// Starts from the link columns and adds `naam` from the record of that kind. For a position the
// name is that of its organisation, found through `id_instantie` among the link columns.
// CardKind::Other gets no `naam` at all, whereas a record that cannot be read gives an empty one.
ValuesMap DocumentImportCommands::valuesFor(CardKind kind, std::int64_t id) const {
    vexa::persistence::Database& database = card_.getTable().getDatabase();
    ValuesMap values = corr::linkValues(database, kind, id);
    // A failed read is logged and answered with an empty map, so a missing name does not stop the
    // filing.
    auto read = [&](const std::string& table, std::optional<std::int64_t> recordId) -> ValuesMap {
        if (!recordId) return {};
        try {
            return database.getTableByName(table).getObjectById(*recordId)->getValues();
        } catch (const std::exception& e) {
            vexa::debug("DOCUMENT IMPORT: record not read:", table, *recordId, e.what());
            return {};
        }
    };
    switch (kind) {
        case CardKind::Persoon: values["naam"] = textOf(read("Persoon", id), "naam_volledig_formeel"); break;
        case CardKind::Instantie: values["naam"] = textOf(read("Instantie", id), "naam_officieel"); break;
        case CardKind::Functie: {
            auto organisation = values.find("id_instantie");
            const std::optional<std::int64_t> organisationId =
                organisation != values.end() && organisation->second.isInt()
                    ? std::optional<std::int64_t>(organisation->second.asInt())
                    : std::nullopt;
            values["naam"] = textOf(read("Instantie", organisationId), "naam_officieel");
            break;
        }
        case CardKind::Other: break;
    }
    return values;
}

std::optional<std::int64_t> DocumentImportCommands::chooseProject() {
    vexa::model::Model& model = card_.getModelByName("Project");
    gui::FindDialog dialog(wxGetTopLevelParent(&card_), model, model.getFindMethods(), false, _I("Select a project"));
    std::optional<std::int64_t> chosen;
    // Cancelling leaves `chosen` empty; the letter is then filed without a project.
    if (dialog.ShowModal() == wxID_OK) chosen = dialog.getCollection().getCurrentId();
    return chosen;
}

std::vector<std::int64_t> DocumentImportCommands::addExternalDocument(std::optional<std::int64_t> record,
                                                                      std::optional<std::int64_t> project,
                                                                      bool ignoreSettings,
                                                                      std::optional<fs::path> importPath) {
    // A refused check gives an empty list, just as a cancelled file chooser does in fileAll, so
    // callers cannot tell the two apart from the result.
    if (!card_.checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                                  ActionCheck("otherCollectionNotEditing", {"Document"}),
                                  ActionCheck("otherCollectionNotEditing", {"Correspondentie"}),
                                  ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Correspondentie"})},
                                 "Add External Document"))
        return {};
    if (!record) record = card_.getCollection().getCurrentId();
    if (!record) return {};
    return fileAll(kind_, *record, project, ignoreSettings, importPath);
}

// Works from a persons or organisations card but files for CardKind::Functie, so the values and
// link column are those of the position and not of the card's own record. Both the card and its
// shown positions must be out of edit mode first. No project is passed on and the project settings
// are followed.
std::vector<std::int64_t> DocumentImportCommands::addExternalDocumentFunctie(std::optional<fs::path> importPath) {
    if (card_.getState().isEditState()) {
        gui::errormessage(&card_,
                          kind_ == CardKind::Instantie
                              ? _I("You cannot add a corresponcence while in editmode, save card first")
                              : _I("You cannot add a correspondence while in editmode, save card first"),
                          _I("Unsaved card"));
        return {};
    }
    if (const vexa::model::Collection* positions = card_.shownCollection("Functie");
        positions && positions->getState().isEditState()) {
        gui::errormessage(&card_,
                          vexa::format(_I("You can not add a correspondence to a %s while %s is in editmode"),
                                       _I("Position"), _I("Position")),
                          _I("Error"));
        return {};
    }
    // The positions list is registered under its table and the column that links it to this card's
    // kind. A card without such a list, or a list without a current record, files nothing.
    auto list = card_.getRefereeLists().find("Functie." + corr::linkColumnOf(kind_));
    if (list == card_.getRefereeLists().end()) return {};
    const auto position = list->second->getCollection().getCurrentId();
    if (!position) return {};
    // What the positions card checks before it files.
    if (!card_.checkBeforeAction({ActionCheck("otherCollectionNotEditing", {"Document"}),
                                  ActionCheck("otherCollectionNotEditing", {"Correspondentie"}),
                                  ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Correspondentie"})},
                                 "Add External Document"))
        return {};
    return fileAll(CardKind::Functie, *position, std::nullopt, false, importPath);
}

std::vector<std::int64_t> DocumentImportCommands::fileAll(CardKind kind, std::int64_t id,
                                                          std::optional<std::int64_t> project, bool ignoreSettings,
                                                          const std::optional<fs::path>& importPath) {
    const ImportSettings settings = readImportSettings();
    std::vector<fs::path> files;
    // The presence of a path is what marks a scan; further on it leaves the subject empty and has
    // the source removed whatever the setting says.
    const bool scan = importPath.has_value();
    if (importPath) {
        files.push_back(*importPath);
    } else {
        gui::OpenFilesRequest request;
        request.title = _I("Open file...");
        request.wildcard = _I("All files") + " (*.*)|*.*";
        request.multiple = settings.meerdereDocumenten;
        request.parent = &card_;
        const gui::OpenFilesAnswer answer = gui::chooseFilesToOpen(request);
        if (answer.button != gui::Button::Ok) return {};
        for (const std::string& path : answer.paths) files.emplace_back(path);
        // Holds the one-file rule even if the chooser answers more paths than were asked for:
        // three paths become the first one.
        if (!settings.meerdereDocumenten && files.size() > 1) files.resize(1);
    }
    // Read once, so the files of one import share the same name and link values even though
    // dialogs run in between.
    const ValuesMap values = valuesFor(kind, id);
    // With several files and `documentDialogTonen` off, the dialogs run without the user. Three
    // files are then filed quietly, while a single file still shows its dialog. The optional lives
    // until the function returns, so it covers the whole loop, messages and questions included.
    std::optional<gui::ScopedNonInteractive> quiet;
    if (files.size() > 1 && gui::isInteractive() && !settings.documentDialogTonen) quiet.emplace();
    std::vector<std::int64_t> filed;
    // A file that is cancelled or fails is skipped and the loop goes on: when the second of three
    // files fails, the answer holds two ids.
    for (const fs::path& file : files)
        if (auto made = buildCorrespondentieDialogAndAddExternalDocument(values, kind, project, ignoreSettings, file, scan))
            filed.push_back(*made);
    return filed;
}

std::optional<std::int64_t> DocumentImportCommands::buildCorrespondentieDialogAndAddExternalDocument(
    const ValuesMap& values, CardKind kind, std::optional<std::int64_t> project, bool ignoreSettings,
    const fs::path& file, bool fromScanner) {
    vexa::persistence::Database& database = card_.getTable().getDatabase();
    const std::string extension = importExtension(file);
    const std::string subject = fromScanner ? std::string() : file.stem().string();
    const corr::DocumentSettings documentSettings = corr::readDocumentSettings();
    const ImportSettings settings = readImportSettings();

    // The copy goes next to its place first, so that a file that cannot be
    // stored is reported before anything is recorded.
    const fs::path directory = corr::documentDirectory(database, kind, values, documentSettings);
    std::string error;
    // `staged` owns the temporary copy for the rest of this function. The early returns below rely
    // on that, as they do no cleanup of their own.
    std::optional<StagedFile> staged = StagedFile::stage(file, directory, error);
    if (!staged) {
        vexa::debug("DOCUMENT IMPORT: copy failed:", file.string(), error);
        gui::errormessage(&card_, _I("Error while copying file"), _I("Error"));
        return std::nullopt;
    }

    const std::string linkColumn = corr::linkColumnOf(kind);
    std::shared_ptr<vexa::persistence::DBObject> record;
    // The dialog needs the record that the letter is linked to. A missing link value and a failed
    // read both leave `record` null, which ends the import before a dialog is made.
    try {
        auto link = values.find(linkColumn);
        if (link != values.end() && link->second.isInt())
            record = database.getTableByName(corr::tableOf(kind)).getObjectById(link->second.asInt());
    } catch (const std::exception& e) {
        vexa::debug("DOCUMENT IMPORT: record not read:", corr::tableOf(kind), e.what());
    }
    if (!record) return std::nullopt;
    RecordDialog dialog = card_.maakKoppelingKaartDialog("Correspondentie", linkColumn, record);
    if (!dialog) return std::nullopt;
    gui::FormView& letter = dialog->getCard();
    auto set = [&](const std::string& column, const Value& value, bool enabled = true) {
        setCardField(letter, column, value, enabled);
    };
    // The links given by the card are filled in and locked, so the user cannot move the letter to
    // another record.
    for (const char* column : {"id_persoon", "id_instantie", "id_functie"}) {
        auto given = values.find(column);
        if (given != values.end()) set(column, given->second, false);
    }
    set("tag", importTags(extension));
    const corr::DocumentSettings& s = documentSettings;
    // The project question is put when both project settings are on, or when the caller overrides
    // them. A project that was passed in is used without asking, and under the same condition.
    // When the settings are off and there is no override, a passed project is not filled in.
    if ((s.projects && s.projectsCorrespondence) || ignoreSettings) {
        if (!project) project = chooseProject();
        if (project) set("id_project", *project, false);
    }
    if (const std::optional<std::int64_t> author = card_.currentAuthor().employeeId) set("id_medewerker", *author);
    // Locks these fields even when no value was given for them, which the loop over the link
    // columns does not do. Fields that the card lacks are skipped.
    for (const char* column : {"id_sjabloon", "id_functie", "id_persoon", "id_document"})
        if (gui::FieldCtrl* field = letter.getField(column)) field->setEnabled(false);
    set("soort", corr::kindIncoming());
    for (const char* column : {"naam", "fax", "telefoon", "email"})
        if (auto given = values.find(column); given != values.end()) set(column, given->second);
    set("datum", corr::dateText(localNow()));
    set("betreft", subject);
    // The file name is only a proposal for the subject; selecting it lets the user type over it at
    // once.
    if (gui::FieldCtrl* field = letter.getField("betreft")) {
        field->SetFocus();
        field->SelectAll();
    }

    vexa::persistence::Table& letters = database.getTableByName("Correspondentie");
    // The letters already linked to this record are noted before the dialog opens, to tell a new
    // record from an old one afterwards.
    const std::vector<std::int64_t> before =
        letters.getIdList({vexa::persistence::Condition::equals("Correspondentie", linkColumn, record->getId())});
    // Going on takes an OK, a stored id, a dialog no longer in edit mode, and an id that is new.
    // With 4 and 9 noted before, an answer of 12 is filed and 9 is refused. The last test also
    // protects older letters, because the failure path below deletes the record with this id.
    const auto [button, storedId] = dialog->ShowModalWithId();
    if (button != wxID_OK || !storedId || dialog->getCollection().getState().isEditState() ||
        std::find(before.begin(), before.end(), *storedId) != before.end())
        return std::nullopt;  // cancelled or refused: the copy goes again, nothing was filed

    std::string pattern = documentNamePattern();
    // The pattern is read again because generateFileName on the card stores the default in the
    // setting and its result is not used here.
    if (pattern.empty()) {
        card_.generateFileName({});  // sets the default pattern, telling the user
        pattern = documentNamePattern();
    }
    try {
        fileImportedDocument(database, *storedId, *staged, extension, pattern, localNow());
    } catch (const std::exception& e) {
        vexa::debug("DOCUMENT IMPORT: not filed:", file.string(), e.what());
        // Nothing may point to a file that is not there: the new record goes again.
        try {
            // A failure to remove the record is only logged; the user gets the same copy error
            // either way.
            letters.removeObjectById(*storedId);
        } catch (const std::exception& removal) {
            vexa::debug("DOCUMENT IMPORT: correspondence not removed:", *storedId, removal.what());
        }
        gui::errormessage(&card_, _I("Error while copying file"), _I("Error"));
        return std::nullopt;
    }

    // From here on the letter is filed, so its id is answered whatever happens to the source.
    bool removeSource = fromScanner || settings.importerenDocument == SourceHandling::Delete;
    // The check runs only when the source might be deleted, and before the question, so the user
    // is not asked about a file that has to stay. It applies to scans as well. With
    // SourceHandling::Keep and no scan it is skipped, and no message appears.
    if ((removeSource || settings.importerenDocument == SourceHandling::Ask) &&
        keptAsAnotherDocument(file, documentSettings))
        return storedId;
    if (!removeSource && settings.importerenDocument == SourceHandling::Ask)
        removeSource = gui::questionmessage(&card_, _I("Do you want to delete the orginal file?"),
                                            _I("Original file")) == gui::Button::Yes;
    if (removeSource) {
        std::error_code failure;
        // The overload with an error code does not throw. A source that has already gone is no
        // error to it, so the message below appears only for a real failure.
        fs::remove(file, failure);
        if (failure) {
            vexa::debug("DOCUMENT IMPORT: source not removed:", file.string(), failure.message());
            gui::errormessage(&card_,
                              _I("Error while removing original file.\n\nCheck if the file is not in use by another "
                                 "program and that you have permission to delete this file"),
                              _I("Error"));
        }
    }
    return storedId;
}

// Asks isFiledDocument and tells the user when the file stays. The caller deletes only on false,
// so an error in the lookup has to answer true.
bool DocumentImportCommands::keptAsAnotherDocument(const fs::path& file, const corr::DocumentSettings& settings) {
    bool filed = false;
    try {
        filed = isFiledDocument(card_.getTable().getDatabase(), file, settings);
    } catch (const std::exception& e) {
        // When it cannot be told, the file may be someone's document: it stays.
        vexa::debug("DOCUMENT IMPORT: documents not read:", file.string(), e.what());
        filed = true;
    }
    if (filed)
        gui::infomessage(&card_,
                         vexa::format(_I("The original file %s was kept: it is the file of another document."),
                                      file.string()),
                         _I("Original file"));
    return filed;
}

// Runs the remembered operation by name through the card, so the target can be any operation the
// card knows. The call carries no arguments: addExternalDocument then takes the current record and
// opens the chooser.
void DocumentImportCommands::importFile() {
    gui::CallText call;
    call.operation = target_;
    call.source = target_ + "()";
    card_.runCall(call);
}

void DocumentImportCommands::onImportDocumentButton(wxWindow* button, const std::string& target) {
    // Set before the menu opens, so scanTarget() answers this button's target even when the menu
    // is dismissed. An empty target goes back to the default instead of keeping the previous one.
    target_ = target.empty() ? "addExternalDocument" : target;
    if (!button || !gui::isInteractive()) {
        importFile();
        return;
    }
    wxMenu menu;
    // An id above wxID_HIGHEST cannot coincide with one of the stock ids of wxWidgets.
    const int fileEntry = wxID_HIGHEST + 1;
    menu.Append(fileEntry, gui::toWx(_I("File")));
    if (gui::popupMenuSelection(*button, menu, wxPoint(0, button->GetSize().GetHeight())) == fileEntry)
        importFile();
}

// The operations capture `this`, so this object must live as long as the card can call them. The
// ids of the filed letters are not passed back to the caller.
void DocumentImportCommands::offerOperations(const Offer& offer) {
    // onImportDocumentButton([target])
    offer("onImportDocumentButton", [this](const gui::CallContext& c) {
        const std::string target = c.count() > 0 && c.call().arguments[0].isText() ? c.text(0) : std::string();
        onImportDocumentButton(callingWindow(c), target);
    });
    // A positions card takes the record as an extra first argument, which moves the others up by
    // one: the path is argument 3 here and argument 2 on the other cards. Both are offered under
    // the same name, hence the early return.
    if (kind_ == CardKind::Functie) {
        // addExternalDocument([record, project, ignore setting, import path])
        offer("addExternalDocument", [this](const gui::CallContext& c) {
            addExternalDocument(idArgument(c, 0), idArgument(c, 1), truthArgument(c, 2), pathArgument(c, 3));
        });
        return;
    }
    // addExternalDocument([project, ignore setting, import path])
    offer("addExternalDocument", [this](const gui::CallContext& c) {
        addExternalDocument(std::nullopt, idArgument(c, 0), truthArgument(c, 1), pathArgument(c, 2));
    });
    // addExternalDocumentFunctie([import path])
    offer("addExternalDocumentFunctie",
          [this](const gui::CallContext& c) { addExternalDocumentFunctie(pathArgument(c, 0)); });
}

}  // namespace stdapp::documentimport
