// The settings dialog: a notebook of pages built from "settings-view.xml",
// one control per setting, over the program's SettingsModel.
//
// "&Ok" runs the model's checks and writes the file; "&Cancel" asks
// "Discard changes?" when a field was changed; "&Create from Database" and
// "&Save to Database" go through the one Settings record. Pages the user
// may not use are left out; their settings keep their values. Questions go
// through the dialog seam; only the file chooser of a file field is the
// toolkit's own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <wx/dialog.h>

class wxButton;
class wxNotebook;
class wxSizer;

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence
namespace vexa::users {
class SettingsModel;
struct SettingField;
}  // namespace vexa::users

namespace vexa::gui {

class SettingsDialog : public wxDialog {
public:
    // Builds the dialog and fills it from `model` (re-read from its file).
    // `settingsTable` may be null: the database buttons are then disabled.
    // Pages whose label is in `hiddenPages` are left out.
    SettingsDialog(wxWindow* parent, users::SettingsModel& model, persistence::Database& database,
                   persistence::Table* settingsTable, const std::vector<std::string>& hiddenPages);

    // The values the fields show; settings without a control keep the model's.
    std::map<std::string, std::string> getFieldValues() const;
    void fillFields(const std::map<std::string, std::string>& values);
    // The control of a setting (wxTextCtrl, wxCheckBox or wxChoice); null
    // when it has none (its page left out).
    wxWindow* getControl(const std::string& name) const;
    void setFieldValue(const std::string& name, const std::string& value);
    // The button made for an element ("buttonok", ...; "button:changePriviPW").
    wxButton* getButton(const std::string& element) const;
    wxNotebook* getNotebook() const { return notebook_; }
    std::vector<std::string> getPageLabels() const;

    // The commands of the buttons.
    void onOk();
    void onCancel();
    void createFromDatabase();
    void saveToDatabase();
    void changePrivilegesPassword();
    void selectScanner();
    void emptyLogFiles();

private:
    struct FieldControl {
        const users::SettingField* field;
        wxWindow* control;
    };
    void build(pugi::xml_node node, wxWindow* parent, wxSizer* sizer);
    void addField(const users::SettingField& field, pugi::xml_node element, wxWindow* parent, wxSizer* sizer);
    void addButton(pugi::xml_node element, wxWindow* parent, wxSizer* sizer);
    void finish(int answer);

    users::SettingsModel& model_;
    persistence::Database& database_;
    persistence::Table* settingsTable_;
    std::vector<std::string> hiddenPages_;
    std::string title_;
    wxNotebook* notebook_ = nullptr;
    std::map<std::string, FieldControl> controls_;
    std::map<std::string, wxButton*> buttons_;
};

}  // namespace vexa::gui
