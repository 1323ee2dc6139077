/*
 * Builds the text with its three buttons and does their work on the whole text rather than at the
 * caret. The date and paste actions put together a new text and hand it to replaceText, and only
 * while the field is editable. The short name comes from a source shared by all memo fields, the
 * time from each field's own clock.
 */
#include "vexa/gui/fields/memofield.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <wx/bmpbuttn.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>

#include "vexa/core/text.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// Guards g_shortNameSource, which is read and replaced only under this lock.
std::mutex g_sourceMutex;
MemoField::ShortNameSource g_shortNameSource;

std::string currentShortName() {
    MemoField::ShortNameSource source;
    {
        std::lock_guard lock(g_sourceMutex);
        source = g_shortNameSource;
    }
    // The copy is called after the lock is released, so a source that itself calls
    // setShortNameSource does not block on the mutex.
    return source ? source() : std::string();
}

wxButton* iconButton(wxWindow* parent, const char* icon, const char* help) {
    auto* button = new wxBitmapButton(parent, wxID_ANY, getIconBitmap(icon, 16, 16), wxDefaultPosition,
                                      wxSize(20, 20));
    button->SetToolTip(toWx(_I(help)));
    return button;
}

}  // namespace

MemoField::ShortNameSource MemoField::setShortNameSource(ShortNameSource source) {
    std::lock_guard lock(g_sourceMutex);
    return std::exchange(g_shortNameSource, std::move(source));
}

MemoField::MemoField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style)
    : TextBasedField(parent, std::move(type)), clock_(localNow) {
    // A given style replaces only the border; the text stays multi-line either way.
    auto* text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                style.value_or(wxBORDER_SIMPLE) | wxTE_MULTILINE);
    dateButton_ = iconButton(this, "insert_date", _N("Insert current date"));
    copyButton_ = iconButton(this, "paste_to_clipboard", _N("Copy"));
    pasteButton_ = iconButton(this, "paste_from_clipboard", _N("Paste"));
    dateButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { insertCurrentDate(); });
    copyButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { copyToClipboard(); });
    pasteButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pasteFromClipboard(); });

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(dateButton_);
    buttons->Add(copyButton_);
    buttons->Add(pasteButton_);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text, 1, wxEXPAND);
    sizer->Add(buttons, 0);
    SetSizer(sizer);
    useTextCtrl(text, true);
    // Must follow the creation of the buttons, because applyEnabled uses their pointers.
    setEnabled(true);
}

// The copy button is left alone: it only reads, so it also serves a read-only field.
void MemoField::applyEnabled(bool enabled) {
    TextBasedField::applyEnabled(enabled);
    dateButton_->Enable(enabled);
    pasteButton_->Enable(enabled);
}

void MemoField::insertCurrentDate() {
    if (!isEnabled()) return;
    // With the line "05-03-2024 09:07 AB - " and its break, 23 characters in all, the caret ends
    // up at 22.
    const std::string line = memoDateLine(clock_(), currentShortName());
    replaceText(line + getText());
    text_->SetFocus();
    // Just before the line break, where the note of the line goes.
    text_->SetInsertionPoint(static_cast<long>(utf8CharacterCount(line)) - 1);
}

void MemoField::copyToClipboard() {
    wxClipboardLocker locker;
    if (!locker) return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text_->GetValue()));
}

void MemoField::pasteFromClipboard() {
    if (!isEnabled()) return;
    wxTextDataObject data;
    {
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data)) return;
    }
    replaceText(getText() + "\n" + fromWx(data.GetText()));
}

void MemoField::onTextChanged() {
    // Cut first, so that the base class handles a text already within the maximum.
    keepWithinMaximum();
    TextBasedField::onTextChanged();
}

// Drops characters from the end, wherever the typing took place: with a maximum of 10, an eleventh
// character typed in the middle pushes out the last one. A maximum of 0 or less means no limit.
// ChangeValue sends no text event, so the cut does not set off another round, but it moves the
// caret, which is therefore read before and put back within the new length.
void MemoField::keepWithinMaximum() {
    const std::int64_t max = maxTextLength();
    if (max <= 0 || static_cast<std::int64_t>(text_->GetValue().length()) <= max) return;
    const long caret = text_->GetInsertionPoint();
    text_->ChangeValue(text_->GetValue().Left(static_cast<std::size_t>(max)));
    text_->SetInsertionPoint(std::min<long>(caret, static_cast<long>(max)));
}

}  // namespace vexa::gui
