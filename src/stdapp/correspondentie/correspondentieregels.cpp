/*
 * Builds the values of a letter and decides where its document lies, by combining columns of
 * person, organisation, position and country records. Record values are mostly read through
 * readRecord, which answers nothing for a missing id or a failed read, so the callers fall back to
 * empty text or to the shared directory instead of throwing. The letter, link and swap functions
 * hand back a map of columns and leave storing to the caller. Drawing a number and removing a
 * document do act on the database, and their order of steps matters. Settings come in as plain
 * text and are turned into paths and switches here.
 */
#include "stdapp/correspondentie/correspondentieregels.h"

#include <cctype>

#include "stdapp/volgnummer/counters.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::correspondentie {

namespace fs = std::filesystem;
using vexa::Value;
using vexa::persistence::Condition;
using vexa::persistence::DBObject;
using vexa::persistence::Table;

namespace {

// An absent column, a none value and a value that is neither text nor integer all come out as
// empty text, so callers need a single test. An integer comes out as its digits: 42 gives "42".
std::string textOf(const ValuesMap& values, const std::string& column) {
    auto found = values.find(column);
    if (found == values.end() || found->second.isNone()) return {};
    if (found->second.isText()) return found->second.asText();
    if (found->second.isInt()) return std::to_string(found->second.asInt());
    return {};
}

// Just an integer counts as an id. A column holding the text "12" gives no id, the same as an
// absent column.
std::optional<std::int64_t> idOf(const ValuesMap& values, const std::string& column) {
    auto found = values.find(column);
    if (found == values.end() || !found->second.isInt()) return std::nullopt;
    return found->second.asInt();
}

// Case and surrounding blanks do not matter, so " Ja " is on. A missing setting or any word
// outside the four below is off.
bool isOn(const Settings& settings, const std::string& name) {
    auto found = settings.find(name);
    if (found == settings.end()) return false;
    const std::string v = vexa::asciiLower(vexa::trim(found->second));
    return v == "true" || v == "ja" || v == "1" || v == "yes";
}

// The values of record `id` of `table`; none when it cannot be read.
std::optional<ValuesMap> readRecord(Database& database, const std::string& table, std::optional<std::int64_t> id) {
    // Lets callers pass on the result of idOf unchecked: a link that is not filled in becomes a
    // record that is not there.
    if (!id) return std::nullopt;
    try {
        return database.getTableByName(table).getObjectById(*id)->getValues();
    } catch (const std::exception& e) {
        vexa::debug("CORRESPONDENCE: record not read:", table, *id, e.what());
        return std::nullopt;
    }
}

// A folder field of blanks is trimmed to empty text, which documentDirectory takes as no folder.
std::string personalFolder(const std::optional<ValuesMap>& record) {
    return record ? vexa::trim(textOf(*record, "personal_folder")) : std::string();
}

// Every word's first letter in upper case, the rest in lower case.
std::string capitaliseWords(const std::string& text) {
    std::string out = text;
    bool start = true;
    for (char& c : out) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 127, hence the cast.
        const auto u = static_cast<unsigned char>(c);
        // White space alone starts a new word, so "NOORD-HOLLAND" becomes "Noord-holland".
        if (std::isspace(u)) {
            start = true;
            continue;
        }
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = false;
    }
    return out;
}

// The line feed and official country name that a foreign address ends with.
std::string foreignCountryLine(const std::optional<ValuesMap>& land, const std::string& companyCountry) {
    if (!land) return {};
    const std::string name = textOf(*land, "landnaam");
    // The company's country is brought to capitalised form first, so "NEDERLAND" in the company
    // data equals a stored "Nederland" and gives no country line. The stored name itself is
    // compared as it is.
    if (name.empty() || name == capitaliseWords(companyCountry)) return {};
    return "\n" + textOf(*land, "landnaam_officieel");
}

std::string addressSalutation(const std::optional<ValuesMap>& land, const std::string& gender) {
    if (!land) return {};
    if (gender == "Man") return textOf(*land, "adresaanhef_mannelijk");
    if (gender == "Vrouw") return textOf(*land, "adresaanhef_vrouwelijk");
    // Any other gender text, empty included, takes the wording for an unknown gender.
    return textOf(*land, "adresaanhef_onbekend");
}

// Leaves the column out of the map instead of setting it to empty text, so a caller can tell
// "nothing known" from a value.
void putWhenSet(ValuesMap& out, const std::string& column, const std::string& value) {
    if (!value.empty()) out[column] = value;
}

// The block is a name line, the stored address lines and, for a foreign country, its name. With
// salutation "De heer", title "drs." and name "J. Jansen" the first line is "De heer drs. J.
// Jansen".
ValuesMap persoonFields(Database& database, std::int64_t id, const LetterOptions& options) {
    ValuesMap out;
    const auto persoon = readRecord(database, "Persoon", id);
    if (!persoon) return out;
    const auto land = readRecord(database, "Land", idOf(*persoon, "id_land"));
    std::string block = addressSalutation(land, textOf(*persoon, "geslacht")) + " ";
    if (const std::string title = textOf(*persoon, "title"); !title.empty()) block += title + " ";
    block += textOf(*persoon, "naam_volledig_formeel") + "\n";
    block += textOf(*persoon, "adresblok");
    block += foreignCountryLine(land, options.companyCountry);
    out["adresblok"] = block;
    // Salutation, closing and name are put in the map even when they are empty. The contact
    // columns below appear when they hold something.
    out["aanhef"] = textOf(*persoon, "brief_aanhef");
    out["afsluiting"] = land ? textOf(*land, "afsluiting") : std::string();
    for (const char* column : {"kixcode", "fax", "telefoon", "email"}) putWhenSet(out, column, textOf(*persoon, column));
    out["naam"] = textOf(*persoon, "naam_volledig_formeel");
    return out;
}

ValuesMap instantieFields(Database& database, std::int64_t id, const LetterOptions& options) {
    ValuesMap out;
    const auto instantie = readRecord(database, "Instantie", id);
    if (!instantie) return out;
    // A mailing uses the postal address even when the visiting address was asked for.
    const bool visiting = options.visitingAddress && !options.mailing;
    // The two words are prefixes of column names: with "bezoek" in use, the address comes from
    // bezoek_adresblok and the country from id_bezoek_land.
    const std::string used = visiting ? "bezoek" : "post";
    const std::string other = visiting ? "post" : "bezoek";
    const auto land = readRecord(database, "Land", idOf(*instantie, "id_" + used + "_land"));
    std::string address = textOf(*instantie, used + "_adresblok");
    std::string kix = textOf(*instantie, used + "_kixcode");
    // An ordinary letter falls back to the other address when the wanted one is empty. The kixcode
    // is replaced along with it, even by an empty one, because a code from one address would not
    // fit the other. A mailing keeps the empty address.
    if (address.empty() && !options.mailing) {
        address = textOf(*instantie, other + "_adresblok");
        kix = textOf(*instantie, other + "_kixcode");
    }
    out["adresblok"] = textOf(*instantie, "naam_officieel") + "\n" + address + foreignCountryLine(land, options.companyCountry);
    putWhenSet(out, "kixcode", kix);
    // A mailing without a readable country gets neither column. An ordinary letter gets both in
    // any case, and the comma is added here because it is not part of the country's text.
    if (land || !options.mailing) {
        out["aanhef"] = (land ? textOf(*land, "aanhef_formeel_onbekend") : std::string()) + ",";
        out["afsluiting"] = land ? textOf(*land, "afsluiting") : std::string();
    }
    for (const char* column : {"fax", "telefoon", "email"}) putWhenSet(out, column, textOf(*instantie, column));
    out["naam"] = textOf(*instantie, "naam_officieel");
    return out;
}

// Joins three records: the person gives the salutation and name, the organisation the address, and
// the position comes first for contact data. A position whose person or organisation cannot be
// read still gives a result, with empty text in the places that record would fill.
ValuesMap functieFields(Database& database, std::int64_t id, const LetterOptions& options) {
    ValuesMap out;
    const auto functie = readRecord(database, "Functie", id);
    if (!functie) return out;
    const auto persoon = readRecord(database, "Persoon", idOf(*functie, "id_persoon"));
    const auto instantie = readRecord(database, "Instantie", idOf(*functie, "id_instantie"));
    // Stands in for an unreadable person or organisation. The references p and i may refer to it,
    // so it has to live as long as they do.
    const ValuesMap none;
    const ValuesMap& p = persoon ? *persoon : none;
    const ValuesMap& i = instantie ? *instantie : none;
    const auto land = readRecord(database, "Land", idOf(i, "id_post_land"));

    std::string block;
    // The country record holds both the wording and the order of the two name lines, so without it
    // the block is just the address.
    if (land) {
        // Each part brings its own trailing space, so an empty one leaves no gap. With "T.a.v.",
        // "de heer" and "J. Jansen" the line is "T.a.v. de heer J. Jansen".
        std::string personLine;
        if (const std::string tav = textOf(*land, "adresaanhef_tav"); !tav.empty()) personLine += tav + " ";
        if (const std::string s = addressSalutation(land, textOf(p, "geslacht")); !s.empty()) personLine += s + " ";
        personLine += textOf(p, "naam_volledig_formeel");
        std::string orgName = textOf(i, "naam_officieel");
        if (orgName.empty()) orgName = textOf(i, "naam");
        // This one text puts the person above the organisation; any other value, empty included,
        // puts the organisation first.
        if (textOf(*land, "positie_persoon") == "Boven Instantienaam") block = personLine + "\n" + orgName + "\n";
        else block = orgName + "\n" + personLine + "\n";
    }
    // The postal address is preferred, and the visiting address replaces an empty one except in a
    // mailing.
    std::string address = textOf(i, "post_adresblok");
    if (address.empty() && !options.mailing) address = textOf(i, "bezoek_adresblok");
    block += address + foreignCountryLine(land, options.companyCountry);
    out["adresblok"] = block;
    out["aanhef"] = textOf(p, "brief_aanhef");
    out["afsluiting"] = land ? textOf(*land, "afsluiting") : std::string();
    for (const char* column : {"fax", "telefoon", "email"}) {
        // The first source with a value wins: position, then organisation, then person. A position
        // with an e-mail address but no telephone gives its own address and the organisation's
        // number. When none has a value the column stays out of the map.
        for (const ValuesMap* source : {&*functie, &i, &p}) {
            if (const std::string v = textOf(*source, column); !v.empty()) {
                out[column] = v;
                break;
            }
        }
    }
    out["naam"] = textOf(i, "naam_officieel");
    putWhenSet(out, "kixcode", textOf(i, "post_kixcode"));
    return out;
}

}  // namespace

// The switch has no default branch, so a compiler that warns about unhandled enumerators points
// here when a card kind is added.
std::string tableOf(CardKind kind) {
    switch (kind) {
        case CardKind::Persoon: return "Persoon";
        case CardKind::Instantie: return "Instantie";
        case CardKind::Functie: return "Functie";
        case CardKind::Other: break;
    }
    return {};
}

std::string linkColumnOf(CardKind kind) {
    switch (kind) {
        case CardKind::Persoon: return "id_persoon";
        case CardKind::Instantie: return "id_instantie";
        case CardKind::Functie: return "id_functie";
        case CardKind::Other: break;
    }
    return {};
}

// A missing path setting becomes empty text and a missing switch becomes off, so the map may be
// incomplete.
DocumentSettings documentSettingsFrom(const Settings& settings) {
    DocumentSettings out;
    auto get = [&](const char* name) {
        auto found = settings.find(name);
        return found == settings.end() ? std::string() : found->second;
    };
    out.documentpath = get("documentpath");
    out.sjabloonpath = get("sjabloonpath");
    out.externalfolder = isOn(settings, "externalfolder");
    out.projects = isOn(settings, "Projects");
    out.projectsCorrespondence = isOn(settings, "Projects_Correspondence");
    return out;
}

DocumentSettings readDocumentSettings() {
    Settings settings;
    for (const char* name : {"documentpath", "sjabloonpath", "externalfolder", "Projects", "Projects_Correspondence"}) {
        // Each setting has its own try block, so one that fails is logged and left out while the
        // others are still read.
        try {
            if (auto value = vexa::getSetting(name)) settings[name] = *value;
        } catch (const std::exception& e) {
            vexa::debug("CORRESPONDENCE: setting not read:", name, e.what());
        }
    }
    return documentSettingsFrom(settings);
}

// The form with an error code does not throw; on failure the setting is used as written.
// Normalising works on the text alone, so "/data/x/../docs" becomes "/data/docs" whether or not
// those directories exist.
fs::path absoluteDirectory(const std::string& setting) {
    std::error_code error;
    const fs::path made = fs::absolute(fs::path(setting), error);
    return error ? fs::path(setting) : made.lexically_normal();
}

fs::path documentDirectory(Database& database, CardKind kind, const ValuesMap& correspondence,
                           const DocumentSettings& settings) {
    const fs::path shared = absoluteDirectory(settings.documentpath);
    if (!settings.externalfolder) return shared;
    switch (kind) {
        case CardKind::Persoon: {
            // The person's own folder is tested before the position: when it is empty the shared
            // directory is the answer, whatever the organisation has.
            const std::string own = personalFolder(readRecord(database, "Persoon", idOf(correspondence, "id_persoon")));
            if (own.empty()) return shared;
            if (!idOf(correspondence, "id_functie")) return fs::path(own);
            // The organisation named in the correspondence record goes first; the position is read
            // just when that column holds no id.
            std::optional<std::int64_t> organisation = idOf(correspondence, "id_instantie");
            if (!organisation)
                if (auto f = readRecord(database, "Functie", idOf(correspondence, "id_functie")))
                    organisation = idOf(*f, "id_instantie");
            const std::string theirs = personalFolder(readRecord(database, "Instantie", organisation));
            // An organisation without a folder leaves the document with the person.
            return fs::path(theirs.empty() ? own : theirs);
        }
        case CardKind::Instantie: {
            const std::string own =
                personalFolder(readRecord(database, "Instantie", idOf(correspondence, "id_instantie")));
            return own.empty() ? shared : fs::path(own);
        }
        case CardKind::Functie: {
            // Here the position's own organisation goes first and the correspondence column is the
            // fallback, the reverse of the order for a person's card.
            std::optional<std::int64_t> organisation;
            if (auto f = readRecord(database, "Functie", idOf(correspondence, "id_functie")))
                organisation = idOf(*f, "id_instantie");
            if (!organisation) organisation = idOf(correspondence, "id_instantie");
            const std::string theirs = personalFolder(readRecord(database, "Instantie", organisation));
            return theirs.empty() ? shared : fs::path(theirs);
        }
        case CardKind::Other: break;
    }
    return shared;
}

// With an empty filename the path ends in a separator and names the directory, which
// removeDocument passes over because it is not a regular file.
fs::path documentFile(const fs::path& directory, const ValuesMap& document) {
    fs::path file = directory;
    if (const std::string subdir = textOf(document, "subdir"); !subdir.empty()) file /= subdir;
    return file / textOf(document, "filename");
}

fs::path templateDirectory(const DocumentSettings& settings) { return absoluteDirectory(settings.sjabloonpath); }

bool templateDirectoryExists(const DocumentSettings& settings) {
    std::error_code error;
    // An empty setting is ruled out first, so it is not resolved against the working directory. A
    // path that cannot be examined counts as not existing.
    return !settings.sjabloonpath.empty() && fs::is_directory(templateDirectory(settings), error);
}

std::string missingTemplateDirectoryMessage(const DocumentSettings& settings) {
    // Shows the setting as it was entered, not the absolute path, so the user can recognise it in
    // the settings dialog.
    return vexa::format(
        _I("Can't find template path %s. Please set the correct template path in the settings dialog."),
        settings.sjabloonpath);
}

// These four look up the translation at each call, so the text follows the language in force at
// that moment.
std::string kindOutgoing() { return _I("Outgoing"); }
std::string kindIncoming() { return _I("Incoming"); }
std::string kindEmail() { return _I("Email"); }
std::string kindMailing() { return _I("Mailing"); }

// The single quotes are part of the stored text, and documentFilterCondition looks for words with
// the same quotes. Because of the opening quote, 'document' does not occur inside 'office
// document'.
std::string letterTag(CardKind kind, const std::string& extension) {
    const char* office = kind == CardKind::Instantie ? "office bestand" : "office document";
    return "'document', '" + std::string(office) + "', '" + extension + "'";
}

// Initials "JB" with number 42 give "JB 42"; initials of blanks alone give "42".
std::string kenmerkText(const std::string& initials, std::int64_t number) {
    const std::string trimmed = vexa::trim(initials);
    return trimmed.empty() ? std::to_string(number) : trimmed + " " + std::to_string(number);
}

std::string employeeInitials(Database& database, std::optional<std::int64_t> employeeId) {
    const auto employee = readRecord(database, "Medewerker", employeeId);
    return employee ? vexa::trim(textOf(*employee, "initialen")) : std::string();
}

// The number is drawn before the initials are read. An employee that cannot be read therefore
// costs no number: the reference is the number alone. An exception while drawing goes on to the
// caller.
std::string takeKenmerk(Database& database, std::optional<std::int64_t> employeeId) {
    const std::int64_t number = volgnummer::takeSingleNumber(database.getTableByName("Volgnummer_Algemeen"));
    return kenmerkText(employeeInitials(database, employeeId), number);
}

// Both early returns come before the counter is touched, so a template without a counter uses up
// no number. A failure in the draw itself is not caught here.
std::string takeTemplateNumber(Database& database, std::int64_t sjabloonId) {
    const auto sjabloon = readRecord(database, "Sjabloon", sjabloonId);
    if (!sjabloon) return {};
    const auto counter = idOf(*sjabloon, "id_volgnummer");
    if (!counter) return {};
    return std::to_string(volgnummer::takeNamedNumber(database.getTableByName("Volgnummer"), *counter));
}

// The position's own id is set before its record is read, so it is in the map even if that read
// fails. Position 7 of person 3 at organisation 5 gives id_functie 7, id_persoon 3 and
// id_instantie 5.
ValuesMap linkValues(Database& database, CardKind kind, std::int64_t id) {
    ValuesMap out;
    if (kind == CardKind::Other) return out;
    out[linkColumnOf(kind)] = id;
    if (kind == CardKind::Functie) {
        if (auto f = readRecord(database, "Functie", id)) {
            for (const char* column : {"id_persoon", "id_instantie"})
                if (auto linked = idOf(*f, column)) out[column] = *linked;
        }
    }
    return out;
}

ValuesMap letterFields(Database& database, CardKind kind, std::int64_t id, const LetterOptions& options) {
    switch (kind) {
        case CardKind::Persoon: return persoonFields(database, id, options);
        case CardKind::Instantie: return instantieFields(database, id, options);
        case CardKind::Functie: return functieFields(database, id, options);
        case CardKind::Other: break;
    }
    return {};
}

std::int64_t documentUsers(Database& database, std::int64_t documentId) {
    return static_cast<std::int64_t>(database.getTableByName("Correspondentie")
                                         .getIdList({Condition::equals("Correspondentie", "id_document", documentId)})
                                         .size());
}

DocumentRemoval removeDocument(Database& database, std::int64_t documentId, const fs::path& directory,
                               const std::function<bool()>& ask) {
    // The limit is one and not zero because the correspondence record being deleted may still
    // refer to the document itself. This test comes before the question, so nobody is asked about
    // a document that has to stay.
    if (documentUsers(database, documentId) > 1) return DocumentRemoval::Shared;
    // Without a function in `ask` the removal goes ahead unasked.
    if (ask && !ask()) return DocumentRemoval::Declined;
    Table& documents = database.getTableByName("Document");
    fs::path file;
    try {
        // The path has to be taken before the record is removed, since subdir and filename go with
        // it. If the record cannot be read, `file` stays empty and the disk is left alone.
        file = documentFile(directory, documents.getObjectById(documentId)->getValues());
        documents.removeObjectById(documentId);
    } catch (const std::exception& e) {
        vexa::debug("CORRESPONDENCE: document record not removed:", documentId, e.what());
    }
    std::error_code error;
    // The test for a regular file keeps a directory or a file that is already gone out of the
    // removal. Both calls report through the error code instead of throwing.
    if (!file.empty() && fs::is_regular_file(file, error)) {
        fs::remove(file, error);
        if (error) vexa::debug("CORRESPONDENCE: document file not removed:", file.string(), error.message());
    }
    // Also the answer when a step above failed and was logged, so it tells that removal was
    // attempted, not that the file is gone.
    return DocumentRemoval::Removed;
}

const std::vector<std::pair<DocumentFilter, const char*>>& documentFilterMenu() {
    // Built once and shared by all callers. The texts stay English here; documentFilterLabel
    // translates the chosen one when it is shown.
    static const std::vector<std::pair<DocumentFilter, const char*>> menu = {
        {DocumentFilter::All, _N("All")},           {DocumentFilter::Incoming, _N("Incoming")},
        {DocumentFilter::Outgoing, _N("Outgoing")}, {DocumentFilter::Document, _N("Document")},
        {DocumentFilter::Picture, _N("Picture")},   {DocumentFilter::Other, _N("Other")},
        {DocumentFilter::Input, _N("Input...")}};
    return menu;
}

// A null pointer means no restriction. `typed` matters for Input alone and is passed on as it
// stands, without added quotes.
vexa::persistence::ConditionPtr documentFilterCondition(DocumentFilter filter, const std::string& typed) {
    switch (filter) {
        case DocumentFilter::All: return nullptr;
        // The stored kinds are the shipped catalogue's words.
        case DocumentFilter::Incoming: return Condition::equals("Correspondentie", "soort", "Ingaand");
        case DocumentFilter::Outgoing: return Condition::equals("Correspondentie", "soort", "Uitgaand");
        case DocumentFilter::Document: return Condition::like("Correspondentie", "tag", "'document'");
        case DocumentFilter::Picture: return Condition::like("Correspondentie", "tag", "'afbeelding'");
        case DocumentFilter::Other: return Condition::like("Correspondentie", "tag", "'overig'");
        case DocumentFilter::Input:
            if (typed.empty()) return nullptr;
            return Condition::like("Correspondentie", "tag", typed);
    }
    return nullptr;
}

std::string documentFilterLabel(DocumentFilter filter, const std::string& typed) {
    if (filter == DocumentFilter::Input) {
        std::string shown = typed;
        // Counts characters, not bytes, so an accented letter is not cut in half. A text of 10
        // characters is shown whole; "factuur2024" has 11 and becomes "factuur2...".
        if (vexa::utf8CharacterCount(typed) > 10) shown = vexa::cutUtf8(typed, 8) + "...";
        return vexa::format(_I("Filter: %s"), "'" + shown + "'");
    }
    // Takes the text from the menu itself, so the button and the menu entry read the same.
    for (const auto& [entry, text] : documentFilterMenu())
        if (entry == filter) return vexa::format(_I("Filter: %s"), _I(text));
    return {};
}

// Each part is filled in when its record can be read. Both letter names are set together or not at
// all, and toggleFormalInformal relies on that.
FormalInformal formalInformalOf(Database& database, const ValuesMap& correspondence) {
    FormalInformal out;
    if (auto author = readRecord(database, "Medewerker", idOf(correspondence, "id_medewerker"))) {
        out.briefnaam = textOf(*author, "briefnaam");
        out.briefnaamInformeel = textOf(*author, "briefnaam_informeel");
    }
    if (auto persoon = readRecord(database, "Persoon", idOf(correspondence, "id_persoon"))) {
        out.hasPerson = true;
        out.aanhefFormeel = textOf(*persoon, "brief_aanhef");
        out.aanhefInformeel = textOf(*persoon, "brief_aanhef_inf");
        if (auto land = readRecord(database, "Land", idOf(*persoon, "id_land"))) {
            out.afsluitingFormeel = textOf(*land, "afsluiting");
            out.afsluitingInformeel = textOf(*land, "afsluiting_informeel");
        }
    }
    return out;
}

// The result holds just the columns to be set, so a column that is missing from it keeps its
// present value.
ValuesMap toggleFormalInformal(const ValuesMap& correspondence, const FormalInformal& texts) {
    ValuesMap out;
    // Testing one name is enough before both are dereferenced, because formalInformalOf sets them
    // as a pair.
    if (texts.briefnaam) {
        const std::string current = textOf(correspondence, "briefnaam");
        // Empty or informal becomes formal, and formal becomes informal. A name that equals
        // neither was entered by hand and stays.
        if (current.empty() || current == *texts.briefnaamInformeel) out["briefnaam"] = *texts.briefnaam;
        else if (current == *texts.briefnaam) out["briefnaam"] = *texts.briefnaamInformeel;
    }
    if (!texts.hasPerson) return out;
    const std::string aanhef = vexa::trim(textOf(correspondence, "aanhef"));
    const std::string afsluiting = textOf(correspondence, "afsluiting");
    // The salutation decides the direction for the closing as well. An empty one counts as
    // informal, so the first swap of a blank letter fills in the formal texts.
    if (aanhef.empty() || aanhef == texts.aanhefInformeel) {
        out["aanhef"] = texts.aanhefFormeel;
        // The closing follows when it is empty or still the standard text of the side being left;
        // a closing typed by hand stays while the salutation changes.
        if (afsluiting.empty() || afsluiting == texts.afsluitingInformeel) out["afsluiting"] = texts.afsluitingFormeel;
    } else if (aanhef == texts.aanhefFormeel) {
        out["aanhef"] = texts.aanhefInformeel;
        if (afsluiting.empty() || afsluiting == texts.afsluitingFormeel) out["afsluiting"] = texts.afsluitingInformeel;
    }
    return out;
}

// The document id in front keeps apart mailings with the same date and subject. Document 12 of 5
// March 2024 about "Re: offer" with ".odt" gives "12_05-03-2024_Re  offer.odt", with two spaces
// because the colon becomes one too.
std::string mailingFileName(std::int64_t documentId, const std::tm& date, const std::string& betreft,
                            const std::string& extension) {
    std::string subject = betreft;
    for (char& c : subject)
        if (std::string_view("?\\/:<>\"*|").find(c) != std::string_view::npos) c = ' ';
    char day[16];
    // std::tm counts months from 0 and years from 1900, hence the additions. A date with a
    // four-digit year takes 10 characters and the terminator, which fits the buffer.
    std::snprintf(day, sizeof day, "%02d-%02d-%04d", date.tm_mday, date.tm_mon + 1, date.tm_year + 1900);
    return std::to_string(documentId) + "_" + day + "_" + subject + extension;
}

}  // namespace stdapp::correspondentie
