/*
 * Lets the user pick a template document and a set of cards, then merges them into letters or
 * e-mails. Two entry functions fill in a MergeSetup, open a MergeTemplates from it and hand that
 * to one shared modal dialog, which owns it from then on. The dialog holds no merge logic: its
 * buttons turn the current controls into a path and an export kind and pass these to
 * MergeTemplates. After a change to the templates the list is rebuilt, with lastSelected_ carrying
 * the selection across.
 */
#include "vexa/gui/exchange/mergedialog_ui.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/exchange/smtpmerge.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"

namespace vexa::gui {

void showMergeDialog(wxWindow* parent, MergeSetup setup) {
    setup.parent = parent;
    // Bound before setup is moved away below. The reference is to the collection itself, not to
    // the setup, so it can still be used for the dialog.
    const model::Collection& collection = *setup.collection;
    auto templates = MergeTemplates::open(MergeKind::Letters, std::move(setup));
    // Without templates there is nothing to show, so the function ends before a dialog is built.
    if (!templates) return;
    MergeDialogBase dialog(parent, std::move(templates), _I("Merge"), _I("Merge with Word"), "wordmerge", collection);
    dialog.ShowModal();
}

// The mailer and the progress window are locals that the setup refers to by pointer and by
// reference. This works because ShowModal blocks until the dialog closes, and because they are
// declared before the templates and the dialog and so are destroyed after them. A modeless dialog
// would need another owner for both.
void showMailDialog(wxWindow* parent, MergeSetup setup, const std::map<std::string, std::string>& settings) {
    setup.parent = parent;
    exchange::SmtpMergeMailer mailer(exchange::smtpSettingsFrom(settings));
    std::unique_ptr<wxProgressDialog> progress;
    setup.mailer = &mailer;
    setup.progress = [&](std::size_t done, std::size_t total) {
        // The window is created on the first report, when the total is known, so nothing appears
        // until sending starts. The maximum is kept at 1 or more, even for a total of 0.
        if (!progress)
            progress = std::make_unique<wxProgressDialog>(toWx(_I("Sending e-mails")), toWx(_I("Sending e-mails")),
                                                          static_cast<int>(std::max<std::size_t>(total, 1)), parent,
                                                          wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
        // Update returns false once the user has pressed the abort button; that result is passed
        // back to the sender as the sign to stop.
        const bool goOn = progress->Update(static_cast<int>(done));
        // With a total of 3, the report of 3 closes the window, and a later run from the same
        // dialog then gets a new one with its own total.
        if (done >= total) progress.reset();
        return goOn;
    };
    const model::Collection& collection = *setup.collection;
    auto templates = MergeTemplates::open(MergeKind::Email, std::move(setup));
    if (!templates) return;
    MergeDialogBase dialog(parent, std::move(templates), _I("E-mail"), _I("Mail with Word and Outlook"), "mailmerge",
                           collection);
    dialog.ShowModal();
}

MergeDialogBase::MergeDialogBase(wxWindow* parent, std::unique_ptr<MergeTemplates> templates,
                                 const std::string& okLabel, const std::string& title, std::string helpTopic,
                                 const model::Collection& collection)
    : wxDialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxSize(349, 369)),
      templates_(std::move(templates)),
      helpTopic_(std::move(helpTopic)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Merge Documents")));
    wxWindow* in = box->GetStaticBox();
    // wxRB_GROUP starts the radio group that the "External" button below joins, so choosing one
    // clears the other.
    existing_ = new wxRadioButton(in, wxID_ANY, toWx(_I("Existing")), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    existing_->SetValue(true);
    box->Add(existing_, 0, wxALL, 3);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    list_ = new wxListCtrl(in, wxID_ANY, wxDefaultPosition, wxSize(220, 150), wxLC_LIST | wxLC_SINGLE_SEL);
    listRow->Add(list_, 1, wxEXPAND | wxRIGHT, 3);
    auto* side = new wxBoxSizer(wxVERTICAL);
    // The order matters: the handlers further down address these buttons by index, 0 to 2.
    const char* labels[] = {"New", "Delete", "Edit"};
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new wxButton(in, wxID_ANY, toWx(_I(labels[i])));
        side->Add(buttons_[i], 0, wxBOTTOM, 3);
    }
    listRow->Add(side, 0);
    box->Add(listRow, 1, wxEXPAND | wxALL, 3);
    external_ = new wxRadioButton(in, wxID_ANY, toWx(_I("External")));
    box->Add(external_, 0, wxALL, 3);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    file_ = new wxTextCtrl(in, wxID_ANY);
    file_->SetName("file");
    browse_ = new wxButton(in, wxID_ANY, "...", wxDefaultPosition, wxSize(30, -1));
    fileRow->Add(file_, 1, wxRIGHT, 3);
    fileRow->Add(browse_, 0);
    box->Add(fileRow, 0, wxEXPAND | wxALL, 3);
    top->Add(box, 1, wxEXPAND | wxALL, 7);

    // The position of each entry must equal the value of its ExportKind, since the preselection
    // below and kind() convert between the two with a plain cast.
    const wxString kinds[] = {toWx(_I("&Collection")), toWx(_I("&Selection")), toWx(_I("C&urrent"))};
    cards_ = new wxRadioBox(this, wxID_ANY, toWx(_I("Cards")), wxDefaultPosition, wxDefaultSize, 3, kinds, 1,
                            wxRA_SPECIFY_ROWS);
    cards_->SetSelection(static_cast<int>(MergeTemplates::preselectedKind(collection)));
    top->Add(cards_, 0, wxEXPAND | wxLEFT | wxRIGHT, 7);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    auto* help = new wxButton(this, wxID_HELP, toWx(_I("Help")));
    auto* ok = new wxButton(this, wxID_OK, toWx(okLabel));
    auto* cancel = new wxButton(this, wxID_CANCEL, toWx(_I("Cancel")));
    bottom->AddStretchSpacer();
    bottom->Add(help, 0, wxRIGHT, 5);
    bottom->Add(ok, 0, wxRIGHT, 5);
    bottom->Add(cancel, 0);
    top->Add(bottom, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);
    Layout();
    CentreOnParent();
    // Runs before the handlers are bound, so refresh() has to set lastSelected_ itself and can't
    // rely on the selection event.
    refresh();

    existing_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { enableList(true); });
    external_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { enableList(false); });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOk(); });
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { lastSelected_ = e.GetIndex(); });
    list_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        wxMenu menu;
        menu.Append(1, toWx(_I("Small icons")));
        menu.Append(2, toWx(_I("Large icons")));
        // Closing the menu without a choice gives neither id, so the style stays as it is and the
        // list is merely refilled.
        const int chosen = GetPopupMenuSelectionFromUser(menu);
        if (chosen == 1) list_->SetSingleStyle(wxLC_LIST);
        if (chosen == 2) list_->SetSingleStyle(wxLC_ICON);
        refresh();
    });
    buttons_[0]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        templates_->newTemplate(kind());
        refresh();
    });
    // The button is disabled while "External" is chosen. Otherwise chosen() would hand the user's
    // own file to remove().
    buttons_[1]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        templates_->remove(chosen());
        refresh();
    });
    buttons_[2]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { templates_->edit(chosen(), kind()); });
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // wxWidgets reads this as pairs of description and pattern separated by "|", so each
        // description needs its pattern right after it.
        const wxString filters = toWx(_I("All supported files")) + "|*.odt;*.ott;*.docx;*.dotx|" +
                                 toWx(_I("Word template")) + " (*.ott, *.dotx)|*.ott;*.dotx|" +
                                 toWx(_I("Word document")) + " (*.odt, *.docx)|*.odt;*.docx|" +
                                 toWx(_I("All files")) + " (*.*)|*";
        wxFileDialog dialog(this, toWx(_I("Choose file")), toWx(templates_->folder().string()), "", filters, wxFD_OPEN);
        if (dialog.ShowModal() == wxID_OK) file_->SetValue(dialog.GetPath());
    });
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { vexaHelp(helpTopic_); });
    // The handler doesn't skip the event, so the default handling of wxID_OK, which would close
    // the dialog, doesn't run. OnOk() alone decides when it closes.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
}

// Refills the list from the templates and restores the selection by position, not by name.
void MergeDialogBase::refresh() {
    const long keep = lastSelected_;
    list_->ClearAll();
    const auto names = templates_->templates();
    for (std::size_t i = 0; i < names.size(); ++i) list_->InsertItem(static_cast<long>(i), toWx(names[i]));
    if (names.empty()) {
        lastSelected_ = -1;
        return;
    }
    // A negative index selects the first entry, and one past the end moves to the last. After
    // deleting the last of five templates, index 4 becomes min(4, 3) = 3; after deleting the
    // second, index 1 stays and now marks the entry that followed it.
    lastSelected_ = keep < 0 ? 0 : std::min<long>(keep, static_cast<long>(names.size()) - 1);
    list_->SetItemState(lastSelected_, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// Returns the typed path in "External" mode, else the selected list entry inside the template
// folder. The result is empty when the field or the list is empty, and the callers here pass it on
// unchecked.
std::filesystem::path MergeDialogBase::chosen() const {
    if (external_->GetValue()) {
        const std::string text = fromWx(file_->GetValue());
        return text.empty() ? std::filesystem::path() : std::filesystem::path(text);
    }
    if (list_->GetItemCount() == 0) return {};
    long index = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // With no entry selected, the first one counts as chosen.
    if (index < 0) index = 0;
    return templates_->folder() / fromWx(list_->GetItemText(index));
}

exchange::ExportKind MergeDialogBase::kind() const {
    return static_cast<exchange::ExportKind>(cards_->GetSelection());
}

// Switches between the two sources: the list with its three buttons, or the file field with its
// browse button. The list's background is set by hand to show which state it is in.
void MergeDialogBase::enableList(bool enable) {
    list_->Enable(enable);
    list_->SetBackgroundColour(enable ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : wxColour(212, 208, 200));
    for (auto* b : buttons_) b->Enable(enable);
    file_->Enable(!enable);
    browse_->Enable(!enable);
}

void MergeDialogBase::OnOk() {
    // The dialog closes only when run() reports success; otherwise it stays open with the choices
    // intact for another try.
    if (templates_->run(chosen(), kind())) EndModal(wxID_OK);
}

}  // namespace vexa::gui
