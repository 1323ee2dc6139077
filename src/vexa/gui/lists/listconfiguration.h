// The configuration element of a list view in "configuration.xml": the sort
// of the list's collection and the shown columns with their widths and the
// header texts the user gave them.
//
//   <listview>                         (or <refereelist name="Functie.id_persoon">)
//     <sort columnname="achternaam" ascending="True"/>
//     <column name="achternaam" width="120" usercolumnname="Naam"/>
//     <column name="woonplaats" width="80"/>
//   </listview>
//
// Reading is forgiving: the description of a table may have lost columns
// since the file was written, and those are dropped silently.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vexa::gui {

struct ListColumnSetting {
    std::string name;
    std::optional<int> width;             // pixels; none when not written or unreadable
    std::optional<std::string> userName;  // the user's header text, possibly empty
    bool operator==(const ListColumnSetting&) const = default;
};

struct ListConfiguration {
    std::string sortColumn;
    bool ascending = true;
    std::vector<ListColumnSetting> columns;
    bool operator==(const ListConfiguration&) const = default;
};

// Appends an element named `elementName` holding `configuration` to `parent`
// and answers it.
pugi::xml_node writeListConfiguration(pugi::xml_node parent, const std::string& elementName,
                                      const ListConfiguration& configuration);

// Reads a list's element. A missing sort element leaves the sort column
// empty; "ascending" is true unless it reads "False"; columns without a name
// are skipped.
ListConfiguration readListConfiguration(pugi::xml_node element);

// Drops the columns (with their widths and texts) for which `exists` is
// false; when the sort column does not exist, the first remaining column
// becomes the sort column, ascending kept.
ListConfiguration fitListConfiguration(ListConfiguration configuration,
                                       const std::function<bool(const std::string&)>& exists);

}  // namespace vexa::gui
