/*
 * Edits and merges documents as files on disk. The application owns a list of documents and points
 * at the active one; a document holds its file path and, once a data source is read, the records.
 * Opening, adding or merging to a new document ends in keep, which makes the result active, while
 * closing goes through forget, which destroys the document. A merge needs openDataSource before
 * execute. A merge to e-mail leaves its counts and errors in the application, where lastMailMerge
 * reads them.
 */
#include "vexa/exchange/wordprocessor.h"

#include <algorithm>

#include "vexa/core/logger.h"
#include "vexa/exchange/documentmerge.h"
#include "vexa/languages/languages.h"

namespace vexa::exchange {

// One document: a file on disk (a temporary one for a new document) with
// the merge settings given to it.
class DocumentWordProcessor::Document : public WordDocument {
public:
    // app_ is a plain reference, so the application must outlive its documents. With `temporary`
    // set the document owns its file and deletes it when destroyed, unless saveAs has moved it to
    // another.
    Document(DocumentWordProcessor& app, std::filesystem::path file, bool temporary)
        : app_(app), file_(std::move(file)), temporary_(temporary) {}
    ~Document() override {
        std::error_code ec;
        if (temporary_) std::filesystem::remove(file_, ec);
    }

    void saveAs(const std::filesystem::path& path) override {
        try {
            saveDocumentAs(file_, path);
        } catch (const VexaError& e) {
            throw WordError(e.what());
        }
        // The old file goes only after the save has succeeded; when saving fails the document
        // still stands on it.
        if (temporary_) {
            std::error_code ec;
            std::filesystem::remove(file_, ec);
        }
        file_ = path;
        temporary_ = false;
        modified_ = false;
    }

    void openDataSource(const std::filesystem::path& dataFile) override {
        try {
            data_ = readRtfMergeData(dataFile);
            if (documentIsEmpty(file_)) {
                writeFieldList(file_, data_->headings);
                modified_ = true;
            }
        } catch (const VexaError& e) {
            // A failure in either step, reading the data or writing the field list, drops the
            // data, so a later execute throws instead of merging an earlier source.
            data_.reset();
            throw WordError(e.what());
        }
    }

    void setDestination(int destination) override {
        if (destination != kMergeToNewDocument && destination != kMergeToEmail)
            throw WordError("unknown merge destination " + std::to_string(destination));
        destination_ = destination;
    }
    void setMailSubject(const std::string& subject) override { subject_ = subject; }
    void setMailAddressFieldName(const std::string& field) override { addressField_ = field; }

    void execute() override {
        if (!data_) throw WordError(_I("The document has no merge data source"));
        if (destination_ == kMergeToEmail) mergeToEmail();
        else mergeToDocument();
    }

    void activate() override {
        const DocumentOpener& open = app_.options_.open;
        if (!(open ? open(file_) : openWithDesktop(file_.string())))
            throw WordError(_I("The word processor could not be started"));
    }

    void close(bool save) override {
        // A document holds its changes in its file; an unsaved close of a
        // changed document is not undone (only the field list of an empty
        // new document is such a change).
        (void)save;
        // forget destroys this object: no member may be used after the call, and the caller's
        // reference is dead.
        app_.forget(this);
    }

    std::filesystem::path path() const override { return temporary_ ? std::filesystem::path() : file_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void mergeToDocument() {
        const auto format = documentFormatOf(file_);
        const std::string extension = format == DocumentFormat::OfficeOpenXml ? ".docx" : ".odt";
        const std::filesystem::path out = uniqueTemporaryFile(file_.stem().string(), extension);
        try {
            mergeDocument(file_, out, data_->records);
        } catch (const VexaError& e) {
            throw WordError(e.what());
        }
        // The merged document is kept for the user: it is not temporary.
        app_.keep(std::make_unique<Document>(app_, out, false));
    }

    void mergeToEmail() {
        MailMergeResult& result = app_.mailResult_;
        // Cleared before the mailer check, so a refused merge does not show the counts of the
        // previous one.
        result = {};
        if (!app_.options_.mailer) throw WordError(_I("No mail server is set"));
        std::unique_ptr<RecordRenderer> renderer;
        try {
            // One renderer serves all records, and a document it cannot load fails here, before a
            // message goes out.
            renderer = std::make_unique<RecordRenderer>(file_);
        } catch (const VexaError& e) {
            throw WordError(e.what());
        }
        const auto& records = data_->records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Asked before each record with the number already handled: for 3 records (0, 3), (1,
            // 3), (2, 3), then (3, 3) after the loop unless stopped. Messages sent before a stop
            // stay counted in the result.
            if (app_.options_.progress && !app_.options_.progress(i, records.size())) {
                result.aborted = true;
                break;
            }
            std::string address;
            for (const auto& [heading, value] : records[i]) {
                if (heading == addressField_) address = value;
            }
            // For an all-blank value the first erase gets npos and empties the string; the second
            // search then answers npos, and npos + 1 wraps to 0, a valid position in an empty
            // string.
            address.erase(0, address.find_first_not_of(" \t\r\n"));
            address.erase(address.find_last_not_of(" \t\r\n") + 1);
            if (address.empty()) {
                ++result.skipped;
                continue;
            }
            const MergedText merged = renderer->render(records[i]);
            std::string error;
            if (app_.options_.mailer->send({address, subject_, merged.text, merged.html}, error)) {
                ++result.sent;
            } else {
                // A failed message is recorded and the merge goes on with the next record.
                ++result.failed;
                result.errors.push_back(address + ": " + error);
                debug("MAILMERGE: message not sent", address, error);
            }
        }
        if (app_.options_.progress && !result.aborted) app_.options_.progress(records.size(), records.size());
    }

    DocumentWordProcessor& app_;
    std::filesystem::path file_;
    bool temporary_;
    bool modified_ = false;
    std::optional<MergeData> data_;
    int destination_ = kMergeToNewDocument;
    std::string subject_;
    std::string addressField_;
};

DocumentWordProcessor::DocumentWordProcessor(Options options) : options_(std::move(options)) {}

// Defined here because destroying the list needs the complete Document type, which the header only
// declares.
DocumentWordProcessor::~DocumentWordProcessor() = default;

DocumentWordProcessor::Document& DocumentWordProcessor::keep(std::unique_ptr<Document> doc) {
    documents_.push_back(std::move(doc));
    active_ = documents_.back().get();
    return *documents_.back();
}

void DocumentWordProcessor::forget(Document* doc) {
    // Closing the active document makes the newest remaining one active: with A, B and C open,
    // closing C activates B. Closing another leaves the active one alone.
    if (active_ == doc) active_ = nullptr;
    std::erase_if(documents_, [&](const auto& d) { return d.get() == doc; });
    if (!active_ && !documents_.empty()) active_ = documents_.back().get();
}

WordDocument& DocumentWordProcessor::open(const std::filesystem::path& path) {
    if (!documentFormatOf(path)) throw WordError(_I("This is no document that can be merged") + ": " + path.string());
    if (!std::filesystem::is_regular_file(path)) throw WordError(_I("Cannot find the file") + ": " + path.string());
    try {
        RecordRenderer check(path);  // a document of its format, readable
    } catch (const VexaError& e) {
        throw WordError(e.what());
    }
    return keep(std::make_unique<Document>(*this, path, false));
}

WordDocument& DocumentWordProcessor::add() {
    const std::filesystem::path file = uniqueTemporaryFile("document", ".odt");
    try {
        writeEmptyDocument(file);
    } catch (const VexaError& e) {
        throw WordError(e.what());
    }
    return keep(std::make_unique<Document>(*this, file, true));
}

void DocumentWordProcessor::quit(bool save) {
    // Destroying the documents deletes the files of new ones never saved; opened files and merge
    // results stay on disk.
    documents_.clear();
    active_ = nullptr;
}

}  // namespace vexa::exchange
