/*
 * Opens and deletes the file behind a Document record. Both paths build the file's location in the
 * same way, from the `documentpath` setting and the current record's values, so they act on the
 * same file. Deleting runs in two steps: onPreDelete deals with the file while the record can
 * still be read, and onPostDelete removes the correspondence records by the document's id.
 */
#include "stdapp/document/formviewdocument.h"

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/correspondentie/correspondentieregels.h"
#include "vexa/core/logger.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::document {

namespace fs = std::filesystem;
namespace corr = stdapp::correspondentie;

FormViewDocument::FormViewDocument(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                   pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {
    // Makes openDocument callable by name as an operation of this card; the call context is not
    // needed.
    addOperation("openDocument", [this](const vexa::gui::CallContext&) { openDocument(); });
}

void FormViewDocument::openDocument() {
    if (!checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                            ActionCheck("permissionCheck", {"OPEN_DOCUMENT"})},
                           "Open Document"))
        return;
    auto record = getCollection().getCurrentObject();
    if (!record) return;
    const auto values = record->getValues();
    auto filename = values.find("filename");
    // A column that is missing, null or empty gets its own message, because without a name there
    // is no file to look for.
    if (filename == values.end() || !filename->second.isText() || filename->second.asText().empty()) {
        vexa::gui::errormessage(this, _I("Error: file field in document is empty"), _I("Error"));
        return;
    }
    corr::openDocumentFile(this, corr::documentFile(corr::absoluteDirectory(corr::readDocumentSettings().documentpath), values));
}

// Answers true on every path, so the question decides only about the file. "No" keeps the file and
// still lets the record be deleted.
bool FormViewDocument::onPreDelete() {
    FormViewStdapp::onPreDelete();
    auto record = getCollection().getCurrentObject();
    if (!record) return true;
    if (vexa::gui::questionmessage(this, _I("Do you wish to delete the document on the hard drive?"), _I("Delete")) !=
        vexa::gui::Button::Yes)
        return true;
    const fs::path file =
        corr::documentFile(corr::absoluteDirectory(corr::readDocumentSettings().documentpath), record->getValues());
    std::error_code error;
    // Only a regular file is removed, never a directory. A failure is logged and does not hold up
    // the deletion of the record.
    if (record->get("filename").isText() && fs::is_regular_file(file, error)) fs::remove(file, error);
    if (error) vexa::debug("DOCUMENT: file not removed:", file.string(), error.message());
    return true;
}

void FormViewDocument::onPostDelete(std::int64_t id) {
    deleteAllRecordsWithValueFromTable("Correspondentie", "id_document", vexa::Value(id));
}

}  // namespace stdapp::document
