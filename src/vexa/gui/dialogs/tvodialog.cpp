/*
 * Assembles a dialog from a list of elements in two passes: create makes the windows in ascending
 * tab index, then the constructor lays them out in list order. windows_ and extras_, both indexed
 * by list position, connect the passes, while texts_ and checks_ map element names to the controls
 * that getValue and isChecked read. A pressed button ends the modal loop with its own id, the
 * close box with escapeId_. tvoDialog runs the whole cycle and returns the dialog still alive,
 * because the entered values exist only in its controls.
 */
#include "vexa/gui/dialogs/tvodialog.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

constexpr int kMargin = 7;
constexpr int kMinWidth = 330;

// Each alternative of DialogElement must have a tabIndex member, or this does not compile.
int tabIndexOf(const DialogElement& e) {
    return std::visit([](const auto& x) { return x.tabIndex; }, e);
}

// A file chooser starts in the folder of the path already in the field,
// else in the user's home folder.
wxString startFolder(const wxString& current) {
    // The path itself is tried as a folder first, because GetPath drops the last part: for an
    // existing folder "/data/maps" it would give "/data".
    if (!current.empty()) {
        wxFileName name(current);
        if (wxFileName::DirExists(current)) return current;
        if (wxFileName::DirExists(name.GetPath())) return name.GetPath();
    }
    return wxGetHomeDir();
}

// The element indexes in ascending tab index; throws when two are equal.
std::vector<std::size_t> tabOrder(const std::vector<DialogElement>& elements) {
    std::vector<std::size_t> order(elements.size());
    // Sorts positions, not elements, so the list order stays available for the layout. Tab indexes
    // 2, 0, 1 give the order 1, 2, 0.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tabIndexOf(elements[a]) < tabIndexOf(elements[b]); });
    // After sorting, equal tab indexes are neighbours, so comparing each with the one before finds
    // any duplicate.
    for (std::size_t i = 1; i < order.size(); ++i)
        if (tabIndexOf(elements[order[i]]) == tabIndexOf(elements[order[i - 1]]))
            throw std::invalid_argument("tvoDialog: two elements share tab index " +
                                        std::to_string(tabIndexOf(elements[order[i]])));
    return order;
}

}  // namespace

Dialog::Dialog(wxWindow* parent, const std::vector<DialogElement>& elements, const std::string& title)
    : Dialog(parent, elements, title, tabOrder(elements)) {}

// The order is checked before the window exists, so a refused list leaves
// no half-made window behind.
Dialog::Dialog(wxWindow* parent, const std::vector<DialogElement>& elements, const std::string& title,
               const std::vector<std::size_t>& order)
    : wxDialog(parent, wxID_ANY, toWx(title)) {
    // Creation order is the keyboard order.
    windows_.assign(elements.size(), nullptr);
    // Both vectors need their full size before create runs, since it writes to extras_ by index. A
    // null entry means the element has no companion window.
    extras_.assign(elements.size(), nullptr);
    for (std::size_t i : order) windows_[i] = create(elements[i], i);

    bool hasCancel = false, hasNo = false;
    // The starting value serves a dialog without buttons, which then still has an answer for its
    // close box.
    int lastButton = wxID_CANCEL;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        wxWindow* w = windows_[i];
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, element::Icon>) {
                    row->Add(w, 0, wxALL, kMargin);
                } else if constexpr (std::is_same_v<E, element::StaticText>) {
                    auto* line = new wxBoxSizer(wxHORIZONTAL);
                    line->Add(w, 1, wxALL, kMargin);
                    // The border already leaves 7 pixels on the right, so 43 more make up the 50.
                    if (e.align == "center") line->AddSpacer(50 - kMargin);
                    column->Add(line, 0, wxEXPAND);
                } else if constexpr (std::is_same_v<E, element::TextCtrl>) {
                    if (extras_[i]) {
                        const bool left = e.labelPosition == "left";
                        auto* pair = new wxBoxSizer(left ? wxHORIZONTAL : wxVERTICAL);
                        pair->Add(extras_[i], 0, (left ? wxALIGN_CENTER_VERTICAL | wxRIGHT : wxBOTTOM), 3);
                        pair->Add(w, 0);
                        column->Add(pair, 0, wxALL, kMargin);
                    } else {
                        column->Add(w, 0, wxALL, kMargin);
                    }
                } else if constexpr (std::is_same_v<E, element::CheckBox>) {
                    column->Add(w, 0, wxALL, kMargin);
                } else if constexpr (std::is_same_v<E, element::SearchDirectory> ||
                                     std::is_same_v<E, element::SearchFile>) {
                    auto* pair = new wxBoxSizer(wxHORIZONTAL);
                    pair->Add(w, 0, wxALIGN_CENTER_VERTICAL);
                    pair->Add(extras_[i], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
                    column->Add(pair, 0, wxALL, kMargin);
                } else {
                    // Only element::Button is left for this branch. A new element type needs a
                    // branch of its own above, as this one reads `id`.
                    buttons->Add(w, 0, wxALL, kMargin);
                    hasCancel |= e.id == wxID_CANCEL;
                    hasNo |= e.id == wxID_NO;
                    // Ends up as the last button in list order, whatever the tab indexes say.
                    lastButton = e.id;
                }
            },
            elements[i]);
    }
    row->Add(column, 1, wxEXPAND);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, kMargin);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizerAndFit(top);
    wxSize size = GetSize();
    // Only the width is raised, after the sizer has fitted the window: a dialog fitted at 210
    // pixels becomes 330 wide and keeps its height.
    if (size.x < kMinWidth) {
        size.x = kMinWidth;
        SetSize(size);
    }
    SetMinSize(size);

    // Escape and the window's close box give the most cautious answer.
    escapeId_ = hasCancel ? wxID_CANCEL : hasNo ? wxID_NO : lastButton;
    // Yes, No and Cancel give Cancel; Yes and No give No; a lone Ok gives Ok.
    SetEscapeId(escapeId_);
    // EndModal is valid only while ShowModal runs. Otherwise the window is hidden, not destroyed,
    // so its values can still be read.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (IsModal()) EndModal(escapeId_);
        else Hide();
    });

    if (firstFocus_) {
        firstFocus_->SetFocus();
        // GTK gives the focus only once the window is mapped.
        Bind(wxEVT_SHOW, [this](wxShowEvent& ev) {
            // Skip lets other handlers of the show event run as well.
            ev.Skip();
            if (ev.IsShown()) CallAfter([this] { firstFocus_->SetFocus(); });
        });
    }
    CentreOnScreen();
}

// Makes the main window of one element and returns it; a label or browse button goes to extras_ at
// the same index. The constructor must call this in tab order, since both the keyboard order and
// firstFocus_ depend on it.
wxWindow* Dialog::create(const DialogElement& el, std::size_t index) {
    return std::visit(
        [&](const auto& e) -> wxWindow* {
            using E = std::decay_t<decltype(e)>;
            wxWindow* focusable = nullptr;
            wxWindow* made = nullptr;
            if constexpr (std::is_same_v<E, element::Icon>) {
                made = new wxStaticBitmap(this, wxID_ANY, getIconBitmap(e.name), wxDefaultPosition, wxSize(60, 60));
            } else if constexpr (std::is_same_v<E, element::StaticText>) {
                auto* text = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                              e.align == "center" ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT);
                text->SetLabelText(toWx(e.text));
                // A text measuring 200 pixels gets 320, one of 500 keeps 500; -1 leaves the height
                // to the toolkit.
                text->SetMinSize(wxSize(std::max(320, text->GetBestSize().x), -1));
                made = text;
            } else if constexpr (std::is_same_v<E, element::TextCtrl>) {
                if (!e.label.empty()) {
                    auto* label = new wxStaticText(this, wxID_ANY, wxString());
                    label->SetLabelText(toWx(e.label));
                    extras_[index] = label;
                }
                auto* field = new wxTextCtrl(this, wxID_ANY, toWx(e.defaultValue), wxDefaultPosition,
                                             wxSize(320, -1), e.password ? wxTE_PASSWORD : 0);
                // Text and search fields share this map, so names must differ among them: a
                // repeated name leaves only the field created last readable.
                texts_[e.name] = field;
                made = focusable = field;
            } else if constexpr (std::is_same_v<E, element::CheckBox>) {
                auto* box = new wxCheckBox(this, wxID_ANY, toWx(e.text));
                box->SetValue(e.checked);
                checks_[e.name] = box;
                made = focusable = box;
            } else if constexpr (std::is_same_v<E, element::SearchDirectory>) {
                made = focusable = createSearchField(e.name, e.defaultValue, true, index);
            } else if constexpr (std::is_same_v<E, element::SearchFile>) {
                made = focusable = createSearchField(e.name, e.defaultValue, false, index);
            } else {
                auto* button = new wxButton(this, e.id, toWx(e.label));
                if (e.isDefault) button->SetDefault();
                // Copied because `e` refers to the caller's list, which may be gone by the time
                // the button is pressed.
                const int id = e.id;
                // Bound on the dialog, which button events reach by propagating upwards, and
                // filtered by id. The browse buttons have generated ids and handlers of their own.
                Bind(
                    wxEVT_BUTTON,
                    [this, id](wxCommandEvent&) {
                        if (IsModal()) EndModal(id);
                        else {
                            // Lets GetReturnCode report the button even when no modal loop was
                            // there to end.
                            SetReturnCode(id);
                            Hide();
                        }
                    },
                    id);
                made = focusable = button;
            }
            // Icons and static texts leave `focusable` null, so the focus starts at the field,
            // check box or button with the lowest tab index.
            if (focusable && !firstFocus_) firstFocus_ = focusable;
            return made;
        },
        el);
}

wxWindow* Dialog::createSearchField(const std::string& name, const std::string& value, bool directory,
                                    std::size_t index) {
    auto* field = new wxTextCtrl(this, wxID_ANY, toWx(value), wxDefaultPosition, wxSize(300, -1));
    texts_[name] = field;
    // Created directly after the field, so it follows the field in the keyboard order.
    auto* browse = new wxButton(this, wxID_ANY, "....", wxDefaultPosition, wxSize(20, 20), wxBU_EXACTFIT);
    // The raw pointers stay valid because the field and the button are both children of this
    // dialog and are destroyed with it. Cancelling a chooser leaves the field as it was.
    browse->Bind(wxEVT_BUTTON, [this, field, directory](wxCommandEvent&) {
        if (directory) {
            wxDirDialog chooser(this, toWx(_I("Choose a directory:")), field->GetValue());
            if (chooser.ShowModal() == wxID_OK) field->SetValue(chooser.GetPath());
        } else {
            // The filter shows every file: "*.*" would hide files without an extension here.
            wxFileDialog chooser(this, toWx("Kies bestand"), startFolder(field->GetValue()), wxString(),
                                 toWx("alle bestanden (*.*)|*"), wxFD_OPEN);
            if (chooser.ShowModal() == wxID_OK) field->SetValue(chooser.GetPath());
        }
    });
    extras_[index] = browse;
    return field;
}

// An unknown name and an empty field give the same answer.
std::string Dialog::getValue(const std::string& name) const {
    auto it = texts_.find(name);
    return it == texts_.end() ? std::string() : fromWx(it->second->GetValue());
}

// An unknown name counts as not checked.
bool Dialog::isChecked(const std::string& name) const {
    auto it = checks_.find(name);
    return it != checks_.end() && it->second->GetValue();
}

namespace {

// Whether a shown top-level window stays above the others, as the busy
// notice of start-up does.
bool stayOnTopWindowShown() {
    // The toolkit's list also holds hidden windows, so the IsShown test matters: the dialog
    // tvoDialog has just built is in it but not yet shown.
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && window->HasFlag(wxSTAY_ON_TOP)) return true;
    return false;
}

}  // namespace

DialogOutcome tvoDialog(const std::vector<DialogElement>& elements, const std::string& title) {
    auto dialog = std::make_unique<Dialog>(nullptr, elements, title);
    // A message must come in front of a window that stays on top.
    if (stayOnTopWindowShown()) dialog->SetWindowStyleFlag(dialog->GetWindowStyleFlag() | wxSTAY_ON_TOP);
    dialog->CentreOnScreen();
    const int button = dialog->ShowModal();
    // ShowModal has only hidden the window. Ownership passes to the caller, who must read the
    // values before letting the outcome go.
    return {button, std::move(dialog)};
}

}  // namespace vexa::gui
