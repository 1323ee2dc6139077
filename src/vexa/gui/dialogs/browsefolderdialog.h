// The folder question of start-up: a message, a folder field with a "..."
// button that opens the toolkit's directory chooser, and Cancel and Ok.
// ShowModal answers wxID_OK or wxID_CANCEL; getFolder() the field as typed.
#pragma once

#include <string>

#include <wx/dialog.h>

class wxTextCtrl;
class wxButton;

namespace vexa::gui {

class BrowseFolderDialog : public wxDialog {
public:
    // `folderText` labels the folder field, which holds `defaultValue`.
    BrowseFolderDialog(wxWindow* parent, const std::string& msg, const std::string& title,
                       const std::string& folderText, const std::string& defaultValue = "");

    // The folder field's content as typed, without any test.
    std::string getFolder() const;

    wxTextCtrl* folderField() const { return folder_; }
    wxButton* browseButton() const { return browse_; }

private:
    void OnBrowse(wxCommandEvent& event);

    wxTextCtrl* folder_ = nullptr;
    wxButton* browse_ = nullptr;
};

}  // namespace vexa::gui
