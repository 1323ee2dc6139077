// The export windows of a table view: "Export" (semicolon text or Rich Text)
// and "Export Excel" (a workbook, optionally from a template). Both export
// the table's default export fields of the whole collection, the selection
// or the current record; the work is done by exportcommands.h.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace vexa::model {
class Collection;
}

namespace vexa::gui {

// Shows the export dialog modally. `paths` is the table's default export
// (Table::getDefaultExport()); `tableName` picks the template subfolder.
void showExportDialog(wxWindow* parent, model::Collection& collection, const std::string& tableName,
                      const std::vector<std::string>& paths);
// Shows the workbook export dialog modally; `templateFolder` is the setting
// sjabloonpath.
void showExcelExportDialog(wxWindow* parent, model::Collection& collection, const std::string& tableName,
                           const std::vector<std::string>& paths, const std::string& templateFolder);

class ExportDialog : public wxDialog {
public:
    ExportDialog(wxWindow* parent, model::Collection& collection, std::string tableName,
                 std::vector<std::string> paths, bool workbook, std::string templateFolder = {});

private:
    void OnBrowse();
    void OnExport();
    int kindIndex() const;

    model::Collection& collection_;
    std::string tableName_;
    std::vector<std::string> paths_;
    bool workbook_;
    std::string templateFolder_;
    wxRadioButton* kinds_[3] = {};
    wxChoice* format_ = nullptr;
    wxTextCtrl* file_ = nullptr;
};

}  // namespace vexa::gui
