// A multi-line text limited to the type's maximum length, with three 20 by
// 20 buttons stacked on its right: "Insert current date" puts a dated line
// with the user's short name in front of the text, "Copy" puts the whole
// text on the clipboard, "Paste" appends the clipboard's text on a new line.
// Typed changes reach the edit listeners, as with a text field.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vexa/gui/fields/fieldrules.h"
#include "vexa/gui/fields/textbasedfield.h"

class wxButton;

namespace vexa::gui {

class MemoField : public TextBasedField {
public:
    using ShortNameSource = std::function<std::string()>;
    using Clock = std::function<LocalDateTime()>;

    // `style` replaces the text's simple border when given.
    MemoField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, std::optional<long> style = {});

    // Where the date line's short name comes from: the logged-in user's
    // short name, "" when there is none. Answers "" until it is set; answers
    // the source it replaces.
    static ShortNameSource setShortNameSource(ShortNameSource source);
    // The clock of the date line (tests); the local time by default.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The buttons' work, from top to bottom.
    void insertCurrentDate();
    void copyToClipboard();
    void pasteFromClipboard();

    wxButton* getDateButton() const { return dateButton_; }
    wxButton* getCopyButton() const { return copyButton_; }
    wxButton* getPasteButton() const { return pasteButton_; }

protected:
    void applyEnabled(bool enabled) override;
    void onTextChanged() override;

private:
    // The multi-line text knows no maximum of its own: longer text is cut.
    void keepWithinMaximum();

    wxButton* dateButton_ = nullptr;
    wxButton* copyButton_ = nullptr;
    wxButton* pasteButton_ = nullptr;
    Clock clock_;
};

}  // namespace vexa::gui
