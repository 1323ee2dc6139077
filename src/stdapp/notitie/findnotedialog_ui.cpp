/*
 * Asks one modal question and hands back plain texts instead of widget values. The function at the
 * end builds the dialog on the stack and runs it. The OK handler reads the controls through the
 * same method that later supplies the answer, so the dates that were checked are the dates
 * returned. The choice shows the filter keys in the order of the key list, and a selection is
 * turned back into a key by its index.
 */
#include "stdapp/notitie/findnotedialog_ui.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace stdapp::notitie {

namespace {

using vexa::gui::toWx;

// wxDateTime counts months from 0 and DateParts from 1, so 5 March 2024 has month 2 in the picker
// and becomes "2024", "3", "5". An emptied picker holds an invalid date, which becomes no bound.
OptionalDate partsOf(const wxDatePickerCtrl& picker) {
    const wxDateTime date = picker.GetValue();
    if (!date.IsValid()) return std::nullopt;
    return DateParts{std::to_string(date.GetYear()), std::to_string(static_cast<int>(date.GetMonth()) + 1),
                     std::to_string(date.GetDay())};
}

class FindNoteDialog : public wxDialog {
public:
    explicit FindNoteDialog(wxWindow* parent)
        : wxDialog(parent, wxID_ANY, toWx(_I("Find Notes")), wxDefaultPosition, wxSize(380, 160)) {
        auto* grid = new wxFlexGridSizer(3, 5, 5);
        grid->AddGrowableCol(1);
        from_ = addDate(grid, _I("From date"));
        till_ = addDate(grid, _I("To"));
        grid->Add(new wxStaticText(this, wxID_ANY, toWx(_I("Argument"))), 0, wxALIGN_CENTER_VERTICAL);
        key_ = new wxChoice(this, wxID_ANY);
        for (const std::string& key : noteFilterDialogKeys()) key_->Append(toWx(key));
        key_->SetSelection(0);
        grid->Add(key_, 1, wxEXPAND);
        grid->AddSpacer(0);

        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* ok = new wxButton(this, wxID_OK, toWx(_I("Ok")));
        buttons->Add(ok, 0, wxRIGHT, 5);
        buttons->Add(new wxButton(this, wxID_CANCEL, toWx(_I("Cancel"))));
        // The handler does not skip the event, so the dialog's default OK handling does not run
        // and OK closes the dialog only through EndModal in onOk.
        ok->Bind(wxEVT_BUTTON, &FindNoteDialog::onOk, this);

        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(grid, 1, wxEXPAND | wxALL, 8);
        top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        SetSizer(top);
        SetMinSize(wxSize(380, 160));
        Fit();
        CentreOnParent();
    }

    NoteFilterAnswer getData() const {
        NoteFilterAnswer answer;
        // Without a selection GetSelection answers -1; the max turns that into the first key
        // before the cast could make it a huge index.
        answer.key = noteFilterDialogKeys().at(static_cast<std::size_t>(std::max(key_->GetSelection(), 0)));
        answer.from = partsOf(*from_);
        answer.till = partsOf(*till_);
        return answer;
    }

private:
    wxDatePickerCtrl* addDate(wxFlexGridSizer* grid, const std::string& label) {
        grid->Add(new wxStaticText(this, wxID_ANY, toWx(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* picker = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                            wxDP_DROPDOWN | wxDP_ALLOWNONE | wxDP_SHOWCENTURY);
        // An invalid start date can make the constructor choose today, so the picker is emptied
        // explicitly. This needs wxDP_ALLOWNONE.
        picker->SetValue(wxDefaultDateTime);
        grid->Add(picker, 1, wxEXPAND);
        auto* clear = new wxBitmapButton(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_DELETE, wxART_BUTTON));
        // The lambda keeps a copy of the picker pointer; picker and button are children of the
        // same dialog and go away together.
        clear->Bind(wxEVT_BUTTON, [picker](wxCommandEvent&) { picker->SetValue(wxDefaultDateTime); });
        grid->Add(clear);
        return picker;
    }

    void onOk(wxCommandEvent&) {
        const NoteFilterAnswer answer = getData();
        if (auto refusal = checkNoteFilterDates(answer.from, answer.till)) {
            vexa::gui::errormessage(this, _I(refusal->message), _I(refusal->title));
            return;
        }
        EndModal(wxID_OK);
    }

    wxDatePickerCtrl* from_ = nullptr;
    wxDatePickerCtrl* till_ = nullptr;
    wxChoice* key_ = nullptr;
};

}  // namespace

std::optional<NoteFilterAnswer> showFindNoteDialog(wxWindow* parent) {
    if (!vexa::gui::isInteractive()) return std::nullopt;
    FindNoteDialog dialog(parent);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // The dialog object outlives ShowModal, so its controls can still be read here.
    return dialog.getData();
}

}  // namespace stdapp::notitie
