#include "vexa/users/usermanagementfile.h"

#include <map>

#include <pugixml.hpp>

#include "vexa/core/errors.h"
#include "vexa/core/paths.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/schemadescription.h"

namespace vexa::users {

persistence::UserTable readUserManagementFile(const std::filesystem::path& path) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) throw DescriptionError(format(_I("The file %s could not be read: %s"), path.string(),
                                               std::string(parsed.description())));
    std::map<std::string, std::string> values;
    for (pugi::xml_node child : doc.document_element().children())
        if (child.type() == pugi::node_element && child.attribute("name"))
            values.emplace(child.attribute("name").value(), child.attribute("value").value());
    persistence::UserTable table;
    const std::pair<const char*, std::string*> wanted[] = {
        {"tablename", &table.table}, {"userfield", &table.loginColumn}, {"passfield", &table.passwordColumn}};
    for (const auto& [name, target] : wanted) {
        const auto found = values.find(name);
        if (found == values.end())
            throw DescriptionError(format(_I("%s does not name the %s"), path.string(), std::string(name)));
        // The names go into statements.
        if (!persistence::isValidSqlName(found->second))
            throw DescriptionError(format(_I("%s: invalid %s: %s"), path.string(), std::string(name), found->second));
        *target = found->second;
    }
    return table;
}

persistence::UserTable readUserManagementFile() { return readUserManagementFile(getXmlfilePath("usermanagement.xml")); }

persistence::UserTable getTableNameAndColumnNames() { return readUserManagementFile(); }

}  // namespace vexa::users
