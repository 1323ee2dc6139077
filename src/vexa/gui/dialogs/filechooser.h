// The file chooser as a question of the dialog seam. The installed seam
// (dialogseam.h) answers it when it also implements FileChooserSeam: the
// program's window seam shows the toolkit's file dialog, ScriptedFileSeam
// answers from a test's script. A seam that implements neither answers
// Cancel, as if no file was chosen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vexa/gui/dialogs/dialogseam.h"

namespace vexa::gui {

// The toolkit's file chooser for opening files.
struct OpenFilesRequest {
    std::string title;
    std::string wildcard;          // "All files (*.*)|*.*"
    std::string defaultDirectory;  // where the chooser starts; "" for the current one
    bool multiple = false;         // several files may be chosen
    wxWindow* parent = nullptr;
};
struct OpenFilesAnswer {
    Button button = Button::Ok;
    std::vector<std::string> paths;  // the chosen files in the chooser's order; empty unless Ok
};

class FileChooserSeam {
public:
    virtual ~FileChooserSeam() = default;
    // Shows the file chooser modally and answers what the user chose.
    virtual OpenFilesAnswer chooseFilesToOpen(const OpenFilesRequest& request) = 0;
};

// Asks the installed seam (see above).
OpenFilesAnswer chooseFilesToOpen(const OpenFilesRequest& request);

// A scripted seam that also answers file choosers, each with the next
// scripted answer, or Cancel when the script is used up (nothing is preset
// to choose). Records every request.
class ScriptedFileSeam : public ScriptedDialogSeam, public FileChooserSeam {
public:
    using ScriptedDialogSeam::ScriptedDialogSeam;
    OpenFilesAnswer chooseFilesToOpen(const OpenFilesRequest& request) override;

    void answerFiles(OpenFilesAnswer a) { fileAnswers_.push_back(std::move(a)); }
    const std::vector<OpenFilesRequest>& filePrompts() const { return filePrompts_; }

private:
    std::vector<OpenFilesAnswer> fileAnswers_;
    std::size_t nextFile_ = 0;
    std::vector<OpenFilesRequest> filePrompts_;
};

}  // namespace vexa::gui
