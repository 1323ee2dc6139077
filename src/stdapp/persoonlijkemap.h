// A person's or organisation's personal folder: when it is changed on a
// stored card, the user may have the files of the old folder copied into
// the new one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

class wxWindow;

namespace stdapp {

struct FolderCopy {
    bool sourceMissing = false;
    std::size_t copied = 0;   // files
    std::size_t skipped = 0;  // newer in the target: left alone
    std::size_t failed = 0;   // could not be copied: logged
};

// Copies every entry of `from` into `to` (made when missing): folders with
// their whole tree, files with their modification times and permissions.
// A file that the target already holds in the same or a newer version is
// left alone; an entry that cannot be copied is logged with both paths and
// the reason, and the copy goes on. `from` itself is left in place.
FolderCopy copyPersonalFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// After a store: when both folders are set and differ, `externalFolder` is
// on and the record is not new, asks "The personal folder map has been
// changed. Do you want to copy the files from the old map to the new map?"
// and on Yes copies, or tells "Can't find previous personal folder" when
// the old one is gone. Answers false when that message was shown (the
// caller's further post-store work ends there).
bool offerPersonalFolderCopy(wxWindow* parent, const std::string& before, const std::string& after,
                             bool externalFolder, bool newRecord);

}  // namespace stdapp
