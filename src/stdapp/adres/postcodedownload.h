// Downloading and installing the postal code database: the maker's archive
// (a ZIP file holding postalcode.sqlite3) is fetched over HTTP into a
// temporary file and unpacked into the working directory. Nothing is put in
// place until every entry has been read whole from the archive: each file is
// written beside its target under a temporary name and then linked into
// place, so a failed download or a broken archive never leaves a
// half-written database. Existing files are never overwritten, and entries
// whose path leads outside the working directory are skipped.
//
// No windows: the busy notice and the messages go through the given notice
// and the dialog seam, so tests drive the whole command.
#pragma once

#include <filesystem>
#include <string>

namespace stdapp::adres {

// The name of the database file in the working directory.
inline constexpr const char* kPostalCodeFileName = "postalcode.sqlite3";

// A busy notice shown around a long operation (the main window's
// startBusyWait and endBusyWait).
class BusyNotice {
public:
    virtual ~BusyNotice() = default;
    virtual void start(const std::string& message) = 0;
    virtual void end() = 0;
};

enum class DownloadResult {
    Installed,        // unpacked; takes effect at the next start
    DownloadFailed,   // the server could not be reached or answered an error
    NothingReceived,  // the server answered, but with no data
    InvalidArchive,   // the data is not a readable ZIP archive
};

// The address of the maker's postal code archive (a setting of the build;
// empty when the build gives none).
std::string postalCodeArchiveUrl();

// Whether the Help menu offers "Download postalcode database": only while
// the database file is absent from `workingDirectory`.
bool isPostalCodeDownloadOffered(const std::filesystem::path& workingDirectory);

// Fetches the archive at `url` and unpacks it into `workingDirectory`, with
// the busy notice "Please wait, this can take some moments ..." meanwhile,
// and tells the user the outcome (an error message for each failure, the
// success message otherwise).
DownloadResult downloadPostalCodeDatabase(const std::string& url, const std::filesystem::path& workingDirectory,
                                          BusyNotice& busy);

}  // namespace stdapp::adres
