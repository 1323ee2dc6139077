/*
 * Asks the user about a changed personal folder and, on Yes, walks the old tree and repeats it
 * under the new path. Each file passes through copyFile, which adds to one shared FolderCopy
 * tally, so a single failure does not end the walk. The tally then decides the answer: only a
 * missing source folder yields false.
 */
#include "stdapp/persoonlijkemap.h"

#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace stdapp {

namespace fs = std::filesystem;

namespace {

void copyFile(const fs::path& source, const fs::path& target, FolderCopy& result) {
    std::error_code error;
    if (fs::exists(target, error)) {
        const auto theirs = fs::last_write_time(target, error);
        // Equal times count as up to date, so repeating a copy skips what the first run placed.
        // The second error test covers reading the source's time; when either time is unreadable
        // the copy is attempted instead.
        if (!error && theirs >= fs::last_write_time(source, error) && !error) {
            ++result.skipped;
            return;
        }
    }
    error.clear();
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    // A fresh copy would carry the time of copying and look newer than a later edit of the source,
    // which the comparison above would then skip.
    if (!error) fs::last_write_time(target, fs::last_write_time(source, error), error);
    if (!error) fs::permissions(target, fs::status(source, error).permissions(), error);
    if (error) {
        vexa::debug("PERSONAL FOLDER: not copied " + source.string() + " to " + target.string() + ":",
                    error.message());
        ++result.failed;
        return;
    }
    ++result.copied;
}

}  // namespace

FolderCopy copyPersonalFolder(const fs::path& from, const fs::path& to) {
    FolderCopy result;
    std::error_code error;
    if (!fs::is_directory(from, error)) {
        result.sourceMissing = true;
        return result;
    }
    fs::create_directories(to, error);
    if (error) {
        vexa::debug("PERSONAL FOLDER: cannot make " + to.string() + ":", error.message());
        ++result.failed;
        return result;
    }
    fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path source = it->path();
        // The path below the old folder is kept: with from /a and to /b, /a/x/y.txt goes to
        // /b/x/y.txt.
        const fs::path target = to / fs::relative(source, from);
        std::error_code entryError;
        if (it->is_directory(entryError)) {
            fs::create_directories(target, entryError);
            if (entryError) {
                vexa::debug("PERSONAL FOLDER: not copied " + source.string() + " to " + target.string() + ":",
                            entryError.message());
                ++result.failed;
                // Without its target folder nothing below can be written, so the subtree is passed
                // over and counts as one failure.
                it.disable_recursion_pending();
            }
            continue;
        }
        copyFile(source, target, result);
    }
    if (error) {
        vexa::debug("PERSONAL FOLDER: reading " + from.string() + " stopped:", error.message());
        ++result.failed;
    }
    return result;
}

bool offerPersonalFolderCopy(wxWindow* parent, const std::string& before, const std::string& after,
                             bool externalFolder, bool newRecord) {
    const std::string from = vexa::trim(before), to = vexa::trim(after);
    // True here means there is nothing to do, and the caller carries on.
    if (from.empty() || to.empty() || from == to || !externalFolder || newRecord) return true;
    const std::string question =
        _I("The personal folder map has been changed. Do you want to copy the files from the old map to the new map?");
    if (vexa::gui::questionmessage(parent, question, _I("Copy files")) != vexa::gui::Button::Yes)
        return true;
    const FolderCopy copy = copyPersonalFolder(from, to);
    if (copy.sourceMissing) {
        vexa::gui::errormessage(parent, _I("Can't find previous personal folder"), _I("Error"));
        return false;
    }
    vexa::debug("PERSONAL FOLDER: copied " + std::to_string(copy.copied) + ", left " +
                    std::to_string(copy.skipped) + ", failed " + std::to_string(copy.failed),
                from + " -> " + to);
    return true;
}

}  // namespace stdapp
