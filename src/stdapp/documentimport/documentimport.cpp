/*
 * Supplies the rules for importing existing files as documents: reading the import settings,
 * describing a file by its extension, recognising files that are already filed, and filing a
 * staged copy for a correspondence record. File types are looked up in the desktop's shared MIME
 * database, first extension to type and then type to description. fileImportedDocument ties the
 * parts together: it builds a name that fits, places the staged file, and only then adds the
 * Document record.
 */
#include "stdapp/documentimport/documentimport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "stdapp/correspondentie/letters.h"
#include "stdapp/documentname.h"
#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::documentimport {

namespace fs = std::filesystem;
using vexa::persistence::Table;

namespace {

// Ignores case and surrounding blanks, so " Ja " is on. A missing setting or any other word, such
// as "aan", is off.
bool isOn(const Settings& settings, const char* name) {
    auto found = settings.find(name);
    if (found == settings.end()) return false;
    const std::string v = vexa::asciiLower(vexa::trim(found->second));
    return v == "true" || v == "ja" || v == "1" || v == "yes";
}

// The directories of the shared MIME database, most important first.
std::vector<fs::path> mimeDirectories() {
    // A variable that is set but empty counts as unset, so the HOME fallback and the default list
    // still apply.
    std::vector<fs::path> out;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) out.push_back(fs::path(home) / "mime");
    else if (const char* user = std::getenv("HOME"); user && *user)
        out.push_back(fs::path(user) / ".local" / "share" / "mime");
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* given = std::getenv("XDG_DATA_DIRS"); given && *given) dirs = given;
    std::size_t start = 0;
    // Splits at the colons and skips empty parts: "/a::/b" gives /a/mime and /b/mime. After the
    // last part `start` becomes size + 1, which ends the loop.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start) out.push_back(fs::path(dirs.substr(start, end - start)) / "mime");
        start = end + 1;
    }
    return out;
}

// The MIME type registered for "*.<extension>" (lower case), "" without one.
std::string mimeTypeOf(const std::string& extension) {
    const std::string pattern = "*." + extension;
    for (const fs::path& directory : mimeDirectories()) {
        std::ifstream globs(directory / "globs2");
        if (!globs) continue;
        // Within one directory the highest weight wins, and on a tie the earlier line stays.
        // Starting at -1 lets an entry of weight 0 count too.
        int bestWeight = -1;
        std::string best;
        // weight:type:pattern[:flags]
        for (std::string line; std::getline(globs, line);) {
            if (line.empty() || line[0] == '#') continue;
            const auto first = line.find(':');
            // When the first colon is missing, the search starts at npos and finds nothing, so the
            // check below rejects the line without an overflowing `first + 1`.
            const auto second = line.find(':', first == std::string::npos ? first : first + 1);
            if (first == std::string::npos || second == std::string::npos) continue;
            const auto third = line.find(':', second + 1);
            const std::string glob = line.substr(second + 1, third == std::string::npos ? std::string::npos
                                                                                       : third - second - 1);
            // Only a plain "*.ext" pattern can match. For "50:application/pdf:*.pdf" and the
            // extension "pdf" the type is the text between the first two colons.
            if (vexa::asciiLower(glob) != pattern) continue;
            const int weight = std::atoi(line.substr(0, first).c_str());
            if (weight > bestWeight) {
                bestWeight = weight;
                best = line.substr(first + 1, second - first - 1);
            }
        }
        // The first directory with a match decides, whatever the weights in later ones, so a
        // user's own entry goes before the system's.
        if (!best.empty()) return best;
    }
    return {};
}

// The description of `mimeType` in the program's language, else the
// untranslated one; "" when the database has none.
std::string mimeComment(const std::string& mimeType) {
    // For any language but Dutch this is "", which switches the translated branch off and leaves
    // the comment without a language.
    const char* language = vexa::activeLanguage() == vexa::Language::Dutch ? "nl" : "";
    for (const fs::path& directory : mimeDirectories()) {
        pugi::xml_document description;
        // The type doubles as a path: "application/pdf" is read from application/pdf.xml below the
        // directory. A file that is absent or not valid XML is passed over.
        if (!description.load_file((directory / (mimeType + ".xml")).c_str())) continue;
        std::string plain, translated;
        for (pugi::xml_node comment : description.document_element().children("comment")) {
            const std::string lang = comment.attribute("xml:lang").value();
            if (lang.empty() && plain.empty()) plain = comment.text().get();
            if (*language && lang == language && translated.empty()) translated = comment.text().get();
        }
        // The translation is preferred within one directory only. A plain comment in an earlier
        // directory goes before a translation in a later one.
        if (!translated.empty()) return translated;
        if (!plain.empty()) return plain;
    }
    return {};
}

}  // namespace

// Shortens the stem and never the extension, counting bytes and not characters. With ".docx" a
// stem of 300 bytes is cut to 235.
std::string fittingFileName(const std::string& stem, const std::string& extension) {
    // File systems take names of up to 255 bytes; room is left for a free variant's " (nn)".
    constexpr std::size_t kLimit = 240;
    if (stem.size() + extension.size() <= kLimit) return stem + extension;
    std::size_t end = extension.size() < kLimit ? kLimit - extension.size() : 0;
    // Never between the bytes of one character.
    while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
    const std::string cut = stem.substr(0, end);
    return cut + extension;
}

// Gives the last extension with its dot: "Scan.PDF" becomes ".pdf", "a.tar.gz" becomes ".gz", and
// a name without one gives "".
std::string importExtension(const fs::path& file) { return vexa::asciiLower(file.extension().string()); }

// Expects the form importExtension gives, lower case with a dot. ".docx" yields "'document',
// 'office document', .docx", ".xls" yields "'overig', 'office document', .xls", and "" yields just
// "'overig'".
std::string importTags(const std::string& extension) {
    static const std::vector<std::string> pictures = {".jpeg", ".jpg", ".png", ".tif", ".bmp", ".gif"};
    static const std::vector<std::string> documents = {".doc", ".docx", ".txt", ".rtf"};
    static const std::vector<std::string> office = {".docx", ".doc", ".xls", ".pps"};
    auto among = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), extension) != list.end();
    };
    std::string tags = among(pictures) ? "'afbeelding'" : among(documents) ? "'document'" : "'overig'";
    if (among(office)) tags += ", 'office document'";
    if (!extension.empty()) tags += ", " + extension;
    return tags;
}

// Accepts the extension with or without dots. When the MIME database has no description or the
// lookup throws, the text is built from the extension, so "xyz" becomes "XYZ" followed by the word
// for file.
std::string getFiletypeFromExtension(const std::string& extension, bool withWildcard) {
    std::string bare = vexa::trim(extension);
    bare.erase(0, bare.find_first_not_of('.') == std::string::npos ? bare.size() : bare.find_first_not_of('.'));
    if (bare.empty()) return _I("Unknown filetype");
    std::string description;
    try {
        if (const std::string type = mimeTypeOf(vexa::asciiLower(bare)); !type.empty()) description = mimeComment(type);
    } catch (const std::exception& e) {
        vexa::debug("DOCUMENT IMPORT: file type not looked up:", bare, e.what());
    }
    if (description.empty()) description = vexa::asciiUpper(bare) + " " + _I("File");
    if (withWildcard) description += vexa::format(" (*.%s)", bare);
    return description;
}

// The setting must match exactly apart from surrounding blanks. An unknown or differently cased
// value means Keep, so a typing error never leads to Delete.
SourceHandling sourceHandlingOf(const std::string& setting) {
    const std::string v = vexa::trim(setting);
    if (v == "wissen") return SourceHandling::Delete;
    if (v == "vraag mij") return SourceHandling::Ask;
    return SourceHandling::Keep;
}

ImportSettings importSettingsFrom(const Settings& settings) {
    ImportSettings out;
    out.meerdereDocumenten = isOn(settings, "meerdere_documenten");
    out.documentDialogTonen = isOn(settings, "document_dialog_tonen");
    auto found = settings.find("importeren_document");
    out.importerenDocument = found == settings.end() ? SourceHandling::Keep : sourceHandlingOf(found->second);
    return out;
}

// Each setting is read in its own try, so one that fails does not cost the others. It simply stays
// absent, which importSettingsFrom takes as off or Keep.
ImportSettings readImportSettings() {
    Settings settings;
    for (const char* name : {"meerdere_documenten", "document_dialog_tonen", "importeren_document"}) {
        try {
            if (auto value = vexa::getSetting(name)) settings[name] = *value;
        } catch (const std::exception& e) {
            vexa::debug("DOCUMENT IMPORT: setting not read:", name, e.what());
        }
    }
    return importSettingsFrom(settings);
}

// Tests in two steps: first whether the file lies below the document directory, then whether a
// Document record with the same file name leads to this very file. The second step finds documents
// kept in directories outside that root.
bool isFiledDocument(Database& database, const fs::path& file, const correspondentie::DocumentSettings& settings) {
    using correspondentie::CardKind;
    std::error_code error;
    // Links and ".." are resolved on both sides before comparing, since the relative path below is
    // worked out from the text alone.
    const fs::path real = fs::weakly_canonical(file, error);
    if (error) return false;
    if (!settings.documentpath.empty()) {
        const fs::path root = fs::weakly_canonical(correspondentie::absoluteDirectory(settings.documentpath), error);
        if (!error && !root.empty()) {
            const fs::path inside = real.lexically_relative(root);
            // With root /docs, /docs/a/b.odt gives "a/b.odt" and is inside, while /tmp/b.odt gives
            // "../tmp/b.odt" and is not.
            if (!inside.empty() && *inside.begin() != "..") return true;
        }
    }
    Table& documents = database.getTableByName("Document");
    Table& letters = database.getTableByName("Correspondentie");
    const std::string name = file.filename().string();
    for (std::int64_t id :
         documents.getIdList({vexa::persistence::Condition::equals("Document", "filename", vexa::Value(name))})) {
        const vexa::persistence::ValuesMap document = documents.getObjectById(id)->getValues();
        std::vector<fs::path> directories{correspondentie::absoluteDirectory(settings.documentpath)};
        for (std::int64_t letter :
             letters.getIdList({vexa::persistence::Condition::equals("Correspondentie", "id_document", vexa::Value(id))})) {
            const vexa::persistence::ValuesMap values = letters.getObjectById(letter)->getValues();
            // The record does not say which kind of card its letter was filed from, so the
            // directory of each of these three kinds is tried.
            for (CardKind kind : {CardKind::Persoon, CardKind::Instantie, CardKind::Functie})
                directories.push_back(correspondentie::documentDirectory(database, kind, values, settings));
        }
        for (const fs::path& directory : directories) {
            std::error_code failure;
            // Compares the files themselves, not their paths, so a different spelling or a link
            // still matches. A candidate that does not exist counts as no match.
            if (fs::equivalent(correspondentie::documentFile(directory, document), file, failure)) return true;
        }
    }
    return false;
}

// `staged` must already hold the file's content. The file is placed before the record is made, so
// a record never names a file that is not there; if recording fails, the placed file is discarded
// and the error passed on.
FiledDocument fileImportedDocument(Database& database, std::int64_t correspondenceId, StagedFile& staged,
                                   const std::string& extension, const std::string& namePattern, const std::tm& now) {
    Table& letters = database.getTableByName("Correspondentie");
    auto letter = letters.getObjectById(correspondenceId);
    const std::string name = fittingFileName(generateFileName(documentNameValues(*letter, now), namePattern), extension);

    std::string error;
    const std::optional<fs::path> file = staged.place(name, error);
    if (!file) throw vexa::IOError(error);
    FiledDocument filed;
    filed.file = *file;
    try {
        std::string bare = extension;
        if (!bare.empty() && bare.front() == '.') bare.erase(0, 1);
        // The stored name comes from the placed path, which may differ from `name`. `extension` is
        // stored with its dot.
        filed.documentId = correspondentie::attachNewDocument(database, *letter,
                                                              {{"mime_type", vexa::Value()},
                                                               {"subdir", vexa::Value()},
                                                               {"filename", file->filename().string()},
                                                               {"extension", extension},
                                                               {"filetype", getFiletypeFromExtension(bare)}});
    } catch (...) {
        staged.discard();
        throw;
    }
    return filed;
}

}  // namespace stdapp::documentimport
