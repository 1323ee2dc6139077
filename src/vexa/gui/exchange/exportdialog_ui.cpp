/*
 * Shows one modal dialog in two forms, chosen by the workbook flag. In the text form the file
 * field names the output and a choice sets the format; in the workbook form it names an optional
 * template and format_ stays null. Browse fills the file field, and Export reads the controls and
 * calls the matching export command. The dialog stays open after an export, so another can follow
 * until Close or Escape ends it.
 */
#include "vexa/gui/exchange/exportdialog_ui.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "vexa/core/globals.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/desktopopen.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/exchange/exportcommands.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

// The dialog copies the table name and the paths but keeps a reference to the collection, which is
// enough because ShowModal() returns before the collection can go away.
void showExportDialog(wxWindow* parent, model::Collection& collection, const std::string& tableName,
                      const std::vector<std::string>& paths) {
    ExportDialog dialog(parent, collection, tableName, paths, false);
    dialog.ShowModal();
}

void showExcelExportDialog(wxWindow* parent, model::Collection& collection, const std::string& tableName,
                           const std::vector<std::string>& paths, const std::string& templateFolder) {
    ExportDialog dialog(parent, collection, tableName, paths, true, templateFolder);
    dialog.ShowModal();
}

ExportDialog::ExportDialog(wxWindow* parent, model::Collection& collection, std::string tableName,
                           std::vector<std::string> paths, bool workbook, std::string templateFolder)
    : wxDialog(parent, wxID_ANY, toWx(workbook ? _I("Export Excel") : _I("Export"))),
      collection_(collection),
      tableName_(std::move(tableName)),
      paths_(std::move(paths)),
      workbook_(workbook),
      templateFolder_(std::move(templateFolder)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, toWx(workbook ? _I("ExportExcel") : _I("Export")));
    // wxRB_GROUP starts a new group and the next two buttons join it, so one of the three is set
    // at a time. Their order must match the values of ExportKind, because OnExport() casts the
    // position to that enum.
    kinds_[0] = new wxRadioButton(box->GetStaticBox(), wxID_ANY, toWx(_I("&Collection")), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    kinds_[1] = new wxRadioButton(box->GetStaticBox(), wxID_ANY, toWx(_I("&Selection")));
    kinds_[2] = new wxRadioButton(box->GetStaticBox(), wxID_ANY, toWx(_I("C&urrent")));
    kinds_[0]->SetValue(true);
    for (auto* k : kinds_) box->Add(k, 0, wxALL, 3);
    // OnBrowse() and OnExport() take position 0 for Rich Text, so the order of these entries
    // matters. Position 1, the semicolon text, is preselected. In the workbook form this control
    // doesn't exist, and code that reads format_ must test workbook_ first.
    if (!workbook_) {
        format_ = new wxChoice(box->GetStaticBox(), wxID_ANY);
        format_->Append(toWx(_I("RTF - Rich Text Format")));
        format_->Append(toWx(_I("CSV - Comma Separated Values")));
        format_->SetSelection(1);
        box->Add(format_, 0, wxALL | wxEXPAND, 3);
    }
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    file_ = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, "", wxDefaultPosition, wxSize(260, -1));
    file_->SetName("file");
    auto* browse = new wxButton(box->GetStaticBox(), wxID_ANY, "...", wxDefaultPosition, wxSize(30, -1));
    fileRow->Add(file_, 1, wxRIGHT, 3);
    fileRow->Add(browse, 0);
    box->Add(fileRow, 0, wxALL | wxEXPAND, 3);
    top->Add(box, 1, wxALL | wxEXPAND, 7);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* help = new wxButton(this, wxID_HELP, toWx(_I("Help")));
    auto* close = new wxButton(this, wxID_CLOSE, toWx(_I("Close")));
    auto* run = new wxButton(this, wxID_OK, toWx(_I("Export")));
    buttons->Add(help, 0, wxRIGHT, 5);
    buttons->AddStretchSpacer();
    buttons->Add(close, 0, wxRIGHT, 5);
    buttons->Add(run, 0);
    top->Add(buttons, 0, wxALL | wxEXPAND, 7);
    // Escape closes: without this the dialog would take it for its
    // affirmative button and export.
    SetEscapeId(wxID_CLOSE);
    SetSizerAndFit(top);
    CentreOnParent();

    // The handlers capture this, which holds because the buttons are children of the dialog and
    // are destroyed with it.
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { vexaHelp("export"); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); });
    // The handler doesn't call Skip(), so the standard handling of wxID_OK, which would close the
    // dialog, isn't reached.
    run->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); });
}

// Answers the position of the button that is set, or 0, the whole collection, if none is.
int ExportDialog::kindIndex() const {
    for (int i = 0; i < 3; ++i) {
        if (kinds_[i]->GetValue()) return i;
    }
    return 0;
}

void ExportDialog::OnBrowse() {
    if (workbook_) {
        // The table's own template folder is tried first, then templateFolder_, then the working
        // directory.
        const auto start = exportStartFolder(templateFolder_, tableName_);
        wxFileDialog dialog(this, toWx(_I("Choose file")), toWx(start.string()), "",
                            toWx(_I("Excel Files (*.xlsx;*.xltx)")) + "|*.xlsx;*.xltx|" + toWx(_I("All files")) + "|*",
                            wxFD_OPEN);
        // A cancelled chooser leaves the path already in the field.
        if (dialog.ShowModal() == wxID_OK) file_->SetValue(dialog.GetPath());
        return;
    }
    const auto start = exportStartFolder(std::filesystem::current_path() / "sjablonen", tableName_);
    const wxString rtf = toWx(_I("RTF file")) + " (*.rtf)|*.rtf";
    const wxString csv = toWx(_I("CSV file")) + " (*.csv)|*.csv";
    const wxString all = toWx(_I("All files")) + " (*.*)|*";
    // The filter of the chosen format goes first, which makes it the one the chooser starts with.
    // Picking another filter there doesn't change format_, and OnExport() goes by format_, not by
    // the file's extension.
    const bool rtfChosen = format_->GetSelection() == 0;
    wxFileDialog dialog(this, toWx(_I("Choose file")), toWx(start.string()), "",
                        rtfChosen ? rtf + "|" + csv + "|" + all : csv + "|" + rtf + "|" + all,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK) file_->SetValue(dialog.GetPath());
}

void ExportDialog::OnExport() {
    const auto kind = static_cast<exchange::ExportKind>(kindIndex());
    // The notice is shown by its constructor and removed by its destructor, so it stays up until
    // this method returns.
    wxBusyInfo busy(toWx(formatTexts(_I("Please wait while %s is exporting..."), {kAppName})), this);
    if (workbook_) {
        // An empty field is passed on as an empty template name, which makes a new workbook.
        runWorkbookExport(this, collection_, paths_, fromWx(file_->GetValue()), kind, exchange::desktopOpener());
    } else {
        runTextExport(this, collection_, paths_, fromWx(file_->GetValue()).empty() ? std::filesystem::path()
                                                                                   : std::filesystem::path(fromWx(file_->GetValue())),
                      format_->GetSelection() == 0, kind);
    }
}

}  // namespace vexa::gui
