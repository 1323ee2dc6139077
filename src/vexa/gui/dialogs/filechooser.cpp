/*
 * Finds out by a dynamic cast whether the installed seam also handles files; the scripted seam
 * records each request before answering, so cancelled ones are recorded too.
 */
#include "vexa/gui/dialogs/filechooser.h"

namespace vexa::gui {

OpenFilesAnswer chooseFilesToOpen(const OpenFilesRequest& request) {
    if (auto* chooser = dynamic_cast<FileChooserSeam*>(&dialogSeam())) return chooser->chooseFilesToOpen(request);
    return {Button::Cancel, {}};
}

OpenFilesAnswer ScriptedFileSeam::chooseFilesToOpen(const OpenFilesRequest& request) {
    filePrompts_.push_back(request);
    if (nextFile_ < fileAnswers_.size()) return fileAnswers_[nextFile_++];
    return {Button::Cancel, {}};
}

}  // namespace vexa::gui
