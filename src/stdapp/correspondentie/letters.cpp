/*
 * Turns correspondence records into documents by way of the word processor. Letter and mailing
 * share one path: writeMergeData exports the records to a temporary RTF file, mergeInto merges a
 * private copy of the template with it and places the result, and the Document record gets the
 * name the file really received. They differ in when that record is made: fileLetter adds it after
 * the file exists, makeMailing before, because its correspondence records and its file name carry
 * the document's id. The two mail functions merge to e-mail instead and store no document.
 */
#include "stdapp/correspondentie/letters.h"

#include "stdapp/documentname.h"
#include "vexa/core/errors.h"
#include "vexa/core/stagedfile.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/desktopopen.h"
#include "vexa/exchange/documentmerge.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::correspondentie {

namespace fs = std::filesystem;
namespace exchange = vexa::exchange;
using vexa::persistence::Table;

namespace {

// Uses localtime_r, which fills the caller's own struct, so the result does not depend on the
// static buffer that localtime shares.
std::tm today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Reads a null or non-text column as "", so callers need no type check before using the value as
// text.
std::string textOf(const vexa::persistence::DBObject& record, const std::string& column) {
    const vexa::Value& v = record.get(column);
    return v.isText() ? v.asText() : std::string();
}

// A copy of the template under a temporary name, so that the word
// processor never works on the shared template itself.
fs::path temporaryTemplateCopy(const fs::path& templateFile) {
    // The copy keeps the template's extension, so it still looks like a document of the same
    // format.
    const fs::path copy = exchange::uniqueTemporaryFile("sjabloon", templateFile.extension().string());
    std::error_code error;
    fs::copy_file(templateFile, copy, fs::copy_options::overwrite_existing, error);
    if (error) throw exchange::WordError(_I("Error copying template") + ": " + templateFile.string());
    return copy;
}

// Never throws on a failed removal, which lets it run inside catch blocks without replacing the
// error being passed on. An empty path is skipped, and a file that is already gone counts as no
// error.
void removeQuietly(const fs::path& file) {
    std::error_code error;
    if (!file.empty()) fs::remove(file, error);
    if (error) vexa::debug("CORRESPONDENCE: temporary file not removed:", file.string(), error.message());
}

// Merges `templateFile` with `dataFile` into a new file in `directory`
// called `name`, or a free variant of it when that name is taken: the
// result is written completely beside its place first and never replaces a
// file. Answers the placed file, which the caller removes again (discard)
// when it cannot record it.
vexa::StagedFile mergeInto(exchange::WordApplication& word, const fs::path& templateFile, const fs::path& dataFile,
                           const fs::path& directory, const std::string& name) {
    const fs::path copy = temporaryTemplateCopy(templateFile);
    // The merge is first saved under a temporary name with the extension of `name`; the document
    // directory is not touched until the word processor has finished with the file.
    const fs::path out = exchange::uniqueTemporaryFile("brief", fs::path(name).extension().string());
    try {
        word.setVisible(false);
        exchange::WordDocument& source = word.open(copy);
        source.openDataSource(dataFile);
        source.setDestination(exchange::kMergeToNewDocument);
        source.execute();
        exchange::WordDocument* merged = word.activeDocument();
        // If the merge opened no new document, the active one may still be the template copy.
        // Without this test that unmerged copy would be saved as the letter.
        if (!merged || merged == &source) throw exchange::WordError("the merge made no document");
        merged->saveAs(out);
        // The result is already saved here, so a failure to close is only logged. Each document
        // has its own try, so trouble with the first does not leave the second open.
        for (exchange::WordDocument* done : {&source, merged}) {
            try {
                done->close(false);
            } catch (const std::exception& e) {
                vexa::debug("CORRESPONDENCE: merge document not closed:", e.what());
            }
        }
    } catch (...) {
        removeQuietly(copy);
        removeQuietly(out);
        throw;
    }
    removeQuietly(copy);
    std::string error;
    // Staging brings the finished file into the target directory first; place() then gives it its
    // final name. The temporary file can go right after staging, whether or not that succeeded.
    std::optional<vexa::StagedFile> staged = vexa::StagedFile::stage(out, directory, error);
    removeQuietly(out);
    if (!staged || !staged->place(name, error)) throw vexa::IOError(_I("Error while copying file") + ": " + error);
    // The explicit move is needed because `*staged` is the content of an optional, not a local
    // variable that a return would move by itself.
    return std::move(*staged);
}

// Shows the filed document `file` in the word processor.
void showDocument(exchange::WordApplication& word, const fs::path& file) {
    word.setVisible(true);
    word.open(file).activate();
}

// Derives the MIME type from the extension: ".odt" gives the OpenDocument type, everything else
// the Office Open XML one. The name and sub-directory default to null, which makeMailing uses
// because its file does not exist yet when the record is added.
vexa::persistence::ValuesMap newDocumentValues(const std::string& extension, const std::string& filetype,
                                               const vexa::Value& filename = {}, const vexa::Value& subdir = {}) {
    const bool odf = extension == ".odt";
    return {{"mime_type", odf ? "application/vnd.oasis.opendocument.text"
                              : "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
            {"filename", filename},
            {"subdir", subdir},
            {"extension", extension},
            {"filetype", filetype}};
}

}  // namespace

// The Document record must come first, since the letter needs its id. If the link cannot be
// stored, the new record is taken out again so that no Document without a letter stays behind.
std::int64_t attachNewDocument(Database& database, vexa::persistence::DBObject& letter,
                               const vexa::persistence::ValuesMap& values) {
    Table& documents = database.getTableByName("Document");
    const std::int64_t id = documents.addObject(values)->getId();
    try {
        letter.set("id_document", id);
        database.getTableByName("Correspondentie").updateObject(letter);
    } catch (...) {
        // A failing removal is caught here, so that the `throw` below still passes on the first
        // error, the one that explains why the letter was not linked.
        try {
            documents.removeObjectById(id);
        } catch (const std::exception& e) {
            vexa::debug("CORRESPONDENCE: document record not removed:", id, e.what());
        }
        throw;
    }
    return id;
}

std::string letterExtension(const fs::path& templateFile) {
    return exchange::documentFormatOf(templateFile) == exchange::DocumentFormat::OfficeOpenXml ? ".docx" : ".odt";
}

// Refuses a doubtful path as a whole instead of repairing it. "brieven/klanten" is kept, while
// "brieven/../..", "/tmp" and "brieven/" (whose trailing slash yields an empty last part) all give
// "", and the letter then goes into the document directory itself.
std::string safeSubdirectory(const std::string& subdir) {
    const fs::path path(subdir);
    if (subdir.empty() || path.is_absolute() || path.has_root_name()) return {};
    for (const fs::path& part : path)
        if (part == "." || part == ".." || part.empty()) return {};
    return path.lexically_normal().string();
}

// tm_year counts from 1900 and tm_mon from 0, so 124, 2, 5 becomes "2024/03/05". The zero padding
// makes text order equal to date order.
std::string dateText(const std::tm& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

fs::path writeMergeData(Database& database, const std::vector<std::int64_t>& ids,
                        const exchange::ExtraData& company) {
    Table& table = database.getTableByName("Correspondentie");
    // The export works on a collection, and a collection needs the table's model; a table without
    // one is reported here instead of being dereferenced below.
    auto* model = dynamic_cast<vexa::model::Model*>(table.getModel());
    if (!model) throw vexa::ValueError(vexa::format(_I("table %s has no model"), "Correspondentie"));
    vexa::model::Collection records(*model);
    records.setSelection(ids);
    const fs::path file = exchange::uniqueTemporaryFile("brief", ".rtf");
    auto out = exchange::openExportFile(file);
    exchange::exportRtfSelection(*out, records, table.getDefaultExport(), company);
    // Closed before the path is handed out, because the word processor opens the file next and
    // must find it complete.
    out->close();
    return file;
}

// The order of the steps decides what an error leaves behind. Up to the merge there is no Document
// record; after the merge the file is discarded if the record cannot be added or linked.
void fileLetter(Database& database, const LetterJob& job, exchange::WordApplication& word, FiledLetter& filed) {
    Table& letters = database.getTableByName("Correspondentie");
    auto letter = letters.getObjectById(job.correspondenceId);

    // Stored in `filed` at once: when a later step throws, the caller still has the data file and
    // knows where it is.
    filed.dataFile = writeMergeData(database, {job.correspondenceId}, job.company);
    const std::string extension = letterExtension(job.templateFile);
    fs::path directory = documentDirectory(database, job.kind, letter->getValues(), job.settings);
    const std::string subdir = safeSubdirectory(job.templateSubdir);
    if (!subdir.empty()) directory /= subdir;

    // The letter is written completely before any record points to it.
    const std::string name = generateFileName(documentNameValues(*letter, today()), job.namePattern) + extension;
    vexa::StagedFile placed = mergeInto(word, job.templateFile, filed.dataFile, directory, name);
    const fs::path file = placed.placed();
    try {
        // The record takes the name from the placed path, not from `name`, because a free variant
        // may have been chosen. An empty sub-directory is stored as null.
        filed.documentId = attachNewDocument(database, *letter,
                                             newDocumentValues(extension, _I("Word document"), file.filename().string(),
                                                               subdir.empty() ? vexa::Value() : vexa::Value(subdir)));
    } catch (...) {
        placed.discard();
        throw;
    }
    // Set only once the record is linked, so an empty `file` tells the caller that the letter was
    // not filed. Showing it comes last: if that fails, the letter is already complete and `filed`
    // says so.
    filed.file = file;
    removeQuietly(filed.dataFile);
    showDocument(word, filed.file);
}

// Adds the records first and merges them afterwards in one go. An error during the merge leaves
// the Document record and the correspondence records in place; only the temporary data and an
// unrecorded file are removed.
Mailing makeMailing(Database& database, const MailingJob& job, exchange::WordApplication& word) {
    Table& letters = database.getTableByName("Correspondentie");
    Table& documents = database.getTableByName("Document");
    auto sjabloon = database.getTableByName("Sjabloon").getObjectById(job.sjabloonId);
    const std::string templateSubject = textOf(*sjabloon, "betreft");
    const std::tm day = today();

    Mailing made;
    const std::string extension = letterExtension(job.templateFile);
    // Added without a file name, since the letters need the document's id now and the name is
    // built from that id later. The name is filled in after the merge.
    auto document = documents.addObject(newDocumentValues(extension, _I("Word mailing")));
    made.documentId = document->getId();

    // Both are taken once, before the loop, so that the whole mailing shares one number and one
    // reference. Taking them inside the loop would give each letter its own.
    const std::string number = takeTemplateNumber(database, job.sjabloonId);
    const std::string kenmerk = takeKenmerk(database, job.authorId);
    std::string briefnaam;
    if (job.authorId) {
        // An author who cannot be read does not stop the mailing; the letters then carry an empty
        // `briefnaam` but keep the author's id.
        try {
            briefnaam = textOf(*database.getTableByName("Medewerker").getObjectById(*job.authorId), "briefnaam");
        } catch (const std::exception& e) {
            vexa::debug("CORRESPONDENCE: author not read:", *job.authorId, e.what());
        }
    }

    LetterOptions options;
    options.companyCountry = job.companyCountry;
    options.mailing = true;
    for (std::size_t i = 0; i < job.ids.size(); ++i) {
        // Values are laid over each other, later ones winning: column defaults, then the links to
        // the addressed record, then its letter fields, then what the mailing itself fixes. Moving
        // a step changes which value survives.
        vexa::persistence::ValuesMap values;
        for (std::size_t c = 0; c < letters.getColumnNames().size(); ++c)
            values[letters.getColumnNames()[c]] = letters.getColumnTypes()[c]->defaultValue();
        for (auto& [column, value] : linkValues(database, job.kind, job.ids[i])) values[column] = value;
        for (auto& [column, value] : letterFields(database, job.kind, job.ids[i], options)) values[column] = value;
        values["id_document"] = made.documentId;
        values["id_sjabloon"] = job.sjabloonId;
        values["id_medewerker"] = job.authorId ? vexa::Value(*job.authorId) : vexa::Value();
        values["volgnummer"] = number;
        values["kenmerk"] = kenmerk;
        values["betreft"] = job.subject;
        // A subject in the template goes before the one given for the job, except for Instantie,
        // where the job's subject stays. The memo shows the job's subject in both cases.
        if (job.kind != CardKind::Instantie && !templateSubject.empty()) values["betreft"] = templateSubject;
        values["soort"] = kindMailing();
        values["memo"] = vexa::format(_I("Deze kaart is bestemd voor mailing \n%s"), job.subject);
        values["datum"] = dateText(day);
        values["briefnaam"] = briefnaam;
        made.correspondence.push_back(letters.addObject(values)->getId());
        // Asked after the record is added, so stopping is not undoing: a false at the third of ten
        // records leaves three, and the mailing goes on with those three.
        if (job.progress && !job.progress(i + 1)) break;
    }

    const std::string name = mailingFileName(made.documentId, day, templateSubject, extension);
    const fs::path data = writeMergeData(database, made.correspondence, job.company);
    std::optional<vexa::StagedFile> placed;
    try {
        placed.emplace(mergeInto(word, job.templateFile, data, job.directory, name));
    } catch (...) {
        removeQuietly(data);
        throw;
    }
    removeQuietly(data);
    // The document record names the file only once it is completely there.
    const fs::path file = placed->placed();
    // If the name cannot be stored, the file is discarded, since no record would lead to it. The
    // Document record itself remains, still without a name.
    try {
        document->set("filename", file.filename().string());
        documents.updateObject(*document);
    } catch (...) {
        placed->discard();
        throw;
    }
    made.file = file;
    showDocument(word, made.file);
    return made;
}

// Works on a copy of the template and removes both temporary files whether the merge succeeds or
// throws. It takes a DocumentWordProcessor because the outcome is read from lastMailMerge after
// the merge has run.
exchange::MailMergeResult sendMailingAsMail(Database& database, exchange::DocumentWordProcessor& word,
                                            const fs::path& templateFile, const std::vector<std::int64_t>& correspondence,
                                            const exchange::ExtraData& company, const std::string& subject) {
    const fs::path data = writeMergeData(database, correspondence, company);
    const fs::path copy = temporaryTemplateCopy(templateFile);
    try {
        word.setVisible(false);
        exchange::WordDocument& doc = word.open(copy);
        doc.openDataSource(data);
        doc.setDestination(exchange::kMergeToEmail);
        doc.setMailSubject(subject);
        doc.setMailAddressFieldName("email");
        doc.execute();
        doc.close(false);
    } catch (...) {
        removeQuietly(data);
        removeQuietly(copy);
        throw;
    }
    removeQuietly(data);
    removeQuietly(copy);
    return word.lastMailMerge();
}

// Opens the letter itself, not a copy, and leaves `dataFile` alone: the caller owns that file and
// removes it.
void sendLetterAsMail(exchange::WordApplication& word, const fs::path& letter, const fs::path& dataFile,
                      const std::string& subject) {
    exchange::WordDocument& doc = word.open(letter);
    doc.openDataSource(dataFile);
    doc.setDestination(exchange::kMergeToEmail);
    doc.setMailSubject(subject);
    doc.setMailAddressFieldName("email");
    doc.execute();
    doc.close(false);
}

}  // namespace stdapp::correspondentie
