#include "vexa/gui/lists/listconfiguration.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vexa::gui {

namespace {

std::optional<int> parseWidth(const char* text) {
    int width = 0;
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, width);
    if (ec != std::errc() || ptr != end || width < 0) return std::nullopt;
    return width;
}

}  // namespace

pugi::xml_node writeListConfiguration(pugi::xml_node parent, const std::string& elementName,
                                      const ListConfiguration& configuration) {
    pugi::xml_node element = parent.append_child(elementName.c_str());
    pugi::xml_node sort = element.append_child("sort");
    sort.append_attribute("columnname") = configuration.sortColumn.c_str();
    sort.append_attribute("ascending") = configuration.ascending ? "True" : "False";
    for (const ListColumnSetting& column : configuration.columns) {
        pugi::xml_node c = element.append_child("column");
        c.append_attribute("name") = column.name.c_str();
        c.append_attribute("width") = std::to_string(column.width.value_or(0)).c_str();
        if (column.userName) c.append_attribute("usercolumnname") = column.userName->c_str();
    }
    return element;
}

ListConfiguration readListConfiguration(pugi::xml_node element) {
    ListConfiguration out;
    if (pugi::xml_node sort = element.child("sort")) {
        out.sortColumn = sort.attribute("columnname").as_string();
        out.ascending = std::string(sort.attribute("ascending").as_string()) != "False";
    }
    for (pugi::xml_node c : element.children("column")) {
        ListColumnSetting column;
        column.name = c.attribute("name").as_string();
        if (column.name.empty()) continue;
        if (pugi::xml_attribute width = c.attribute("width")) column.width = parseWidth(width.value());
        if (pugi::xml_attribute user = c.attribute("usercolumnname")) column.userName = user.value();
        out.columns.push_back(std::move(column));
    }
    return out;
}

ListConfiguration fitListConfiguration(ListConfiguration configuration,
                                       const std::function<bool(const std::string&)>& exists) {
    std::erase_if(configuration.columns, [&](const ListColumnSetting& c) { return !exists(c.name); });
    if (!exists(configuration.sortColumn) && !configuration.columns.empty())
        configuration.sortColumn = configuration.columns.front().name;
    return configuration;
}

}  // namespace vexa::gui
