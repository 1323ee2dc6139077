/*
 * Decides when the company data dialog appears and supplies the main window with the company
 * values. Each way to the dialog goes through makeCompanyDataDialog, which answers null when the
 * dialog cannot be built, so callers just test the pointer. The services added to the frame share
 * one CompanyData object, separate from the dialog's own, and the menu command loads it again
 * after the dialog closes.
 */
#include "stdapp/bedrijfsgegevens/companydatagate.h"

#include <filesystem>

#include <pugixml.hpp>

#include "stdapp/bedrijfsgegevens/companydata.h"
#include "stdapp/bedrijfsgegevens/companydatadialog_ui.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace stdapp::bedrijfsgegevens {

namespace db = vexa::persistence;

// Destroy is the wxWidgets way to end a top-level window: deletion is put off until its pending
// events are handled, which a plain delete would not do.
void DestroyDialog::operator()(CompanyDataDialog* dialog) const {
    if (dialog) dialog->Destroy();
}

namespace {

db::Table* companyTable(db::Database& database) {
    try {
        return &database.getTableByName(kCompanyTable);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

CompanyDataDialogPtr makeCompanyDataDialog(wxWindow* parent, db::Database& database) {
    db::Table* table = companyTable(database);
    if (!table) {
        vexa::debug("Company data: the schema has no table", kCompanyTable);
        return nullptr;
    }
    const std::filesystem::path path = vexa::getXmlfilePath(kDescriptionFile);
    try {
        if (!std::filesystem::exists(path))
            throw vexa::IOError(vexa::format(_I("File not found: %s"), path.string()));
        // Nodes are only handles into this document, which ends with the function, so the dialog
        // must take what it needs from `root` while it is constructed.
        pugi::xml_document document;
        if (pugi::xml_parse_result parsed = document.load_file(path.c_str()); !parsed)
            throw vexa::DescriptionError(
                vexa::format(_I("The file %s could not be read: %s"), path.string(), parsed.description()));
        pugi::xml_node root = document.document_element();
        auto factory = vexa::loadClass<CompanyDataDialog>(root.attribute("class").value());
        return CompanyDataDialogPtr(factory(parent, root, *table).release());
    } catch (const std::exception& e) {
        vexa::debug("The company data dialog could not be built:", e.what());
        vexa::gui::errormessage(parent, e.what(), _I("Error"));
        return nullptr;
    }
}

// The name test belongs to the dialog, so the dialog is built even when it is not shown. True
// means it was shown, whatever the user answered.
bool showCompanyDataWhenUnset(wxWindow* parent, db::Database& database) {
    CompanyDataDialogPtr dialog = makeCompanyDataDialog(parent, database);
    if (!dialog || !dialog->needsCompanyName()) return false;
    vexa::debug("Company data: the company name is not set, asking for it");
    dialog->ShowModal();
    return true;
}

vexa::app::GateResult companyDataGate(vexa::app::StartupState& state) {
    if (state.database) showCompanyDataWhenUnset(state.dialogParent(), *state.database);
    return vexa::app::GateResult::GoOn;
}

void addCompanyDataServices(vexa::gui::FrameServices& services, db::Database& database) {
    db::Table* table = companyTable(database);
    if (!table) return;
    // The title of the described dialog names the merge fields.
    std::string title = kCompanyDataTitle;
    // A file that is missing, unreadable or without a title leaves the default title in place.
    pugi::xml_document document;
    if (document.load_file(vexa::getXmlfilePath(kDescriptionFile).c_str())) {
        const std::string described = document.document_element().attribute("title").value();
        if (!described.empty()) title = described;
    }
    auto data = std::make_shared<CompanyData>(*table, title);
    try {
        data->load();
    } catch (const std::exception& e) {
        vexa::debug("Company data could not be read:", e.what());
    }
    services.getCompanyData = [data] { return data->getData(); };
    services.getFormattedCompanyData = [data] { return data->getFormattedData(); };
    // The command keeps this pointer, so the database must outlive the frame's services.
    db::Database* base = &database;
    services.menuCommands.push_back({"Extra", "Edit company data", vexa::gui::ID_COMPANYDATA,
                                     "MENU_CHANGENCOMPANYDATA", [data, base](vexa::gui::Frame& frame) {
        // The dialog edits its own copy; without the second load the getters above would go on
        // giving the old values.
        if (CompanyDataDialogPtr dialog = makeCompanyDataDialog(&frame, *base)) dialog->ShowModal();
        try {
            data->load(&frame);
        } catch (const std::exception& e) {
            vexa::debug("Company data could not be read:", e.what());
        }
    }, {}});
}

}  // namespace stdapp::bedrijfsgegevens
