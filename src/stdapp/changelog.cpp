/*
 * Builds the text of change log entries and the record stamps, and writes the entry for a deletion
 * straight into the table. A caller makes a stamp from localNow, passes it with the author to
 * createdEntry or changedEntry and puts the result above the old text with prependEntry;
 * deletedLog does both at once. Of these functions only employeeName and writeDeleteEntry take a
 * table.
 */
#include "stdapp/changelog.h"

#include <cctype>
#include <cstdio>

#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp {

namespace {

// The first `count` characters (code points) of UTF-8 `text`.
std::string firstCharacters(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted, and the
        // cut falls just before the first character too many. With count 2, "aéb" (4 bytes) stops
        // at index 3 and gives "aé".
        if ((byte & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
    }
    return text.substr(0, i);
}

// "<stamp> CREATED:" or "<stamp> CREATED by <name> (<computer>):" and the
// like, without the end.
std::string header(const std::string& stamp, const LogAuthor& author, const char* alone, const char* by) {
    if (!author.employeeId) return stamp + " " + _I(alone);
    return stamp + " " + _I(by) + " " + author.employeeName + " (" + author.computerName + ")";
}

// The order matters: a missing value gets its own wording, text is taken as it is, and only then
// does the field's type convert. A conversion that throws falls through to the plain form, so one
// odd value does not cost the whole entry.
std::string asText(const FieldSnapshot& field) {
    const vexa::Value& v = field.value;
    if (v.isNone()) return _I("<No value input>");
    if (v.isText()) return v.asText();
    if (field.type) {
        try {
            return field.type->toString(v);
        } catch (const std::exception&) {
            // shown in its plain form below
        }
    }
    return v.isInt() ? std::to_string(v.asInt()) : v.repr();
}

}  // namespace

std::string changeLogStamp(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return text;
}

std::string changeStamp(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

std::string createdEntry(const std::string& stamp, const LogAuthor& author) {
    return header(stamp, author, "CREATED", "CREATED by") + ":\n";
}

std::string changedEntry(const std::string& stamp, const LogAuthor& author,
                         const std::map<std::string, FieldSnapshot>& before, const FieldSnapshots& now,
                         const LogOptions& options) {
    std::string entry = header(stamp, author, "CHANGED", "CHANGED by") + ":\n";
    for (const auto& [name, current] : now) {
        auto found = before.find(name);
        // A field unknown to `before` gets an empty value, so a filled one counts as changed and
        // an empty one is skipped.
        const FieldSnapshot old = found == before.end() ? FieldSnapshot{vexa::Value(), current.kind, current.type}
                                                        : found->second;
        if (old.value == current.value) continue;
        const std::string oldText = asText(old);
        const std::string newText = asText(current);
        const std::string label = vexa::asciiUpper(name);
        const bool memo = current.kind == FieldSnapshot::Kind::Memo;
        std::string line;
        // The old text is logged, and the new one only for non-memo fields in extended mode: a
        // `plaats` going from Breda to Delft gives "PLAATS: Breda", or "PLAATS: Breda   -->
        // Delft" when extended. A memo is logged with its old text or, without logMemoField, by a
        // line that just says it changed.
        if (options.logMemoField && memo) line = label + ": " + oldText;
        else if (options.extended && !memo) line = label + ": " + oldText + _I("   -->   ") + newText;
        else if (!memo) line = label + ": " + oldText;
        else line = _I("MEMOFIELD") + " " + label + " " + _I("is changed");
        entry += "\t" + line + "\n";
    }
    // With no differences the entry is the header alone.
    return entry;
}

std::string prependEntry(const std::string& entry, const std::string& oldLog) {
    return oldLog.empty() ? entry : entry + "\n" + oldLog;
}

std::string deletedLog(const std::string& stamp, const LogAuthor& author, const std::string& oldLog) {
    std::string log = header(stamp, author, "DELETED", "DELETED by") + ".\n\n";
    return log + oldLog;
}

void writeDeleteEntry(vexa::persistence::Table& table, std::int64_t id, const std::string& stamp,
                      const LogAuthor& author) {
    if (!table.hasColumn("logboek")) return;
    std::shared_ptr<vexa::persistence::DBObject> record = table.getObjectById(id);
    const vexa::Value& old = record->get("logboek");
    record->set("logboek", deletedLog(stamp, author, old.isText() ? old.asText() : std::string()));
    table.updateObject(*record);
}

std::string employeeName(vexa::persistence::Table& employees, std::optional<std::int64_t> employeeId) {
    if (!employeeId) return "";
    try {
        const vexa::Value& name = employees.getObjectById(*employeeId)->get("inlognaam");
        return name.isText() ? firstCharacters(name.asText(), 15) : std::string();
    } catch (const std::exception& e) {
        vexa::debug("The employee's name could not be read:", e.what());
        return "";
    }
}

void setChangeStamps(std::map<std::string, vexa::Value>& values, const std::string& stamp) {
    if (values.contains("datum_gewijzigd")) values["datum_gewijzigd"] = stamp;
    // The creation stamp is written once: a value already there stays, and only None or empty text
    // is filled.
    if (auto created = values.find("datum_aangemaakt");
        created != values.end() && (created->second.isNone() || (created->second.isText() && created->second.asText().empty())))
        created->second = stamp;
}

}  // namespace stdapp
