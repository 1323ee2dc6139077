/*
 * Manages letter templates as pairs of a record and a document file, joined by the record's
 * `filename` and the template folder from the settings. Storing a card checks the folder and the
 * name first; once the record has its id, a file named after that id is made, optionally from
 * another template, and opened with sample merge data. Opening a template later attaches fresh
 * sample data in the same way. Deleting one offers to remove the file and then detaches the
 * letters that used it. Work on the letters themselves goes to the shared correspondence commands
 * in letters_.
 */
#include "stdapp/sjabloon/formviewsjabloon.h"

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/correspondentie/correspondentieregels.h"
#include "stdapp/correspondentie/letters.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/documentmerge.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::sjabloon {

namespace fs = std::filesystem;
namespace corr = stdapp::correspondentie;
namespace exchange = vexa::exchange;
namespace gui = vexa::gui;
using vexa::format;
using vexa::Value;
using vexa::persistence::Table;

namespace {

// A missing column and a value that isn't text both read as empty, so callers need only one test.
std::string textOf(const vexa::persistence::ValuesMap& values, const std::string& column) {
    auto found = values.find(column);
    return found != values.end() && found->second.isText() ? found->second.asText() : std::string();
}

void removeQuietly(const fs::path& file) {
    // The overload with an error code doesn't throw, so a file that is locked or already gone
    // doesn't interrupt the caller; it simply stays or is absent.
    std::error_code error;
    fs::remove(file, error);
}

}  // namespace

fs::path createExportRtf(vexa::persistence::Database& database, std::size_t count) {
    // Reads all letter ids in ascending order and keeps the first `count`: of 25 letters with
    // count 10, the ten lowest ids supply the sample. With fewer letters, all of them are used.
    std::vector<std::int64_t> ids = database.getTableByName("Correspondentie").getIdList({}, "id", true);
    if (ids.size() > count) ids.resize(count);
    return corr::writeMergeData(database, ids, corr::companyMergeData(database));
}

std::string templateFileName(std::int64_t id, const fs::path& base) {
    // A copy keeps the document family of its base, so that the extension fits the contents: id 12
    // on a base "5.dotx" gives "12.dotx", and without a base "12.ott". The format is looked up
    // only when there is a base.
    const bool ooxml = !base.empty() && exchange::documentFormatOf(base) == exchange::DocumentFormat::OfficeOpenXml;
    return std::to_string(id) + (ooxml ? ".dotx" : ".ott");
}

FormViewSjabloon::FormViewSjabloon(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                   pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description),
      letters_(std::make_unique<corr::CorrespondenceCommands>(*this, corr::CardKind::Other, "id_sjabloon")) {
    addOperation("openSjabloon", [this](const gui::CallContext&) { openSjabloon(); });
    addOperation("createWordDocument", [this](const gui::CallContext& c) {
        c.expectCount(1);
        createWordDocument(c.integer(0));
    });
    addOperation("createExportRtf", [this](const gui::CallContext& c) {
        // The count is the third argument; the first two are not read. Without it 10 is used, and
        // a negative number becomes 0 before the conversion to an unsigned type, where it would
        // turn into a huge count.
        const std::size_t count = c.count() > 2 ? static_cast<std::size_t>(std::max<std::int64_t>(0, c.integer(2))) : 10;
        createExportRtf(getTable().getDatabase(), count);
    });
    addOperation("addCorrespondentie", [this](const gui::CallContext&) { addCorrespondentie(); });
    addOperation("openCorrespondentieDocument", [this](const gui::CallContext&) { openCorrespondentieDocument(); });
    addOperation("viewDocument", [this](const gui::CallContext&) { viewDocument(); });
    addOperation("saveDoument", [this](const gui::CallContext&) { saveDoument(); });
    addOperation("deleteDocument", [this](const gui::CallContext&) { deleteDocument(); });
}

// Defined here because deleting through letters_ needs the complete type of
// CorrespondenceCommands.
FormViewSjabloon::~FormViewSjabloon() = default;

// Returning false stops the store. The folder is tested this early because onPostStore has a file
// made in it, at a point where the record is already stored.
bool FormViewSjabloon::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    const corr::DocumentSettings settings = corr::readDocumentSettings();
    if (!corr::templateDirectoryExists(settings)) {
        gui::errormessage(this, _I("Cannot save card:\n\n") + corr::missingTemplateDirectoryMessage(settings),
                          _I("Error finding template"));
        return false;
    }
    // Trimmed first, so a name of only spaces is refused as well.
    if (vexa::trim(textOf(getFieldValues(), "naam")).empty()) {
        gui::errormessage(this, _I("Please enter name"), _I("Invalid name"));
        return false;
    }
    return true;
}

void FormViewSjabloon::onPostStore(std::int64_t id) {
    FormViewStdapp::onPostStore(id);
    try {
        const Value filename = getTable().getObjectById(id)->get("filename");
        // Only a record without a file name gets a document, so storing a finished template again
        // doesn't make another. After a failed attempt the name is still empty and the next store
        // tries again.
        if (!filename.isText() || filename.asText().empty()) createWordDocument(id);
    } catch (const std::exception& e) {
        vexa::debug("TEMPLATE: the file of template", id, "was not made:", e.what());
    }
}

// Settles in order which file to start from, under which name to save it, and the sample data to
// attach. The record gets its file name only as the last step, so each return with false leaves
// `filename` unchanged.
bool FormViewSjabloon::createWordDocument(std::int64_t id) {
    const corr::DocumentSettings settings = corr::readDocumentSettings();
    if (!corr::templateDirectoryExists(settings)) {
        gui::errormessage(this, corr::missingTemplateDirectoryMessage(settings), _I("Error finding template"));
        return false;
    }
    const fs::path directory = corr::templateDirectory(settings);
    Table& templates = getTable();
    fs::path base;
    bool reuse = false;
    // An existing file of the id (of either family) is offered for reuse.
    for (const fs::path& candidate : {directory / templateFileName(id), directory / (std::to_string(id) + ".dotx")}) {
        std::error_code error;
        if (!fs::exists(candidate, error)) continue;
        if (gui::questionmessage(this,
                                 format(_I("Template file already exists:\n%s\n\nDo you want to use this existing "
                                           "file?\nChoose 'No' if you want to create a completely new template."),
                                        candidate.string()),
                                 _I("New template")) == gui::Button::Yes) {
            base = candidate;
            reuse = true;
            break;
        }
        removeQuietly(candidate);
    }
    // The record being made is itself in the table, so a size of 1 means there is no other
    // template to start from.
    if (!reuse && templates.getSize() > 1 &&
        gui::questionmessage(this, _I("Do you want to base your template on an existing template?"),
                             _I("New template")) == gui::Button::Yes) {
        vexa::model::Model& model = getModelByName("Sjabloon");
        gui::FindDialog dialog(wxGetTopLevelParent(this), model, model.getFindMethods());
        std::optional<std::int64_t> chosen;
        // Closing the dialog without a choice isn't an error: base stays empty and a blank
        // document is made.
        if (dialog.ShowModal() == wxID_OK) chosen = dialog.getCollection().getCurrentId();
        if (chosen) {
            const Value name = templates.getObjectById(*chosen)->get("filename");
            const fs::path source = directory / (name.isText() ? name.asText() : std::string());
            std::error_code error;
            // An empty name would make source the folder itself, hence the separate test. After
            // this message base is still empty, and the method carries on with a blank document.
            if (!name.isText() || name.asText().empty() || !fs::is_regular_file(source, error))
                gui::errormessage(this, _I("Unable to find source file"), _I("Copy error"));
            else
                base = source;
        }
    }
    // A reused file keeps its own path. Otherwise the name comes from this record's id, also when
    // another template is the base: id 12 on "5.dotx" is saved as "12.dotx".
    const fs::path path = reuse ? base : directory / templateFileName(id, base);
    auto word = corr::startWordProcessor();
    word->setVisible(true);
    // Points at a document that the word processor object hands out, so it must not be used after
    // word is gone.
    exchange::WordDocument* doc = nullptr;
    try {
        doc = base.empty() ? &word->add() : &word->open(base);
    } catch (const std::exception& e) {
        vexa::debug("TEMPLATE: no document:", e.what());
        gui::errormessage(this,
                          base.empty() ? _I("Error while creating a new Word Document. Do you have enable/install the "
                                            "Macro functionality?")
                                       : _I("Error while opening file."),
                          _I("Word Error"));
        return false;
    }
    try {
        // Saving under the new name comes before the data is attached, so the base template keeps
        // its contents and the link to the data lands in the copy. A reused file is already in
        // place.
        if (!reuse) doc->saveAs(path);
    } catch (const std::exception& e) {
        vexa::debug("TEMPLATE: not saved:", e.what());
        gui::errormessage(this, _I("Error while saving file. Did you close Word too fast?"), _I("Word Error"));
        return false;
    }
    // If this fails, the file has been saved but the record doesn't name it yet. The next store
    // then finds the file and offers it for reuse.
    try {
        const fs::path data = createExportRtf(getTable().getDatabase());
        doc->openDataSource(data);
        doc->activate();
    } catch (const std::exception& e) {
        vexa::debug("TEMPLATE: sample data not attached:", e.what());
        gui::errormessage(this, _I("Error while merging. Did you close Word too fast?"), _I("Word Error"));
        return false;
    }
    auto record = templates.getObjectById(id);
    // Only the last part of the path is stored, such as "12.ott"; the folder is taken from the
    // settings at each use.
    record->set("filename", path.filename().string());
    templates.updateObject(*record);
    return true;
}

void FormViewSjabloon::openSjabloon() {
    if (getState().isEditState()) {
        gui::exclamationmessage(this, _I("Cannot open in edit mode"), _I("Warning"));
        return;
    }
    auto record = getCollection().getCurrentObject();
    if (!record) return;
    const corr::DocumentSettings settings = corr::readDocumentSettings();
    const fs::path directory = corr::templateDirectory(settings);
    // Declared outside the try so that the message below can name the file. It is still empty if
    // the sample data already failed.
    fs::path path;
    try {
        const fs::path data = createExportRtf(getTable().getDatabase());
        const Value name = record->get("filename");
        // A record without a file name gets the default one, "12.ott" for id 12, and is stored
        // before the file itself exists.
        if (!name.isText() || name.asText().empty()) {
            record->set("filename", templateFileName(record->getId()));
            getTable().updateObject(*record);
        }
        path = directory / record->get("filename").asText();
        auto word = corr::startWordProcessor();
        word->setVisible(true);
        std::error_code error;
        exchange::WordDocument* doc = nullptr;
        // When the file is missing from the folder, a blank document is saved in its place, so the
        // record's name points to a file again.
        if (fs::is_regular_file(path, error)) {
            doc = &word->open(path);
        } else {
            doc = &word->add();
            doc->saveAs(path);
        }
        doc->openDataSource(data);
        doc->activate();
    } catch (const std::exception& e) {
        vexa::debug("TEMPLATE: not opened:", e.what());
        gui::errormessage(this, format(_I("Error while opening file: %s"), path.string()), _I("Word Error"));
    }
}

// Runs while the record can still be read, as its file name is needed here. The question concerns
// only the file: a No keeps the file, and the record may be deleted all the same.
bool FormViewSjabloon::onPreDelete() {
    FormViewStdapp::onPreDelete();
    auto record = getCollection().getCurrentObject();
    if (!record) return true;
    if (gui::questionmessage(this, _I("Do you wish to delete the template on the harddrive?"), _I("Delete")) !=
        gui::Button::Yes)
        return true;
    const Value name = record->get("filename");
    // Only a bare file name is accepted: "12.ott" equals its own last part, while "sub/12.ott"
    // doesn't and is left alone. An empty name is excluded because the path would then be the
    // template folder.
    if (name.isText() && !name.asText().empty() && fs::path(name.asText()).filename() == fs::path(name.asText()))
        removeQuietly(corr::templateDirectory(corr::readDocumentSettings()) / name.asText());
    return true;
}

// The letters made from the template are kept; only their reference to it is emptied.
void FormViewSjabloon::onPostDelete(std::int64_t id) {
    std::unique_ptr<gui::BusyWait> busy;
    if (gui::Frame* frame = getParentFrame())
        busy = std::make_unique<gui::BusyWait>(*frame, format(_I("Please wait while %s is busy..."), vexa::kAppName));
    Table& letters = getTableByName("Correspondentie");
    for (std::int64_t letter :
         letters.getIdList({vexa::persistence::Condition::equals("Correspondentie", "id_sjabloon", id)})) {
        // Each letter has its own try, so one that can't be updated is logged and the rest are
        // still detached.
        try {
            auto record = letters.getObjectById(letter);
            record->set("id_sjabloon", Value());
            letters.updateObject(*record);
        } catch (const std::exception& e) {
            vexa::debug("TEMPLATE: letter", letter, "still refers to the deleted template:", e.what());
        }
    }
}

std::optional<std::int64_t> FormViewSjabloon::addCorrespondentie() {
    const corr::DocumentSettings settings = corr::readDocumentSettings();
    // Both refusals come before the first dialog, so the user doesn't make choices that are then
    // thrown away.
    if (settings.externalfolder) {
        gui::exclamationmessage(this,
                                "Het toevoegen van correspondentie vanuit deze hulptabel wordt niet ondersteund met "
                                "Persoonlijke Mappen",
                                _I("Delete"));
        return std::nullopt;
    }
    if (getState().isEditState()) {
        gui::errormessage(this, _I("You cannot add a correspondence while in editmode, save card first"),
                          _I("Unsaved card"));
        return std::nullopt;
    }
    const std::vector<std::string> choices = {_I("Company"), _I("Person"), _I("Position")};
    const gui::ListAnswer answer =
        gui::listmessage(this, _I("Where do you want to add correspondence to?"), _I("Add correspondence"), choices, 2);
    if (answer.button != gui::Button::Ok || !answer.text) return std::nullopt;
    // The dialog answers with the translated text, so its position in choices gives the kind. Both
    // lists must keep the same order: "Person" is at position 1, and kinds[1] is Persoon.
    const auto chosen = std::find(choices.begin(), choices.end(), *answer.text);
    if (chosen == choices.end()) return std::nullopt;
    const corr::CardKind kinds[] = {corr::CardKind::Instantie, corr::CardKind::Persoon, corr::CardKind::Functie};
    const corr::CardKind kind = kinds[chosen - choices.begin()];
    const std::string table = corr::tableOf(kind);

    vexa::model::Model& model = getModelByName(table);
    std::optional<std::int64_t> addressed;
    {
        gui::FindDialog dialog(wxGetTopLevelParent(this), model, model.getFindMethods(), false,
                               format(_I("Select a %s"), _I(table)));
        if (dialog.ShowModal() == wxID_OK) addressed = dialog.getCollection().getCurrentId();
    }
    if (!addressed) return std::nullopt;
    // The project is optional: cancelling this dialog still leads to a letter, just without a
    // project, whereas cancelling the one for the addressee ends the whole operation.
    std::optional<std::int64_t> project;
    if (settings.projects && settings.projectsCorrespondence) {
        vexa::model::Model& projects = getModelByName("Project");
        gui::FindDialog dialog(wxGetTopLevelParent(this), projects, projects.getFindMethods(), false,
                               _I("Select a project"));
        if (dialog.ShowModal() == wxID_OK) project = dialog.getCollection().getCurrentId();
    }
    // The current record here is the template itself, and its id goes to addLetter as the template
    // of the new letter.
    const auto current = getCollection().getCurrentId();
    if (!current) {
        gui::errormessage(this, _I("Error: no document specified in record"), _I("Error"));
        return std::nullopt;
    }
    return letters_->addLetter(kind, addressed, project, false, current, "post");
}

void FormViewSjabloon::openCorrespondentieDocument() {
    // The id is that of the letter picked on the card, not of the template; with none picked
    // nothing happens.
    const auto id = letters_->currentCorrespondence();
    if (!id) return;
    letters_->openCorrespondentieDocument(id);
}

void FormViewSjabloon::viewDocument() { letters_->viewCorrespondentie(); }

void FormViewSjabloon::saveDoument(std::optional<fs::path> target) {
    if (getState().isEditState()) {
        gui::errormessage(this, _I("You cannot open a correspondence document while in editmode, save card first"),
                          _I("Unsaved card"));
        return;
    }
    if (corr::readDocumentSettings().externalfolder) {
        gui::exclamationmessage(this,
                                "Het opslaan van correspondentie vanuit deze hulptabel wordt niet ondersteund met "
                                "Persoonlijke Mappen",
                                _I("Delete"));
        return;
    }
    letters_->saveCorrespondentieDocumentAs(std::move(target));
}

// Removes a letter together with its document, after two separate questions. Until both are
// answered with Yes nothing has been touched.
void FormViewSjabloon::deleteDocument() {
    if (getState().isEditState()) {
        gui::errormessage(this, _I("You cannot remove a correspondence while in editmode, save card first"),
                          _I("Unsaved card"));
        return;
    }
    const auto id = letters_->currentCorrespondence();
    if (!id) return;
    if (corr::readDocumentSettings().externalfolder) {
        gui::exclamationmessage(this,
                                "Het verwijderen van correspondentie vanuit deze hulptabel wordt niet ondersteund met "
                                "Persoonlijke Mappen",
                                _I("Delete"));
        return;
    }
    if (gui::questionmessage(this, _I("Do you wish to delete the documents on the hard drive?"), _I("Delete")) !=
        gui::Button::Yes)
        return;
    if (gui::questionmessage(this, _I("Are you sure you want to delete this record?"),
                             format(_I("Delete %s"), _I("correspondence"))) != gui::Button::Yes)
        return;
    vexa::persistence::Database& database = getTable().getDatabase();
    Table& letters = database.getTableByName("Correspondentie");
    // The values are read before anything is removed: they hold the id of the document and
    // determine the folder it is in.
    const auto values = letters.getObjectById(*id)->getValues();
    auto document = values.find("id_document");
    // The document goes first, while the letter still refers to it. A letter without a document
    // loses only its record.
    if (document != values.end() && document->second.isInt())
        corr::removeDocument(database, document->second.asInt(), letters_->documentDirectoryFor(values));
    letters.removeObjectById(*id);
}

}  // namespace stdapp::sjabloon
