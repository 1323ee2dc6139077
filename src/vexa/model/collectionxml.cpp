/*
 * Converts sort settings, conditions and id selections to their XML or text form and back. Readers
 * check names against the table first and then let the column's type parse the value, so a
 * returned spec fits that table. Writers go the opposite way through the same column type lookup,
 * which keeps both directions in step. Faults found here are raised as ValueError, including
 * errors a column type raises while converting a value.
 */
#include "vexa/model/collectionxml.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace vexa::model {

using persistence::ConditionKind;

namespace {

// Returns a view into the caller's characters, not a copy, so the result must not outlive the text
// passed in. A text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool isEmptinessTest(ConditionKind kind) { return kind == ConditionKind::isEmpty || kind == ConditionKind::isNotEmpty; }

}  // namespace

const char* boolText(bool value) { return value ? "True" : "False"; }

// The comparison is exact, so "true" or " True" is refused. A missing attribute arrives from the
// readers as an empty text and is refused too.
bool boolFromText(std::string_view text, std::string_view what) {
    if (text == "True") return true;
    if (text == "False") return false;
    throw ValueError(formatText(_I("%s must be True or False, not \"%s\""), {what, text}));
}

std::string selectionToText(const std::vector<std::int64_t>& ids) {
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(ids[i]);
    }
    return out + "]";
}

// Cuts the text between the brackets at its commas. "[12, 40]" gives the parts "12" and " 40",
// which are trimmed and read as 12 and 40. Order and duplicates are kept as written.
std::vector<std::int64_t> selectionFromText(std::string_view text) {
    const std::string_view all = trimmed(text);
    if (all.empty()) return {};
    // Built before parsing starts, so that every check below can throw the same error quoting the
    // complete text, not just the faulty part.
    const ValueError faulty(formatText(_I("invalid selection: \"%s\""), {std::string(text)}));
    // The size test keeps a lone "[" or "]" from passing and makes the subtraction of 2 below
    // valid.
    if (all.size() < 2 || all.front() != '[' || all.back() != ']') throw faulty;
    std::string_view inner = trimmed(all.substr(1, all.size() - 2));
    std::vector<std::int64_t> ids;
    if (inner.empty()) return ids;
    while (true) {
        // For the last part find() gives npos; substr(0, npos) then takes all that is left, and
        // the loop ends after that id is stored.
        const std::size_t comma = inner.find(',');
        const std::string_view part = trimmed(inner.substr(0, comma));
        std::int64_t id = 0;
        const char* end = part.data() + part.size();
        // from_chars alone would accept a minus sign, so "-5" is turned away here. An empty part
        // fails as well: "[12,]" leaves nothing after the comma.
        const bool digitsOnly =
            !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digitsOnly) throw faulty;
        const std::from_chars_result read = std::from_chars(part.data(), end, id);
        // Digits alone can still exceed the 64-bit range; from_chars then reports an error code
        // instead of wrapping around.
        if (read.ec != std::errc() || read.ptr != end) throw faulty;
        ids.push_back(id);
        if (comma == std::string_view::npos) break;
        inner.remove_prefix(comma + 1);
    }
    return ids;
}

// "id" is answered before the table is asked, as an integer column. The pointer is borrowed: the
// caller must not delete it.
const persistence::Type* conditionColumnType(const persistence::Table& table, const std::string& column) {
    if (column == "id") return persistence::intType().get();
    return table.hasColumn(column) ? table.getColumnType(column).get() : nullptr;
}

// A dotted name is split at its first dot. "owner.name" asks for the table that column "owner"
// refers to, then for "name" or "id" there. If no table is found for the first part, the answer is
// false.
bool isSortColumn(const persistence::Table& table, const std::string& column) {
    if (column == "id" || table.hasColumn(column)) return true;
    const std::size_t dot = column.find('.');
    if (dot == std::string::npos) return false;
    const persistence::Table* target = table.getRelationTable(column.substr(0, dot));
    const std::string second = column.substr(dot + 1);
    return target && (second == "id" || target->hasColumn(second));
}

void writeSort(pugi::xml_node parent, const std::string& column, bool ascending) {
    pugi::xml_node sort = parent.append_child("sort");
    sort.append_attribute("columnname") = column.c_str();
    sort.append_attribute("ascending") = boolText(ascending);
}

// pugixml returns a null node for a child that does not exist, and a null node tests false.
// Callers can therefore pass the result of a lookup directly.
SortSpec readSort(pugi::xml_node element, const persistence::Table& table) {
    if (!element) throw ValueError(_I("the sort element is missing"));
    SortSpec spec;
    spec.column = element.attribute("columnname").as_string();
    if (!isSortColumn(table, spec.column))
        throw ValueError(formatText(_I("unknown sort column of table %s: %s"), {table.getName(), spec.column}));
    spec.ascending = boolFromText(element.attribute("ascending").as_string(), "ascending");
    return spec;
}

void writeCondition(pugi::xml_node parent, const persistence::Table& table,
                    const persistence::ConditionBase& condition) {
    const std::string& column = condition.getColumnName();
    const persistence::Type* type = conditionColumnType(table, column);
    if (condition.getTableName() != table.getName() || !type)
        throw ValueError(formatText(_I("the condition %s is not on a column of table %s"),
                                    {condition.describe(), table.getName()}));
    std::string value;
    // The value is converted before the element is appended, so a value without a text form leaves
    // the parent node unchanged. Both error types become one ValueError that names the condition.
    try {
        value = type->toString(condition.getValue());
    } catch (const TypeError& e) {
        throw ValueError(formatText(_I("the condition %s has no text form: %s"), {condition.describe(), e.what()}));
    } catch (const ValueError& e) {
        throw ValueError(formatText(_I("the condition %s has no text form: %s"), {condition.describe(), e.what()}));
    }
    pugi::xml_node element = parent.append_child("condition");
    element.append_attribute("columnname") = column.c_str();
    // The temporary string lives until the end of this statement, which is long enough because
    // pugixml copies attribute values.
    element.append_attribute("operator") = std::string(condition.operatorName()).c_str();
    element.append_attribute("value") = value.c_str();
}

// The checks build on each other: the column gives the type, the type says which operators are
// allowed, and only then is the value parsed by that type.
ConditionSpec readCondition(pugi::xml_node element, const persistence::Table& table) {
    ConditionSpec spec;
    spec.column = element.attribute("columnname").as_string();
    const persistence::Type* type = conditionColumnType(table, spec.column);
    if (!type) throw ValueError(formatText(_I("table %s has no column \"%s\""), {table.getName(), spec.column}));

    const std::string operatorName = element.attribute("operator").as_string();
    const std::optional<ConditionKind> kind = persistence::conditionKindFromName(operatorName);
    if (!kind) throw ValueError(formatText(_I("unknown condition operator: %s"), {operatorName}));
    const std::vector<ConditionKind>& allowed = type->conditions();
    const auto place = std::find(allowed.begin(), allowed.end(), *kind);
    if (place == allowed.end())
        throw ValueError(formatText(_I("the operator %s is not allowed on column %s (%s)"),
                                    {operatorName, spec.column, type->className()}));
    spec.kind = *kind;
    // The zero-based place in the type's list: an operator found third gives index 2.
    spec.index = static_cast<std::size_t>(place - allowed.begin());

    // An emptiness test has no value, whatever the file says.
    if (isEmptinessTest(*kind)) return spec;
    const std::string text = element.attribute("value").as_string();
    try {
        spec.value = type->fromString(text);
    } catch (const TypeError& e) {
        throw ValueError(formatText(_I("invalid value \"%s\" for column %s: %s"), {text, spec.column, e.what()}));
    } catch (const ValueError& e) {
        throw ValueError(formatText(_I("invalid value \"%s\" for column %s: %s"), {text, spec.column, e.what()}));
    }
    return spec;
}

// Does no checks of its own; it relies on a spec whose column, kind and value fit the table, as
// readCondition returns it.
persistence::ConditionPtr makeCondition(const persistence::Table& table, const ConditionSpec& spec) {
    return persistence::Condition::create(spec.kind, table.getName(), spec.column, spec.value);
}

std::vector<pugi::xml_node> childElements(pugi::xml_node node) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

}  // namespace vexa::model
