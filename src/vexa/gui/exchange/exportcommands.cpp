/*
 * Runs an export and turns its result into one message for the user. Exceptions end here: they are
 * logged with their details and shown as a general text, so callers see just the return value.
 * Neither run function picks a file; the dialog does, starting from exportStartFolder().
 */
#include "vexa/gui/exchange/exportcommands.h"

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/xlsxexport.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace fs = std::filesystem;

std::int64_t runTextExport(wxWindow* parent, const model::Collection& collection,
                           const std::vector<std::string>& paths, const fs::path& file, bool rtf,
                           exchange::ExportKind kind) {
    std::int64_t count = 0;
    try {
        auto out = exchange::openExportFile(file);
        count = exchange::exportRecords(*out, collection, paths, kind, rtf);
        // Closed inside the try, so that an exception from close() is reported as a failure before
        // the success message can appear.
        out->close();
    } catch (const std::exception& e) {
        debug("EXPORT: failed", file.string(), e.what());
        errormessage(parent, _I("Unable to write to file"), _I("Export failed"));
        return -1;
    }
    infomessage(parent, formatText(_I("%i cards exported"), {count}), _I("Export finished"));
    return count;
}

bool runWorkbookExport(wxWindow* parent, const model::Collection& collection, const std::vector<std::string>& paths,
                       const std::string& templateName, exchange::ExportKind kind, const exchange::DocumentOpener& open) {
    // An empty name means a new workbook without a template, so there is no file to look for.
    if (!templateName.empty() && !fs::is_regular_file(templateName)) {
        errormessage(parent, _I("Error: file does not exist"), _I("Error"));
        return false;
    }
    const char* kinds[] = {"col", "sel", "cur"};
    try {
        // The enum value indexes kinds, so both must keep the same order.
        const auto out = exchange::exportXls(templateName, collection, paths, kinds[static_cast<int>(kind)], open);
        if (!out) return false;
    } catch (const std::exception& e) {
        debug("EXPORT: workbook failed", templateName, e.what());
        errormessage(parent, _I("Unable to write to file"), _I("Export failed"));
        return false;
    }
    infomessage(parent, _I("Export finished"), _I("Export finished"));
    return true;
}

fs::path exportStartFolder(const fs::path& base, const std::string& table) {
    std::error_code ec;
    // Tests for an empty base first, since an empty path joined with the table name would be
    // looked up in the working directory. The error_code overloads make an unreadable folder count
    // as absent.
    if (!base.empty() && fs::is_directory(base / table, ec)) return base / table;
    if (!base.empty() && fs::is_directory(base, ec)) return base;
    return fs::current_path(ec);
}

}  // namespace vexa::gui
