// The program's user settings without their window: the description of the
// settings dialog ("settings-view.xml"), the values it edits, and their two
// stores, the per-installation file "settings-data.xml" and the one record
// of the table `Settings`.
//
// Every named field of the description is one setting. Values are kept as
// text: check boxes "True" or "False", choices one of their entries, the
// rest as typed. The file is rewritten whole and atomically; names in it
// without a field are kept as they were (the connection settings live in
// the same file), so a file with unknown names goes on working.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence

namespace vexa::users {

enum class SettingKind { Text, Password, Bool, Choice, Directory, File, AccountingFile, AccountingTemplate };

struct SettingField {
    std::string name;
    SettingKind kind = SettingKind::Text;
    std::vector<std::string> choices;  // choice fields
    std::string defaultValue;          // "" text, "False" check box, the `default` attribute for choices
    std::string wildcard;              // file fields
    std::string page;                  // the label of the notebook page it is on
};

// The description as read: the document (which the dialog builds from) and
// the fields in document order.
struct SettingsView {
    pugi::xml_document document;
    std::string title;
    std::vector<std::string> pages;     // notebook page labels, in order
    std::vector<SettingField> fields;
    const SettingField* field(const std::string& name) const;
    pugi::xml_node root() const { return document.document_element(); }
};

// Reads a settings view description. Throws DescriptionError naming the file
// and the element: "Error creating gui element: %s" for an unknown element,
// "no 'default' attribute for choicefield" for a choice without default, a
// missing name or label, a name used twice, or a first child that is not a
// panel holding the notebook; IOError when the file cannot be read.
void readSettingsView(SettingsView& view, const std::filesystem::path& path);
void readSettingsView(SettingsView& view, const std::string& xml, const std::string& file);

// The Settings column of a setting and back: column names are limited to 31
// characters, so "orders_update_organisation_method" is kept in
// "orders_update_org_method"; every other name is its own column.
std::string settingsColumnOf(const std::string& setting);
std::string settingOfColumn(const std::string& column);

// A refusal of "&Ok": the message and its title.
struct SettingsProblem {
    std::string message;
    std::string title;
};

class SettingsModel {
public:
    // `view` must outlive the model. Reads `file` at once (see readFile).
    SettingsModel(const SettingsView& view, std::filesystem::path file);

    const SettingsView& getView() const { return view_; }
    const std::filesystem::path& getFile() const { return file_; }
    // A copy of the values, by setting name.
    std::map<std::string, std::string> getData() const { return values_; }
    std::string get(const std::string& name) const;

    // The text a value of that field is kept as: check boxes "True" only
    // from exactly "True"; a choice trimmed, its default unless one of the
    // entries; other text as it is.
    static std::string normalized(const SettingField& field, const std::string& text);

    // Reads the values from the file; every field without a stored value
    // gets its default. A missing file gives the defaults; an unreadable
    // one throws IOError and keeps the values.
    void readFile();
    // Writes every value to the file (indented UTF-8), keeping the entries
    // of other names; throws IOError on failure, the file then as it was.
    void writeFile() const;
    // Replaces the values by `values` (names without a field are ignored) and
    // writes the file.
    void setData(const std::map<std::string, std::string>& values);
    // Sets one value and writes the file. ValueError "Only existing settings
    // can be set." for a name without a field.
    void setSetting(const std::string& name, const std::string& value);

    // The checks of "&Ok" on the values about to be stored; none when they
    // pass.
    static std::optional<SettingsProblem> checkForOk(const std::map<std::string, std::string>& values,
                                                     const SettingsView& view);

    // The values of the one Settings record, made with every column's
    // default when the table is empty; GetError "More then one record found
    // in the settings table!" when there are more.
    static std::map<std::string, std::string> loadFromRecord(persistence::Table& settings, const SettingsView& view);
    // Stores `values` in the one record (made when missing); UpdateError
    // "More than one record found ..." when there are more.
    static void saveToRecord(persistence::Table& settings, const std::map<std::string, std::string>& values,
                             const SettingsView& view);

private:
    const SettingsView& view_;
    std::filesystem::path file_;
    std::map<std::string, std::string> values_;
};

// The notebook pages a user without the named module privileges may not
// see: "SnelStart"/"Snelstart" and "Orders" (MODULE_SNELSTART), "MijnWinkel"
// (MODULE_MIJNWINKEL), "XLS Order" (MODULE_ORDERS), "ShopFactory"
// (MODULE_SHOPFACTORY). `allowed` answers for a privilege's constant name.
template <class Allowed>
std::vector<std::string> hiddenSettingsPages(Allowed allowed) {
    std::vector<std::string> hidden;
    if (!allowed("MODULE_SNELSTART")) hidden.insert(hidden.end(), {"SnelStart", "Snelstart", "Orders"});
    if (!allowed("MODULE_MIJNWINKEL")) hidden.push_back("MijnWinkel");
    if (!allowed("MODULE_ORDERS")) hidden.push_back("XLS Order");
    if (!allowed("MODULE_SHOPFACTORY")) hidden.push_back("ShopFactory");
    return hidden;
}

}  // namespace vexa::users
