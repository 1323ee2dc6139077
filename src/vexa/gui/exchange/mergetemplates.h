// What the merge and e-mail dialogs do, without their windows: the
// template folder of a table, the merge data file, and the commands Merge,
// E-mail, Edit, New and Delete with every question and message (through the
// dialog seam, so tests answer them).
//
// Templates are the word processor's documents and templates (.ott, .odt,
// .dotx, .docx) in the table's subfolder of the template folder; the data
// file "export.rtf" in that subfolder holds the chosen records in the Rich
// Text data format with the company data as extra fields. The word
// processor is reached through the calls of wordprocessor.h.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vexa/exchange/textexport.h"
#include "vexa/exchange/wordprocessor.h"

class wxWindow;

namespace vexa::model {
class Collection;
}

namespace vexa::gui {

enum class MergeKind { Letters, Email };

// What a merge needs from its caller.
struct MergeSetup {
    wxWindow* parent = nullptr;
    model::Collection* collection = nullptr;
    std::string tableName;
    // The table's default export (field paths).
    std::vector<std::string> exportPaths;
    // The company data, "<title of the company data dialog>_<field>" -> value.
    exchange::ExtraData companyData;
    // The template folder setting (sjabloonpath or emailsjabloonpath).
    std::string templateFolder;
    // The heading of the data-file column holding the address (e-mail merge).
    std::string emailField;
    // Shows documents (the desktop's word processor when empty).
    exchange::DocumentOpener open;
    // Sends the e-mail merge's messages, and follows its progress.
    exchange::MergeMailer* mailer = nullptr;
    exchange::MergeProgress progress;
};

class MergeTemplates {
public:
    // The template folder: when the setting names no existing folder,
    // shows "Can't find template path %s. ..." and answers nullptr; else
    // the table's subfolder is created when missing.
    static std::unique_ptr<MergeTemplates> open(MergeKind kind, MergeSetup setup);

    MergeKind kind() const { return kind_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path dataFile() const { return folder_ / "export.rtf"; }
    // The names of the templates in the folder, sorted.
    std::vector<std::string> templates() const;
    // The kind preselected in the dialog: the selection when there is one,
    // else the current record.
    static exchange::ExportKind preselectedKind(const model::Collection& collection);

    // Writes the data file for the records of `kind`; answers false after
    // "Unable to write to datasource file" or "Word is unable to merge with 0 cards".
    bool writeDataFile(exchange::ExportKind kind);

    // OK (or a double click): merge the chosen template (a path; empty when
    // none is chosen) into a new document shown to the user, or send it as
    // e-mail. Answers true when the dialog may close.
    bool run(const std::filesystem::path& chosen, exchange::ExportKind kind);
    // Edit: the template with the data attached, shown to the user.
    bool edit(const std::filesystem::path& chosen, exchange::ExportKind kind);
    // New: asks a name, optionally copies an existing template, shows the new
    // template. Answers its file name, or nothing when stopped.
    std::optional<std::string> newTemplate(exchange::ExportKind kind);
    // Delete, after the question; answers whether the file was deleted.
    bool remove(const std::filesystem::path& chosen);

    // The outcome of the last e-mail merge.
    const exchange::MailMergeResult& lastMailMerge() const { return mailResult_; }

private:
    MergeTemplates(MergeKind kind, MergeSetup setup, std::filesystem::path folder);
    bool checkChosen(const std::filesystem::path& chosen, const std::string& title);
    std::unique_ptr<exchange::DocumentWordProcessor> startWordProcessor(bool visible);
    // Runs `call`; a word-processor error is logged and shown as `message`
    // (title "Word Error") and answers false.
    bool attempt(const std::string& message, const std::function<void()>& call);
    // Opens `chosen` in `app` with the data file attached; nullptr after
    // "Error while opening file: %s" or "Error while opening datasource".
    exchange::WordDocument* openWithData(exchange::WordApplication& app, const std::filesystem::path& chosen);
    bool mergeLetters(const std::filesystem::path& chosen, exchange::ExportKind kind);
    bool mergeEmail(const std::filesystem::path& chosen, exchange::ExportKind kind);

    MergeKind kind_;
    MergeSetup setup_;
    std::filesystem::path folder_;
    exchange::MailMergeResult mailResult_;
};

}  // namespace vexa::gui
