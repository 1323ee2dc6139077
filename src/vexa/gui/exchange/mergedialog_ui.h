// The merge and e-mail windows of a table view: a list of the table's
// templates with New, Delete and Edit, or an external template file, the
// cards to merge, and OK. Everything they do is in mergetemplates.h.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "vexa/gui/exchange/mergetemplates.h"

class wxListCtrl;
class wxRadioBox;
class wxRadioButton;
class wxTextCtrl;
class wxButton;

namespace vexa::gui {

// Shows "Merge with Word" for the collection when the template folder
// (setup.templateFolder: the setting sjabloonpath) exists.
void showMergeDialog(wxWindow* parent, MergeSetup setup);
// Shows "Mail with Word and Outlook" (setup.templateFolder: the setting
// emailsjabloonpath; setup.emailField: the view's emailfield); the messages
// go out over SMTP with the mail settings of `settings` (smtp_server, ...).
void showMailDialog(wxWindow* parent, MergeSetup setup, const std::map<std::string, std::string>& settings);

class MergeDialogBase : public wxDialog {
public:
    MergeDialogBase(wxWindow* parent, std::unique_ptr<MergeTemplates> templates, const std::string& okLabel,
                    const std::string& title, std::string helpTopic, const model::Collection& collection);

private:
    void refresh();
    std::filesystem::path chosen() const;
    exchange::ExportKind kind() const;
    void enableList(bool enable);
    void OnOk();

    std::unique_ptr<MergeTemplates> templates_;
    std::string helpTopic_;
    wxRadioButton* existing_ = nullptr;
    wxRadioButton* external_ = nullptr;
    wxListCtrl* list_ = nullptr;
    wxButton* buttons_[3] = {};
    wxTextCtrl* file_ = nullptr;
    wxButton* browse_ = nullptr;
    wxRadioBox* cards_ = nullptr;
    long lastSelected_ = -1;
};

}  // namespace vexa::gui
