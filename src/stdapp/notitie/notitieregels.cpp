/*
 * Holds the rules for storing and finishing a note, working on a values map or a table so that
 * they need no card. noteStoreRules changes the caller's map in place, filling an empty subject
 * before it judges it, while finishNote writes straight to the table and does not pass through
 * that rule.
 */
#include "stdapp/notitie/notitieregels.h"

#include "vexa/core/text.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::notitie {

namespace {

// A missing column and a value that is not text both read as "", so the rules treat them as empty.
std::string textOf(const vexa::persistence::ValuesMap& values, const char* column) {
    auto it = values.find(column);
    return it != values.end() && it->second.isText() ? it->second.asText() : std::string();
}

// The first `count` characters of UTF-8 `text`.
std::string firstCharacters(const std::string& text, std::size_t count) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a cut never splits
    // one. For "één" and a count of 2 the loop stops at byte 4, before the "n", because each "é"
    // takes two bytes.
    std::size_t end = 0, seen = 0;
    while (end < text.size()) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++end;
    }
    return text.substr(0, end);
}

}  // namespace

std::string finishedStatus() {
    // The shipped catalogue turns "Finished" into the stored value; another
    // catalogue must not write a status the column does not hold.
    const std::string translated = _I("Finished");
    return translated == kAfgerond ? translated : std::string(kAfgerond);
}

std::string subjectFromText(const std::string& text) {
    // Cut first and trimmed afterwards, so the subject can be shorter than 30 characters before
    // the dots are added.
    const std::string cut = vexa::trim(firstCharacters(text, 30));
    std::string subject;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (cut[i] == '\r') {
            subject += ' ';
            // Skips the second half of a Windows line break, so "Bel\r\nJan" becomes "Bel Jan..."
            // with one blank.
            if (i + 1 < cut.size() && cut[i + 1] == '\n') ++i;
        } else if (cut[i] == '\n') {
            subject += ' ';
        } else {
            subject += cut[i];
        }
    }
    return subject + "...";
}

std::optional<Refusal> noteStoreRules(vexa::persistence::ValuesMap& values, bool makeSubject) {
    const std::string text = textOf(values, "notitie");
    if (makeSubject && vexa::trim(textOf(values, "onderwerp")).empty() && !vexa::trim(text).empty())
        values["onderwerp"] = subjectFromText(text);
    // Read again from `values`, because the line above may just have filled it. With `makeSubject`
    // on, this refuses only when the note text is blank too.
    if (vexa::trim(textOf(values, "onderwerp")).empty()) return Refusal{"Please enter a subject", "Invalid subject"};
    return std::nullopt;
}

void finishNote(vexa::persistence::Table& notes, std::int64_t id) {
    // Read afresh: another workstation may have changed the note meanwhile.
    notes.removeFromCache(id);
    auto note = notes.getObjectById(id);
    note->set("status", finishedStatus());
    notes.updateObject(*note);
}

}  // namespace stdapp::notitie
