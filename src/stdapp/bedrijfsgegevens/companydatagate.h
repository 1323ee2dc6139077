// Where the company data meets the program: the start-up test that shows
// the company data dialog while the company name is still unset, and the
// main window's company data with its "Edit company data" command.
#pragma once

#include <memory>

#include "vexa/app/startupsequence.h"
#include "vexa/gui/shell/frame.h"

namespace stdapp::bedrijfsgegevens {

class CompanyDataDialog;

struct DestroyDialog {
    void operator()(CompanyDataDialog* dialog) const;
};
using CompanyDataDialogPtr = std::unique_ptr<CompanyDataDialog, DestroyDialog>;

// The dialog class that "companydata-view.xml" names, built on `parent`
// over the company data table of `database`. None, with the user told why,
// when the file, its class or the table is missing or the file is faulty.
CompanyDataDialogPtr makeCompanyDataDialog(wxWindow* parent, vexa::persistence::Database& database);

// Builds the dialog and shows it modally when the company name is
// "Uw bedrijfsnaam" or empty; answers whether it was shown.
bool showCompanyDataWhenUnset(wxWindow* parent, vexa::persistence::Database& database);

// Start-up: builds the dialog and shows it modally when the company name is
// "Uw bedrijfsnaam" or empty. Always goes on: a dialog that cannot be built
// has been reported and leaves the data as it is.
vexa::app::GateResult companyDataGate(vexa::app::StartupState& state);

// Gives the main window the company data (read now) and the command of
// "Edit company data", which shows the dialog and then reads the data again.
void addCompanyDataServices(vexa::gui::FrameServices& services, vexa::persistence::Database& database);

}  // namespace stdapp::bedrijfsgegevens
