// The Export buttons of the export dialogs, without their windows: run the
// export and tell the user how it went (through the dialog seam).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "vexa/exchange/desktopopen.h"
#include "vexa/exchange/textexport.h"

class wxWindow;

namespace vexa::model {
class Collection;
}

namespace vexa::gui {

// Writes the records of `kind` to `file` as semicolon text or Rich Text and
// reports "%i cards exported" (title "Export finished"), or "Unable to write
// to file" (title "Export failed"). Answers the number exported, or -1.
std::int64_t runTextExport(wxWindow* parent, const model::Collection& collection,
                           const std::vector<std::string>& paths, const std::filesystem::path& file, bool rtf,
                           exchange::ExportKind kind);

// Writes the workbook (a new one, or from the template `templateName`) and
// opens it with `open`; reports "Export finished", "Error: file does not
// exist" (title "Error") or "Unable to write to file" (title "Export
// failed"). With no records it stops without a message. Answers whether a
// workbook was written.
bool runWorkbookExport(wxWindow* parent, const model::Collection& collection, const std::vector<std::string>& paths,
                       const std::string& templateName, exchange::ExportKind kind, const exchange::DocumentOpener& open);

// Where a file chooser starts: `base`/`table` when that folder exists, else
// `base` when it exists, else the working directory.
std::filesystem::path exportStartFolder(const std::filesystem::path& base, const std::string& table);

}  // namespace vexa::gui
