/*
 * Chooses who answers the program's dialog questions: the installed seam, or the one with real
 * windows when none is installed. ScriptedDialogSeam answers without a window: each method records
 * the question and its kind, then takes the next prepared answer of its own type, or a default
 * when there is none. The kinds of all questions share one list, which keeps their order across
 * types.
 */
#include "vexa/gui/dialogs/dialogseam.h"

#include <wx/defs.h>

namespace vexa::gui {

namespace {
DialogSeam* g_seam = nullptr;
}  // namespace

DialogSeam& dialogSeam() { return g_seam ? *g_seam : windowDialogSeam(); }

// Stores the address only, so the seam must outlive this object. Nested scopes must end in reverse
// order for previous_ to restore the right one.
ScopedDialogSeam::ScopedDialogSeam(DialogSeam& seam) : previous_(g_seam) { g_seam = &seam; }
ScopedDialogSeam::~ScopedDialogSeam() { g_seam = previous_; }

Button ScriptedDialogSeam::showMessageBox(const MessageBoxRequest& request) {
    asked_.push_back(request);
    kinds_.push_back(request.kind);
    // An unscripted question is answered with the request's default button, whereas the text,
    // choice and folder questions below answer Ok with their preset value.
    return take(answers_, next_).value_or(request.defaultButton);
}

TextAnswer ScriptedDialogSeam::askText(const TextPromptRequest& request) {
    textPrompts_.push_back(request);
    kinds_.push_back(request.kind);
    return take(textAnswers_, nextText_).value_or(TextAnswer{Button::Ok, request.defaultValue});
}

ChoiceAnswer ScriptedDialogSeam::chooseOne(const ChoiceRequest& request) {
    choicePrompts_.push_back(request);
    kinds_.push_back(request.kind);
    return take(choiceAnswers_, nextChoice_).value_or(ChoiceAnswer{Button::Ok, request.defaultIndex});
}

MultiChoiceAnswer ScriptedDialogSeam::chooseMany(const MultiChoiceRequest& request) {
    multiChoicePrompts_.push_back(request);
    kinds_.push_back(request.kind);
    return take(multiAnswers_, nextMulti_).value_or(MultiChoiceAnswer{Button::Ok, request.selection});
}

PasswordChangeAnswer ScriptedDialogSeam::askPasswordChange(const PasswordChangeRequest&) {
    // Only the number of password questions is kept, not the requests, and the fallback is a
    // default-constructed answer instead of an explicit Ok.
    ++passwordPrompts_;
    kinds_.push_back("changepassworddialog");
    return take(passwordAnswers_, nextPassword_).value_or(PasswordChangeAnswer{});
}

FolderAnswer ScriptedDialogSeam::askFolder(const FolderRequest& request) {
    folderPrompts_.push_back(request);
    kinds_.push_back("BrowseFolderDialog");
    return take(folderAnswers_, nextFolder_).value_or(FolderAnswer{Button::Ok, request.defaultValue});
}

DirectoryAnswer ScriptedDialogSeam::chooseDirectory(const DirectoryRequest& request) {
    directoryPrompts_.push_back(request);
    kinds_.push_back("DirDialog");
    return take(directoryAnswers_, nextDirectory_).value_or(DirectoryAnswer{Button::Ok, request.defaultPath});
}

// Stops the build if the toolkit's ids ever differ from the enum, since answers are cast between
// the two without a mapping.
static_assert(static_cast<int>(Button::Ok) == wxID_OK);
static_assert(static_cast<int>(Button::Cancel) == wxID_CANCEL);
static_assert(static_cast<int>(Button::Yes) == wxID_YES);
static_assert(static_cast<int>(Button::No) == wxID_NO);

}  // namespace vexa::gui
