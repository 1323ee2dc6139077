/*
 * Sends message box requests to the installed seam, or to a real toolkit box while none is
 * installed. The installed seam is a plain global pointer that ScopedDialogSeam swaps in and puts
 * back; it is neither owned nor locked. A seam must therefore outlive its scope, and nested scopes
 * must end in reverse order.
 */
#include "vexa/gui/dialogseam.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace vexa::gui {

namespace {

// Shows the box with the toolkit's message dialog.
class WindowDialogSeam : public DialogSeam {
public:
    Button showMessageBox(const MessageBoxRequest& r) override {
        long style = wxCENTRE;
        bool hasYes = false, hasNo = false, hasOk = false, hasCancel = false;
        for (Button b : r.buttons) {
            hasYes |= b == Button::Yes;
            hasNo |= b == Button::No;
            hasOk |= b == Button::Ok;
            hasCancel |= b == Button::Cancel;
        }
        // The toolkit offers Yes and No as a pair, so a request for either shows both.
        if (hasYes || hasNo) style |= wxYES_NO;
        if (hasOk) style |= wxOK;
        if (hasCancel) style |= wxCANCEL;
        if (r.defaultButton == Button::No) style |= wxNO_DEFAULT;
        if (r.defaultButton == Button::Cancel) style |= wxCANCEL_DEFAULT;
        switch (r.icon) {
            case MessageIcon::Error: style |= wxICON_ERROR; break;
            case MessageIcon::Warning: style |= wxICON_WARNING; break;
            // A Question box without a Yes button is a plain notice and gets the information icon.
            case MessageIcon::Question: style |= (hasYes ? wxICON_QUESTION : wxICON_INFORMATION); break;
        }
        wxMessageDialog dlg(nullptr, wxString::FromUTF8(r.message), wxString::FromUTF8(r.title), style);
        if (hasYes) dlg.SetYesNoLabels(wxString::FromUTF8("&Yes"), wxString::FromUTF8("&No"));
        switch (dlg.ShowModal()) {
            case wxID_YES: return Button::Yes;
            case wxID_NO: return Button::No;
            case wxID_CANCEL: return Button::Cancel;
            default: return Button::Ok;
        }
    }
};

WindowDialogSeam& windowSeam() {
    static WindowDialogSeam seam;
    return seam;
}

DialogSeam* g_seam = nullptr;

}  // namespace

DialogSeam& dialogSeam() { return g_seam ? *g_seam : windowSeam(); }

// previous_ is set before the body replaces g_seam, so it holds the outer seam.
ScopedDialogSeam::ScopedDialogSeam(DialogSeam& seam) : previous_(g_seam) { g_seam = &seam; }
ScopedDialogSeam::~ScopedDialogSeam() { g_seam = previous_; }

Button ScriptedDialogSeam::showMessageBox(const MessageBoxRequest& request) {
    asked_.push_back(request);
    // Answers added after the script ran out are still used for later boxes.
    if (next_ < answers_.size()) return answers_[next_++];
    return request.defaultButton;
}

// The header writes these ids as plain numbers; a mismatch with the toolkit stops the build here.
static_assert(static_cast<int>(Button::Ok) == wxID_OK);
static_assert(static_cast<int>(Button::Cancel) == wxID_CANCEL);
static_assert(static_cast<int>(Button::Yes) == wxID_YES);
static_assert(static_cast<int>(Button::No) == wxID_NO);

}  // namespace vexa::gui
