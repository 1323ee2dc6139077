#include "vexa/users/settingsmodel.h"

#include <algorithm>
#include <fstream>
#include <cctype>
#include <set>
#include <sstream>
#include <system_error>

#include "vexa/core/atomicfile.h"
#include "vexa/core/errors.h"
#include "vexa/core/settings.h"
#include "vexa/core/smtpmail.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace vexa::users {

namespace {

const char* const kLongName = "orders_update_organisation_method";
const char* const kShortColumn = "orders_update_org_method";

// Elements that only lay out or act; they carry no setting.
const std::set<std::string> kLayoutElements = {
    "notebook", "page", "panel", "staticbox", "statictext", "buttonok", "buttoncancel", "buttonfromdb", "buttontodb",
    "buttonchoosesnelstartdb", "buttonemptylogfile", "buttonimportoutlookcontact", "button"};

const std::map<std::string, SettingKind> kFieldElements = {
    {"textfield", SettingKind::Text},          {"passfield", SettingKind::Password},
    {"boolfield", SettingKind::Bool},          {"choicefield", SettingKind::Choice},
    {"directoryfield", SettingKind::Directory}, {"filefield", SettingKind::File},
    {"filefieldsnelstart", SettingKind::AccountingFile},
    {"snelstartsjabloonfield", SettingKind::AccountingTemplate}};

[[noreturn]] void fail(const std::string& file, const std::string& message) {
    throw DescriptionError(format(_I("%s: %s"), file, message));
}

// A list of texts as the description writes it: "['a', 'b']", or simply
// texts separated by commas.
std::vector<std::string> parseChoices(const std::string& text) {
    std::string body = trim(text);
    if (body.size() >= 2 && body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
    std::vector<std::string> out;
    std::string item;
    char quote = 0;
    for (char c : body) {
        if (quote) {
            if (c == quote) quote = 0;
            else item += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ',') {
            out.push_back(trim(item));
            item.clear();
        } else {
            item += c;
        }
    }
    if (!trim(item).empty() || !out.empty()) out.push_back(trim(item));
    return out;
}

void readElement(SettingsView& view, pugi::xml_node node, const std::string& file, const std::string& page,
                 std::set<std::string>& names) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        std::string childPage = page;
        if (auto kind = kFieldElements.find(name); kind != kFieldElements.end()) {
            SettingField field;
            field.name = child.attribute("name").value();
            if (field.name.empty()) fail(file, format(_I("no 'name' attribute for %s"), name));
            if (!names.insert(field.name).second) fail(file, format(_I("the setting '%s' is described twice"), field.name));
            field.kind = kind->second;
            field.page = page;
            if (field.kind == SettingKind::Bool) field.defaultValue = "False";
            if (field.kind == SettingKind::Choice) {
                if (!child.attribute("default")) fail(file, _I("no 'default' attribute for choicefield"));
                field.choices = parseChoices(child.attribute("choices").value());
                field.defaultValue = trim(child.attribute("default").value());
                if (std::find(field.choices.begin(), field.choices.end(), field.defaultValue) == field.choices.end())
                    fail(file, format(_I("the default '%s' of choicefield '%s' is not one of its choices"),
                                      field.defaultValue, field.name));
            }
            if (field.kind == SettingKind::File)
                field.wildcard = child.attribute("wildcard") ? child.attribute("wildcard").value()
                                                             : "Alle bestanden (*.*)|*.*";
            view.fields.push_back(std::move(field));
        } else if (kLayoutElements.count(name)) {
            if (name == "page") {
                if (!child.attribute("label")) fail(file, _I("no 'label' attribute for page"));
                childPage = child.attribute("label").value();
                view.pages.push_back(childPage);
            }
            if (name == "button" && (!child.attribute("label") || !child.attribute("onclick")))
                fail(file, _I("a button needs 'label' and 'onclick'"));
        } else {
            fail(file, format(_I("Error creating gui element: %s"), name));
        }
        readElement(view, child, file, childPage, names);
    }
}

}  // namespace

const SettingField* SettingsView::field(const std::string& name) const {
    for (const SettingField& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

void readSettingsView(SettingsView& view, const std::string& xml, const std::string& file) {
    view.document.reset();
    view.fields.clear();
    view.pages.clear();
    pugi::xml_parse_result result = view.document.load_string(xml.c_str());
    if (!result) fail(file, result.description());
    pugi::xml_node root = view.root();
    pugi::xml_node panel = root.first_child();
    while (panel && panel.type() != pugi::node_element) panel = panel.next_sibling();
    pugi::xml_node notebook = panel.first_child();
    while (notebook && notebook.type() != pugi::node_element) notebook = notebook.next_sibling();
    if (std::string(panel.name()) != "panel" || std::string(notebook.name()) != "notebook")
        fail(file, _I("the first element must be a panel whose first element is the notebook"));
    view.title = root.attribute("title").value();
    std::set<std::string> names;
    readElement(view, root, file, "", names);
}

void readSettingsView(SettingsView& view, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOError(format(_I("Can't read %s"), path.string()));
    std::ostringstream text;
    text << in.rdbuf();
    readSettingsView(view, text.str(), path.filename().string());
}

std::string settingsColumnOf(const std::string& setting) { return setting == kLongName ? kShortColumn : setting; }
std::string settingOfColumn(const std::string& column) { return column == kShortColumn ? kLongName : column; }

// ---- the model ----------------------------------------------------------------------

SettingsModel::SettingsModel(const SettingsView& view, std::filesystem::path file) : view_(view), file_(std::move(file)) {
    for (const SettingField& f : view_.fields) values_[f.name] = f.defaultValue;
    readFile();
}

std::string SettingsModel::get(const std::string& name) const {
    auto found = values_.find(name);
    return found == values_.end() ? std::string() : found->second;
}

std::string SettingsModel::normalized(const SettingField& field, const std::string& text) {
    switch (field.kind) {
    case SettingKind::Bool: return text == "True" ? "True" : "False";
    case SettingKind::Choice: {
        const std::string t = trim(text);
        return std::find(field.choices.begin(), field.choices.end(), t) != field.choices.end() ? t : field.defaultValue;
    }
    default: return text;
    }
}

void SettingsModel::readFile() {
    std::map<std::string, std::string> values;
    for (const SettingField& f : view_.fields) values[f.name] = f.defaultValue;
    if (std::filesystem::exists(file_)) {
        pugi::xml_document doc;
        loadSettingsDocument(doc, file_);
        for (pugi::xml_node data : doc.document_element().children("data"))
            if (const SettingField* f = view_.field(data.attribute("name").value()))
                values[f->name] = normalized(*f, data.attribute("value").value());
    }
    values_ = std::move(values);
}

void SettingsModel::writeFile() const {
    pugi::xml_document doc;
    if (std::filesystem::exists(file_)) loadSettingsDocument(doc, file_);
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != "settings") {
        doc.reset();
        root = doc.append_child("settings");
    }
    // Entries of other names stay; the dialog's names are written once each.
    std::vector<pugi::xml_node> ours;
    for (pugi::xml_node data : root.children("data"))
        if (view_.field(data.attribute("name").value())) ours.push_back(data);
    for (pugi::xml_node n : ours) root.remove_child(n);
    for (const SettingField& f : view_.fields) {
        pugi::xml_node data = root.append_child("data");
        data.append_attribute("name").set_value(f.name.c_str());
        data.append_attribute("value").set_value(get(f.name).c_str());
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    try {
        replaceFileContents(file_, out.str());
    } catch (const std::system_error& e) {
        throw IOError(format(_I("Can't write the settings file %s: %s"), file_.string(), e.code().message()));
    }
}

void SettingsModel::setData(const std::map<std::string, std::string>& values) {
    const auto before = values_;
    for (const auto& [name, value] : values)
        if (const SettingField* f = view_.field(name)) values_[name] = normalized(*f, value);
    try {
        writeFile();
    } catch (...) {
        values_ = before;
        throw;
    }
}

void SettingsModel::setSetting(const std::string& name, const std::string& value) {
    if (!view_.field(name)) throw ValueError(_I("Only existing settings can be set."));
    setData({{name, value}});
}

std::optional<SettingsProblem> SettingsModel::checkForOk(const std::map<std::string, std::string>& values,
                                                         const SettingsView& view) {
    auto value = [&](const char* name) {
        auto found = values.find(name);
        return found == values.end() ? std::string() : trim(found->second);
    };
    const std::string mdb = value("snelstartadministratie");
    if (!mdb.empty() && (!value("ss_sql_administratie").empty() || !value("ss_sql_server").empty()))
        return SettingsProblem{_I("You must choose either a MDB or SQL administration for your connection with SnelStart"),
                               _I("Choose SnelStart connection")};
    if (!mdb.empty()) {
        if (asciiLower(std::filesystem::path(mdb).extension().string()) != ".mdb")
            return SettingsProblem{_I("Snelstart administration doesn't have mdb extension."), _I("Error")};
        if (!std::filesystem::exists(mdb)) return SettingsProblem{_I("Snelstart path does not exist."), _I("Error")};
    }
    const std::string port = value("smtp_port");
    if (view.field("smtp_port") && !port.empty()) {
        const bool digits = port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stol(port) < 1 || std::stol(port) > 65535)
            return SettingsProblem{_I("The port of the mail server must be a number from 1 to 65535."), _I("Error")};
    }
    const std::string sender = value("smtp_sender_address");
    if (view.field("smtp_sender_address") && !sender.empty() && !isPlainMailAddress(sender))
        return SettingsProblem{format(_I("The sender address %s is not a valid e-mail address."), sender), _I("Error")};
    const std::string cr = value("cr_directory");
    if (view.field("cr_directory") && !cr.empty() && !std::filesystem::is_regular_file(std::filesystem::path(cr) / "database.xml"))
        return SettingsProblem{format(_I("File \"database.xml\" not found in folder %s"), cr), _I("Error")};
    return std::nullopt;
}

// ---- the Settings record -------------------------------------------------------------

namespace {

bool isBoolColumn(persistence::Table& table, const std::string& column) {
    return table.getColumnType(column)->className() == "BoolType";
}

// The record as stored now: another workstation may have changed it since
// this one last heard.
std::vector<std::int64_t> settingsIds(persistence::Table& table) {
    table.onDBChanged();
    return table.getIdList({}, "databaseserver");
}

}  // namespace

std::map<std::string, std::string> SettingsModel::loadFromRecord(persistence::Table& settings, const SettingsView& view) {
    std::vector<std::int64_t> ids = settingsIds(settings);
    if (ids.size() > 1) throw GetError(_I("More then one record found in the settings table!"));
    std::shared_ptr<persistence::DBObject> record;
    if (ids.empty()) {
        persistence::ValuesMap defaults;
        const auto& names = settings.getColumnNames();
        const auto& types = settings.getColumnTypes();
        for (std::size_t i = 0; i < names.size(); ++i) defaults[names[i]] = types[i]->defaultValue();
        record = settings.addObject(defaults);
    } else {
        record = settings.getObjectById(ids.front());
    }
    std::map<std::string, std::string> values;
    for (const SettingField& f : view.fields) {
        const std::string column = settingsColumnOf(f.name);
        if (!settings.hasColumn(column)) continue;
        const Value& v = record->get(column);
        std::string text;
        if (isBoolColumn(settings, column)) text = v.isBool() && v.asBool() ? "True" : "False";
        // The text itself: the text form of a password column is masked.
        else if (v.isText()) text = v.asText();
        else if (!v.isNone()) text = settings.getColumnType(column)->toString(v);
        values[f.name] = SettingsModel::normalized(f, text);
    }
    return values;
}

void SettingsModel::saveToRecord(persistence::Table& settings, const std::map<std::string, std::string>& values,
                                 const SettingsView& view) {
    std::vector<std::int64_t> ids = settingsIds(settings);
    if (ids.size() > 1)
        throw UpdateError(_I("More than one record found in the settings table, please contact Quennick Software"));
    auto programValue = [&](const std::string& column, const std::string& text) -> Value {
        if (isBoolColumn(settings, column)) return text == "True";
        return settings.getColumnType(column)->fromString(text);
    };
    if (ids.empty()) {
        persistence::ValuesMap all;
        const auto& names = settings.getColumnNames();
        const auto& types = settings.getColumnTypes();
        for (std::size_t i = 0; i < names.size(); ++i) all[names[i]] = types[i]->defaultValue();
        for (const auto& [name, text] : values)
            if (view.field(name) && settings.hasColumn(settingsColumnOf(name)))
                all[settingsColumnOf(name)] = programValue(settingsColumnOf(name), text);
        settings.addObject(all);
        return;
    }
    std::shared_ptr<persistence::DBObject> record = settings.getObjectById(ids.front());
    for (const auto& [name, text] : values)
        if (view.field(name) && settings.hasColumn(settingsColumnOf(name)))
            record->set(settingsColumnOf(name), programValue(settingsColumnOf(name), text));
    settings.updateObject(*record);
}

}  // namespace vexa::users
