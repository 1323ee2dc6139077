/*
 * Builds the dialog's controls from an XML description and ties each text field to a table column.
 * The constructor builds the control tree, checks the columns, hooks up the ways to leave and then
 * loads the record into the fields. The fields hold the user's edits, while data_ holds the values
 * last loaded or stored. OK stores the edits and Cancel compares them with data_; both end in
 * close unless the store fails or the user declines.
 */
#include "stdapp/bedrijfsgegevens/companydatadialog_ui.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/cardattributes.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/table.h"

namespace stdapp::bedrijfsgegevens {

namespace gui = vexa::gui;
using vexa::gui::toWx;

VEXA_REGISTER_CLASS(CompanyDataDialog, "CompanyDataDialog", CompanyDataDialog);
VEXA_REGISTER_CLASS(CompanyDataDialog, "stdapp.bedrijfsgegevens.CompanyDataDialog", CompanyDataDialog);

namespace {

std::string titleOf(pugi::xml_node description) {
    const std::string title = description.attribute("title").value();
    return title.empty() ? kCompanyDataTitle : title;
}

// The default dialog style is always included, so a description can add style bits but not remove
// these.
long styleOf(pugi::xml_node description) {
    const std::string style = description.attribute("style").value();
    return wxDEFAULT_DIALOG_STYLE | (style.empty() ? 0 : gui::parseWindowStyle(style));
}

wxSize sizeOf(pugi::xml_node element) {
    pugi::xml_attribute size = element.attribute("size");
    return size ? gui::parseSize(size.value()) : wxDefaultSize;
}

wxPoint positionOf(pugi::xml_node element) {
    pugi::xml_attribute position = element.attribute("position");
    return position ? gui::parsePosition(position.value()) : wxDefaultPosition;
}

wxString labelOf(pugi::xml_node element) { return toWx(_I(element.attribute("label").value())); }

}  // namespace

// Throws DescriptionError when the description does not fit the table. data_ works on `table`
// itself, which must outlive the dialog.
CompanyDataDialog::CompanyDataDialog(wxWindow* parent, pugi::xml_node description, vexa::persistence::Table& table)
    : wxDialog(parent, wxID_ANY, toWx(titleOf(description)), wxDefaultPosition, sizeOf(description),
               styleOf(description)),
      data_(table, titleOf(description)) {
    build(description, this);
    // The reverse of the check in build: there each field must be a column, here each column must
    // have a field.
    for (const std::string& column : table.getColumnNames())
        if (!fields_.count(column))
            throw vexa::DescriptionError(vexa::format(_I("%s: the column %s has no field"), kDescriptionFile, column));
    if (ok_) ok_->SetDefault();
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // onCancel itself hides or ends the dialog. The event is not skipped, so the default close
        // handling does not run as well.
        if (!onCancel() && event.CanVeto()) event.Veto();
    });
    // The hook sees a key before the focused control does, so Escape takes Cancel's path from any
    // field. Other keys must be skipped on, or typing would stop working.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) onCancel();
        else event.Skip();
    });
    reload();
    CentreOnScreen();
}

// Recurses for panel and staticbox only. Their children get the new window as parent, so positions
// count from it, and wxWidgets deletes children with their parent, hence the plain `new`.
void CompanyDataDialog::build(pugi::xml_node node, wxWindow* parent) {
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string kind = element.name();
        wxWindow* window = nullptr;
        if (kind == "statictext") {
            window = new wxStaticText(parent, wxID_ANY, labelOf(element), positionOf(element), sizeOf(element));
        } else if (kind == "field") {
            const std::string column = element.attribute("name").value();
            if (!data_.getTable().hasColumn(column))
                throw vexa::DescriptionError(
                    vexa::format(_I("%s: %s is no column of %s"), kDescriptionFile, column, data_.getTable().getName()));
            auto* text = new wxTextCtrl(parent, wxID_ANY, wxString(), positionOf(element), sizeOf(element));
            fields_[column] = text;
            window = text;
        } else if (kind == "panel") {
            long style = wxTAB_TRAVERSAL;
            // A style given here replaces wxTAB_TRAVERSAL instead of adding to it; an empty
            // attribute counts as absent.
            if (pugi::xml_attribute s = element.attribute("style"); s && *s.value())
                style = gui::parseWindowStyle(s.value());
            auto* panel = new wxPanel(parent, wxID_ANY, positionOf(element), sizeOf(element), style);
            build(element, panel);
            window = panel;
        } else if (kind == "staticbox") {
            auto* box = new wxStaticBox(parent, wxID_ANY, labelOf(element), positionOf(element), sizeOf(element));
            build(element, box);
            window = box;
        } else if (kind == "buttonok") {
            ok_ = new wxButton(parent, wxID_OK, toWx(_I("&Ok")), positionOf(element), sizeOf(element));
            // Not skipping the event keeps wxDialog's own wxID_OK handling from closing the
            // dialog, so onOk decides.
            ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
            window = ok_;
        } else if (kind == "buttoncancel") {
            cancel_ = new wxButton(parent, wxID_CANCEL, toWx(_I("&Cancel")), positionOf(element), sizeOf(element));
            cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onCancel(); });
            window = cancel_;
        } else {
            throw vexa::DescriptionError(vexa::format(_I("Unknown gui element: %s"), kind));
        }
        if (pugi::xml_attribute colour = element.attribute("backgroundcolor"))
            window->SetBackgroundColour(gui::parseColour(colour.value()));
        if (pugi::xml_attribute font = element.attribute("font")) window->SetFont(gui::parseFont(font.value()));
    }
}

// When the load fails, the fields show what data_ already held: empty text on the first call.
void CompanyDataDialog::reload() {
    data_.load(this);
    fillFields(data_.getData());
}

CompanyValues CompanyDataDialog::getFieldValues() const {
    CompanyValues values;
    for (const auto& [column, text] : fields_) values[column] = gui::fromWx(text->GetValue());
    return values;
}

void CompanyDataDialog::fillFields(const CompanyValues& values) {
    for (const auto& [column, text] : fields_) {
        auto it = values.find(column);
        // ChangeValue, unlike SetValue, sends no text event.
        text->ChangeValue(toWx(it == values.end() ? std::string() : it->second));
    }
}

wxTextCtrl* CompanyDataDialog::getFieldControl(const std::string& column) const {
    auto it = fields_.find(column);
    return it == fields_.end() ? nullptr : it->second;
}

// When the store is refused, the dialog stays open with the typed text intact.
bool CompanyDataDialog::onOk() {
    if (!data_.store(getFieldValues(), this)) return false;
    close(wxID_OK);
    return true;
}

bool CompanyDataDialog::onCancel() {
    if (!confirmDiscard(getFieldValues(), data_.getData(), data_.getTitle(), this)) return false;
    // Puts the stored text back, so a dialog that is only hidden shows no discarded edits when
    // shown again.
    fillFields(data_.getData());
    close(wxID_CANCEL);
    return true;
}

void CompanyDataDialog::close(int answer) {
    // EndModal is valid only while ShowModal runs; a modeless dialog is hidden, not destroyed.
    if (IsModal()) EndModal(answer);
    else Hide();
}

}  // namespace stdapp::bedrijfsgegevens
