/*
 * Checks typed characters and pastes before the text control acts on them. onChar and onPaste both
 * ask accepts, which judges the text as it would become, and call Skip only when the control may
 * go on with its own handling. onTextChanged then compares values, not texts, to decide whether
 * the edit listeners hear of it.
 */
#include "vexa/gui/fields/intfield.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>

#include "vexa/gui/fields/fieldrules.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

IntField::IntField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style)
    : TextBasedField(parent, std::move(type)) {
    auto* text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                style.value_or(wxBORDER_SIMPLE));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text, 1, wxEXPAND);
    SetSizer(sizer);
    useTextCtrl(text, false);
    text->Bind(wxEVT_CHAR, &IntField::onChar, this);
    text->Bind(wxEVT_TEXT_PASTE, &IntField::onPaste, this);
    setEnabled(true);
}

bool IntField::accepts(const wxString& inserted) const {
    long from = 0;
    long to = 0;
    // With nothing selected both positions are the caret, so the text is inserted there.
    text_->GetSelection(&from, &to);
    return acceptsIntegerInput(getText(), static_cast<std::size_t>(from), static_cast<std::size_t>(to),
                               fromWx(inserted));
}

void IntField::onChar(wxKeyEvent& event) {
    const wxChar c = event.GetUnicodeKey();
    // Keys without a character (arrows, Backspace, Delete, shortcuts) work as usual.
    if (c == WXK_NONE || c < WXK_SPACE || c == WXK_DELETE || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    if (accepts(wxString(c))) event.Skip();
}

void IntField::onPaste(wxClipboardTextEvent& event) {
    wxTextDataObject data;
    {
        wxClipboardLocker locker;
        // Without readable text the paste is dropped. The block closes the clipboard before Skip
        // lets the control do its own paste.
        if (!locker || !wxTheClipboard->GetData(data)) return;
    }
    if (accepts(data.GetText())) event.Skip();
}

void IntField::onTextChanged() {
    Value value;
    // Invalid content counts as none, since getValue would raise an error for it.
    if (isValid()) value = getValue();
    if (value == lastValue_) return;
    // Stored before the listeners run, so one that changes the text again is compared with the new
    // value.
    lastValue_ = value;
    fireEdit();
}

void IntField::onInvalidValue() {
    // Not from inside the focus change that cleared the field: a modal box
    // there would fight the toolkit over the focus.
    CallAfter([this] {
        // The call runs later, when the field may already be going away with its card.
        if (!IsBeingDeleted()) errormessage(this, _N("Field can only contain numbers"), _I("Input error"));
    });
}

}  // namespace vexa::gui
