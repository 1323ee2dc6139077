/*
 * Builds a settings window from an XML view, moves values between its fields and a settings model,
 * and runs the commands of its buttons. The constructor walks the view through build, which hands
 * fields to addField and buttons to addButton; both record what they create in controls_ and
 * buttons_, where later methods look them up. Values leave the fields through getFieldValues and
 * return through fillFields, as maps from setting name to text. Edits stay in the fields until
 * onOk has checked them and passed them to the model, while the two database commands work on the
 * fields and not on the model.
 */
#include "vexa/gui/admin/settingsdialog.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/users/privilegesmanagement.h"
#include "vexa/users/settingsmodel.h"

namespace vexa::gui {

namespace {

using users::SettingKind;

// Searching backwards from position 0 can only match at the very start, so this is a prefix test:
// "button" and "buttonok" pass, "okbutton" does not.
bool isButtonElement(const std::string& name) { return name.rfind("button", 0) == 0; }

// A missing attribute gives an empty string, as pugixml returns a null attribute whose value is
// "", so callers test for empty only.
std::string attr(pugi::xml_node node, const char* name) { return node.attribute(name).value(); }

// The devices the scanner backends find, by name.
std::vector<std::string> scannerDevices() {
    // Stays empty when the command cannot be started, and also when it prints nothing, for
    // instance because scanimage is not installed; selectScanner treats both as no scanner found.
    std::vector<std::string> devices;
    // A fixed command: nothing of the user's goes into it.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("scanimage -f '%d%n' 2>/dev/null", "r"), pclose);
    if (!pipe) return devices;
    char line[512];
    // Reads until the command closes its output, so the caller waits for as long as the device
    // search takes.
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string device(line);
        while (!device.empty() && (device.back() == '\n' || device.back() == '\r')) device.pop_back();
        if (!device.empty()) devices.push_back(device);
    }
    return devices;
}

}  // namespace

// The order in the body matters: the controls must exist before the buttons can be disabled and
// the fields filled. A null `settingsTable` is allowed and turns off the two database buttons.
// controls_ keeps pointers to the field descriptions of the model's view, so the model must
// outlive the dialog.
SettingsDialog::SettingsDialog(wxWindow* parent, users::SettingsModel& model, persistence::Database& database,
                               persistence::Table* settingsTable, const std::vector<std::string>& hiddenPages)
    : wxDialog(parent, wxID_ANY, toWx(_I(model.getView().title.empty() ? "Settings" : model.getView().title)),
               wxDefaultPosition, wxSize(680, 600), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model),
      database_(database),
      settingsTable_(settingsTable),
      hiddenPages_(hiddenPages),
      title_(model.getView().title.empty() ? "Settings" : model.getView().title) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    build(model_.getView().root(), this, sizer);
    SetSizer(sizer);
    Layout();
    if (!settingsTable_)
        for (const char* name : {"buttonfromdb", "buttontodb"})
            if (wxButton* b = getButton(name)) b->Disable();
    // A settings file that cannot be read does not stop the dialog: the message is shown and the
    // fields are then filled with whatever data the model holds.
    try {
        model_.readFile();
    } catch (const std::exception& e) {
        debug("Reading the settings file failed:", e.what());
        errormessage(this, e.what(), _I("Error"));
    }
    fillFields(model_.getData());
    CentreOnParent();
    // Closing by the title bar takes the same path as Cancel, with its question about changes. The
    // event is not skipped, so the window stays open when the user does not answer Yes.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { onCancel(); });
}

// Turns the children of `node` into controls, calling itself for elements that contain others.
// `sizer` is null when the children of a notebook are built, because pages are added to the
// notebook itself. An element that is neither a known container, text or button nor names a field
// of the view is passed over together with its children.
void SettingsDialog::build(pugi::xml_node node, wxWindow* parent, wxSizer* sizer) {
    wxBoxSizer* buttonRow = nullptr;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        // Skips the whole subtree. It comes before the reset of the button row, so an invisible
        // element between two buttons does not split their row.
        if (attr(child, "visible") == "False") continue;
        // Neighbouring buttons share one row and any other visible element ends it. For buttonok,
        // buttoncancel, statictext, buttontodb the first two stand side by side and the last gets
        // a row of its own.
        if (!isButtonElement(name)) buttonRow = nullptr;
        if (name == "panel") {
            auto* panel = new wxPanel(parent);
            auto* inner = new wxBoxSizer(wxVERTICAL);
            build(child, panel, inner);
            panel->SetSizer(inner);
            sizer->Add(panel, 1, wxEXPAND);
        } else if (name == "notebook") {
            notebook_ = new wxNotebook(parent, wxID_ANY);
            build(child, notebook_, nullptr);
            sizer->Add(notebook_, 1, wxEXPAND | wxALL, 5);
        } else if (name == "page") {
            const std::string label = attr(child, "label");
            // Fields on a hidden page get no control; getFieldValues then keeps the values the
            // model has for them.
            if (std::find(hiddenPages_.begin(), hiddenPages_.end(), label) != hiddenPages_.end()) continue;
            auto* page = new wxScrolledWindow(notebook_, wxID_ANY);
            page->SetScrollRate(0, 10);
            // The window name holds the untranslated label, which getPageLabels returns; only the
            // tab text is translated.
            page->SetName(toWx(label));
            auto* inner = new wxBoxSizer(wxVERTICAL);
            build(child, page, inner);
            page->SetSizer(inner);
            notebook_->AddPage(page, toWx(_I(label)));
        } else if (name == "staticbox") {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, toWx(_I(attr(child, "label"))));
            // The children get the static box as their parent, not the surrounding window, as
            // wxWidgets advises for controls placed inside a box.
            build(child, box->GetStaticBox(), box);
            sizer->Add(box, 0, wxEXPAND | wxALL, 5);
        } else if (name == "statictext") {
            sizer->Add(new wxStaticText(parent, wxID_ANY, toWx(_I(attr(child, "label")))), 0, wxALL, 5);
        } else if (isButtonElement(name)) {
            if (!buttonRow) {
                buttonRow = new wxBoxSizer(wxHORIZONTAL);
                sizer->Add(buttonRow, 0, wxALIGN_RIGHT | wxALL, 5);
            }
            addButton(child, parent, buttonRow);
        } else if (const users::SettingField* field = model_.getView().field(attr(child, "name"))) {
            addField(*field, child, parent, sizer);
        }
    }
}

// Creates the control that suits the kind of the field and records it under the setting's name. A
// field without a label attribute shows its name instead.
void SettingsDialog::addField(const users::SettingField& field, pugi::xml_node element, wxWindow* parent,
                              wxSizer* sizer) {
    const std::string label = _I(attr(element, "label").empty() ? field.name : attr(element, "label"));
    wxWindow* control = nullptr;
    if (field.kind == SettingKind::Bool) {
        control = new wxCheckBox(parent, wxID_ANY, toWx(label));
        control->SetName(toWx(field.name));  // the setting's name finds the control
        sizer->Add(control, 0, wxALL, 4);
        controls_[field.name] = {&field, control};
        // A check box carries its own label, so it needs no row with a separate text and is
        // finished here.
        return;
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, toWx(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->AddStretchSpacer();
    if (field.kind == SettingKind::Choice) {
        auto* choice = new wxChoice(parent, wxID_ANY);
        for (const std::string& c : field.choices) choice->Append(toWx(c));
        control = choice;
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    } else {
        long style = 0;
        if (field.kind == SettingKind::Password) style |= wxTE_PASSWORD;
        // Read-only stops typing by the user, but fillFields can still set the text.
        if (field.kind == SettingKind::AccountingTemplate) style |= wxTE_READONLY;
        auto* text = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxSize(300, -1), style);
        control = text;
        row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        if (field.kind == SettingKind::Directory || field.kind == SettingKind::File ||
            field.kind == SettingKind::AccountingFile) {
            auto* browse = new wxButton(parent, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
            // The handler runs long after this method has returned, so it captures a pointer to
            // the description, which lives in the view, and the text control, which belongs to the
            // same dialog.
            const users::SettingField* f = &field;
            browse->Bind(wxEVT_BUTTON, [this, f, text](wxCommandEvent&) {
                if (f->kind == SettingKind::Directory) {
                    DirectoryRequest request{_I("Choose a directory:"), fromWx(text->GetValue()), this};
                    DirectoryAnswer answer = dialogSeam().chooseDirectory(request);
                    // The text changes only on Ok with a path; cancelling keeps the old directory.
                    if (answer.button == Button::Ok && !answer.path.empty()) text->SetValue(toWx(answer.path));
                    return;
                }
                const std::string wildcard = f->kind == SettingKind::AccountingFile
                                                 ? "SnelStart administraties (*.mdb)|*.mdb|Alle bestanden (*.*)|*.*"
                                                 : _I(f->wildcard);
                wxFileDialog dialog(this, toWx(_I("Choose file")), "", fromWx(text->GetValue()), toWx(wildcard),
                                    wxFD_OPEN);
                if (dialog.ShowModal() == wxID_OK) text->SetValue(dialog.GetPath());
            });
        }
    }
    control->SetName(toWx(field.name));
    sizer->Add(row, 0, wxEXPAND | wxALL, 4);
    controls_[field.name] = {&field, control};
}

// Chooses label, window id and command by element name. A plain "button" is told apart by its
// onclick attribute and stored under a key such as "button:selectScanner"; the others are stored
// under their element name. A button left without a command is shown disabled.
void SettingsDialog::addButton(pugi::xml_node element, wxWindow* parent, wxSizer* sizer) {
    const std::string name = element.name();
    std::string label;
    std::string key = name;
    std::function<void()> command;
    int id = wxID_ANY;
    // The standard ids let wxWidgets recognise the buttons, so that Esc acts as a click on Cancel.
    // The handlers bound below do not skip the event, so the dialog closes only through onOk and
    // onCancel.
    if (name == "buttonok") label = _I("&Ok"), id = wxID_OK, command = [this] { onOk(); };
    else if (name == "buttoncancel") label = _I("&Cancel"), id = wxID_CANCEL, command = [this] { onCancel(); };
    else if (name == "buttonfromdb") label = _I("&Create from Database"), command = [this] { createFromDatabase(); };
    else if (name == "buttontodb") label = _I("&Save to Database"), command = [this] { saveToDatabase(); };
    else if (name == "buttonemptylogfile") label = _I("&Make logfiles empty"), command = [this] { emptyLogFiles(); };
    else if (name == "buttonchoosesnelstartdb") label = _I("&Choose SnelStart DB");
    else if (name == "buttonimportoutlookcontact") label = _I("&Import Outlook Contacts");
    else if (name == "button") {
        label = _I(attr(element, "label"));
        const std::string onclick = attr(element, "onclick");
        key = "button:" + onclick;
        if (onclick == "changePriviPW") command = [this] { changePrivilegesPassword(); };
        else if (onclick == "selectScanner") command = [this] { selectScanner(); };
    }
    auto* button = new wxButton(parent, id, toWx(label));
    if (name == "buttonok") button->SetDefault();
    if (command) button->Bind(wxEVT_BUTTON, [command](wxCommandEvent&) { command(); });
    else button->Disable();  // the link to that outside program is not part of this build
    sizer->Add(button, 0, wxLEFT, 5);
    buttons_[key] = button;
}

// ---- values ---------------------------------------------------------------------------

std::map<std::string, std::string> SettingsDialog::getFieldValues() const {
    // Starting from the model's data keeps settings that have no control, which would otherwise be
    // missing from the map given to setData.
    std::map<std::string, std::string> values = model_.getData();
    for (const auto& [name, fc] : controls_) {
        if (auto* box = dynamic_cast<wxCheckBox*>(fc.control)) values[name] = box->GetValue() ? "True" : "False";
        else if (auto* choice = dynamic_cast<wxChoice*>(fc.control))
            values[name] = choice->GetSelection() == wxNOT_FOUND ? fc.field->defaultValue
                                                                 : fromWx(choice->GetStringSelection());
        else if (auto* text = dynamic_cast<wxTextCtrl*>(fc.control)) values[name] = fromWx(text->GetValue());
    }
    return values;
}

// A control whose setting is missing from `values` gets the default of its field. Entries without
// a control are ignored.
void SettingsDialog::fillFields(const std::map<std::string, std::string>& values) {
    for (const auto& [name, fc] : controls_) {
        auto found = values.find(name);
        const std::string value = users::SettingsModel::normalized(
            *fc.field, found == values.end() ? fc.field->defaultValue : found->second);
        if (auto* box = dynamic_cast<wxCheckBox*>(fc.control)) box->SetValue(value == "True");
        else if (auto* choice = dynamic_cast<wxChoice*>(fc.control)) choice->SetStringSelection(toWx(value));
        else if (auto* text = dynamic_cast<wxTextCtrl*>(fc.control)) text->ChangeValue(toWx(value));
    }
}

wxWindow* SettingsDialog::getControl(const std::string& name) const {
    auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second.control;
}

// Reads all fields, replaces one entry and writes all back, so the new value is normalized like
// the others. The model is not changed, and a name without a control has no effect.
void SettingsDialog::setFieldValue(const std::string& name, const std::string& value) {
    auto values = getFieldValues();
    values[name] = value;
    fillFields(values);
}

wxButton* SettingsDialog::getButton(const std::string& element) const {
    auto found = buttons_.find(element);
    return found == buttons_.end() ? nullptr : found->second;
}

std::vector<std::string> SettingsDialog::getPageLabels() const {
    std::vector<std::string> labels;
    if (notebook_)
        for (std::size_t i = 0; i < notebook_->GetPageCount(); ++i)
            labels.push_back(fromWx(notebook_->GetPage(i)->GetName()));
    return labels;
}

// ---- commands -------------------------------------------------------------------------

void SettingsDialog::finish(int answer) {
    if (IsModal()) {
        // EndModal is valid only while the dialog runs modally. Otherwise it is just hidden, with
        // the answer kept as its return code.
        EndModal(answer);
    } else {
        SetReturnCode(answer);
        Hide();
    }
}

// Each step runs only if the one before succeeded: check, write through the model, database,
// close. After a failed check or write the dialog stays open with the user's input.
void SettingsDialog::onOk() {
    const std::map<std::string, std::string> values = getFieldValues();
    if (auto problem = users::SettingsModel::checkForOk(values, model_.getView())) {
        errormessage(this, problem->message, problem->title);
        return;
    }
    try {
        model_.setData(values);
    } catch (const std::exception& e) {
        debug("Writing the settings failed:", e.what());
        errormessage(this, e.what(), _I("Error"));
        return;
    }
    // Every workstation follows the customer-specific folder.
    if (model_.getView().field("cr_directory")) {
        const std::string cr = values.at("cr_directory");
        // An empty folder is not written, so the database keeps the value it had.
        if (!cr.empty()) database_.setDatabaseInfo("cr_directory", cr);
    }
    finish(wxID_OK);
}

void SettingsDialog::onCancel() {
    if (getFieldValues() != model_.getData()) {
        if (questionmessage(this, _I("Discard changes?"), format(_I("Closing %s"), _I(title_))) != Button::Yes) return;
        // The dialog may only be hidden and not destroyed, so the discarded edits are replaced by
        // the model's values before it closes.
        fillFields(model_.getData());
    }
    finish(wxID_CANCEL);
}

// Only fills the fields. The loaded values reach the model when the user presses Ok, and Cancel
// can still discard them.
void SettingsDialog::createFromDatabase() {
    if (!settingsTable_) return;
    if (questionmessage(this,
                        _I("Are you sure you want to load the settings from the database? If you continue all current "
                           "settings will be lost, do you want to continue?"),
                        _I("Warning")) != Button::Yes)
        return;
    try {
        // Loaded values are laid over those on screen: with A=1 and B=2 shown and only B=3 loaded,
        // the fields end as A=1 and B=3. Filling comes last, so a failed load leaves them as they
        // were.
        auto values = getFieldValues();
        for (const auto& [name, value] : users::SettingsModel::loadFromRecord(*settingsTable_, model_.getView()))
            values[name] = value;
        fillFields(values);
    } catch (const std::exception& e) {
        debug("Loading the settings from the database failed:", e.what());
        errormessage(this, e.what(), _I("Error"));
    }
}

void SettingsDialog::saveToDatabase() {
    if (!settingsTable_) return;
    if (questionmessage(this,
                        _I("Are you sure you want to save these settings to the database? If you continue all current "
                           "settings on the database will be lost, do you want to continue?"),
                        _I("Warning")) != Button::Yes)
        return;
    try {
        // Takes what the fields show, including edits not yet confirmed with Ok; the model keeps
        // its own data.
        users::SettingsModel::saveToRecord(*settingsTable_, getFieldValues(), model_.getView());
    } catch (const std::exception& e) {
        debug("Saving the settings to the database failed:", e.what());
        errormessage(this, e.what(), _I("Error"));
        return;
    }
    infomessage(this, _I("Settings saved successfully"), _I("Save settings"));
}

// Asks again after a wrong current password or a mismatch, since `break` leaves only the switch.
// Cancelling, success and a failure to store end the loop.
void SettingsDialog::changePrivilegesPassword() {
    while (true) {
        const PasswordChangeAnswer answer = changepassworddialog(this);
        if (answer.button != Button::Ok) return;
        switch (users::changePrivilegesPassword(database_, answer.current, answer.newPassword, answer.retyped)) {
        case users::PasswordChange::Changed:
            infomessage(this, _I("The password has been changed succesfully."), _I("Password changed"));
            return;
        case users::PasswordChange::WrongCurrent:
            errormessage(this, _I("The current password you supplied is not correct."), _I("Error"));
            break;
        case users::PasswordChange::Mismatch:
            errormessage(this, _I("The passwords you entered did not match."), _I("Error"));
            break;
        case users::PasswordChange::Failed:
            errormessage(this, _I("The password could not be stored in the database."), _I("Error"));
            return;
        }
    }
}

void SettingsDialog::selectScanner() {
    try {
        const std::vector<std::string> devices = scannerDevices();
        if (devices.empty()) {
            infomessage(this, _I("No scanner was found."), _I("Choose scanner"));
            return;
        }
        const ListAnswer answer = listmessage(this, _I("Choose the default scanner"), _I("Choose scanner"), devices);
        // The choice goes into the field only and is stored with the other settings on Ok.
        if (answer.button == Button::Ok && answer.text) setFieldValue("standaard_scanner", *answer.text);
    } catch (const std::exception& e) {
        debug("Choosing a scanner failed:", e.what());
    }
}

// Cuts the files to length 0 instead of deleting them, so they stay in place for whatever writes
// to them.
void SettingsDialog::emptyLogFiles() {
    for (const char* name : {"debug.log", "stdoutlog.log", "stderrlog.log"}) {
        const std::filesystem::path path = getLogfilePath(name);
        // With an error code these calls report failure without throwing, so a log that cannot be
        // cut does not keep the next ones from being emptied.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) std::filesystem::resize_file(path, 0, ec);
    }
}

}  // namespace vexa::gui
