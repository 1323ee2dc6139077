#include "vexa/gui/exchange/mergetemplates.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/documentmerge.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"

namespace vexa::gui {

using exchange::ExportKind;
using exchange::WordError;
namespace fs = std::filesystem;

namespace {

bool isTemplateName(const fs::path& p) { return exchange::documentFormatOf(p).has_value(); }

// A name the user typed for a new template: one plain file name.
bool isPlainFileName(const std::string& name) {
    if (name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string::npos &&
           std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void wordError(wxWindow* parent, const std::string& message, const WordError& e) {
    debug("MERGE: word processor error", message, e.what());
    errormessage(parent, message, _I("Word Error"));
}

}  // namespace

MergeTemplates::MergeTemplates(MergeKind kind, MergeSetup setup, fs::path folder)
    : kind_(kind), setup_(std::move(setup)), folder_(std::move(folder)) {}

std::unique_ptr<MergeTemplates> MergeTemplates::open(MergeKind kind, MergeSetup setup) {
    std::error_code ec;
    if (setup.templateFolder.empty() || !fs::is_directory(setup.templateFolder, ec)) {
        errormessage(setup.parent,
                     formatTexts(_I("Can't find template path %s. Please set the correct template path in the settings "
                                    "dialog."),
                                 {setup.templateFolder}),
                     _I("Error finding template"));
        return nullptr;
    }
    const fs::path folder = fs::path(setup.templateFolder) / setup.tableName;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        errormessage(setup.parent,
                     formatTexts(_I("Can't find template path %s. Please set the correct template path in the settings "
                                    "dialog."),
                                 {folder.string()}),
                     _I("Error finding template"));
        return nullptr;
    }
    return std::unique_ptr<MergeTemplates>(new MergeTemplates(kind, std::move(setup), folder));
}

std::vector<std::string> MergeTemplates::templates() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
        if (e.is_regular_file() && isTemplateName(e.path())) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ExportKind MergeTemplates::preselectedKind(const model::Collection& collection) {
    return collection.getSelection().empty() ? ExportKind::Current : ExportKind::Selection;
}

bool MergeTemplates::writeDataFile(ExportKind kind) {
    std::int64_t count = 0;
    try {
        auto file = exchange::openExportFile(dataFile());
        count = exchange::exportRecords(*file, *setup_.collection, setup_.exportPaths, kind, true, setup_.companyData);
        file->close();
    } catch (const VexaError& e) {
        debug("MERGE: data file not written", e.what());
        errormessage(setup_.parent, _I("Unable to write to datasource file"), _I("Export error"));
        return false;
    }
    if (count == 0) {
        errormessage(setup_.parent, _I("Word is unable to merge with 0 cards"), _I("Exported 0 cards"));
        return false;
    }
    return true;
}

bool MergeTemplates::checkChosen(const fs::path& chosen, const std::string& title) {
    if (chosen.empty()) {
        errormessage(setup_.parent, _I("No file selected"), title);
        return false;
    }
    if (!fs::is_regular_file(chosen)) {
        errormessage(setup_.parent, _I("Cannot find the template file"), _I("File not found"));
        return false;
    }
    return true;
}

std::unique_ptr<exchange::DocumentWordProcessor> MergeTemplates::startWordProcessor(bool visible) {
    auto app = std::make_unique<exchange::DocumentWordProcessor>(
        exchange::DocumentWordProcessor::Options{setup_.open, setup_.mailer, setup_.progress});
    app->setVisible(visible);
    return app;
}

bool MergeTemplates::run(const fs::path& chosen, ExportKind kind) {
    if (!checkChosen(chosen, _I("Merge error"))) return false;
    return kind_ == MergeKind::Email ? mergeEmail(chosen, kind) : mergeLetters(chosen, kind);
}

bool MergeTemplates::attempt(const std::string& message, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const WordError& e) {
        wordError(setup_.parent, message, e);
        return false;
    }
}

exchange::WordDocument* MergeTemplates::openWithData(exchange::WordApplication& app, const fs::path& chosen) {
    exchange::WordDocument* doc = nullptr;
    if (!attempt(formatTexts(_I("Error while opening file: %s"), {chosen.string()}), [&] { doc = &app.open(chosen); }))
        return nullptr;
    if (!attempt(_I("Error while opening datasource"), [&] { doc->openDataSource(dataFile()); })) return nullptr;
    return doc;
}

bool MergeTemplates::mergeLetters(const fs::path& chosen, ExportKind kind) {
    if (!writeDataFile(kind)) return false;
    auto app = startWordProcessor(true);
    exchange::WordDocument* doc = openWithData(*app, chosen);
    if (!doc) return false;
    if (!attempt(_I("Error while merging"), [&] {
            doc->setDestination(exchange::kMergeToNewDocument);
            doc->execute();
        }))
        return false;
    if (!attempt(_I("Error opening Word. Do you have Word installed?"), [&] {
            if (exchange::WordDocument* merged = app->activeDocument()) merged->activate();
        }))
        return false;
    doc->close(true);
    return true;
}

bool MergeTemplates::mergeEmail(const fs::path& chosen, ExportKind kind) {
    if (!writeDataFile(kind)) return false;
    const auto [button, subject] =
        askstring(setup_.parent, _I("Please state e-mail subject"), _I("E-mail subject"), _I("No subject"));
    if (!subject) {
        infomessage(setup_.parent, _I("This e-mailing is cancelled"), _I("User abort"));
        return false;
    }
    if (questionmessageExclamation(setup_.parent, _I("Are you sure you want to send these e-mails?"),
                                   _I("Sending e-mails"), false) != Button::Yes)
        return false;
    auto app = startWordProcessor(false);
    exchange::WordDocument* doc = openWithData(*app, chosen);
    if (!doc) return false;
    if (!attempt(_I("Error setting e-mail fields"), [&] {
            if (setup_.emailField.empty()) throw WordError("no e-mail field");
            doc->setDestination(exchange::kMergeToEmail);
            doc->setMailSubject(*subject);
            doc->setMailAddressFieldName(setup_.emailField);
        }))
        return false;
    if (!attempt(_I("Error while merging"), [&] { doc->execute(); })) return false;
    mailResult_ = app->lastMailMerge();
    doc->close(false);
    app->quit(false);

    std::string report;
    if (mailResult_.aborted) report = _I("The e-mailing was stopped.") + "\n";
    report += formatText(_I("%i e-mails sent, %i cards without an e-mail address skipped, %i failed."),
                         {static_cast<std::int64_t>(mailResult_.sent), static_cast<std::int64_t>(mailResult_.skipped),
                          static_cast<std::int64_t>(mailResult_.failed)});
    for (std::size_t i = 0; i < mailResult_.errors.size() && i < 10; ++i) report += "\n" + mailResult_.errors[i];
    if (mailResult_.failed) errormessage(setup_.parent, report, _I("E-mail finished"));
    else infomessage(setup_.parent, report, _I("E-mail finished"));
    return true;
}

bool MergeTemplates::edit(const fs::path& chosen, ExportKind kind) {
    if (!writeDataFile(kind)) return false;
    if (!checkChosen(chosen, _I("Edit error"))) return false;
    auto app = startWordProcessor(true);
    exchange::WordDocument* doc = openWithData(*app, chosen);
    if (!doc) return false;
    return attempt(_I("Error opening Word. Do you have Word installed?"), [&] { doc->activate(); });
}

std::optional<std::string> MergeTemplates::newTemplate(ExportKind kind) {
    if (!writeDataFile(kind)) return std::nullopt;
    std::string name;
    while (true) {
        const auto [button, answer] =
            askstring(setup_.parent, _I("Please state name for the template file"), _I("Template filename"));
        if (!answer) return std::nullopt;
        name = *answer;
        if (name.empty()) {
            errormessage(setup_.parent, _I("Please insert template name"), _I("No filename"));
            continue;
        }
        if (!isPlainFileName(name)) {
            errormessage(setup_.parent, _I("A template name cannot hold a folder"), _I("No filename"));
            continue;
        }
        if (fs::exists(folder_ / (name + ".odt")) || fs::exists(folder_ / (name + ".docx"))) {
            errormessage(setup_.parent, _I("This filename already exists"), _I("Duplicate filename"));
            continue;
        }
        break;
    }
    fs::path target = folder_ / (name + ".odt");
    bool copied = false;
    const std::vector<std::string> existing = templates();
    if (!existing.empty() && questionmessage(setup_.parent, _I("Do you want to base your template on an existing template?"),
                                             _I("New template")) == Button::Yes) {
        const ListAnswer pick =
            listmessage(setup_.parent, _I("Please select the template you want to use to create your new template"),
                        _I("Select template"), existing);
        if (!pick.text) return std::nullopt;
        const fs::path source = folder_ / *pick.text;
        if (!fs::is_regular_file(source)) {
            errormessage(setup_.parent, _I("Unable to find source file"), _I("Copy error"));
            return std::nullopt;
        }
        if (exchange::documentFormatOf(source) == exchange::DocumentFormat::OfficeOpenXml)
            target = folder_ / (name + ".docx");
        try {
            exchange::saveDocumentAs(source, target);
            copied = true;
        } catch (const VexaError& e) {
            debug("MERGE: template not copied", e.what());
            errormessage(setup_.parent, _I("Error while copying file"), _I("Copy error"));
            return std::nullopt;
        }
    }
    auto app = startWordProcessor(true);
    exchange::WordDocument* doc = nullptr;
    if (!attempt(_I("Error while saving file"), [&] {
            doc = copied ? &app->open(target) : &app->add();
            doc->openDataSource(dataFile());  // an empty document lists the fields
            if (!copied) doc->saveAs(target);
        }))
        return std::nullopt;
    attempt(_I("Error while merging. Did you close Word too fast?"), [&] { doc->activate(); });
    return target.filename().string();
}

bool MergeTemplates::remove(const fs::path& chosen) {
    if (chosen.empty()) {
        errormessage(setup_.parent, _I("No file selected"), _I("Delete error"));
        return false;
    }
    if (questionmessage(setup_.parent, formatTexts(_I("Are you sure you want to delete file?: %s"),
                                                   {chosen.filename().string()}),
                        _I("Delete template")) != Button::Yes)
        return false;
    std::error_code ec;
    if (!fs::remove(chosen, ec) || ec) {
        errormessage(setup_.parent, formatTexts(_I("Error while deleting file: %s"), {chosen.filename().string()}),
                     _I("Delete error"));
        return false;
    }
    return true;
}

}  // namespace vexa::gui
