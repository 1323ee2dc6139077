// The word processor as the merge, import and letter commands use it: an
// application with documents, each of which can be saved, given a merge data
// source and merged. The calls are exactly those the callers rely on; every
// call may throw WordError, which the caller reports with its own message.
//
// DocumentWordProcessor is the implementation: it works in-process on
// OpenDocument text and Office Open XML documents (documentmerge.h) and
// shows a document to the user by handing its file to the desktop's word
// processor. A merge to e-mail sends one message per record through a
// MergeMailer.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vexa/core/errors.h"
#include "vexa/exchange/desktopopen.h"
#include "vexa/exchange/textexport.h"

namespace vexa::exchange {

// A failed word-processor call; the message says what went wrong.
class WordError : public VexaError {
public:
    explicit WordError(const std::string& message) : VexaError(message) {}
};

// Merge destinations.
inline constexpr int kMergeToNewDocument = 0;
inline constexpr int kMergeToEmail = 2;

class WordDocument {
public:
    virtual ~WordDocument() = default;
    // SaveAs: writes the document at `path` in the format its extension
    // names (.odt/.ott or .docx/.dotx, the document's own family); the
    // document is from then on that file.
    virtual void saveAs(const std::filesystem::path& path) = 0;
    // MailMerge.OpenDataSource: the fields of the Rich Text data file become
    // the document's merge fields. An empty document gets a list of them,
    // one placeholder a line, to start from.
    virtual void openDataSource(const std::filesystem::path& dataFile) = 0;
    // MailMerge.Destination: kMergeToNewDocument or kMergeToEmail.
    virtual void setDestination(int destination) = 0;
    // MailMerge.MailSubject and MailMerge.MailAddressFieldName.
    virtual void setMailSubject(const std::string& subject) = 0;
    virtual void setMailAddressFieldName(const std::string& field) = 0;
    // MailMerge.Execute: to a new document, which becomes the application's
    // active document (saved under a temporary name); or one message per
    // record of the data source.
    virtual void execute() = 0;
    // Activate: the document comes to the front in the desktop's word processor.
    virtual void activate() = 0;
    // Close, saving changes first when `save`.
    virtual void close(bool save) = 0;
    // The file the document is, or empty for a new unsaved one.
    virtual std::filesystem::path path() const = 0;
};

class WordApplication {
public:
    virtual ~WordApplication() = default;
    // Visible: whether documents are shown when activated.
    virtual void setVisible(bool visible) = 0;
    // Documents.Open and Documents.Add.
    virtual WordDocument& open(const std::filesystem::path& path) = 0;
    virtual WordDocument& add() = 0;
    // ActiveDocument: the last document opened, added or merged; nullptr when none.
    virtual WordDocument* activeDocument() = 0;
    // Quit: closes every document (saving when `save`).
    virtual void quit(bool save) = 0;
};

// One message of an e-mail merge.
struct MergeMessage {
    std::string to;
    std::string subject;
    std::string text;
    std::string html;
};

// Sends the messages of an e-mail merge.
class MergeMailer {
public:
    virtual ~MergeMailer() = default;
    // Answers false, with the reason in `error`, when the message was not sent.
    virtual bool send(const MergeMessage& message, std::string& error) = 0;
};

// Told about the progress of an e-mail merge; answers false to stop it.
using MergeProgress = std::function<bool(std::size_t done, std::size_t total)>;

// What an e-mail merge did.
struct MailMergeResult {
    std::size_t sent = 0;
    std::size_t skipped = 0;  // records without an address
    std::size_t failed = 0;
    bool aborted = false;
    std::vector<std::string> errors;  // "address: reason", one per failure
};

class DocumentWordProcessor : public WordApplication {
public:
    struct Options {
        DocumentOpener open;                 // shows a document; desktopOpener() when empty
        MergeMailer* mailer = nullptr;       // needed for merges to e-mail
        MergeProgress progress;              // may be empty
    };
    explicit DocumentWordProcessor(Options options);
    ~DocumentWordProcessor() override;

    void setVisible(bool visible) override { visible_ = visible; }
    WordDocument& open(const std::filesystem::path& path) override;
    WordDocument& add() override;
    WordDocument* activeDocument() override { return active_; }
    void quit(bool save) override;

    // The outcome of the last merge to e-mail.
    const MailMergeResult& lastMailMerge() const { return mailResult_; }

private:
    class Document;
    friend class Document;
    Document& keep(std::unique_ptr<Document> doc);
    void forget(Document* doc);

    Options options_;
    bool visible_ = false;
    std::vector<std::unique_ptr<Document>> documents_;
    WordDocument* active_ = nullptr;
    MailMergeResult mailResult_;
};

}  // namespace vexa::exchange
