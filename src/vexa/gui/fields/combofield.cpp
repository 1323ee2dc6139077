#include "vexa/gui/fields/combofield.h"

#include <algorithm>
#include <limits>

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/fields/fieldrules.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

ComboField::ComboField(wxWindow* parent, std::shared_ptr<const persistence::Type> type,
                       persistence::Database& database, std::string userChoicesName)
    : FieldCtrl(parent, type, wxBORDER_SIMPLE), choices_(database, std::move(userChoicesName), type) {
    combo_ = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
    text_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTE_READONLY);
    // Longer text would be invalid and cleared on leaving: it cannot be typed.
    if (const auto* text = dynamic_cast<const persistence::StringType*>(type.get());
        text && text->maxLength() < std::numeric_limits<int>::max())
        combo_->SetMaxLength(static_cast<unsigned long>(text->maxLength()));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(combo_, 1, wxEXPAND);
    sizer->Add(text_, 1, wxEXPAND);
    SetSizer(sizer);
    addColouredWindow(this);
    addColouredWindow(combo_);
    addColouredWindow(text_);
    followFocus(combo_);
    showChoices();
    choices_.setChangeListener([this] { showChoices(); });

    // ChangeValue sends no event: every text event is the user's.
    combo_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        // After the toolkit has finished the keystroke, which may still move
        // the caret.
        if (completionPending_) return;
        completionPending_ = true;
        CallAfter([this] {
            completionPending_ = false;
            if (!IsBeingDeleted()) complete();
        });
    });
    combo_->Bind(wxEVT_KEY_DOWN, &ComboField::onKeyDown, this);
    // Words other workstations added show from the next visit on.
    combo_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (!isEnabled()) return;
        choices_.read();
        showChoices();
    });
    setEnabled(true);
}

std::string ComboField::getComboText() const { return fromWx(combo_->GetValue()); }

Value ComboField::getValue() const { return getComboText(); }

void ComboField::setValue(const Value& value) {
    const std::string text = value.isNone() ? std::string() : getType()->toString(value);
    setComboText(text);
    text_->ChangeValue(toWx(text));
    fireEdit();
}

void ComboField::clear() {
    setComboText("");
    text_->ChangeValue("");
}

bool ComboField::isValid() const { return getType()->isValid(Value(getComboText())); }

void ComboField::applyEnabled(bool enabled) {
    // The read-only text shows what was typed while editable.
    if (!enabled) text_->ChangeValue(combo_->GetValue());
    combo_->Show(enabled);
    text_->Show(!enabled);
    Layout();
}

wxWindow* ComboField::focusTarget() { return combo_; }

void ComboField::setComboText(const std::string& text) { combo_->ChangeValue(toWx(text)); }

long ComboField::caret() const {
    long from = 0;
    long to = 0;
    combo_->GetSelection(&from, &to);
    return from != to ? from : combo_->GetInsertionPoint();
}

void ComboField::complete() {
    const std::string typed = getComboText();
    const std::optional<Completion> completion = completeFromChoices(choices_.getChoices(), typed);
    if (!completion) {
        combo_->SetInsertionPointEnd();
        return;
    }
    setComboText(completion->text);
    combo_->SetSelection(static_cast<long>(completion->selectFrom), static_cast<long>(completion->selectTo));
}

void ComboField::onKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_CONTROL && (key == 'T' || key == 't')) {
        addTypedWord();
        return;
    }
    if (event.GetModifiers() == wxMOD_CONTROL && (key == WXK_DELETE || key == WXK_NUMPAD_DELETE)) {
        // Any other text keeps the key's usual meaning.
        const auto& words = choices_.getChoices();
        if (std::find(words.begin(), words.end(), getComboText()) == words.end()) {
            event.Skip();
            return;
        }
        removeTypedWord();
        return;
    }
    if (key == WXK_BACK && event.GetModifiers() == wxMOD_NONE) {
        if (const auto cut = backspaceCut(getComboText(), static_cast<std::size_t>(std::max(0L, caret())))) {
            setComboText(*cut);
            complete();
        }
    }
    event.Skip();
}

void ComboField::addTypedWord() {
    const std::string word = trim(getComboText());
    if (word.empty() || containsIgnoringCase(choices_.getChoices(), word)) return;
    if (questionmessage(this, format(_I("Do you want to add the word '%s' to the choice list?"), word),
                        _I("Add word")) != Button::Yes)
        return;
    try {
        choices_.add(word);
    } catch (const std::exception& e) {
        errormessage(this, e.what(), _I("Error"));
    }
}

void ComboField::removeTypedWord() {
    const std::string word = getComboText();
    const auto& words = choices_.getChoices();
    if (std::find(words.begin(), words.end(), word) == words.end()) return;
    if (questionmessage(this, format(_I("Do you want to remove the word '%s' from the choice list?"), word),
                        _I("Remove word")) != Button::Yes)
        return;
    try {
        choices_.remove(word);
    } catch (const std::exception& e) {
        errormessage(this, e.what(), _I("Error"));
    }
}

void ComboField::showChoices() {
    const wxString text = combo_->GetValue();
    wxArrayString items;
    for (const std::string& word : choices_.getChoices()) items.Add(toWx(word));
    combo_->Set(items);
    combo_->ChangeValue(text);
}

}  // namespace vexa::gui
