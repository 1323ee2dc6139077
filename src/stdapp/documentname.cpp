/*
 * Builds the file name of a document from a pattern of column names and quoted texts.
 * documentNameValues collects the values from a correspondence record and its linked records,
 * documentNamePattern reads the pattern from the settings, and generateFileName joins the two. The
 * date and time helpers supply the moment of filing as text, from a time the caller passes in.
 */
#include "stdapp/documentname.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/text.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/table.h"

namespace stdapp {

namespace {

// The loop runs one step past the end so that the last part is stored too. Empty parts are kept:
// "a//b" gives "a", "" and "b", and empty text gives one empty part, so the result has at least
// one element.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Adds every column of `record` under `prefix` + column, in its text form.
void addColumns(NameValues& values, vexa::persistence::DBObject& record, const std::string& prefix) {
    vexa::persistence::Table& table = record.getTable();
    for (const std::string& column : table.getColumnNames())
        values[prefix + column] = table.getColumnType(column)->toString(record.get(column));
}

}  // namespace

// tm counts years from 1900 and months from 0, so 124, 2 and 5 give "2024-03-05".
std::string currentDate(const std::tm& now) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    return text;
}

std::string currentTime(const std::tm& now) {
    // The catalogue keeps the two-digit placeholders: each takes the next
    // number, padded.
    std::string text = _I("%02dhr%02dmin");
    const int numbers[] = {now.tm_hour, now.tm_min};
    std::size_t at = 0;
    for (int n : numbers) {
        at = text.find("%02d", at);
        if (at == std::string::npos) break;
        char two[16];
        std::snprintf(two, sizeof two, "%02d", n);
        text.replace(at, 4, two);
        // Steps past the digits just placed, so the next search finds the following placeholder.
        // At 9:05 the untranslated text becomes "09hr05min". A translation with fewer placeholders
        // ends the loop early.
        at += std::char_traits<char>::length(two);
    }
    return text;
}

std::string currentDateTime(const std::tm& now) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900,
                  now.tm_hour, now.tm_min);
    return text;
}

std::string documentNamePattern() {
    try {
        // An unset setting and a failed read both give an empty pattern, for which
        // generateFileName uses its default.
        return vexa::getSetting("documentname").value_or("");
    } catch (const std::exception& e) {
        vexa::debug("DOCUMENT NAME: setting documentname not read:", e.what());
        return {};
    }
}

// Text before the first "/" is dropped, so a pattern has to start with one. With datum 2024-03-05
// and kenmerk 12, "/datum/-/kenmerk" gives "2024-03-05 - 12" when the separator is untranslated,
// as "-" is no known name. "kenmerk" is added at the end when the pattern lacks it.
std::string generateFileName(const NameValues& values, const std::string& pattern) {
    std::vector<std::string> pieces = split(pattern.empty() ? std::string(kDefaultDocumentName) : pattern, '/');
    pieces.erase(pieces.begin());  // the part before the first "/"
    bool hasReference = false;
    for (std::string& piece : pieces) {
        piece = vexa::trim(piece, " ");
        hasReference = hasReference || piece == "kenmerk";
    }
    if (!hasReference) pieces.push_back("kenmerk");

    std::string name;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        // Quoted text is taken literally, without its quotes. The split does not look at quotes,
        // so a "/" between them still ends the piece.
        if (piece.size() >= 2 && piece.front() == '"' && piece.back() == '"') {
            name += piece.substr(1, piece.size() - 2);
        } else if (auto found = values.find(piece); found != values.end()) {
            name += found->second;
        } else {
            name += _I(" - ");
        }
    }
    // Characters that file systems refuse are removed after joining, so those from column values
    // go as well: "2024/7" becomes "20247".
    std::string clean;
    for (char c : name)
        if (std::string_view("\\/*:?<>\"|").find(c) == std::string_view::npos) clean += c;
    return clean;
}

NameValues documentNameValues(vexa::persistence::DBObject& correspondence, const std::tm& now) {
    NameValues values;
    addColumns(values, correspondence, "");
    const std::pair<const char*, const char*> links[] = {
        {"id_functie", "functie_"}, {"id_instantie", "instantie_"}, {"id_persoon", "persoon_"}};
    for (const auto& [column, prefix] : links) {
        // Links that the table lacks or that are empty add no columns; a pattern that names one of
        // those gets the separator instead.
        if (!correspondence.getTable().hasColumn(column)) continue;
        if (auto linked = correspondence.getField(column).getRefObject()) addColumns(values, *linked, prefix);
    }
    // Set last, so the moment of filing replaces a column of the same name in the record.
    values["datum"] = currentDate(now);
    values["tijd"] = currentTime(now);
    return values;
}

}  // namespace stdapp
