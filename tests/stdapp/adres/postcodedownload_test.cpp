// The postal code download against a real HTTP server on 127.0.0.1: a good
// archive installs the database, and each failure gives its message and
// leaves no file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>

#include "postalcodesample.h"
#include "stdapp/adres/postalcodedatabase.h"
#include "stdapp/adres/postcodedownload.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

// POSIX leaves the declaration of environ to the program; it is passed on so that python3 runs
// with the environment of the test.
extern char** environ;

namespace fs = std::filesystem;
using stdapp::adres::DownloadResult;

namespace {

// python3's http.server serving one directory on a free port of 127.0.0.1;
// "/error" answers 500.
class HttpServer {
public:
    // Starts the server as a child process and returns once its port is known. Port 0 lets the
    // system choose a free one, and the script prints that number as its first line. The socket is
    // already listening by then, so a request made right after construction can connect.
    explicit HttpServer(const fs::path& root) {
        // The print needs flush=True, because Python buffers output to a pipe and the constructor
        // would wait for a line that does not come. A path without a file gets the 404 of
        // SimpleHTTPRequestHandler, and log_message is silenced to keep the test output quiet.
        static const char* script = R"py(
import http.server, sys
root = sys.argv[1]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=root, **k)
    def do_GET(self):
        if self.path == '/error':
            self.send_error(500)
            return
        super().do_GET()
    def log_message(self, *a):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)py";
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, which is how the port
        // number reaches this process.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // A named string is needed, since argv takes a non-const pointer into it that must stay
        // valid until the spawn call.
        std::string rootText = root.string();
        std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>("-c"),
                                   const_cast<char*>(script), rootText.data(), nullptr};
        // posix_spawnp() returns the error number itself and does not report failure through -1,
        // so anything but 0 is a failure.
        int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            throw std::runtime_error("cannot start python3");
        }
        // The write end in this process is closed by now. If python3 stops without printing,
        // read() therefore reports the end of the pipe and the loop finishes with an empty line.
        std::string line;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        // For an empty or non-numeric line atoi() gives 0, which the next line turns into an
        // exception.
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) throw std::runtime_error("the HTTP server did not start");
    }
    // Waiting after the signal reaps the child, so no zombie process stays behind and the port is
    // free again.
    ~HttpServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // The slash is added here, so paths are passed without one: "error" becomes /error.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }

private:
    pid_t pid_ = 0;
    int port_ = 0;
};

// Records the busy notice and the message boxes in one sequence.
struct Events {
    // One shared list is what makes the order between notice and boxes testable; two separate logs
    // could not show that the notice ended before a box opened.
    std::vector<std::string> log;
};
class RecordingBusy : public stdapp::adres::BusyNotice {
public:
    explicit RecordingBusy(Events& e) : e_(e) {}
    void start(const std::string& m) override { e_.log.push_back("busy: " + m); }
    void end() override { e_.log.push_back("idle"); }

private:
    Events& e_;
};
class RecordingSeam : public vexa::gui::ScriptedDialogSeam {
public:
    explicit RecordingSeam(Events& e) : e_(e) {}
    // Only the title is logged here. The base class still records the full request for asked() and
    // supplies the answer.
    vexa::gui::Button showMessageBox(const vexa::gui::MessageBoxRequest& r) override {
        e_.log.push_back("box: " + r.title);
        return ScriptedDialogSeam::showMessageBox(r);
    }

private:
    Events& e_;
};

// The ASSERT macros return from this helper only, so a failure here is recorded but does not stop
// the caller by itself.
void addFile(zip_t* z, const std::string& name, const fs::path& from) {
    // Offset 0 and length -1 take the whole file. libzip reads it during zip_close(), so the
    // source file must exist until then.
    zip_source_t* s = zip_source_file(z, from.c_str(), 0, -1);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0) << name;
}
void addText(zip_t* z, const std::string& name, const std::string& text) {
    // libzip keeps the buffer until zip_close; the strings outlive it.
    static std::vector<std::unique_ptr<std::string>> keep;
    // Each string sits behind its own pointer because growth of the vector would otherwise move
    // the strings, and with them the bytes of short ones that libzip still points to.
    keep.push_back(std::make_unique<std::string>(text));
    // The last argument 0 tells libzip not to free the buffer, which belongs to the list above.
    zip_source_t* s = zip_source_buffer(z, keep.back()->data(), keep.back()->size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0) << name;
}

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// Directories are listed too, not just files.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

class PostalCodeDownloadTest : public ::testing::Test {
protected:
    // Sets up a directory to serve, a working directory for the program and the sample database.
    // The server starts last, when the directory it serves exists.
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("postalcode-download-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        served_ = base_ / "served";
        // The working directory lies one level deeper than needed, so an entry named
        // ../escaped.txt would land in base_/work, where the tests can see it.
        work_ = base_ / "work" / "program";
        fs::create_directories(served_);
        fs::create_directories(work_);
        sample_ = base_ / "sample.sqlite3";
        tessivo::test::writeSamplePostalCodeDatabase(sample_);
        server_ = std::make_unique<HttpServer>(served_);
    }
    void TearDown() override {
        // The server is stopped before the directory it serves is removed.
        server_.reset();
        fs::remove_all(base_);
    }

    // The maker's archive: the database, a readme in a folder, and an entry
    // that tries to climb out of the working directory.
    void writeGoodArchive(const std::string& name) {
        int err = 0;
        zip_t* z = zip_open((served_ / name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        // The database has to stay the first entry, because the damaged archive test spoils bytes
        // near the start of the file.
        addFile(z, "postalcode.sqlite3", sample_);
        addText(z, "docs/readme.txt", "Postal codes of the Netherlands\n");
        addText(z, "../escaped.txt", "outside");
        // libzip writes the archive in zip_close(), so this is where an unreadable source or a
        // full disk would show.
        ASSERT_EQ(zip_close(z), 0);
    }

    DownloadResult download(const std::string& path) {
        RecordingBusy busy(events_);
        return stdapp::adres::downloadPostalCodeDatabase(server_->url(path), work_, busy);
    }

    // The download has already run when this is called, as it is evaluated as an argument. The
    // busy notice must have ended before the error box opened, base_/work may hold nothing but the
    // empty program directory, and the download must still be offered so that the user can try
    // again.
    void expectFailure(DownloadResult result, DownloadResult expected, const char* message) {
        EXPECT_EQ(result, expected);
        ASSERT_EQ(seam_.asked().size(), 1u);
        // The expected text takes the same path as the shown one, first translated and then
        // wrapped, so the check does not depend on the language or the line width.
        EXPECT_EQ(seam_.asked()[0].message, vexa::gui::wrap(_I(message)));
        EXPECT_EQ(seam_.asked()[0].title, _I("Error"));
        EXPECT_EQ(events_.log, (std::vector<std::string>{"busy: " + _I("Please wait, this can take some moments ..."),
                                                         "idle", "box: " + _I("Error")}));
        EXPECT_EQ(listing(base_ / "work"), std::vector<std::string>{"program"}) << "files were left behind";
        EXPECT_TRUE(stdapp::adres::isPostalCodeDownloadOffered(work_));
    }

    // The order of the members matters: seam_ refers to events_ and scoped_ to seam_, so each is
    // built after what it refers to and destroyed before it.
    fs::path base_, served_, work_, sample_;
    std::unique_ptr<HttpServer> server_;
    Events events_;
    RecordingSeam seam_{events_};
    vexa::gui::ScopedDialogSeam scoped_{seam_};
};

// The archive also holds an entry that points outside the working directory. That entry is left
// out while the others are installed, and the result is still Installed. Once the database is
// there, the download is no longer offered.
TEST_F(PostalCodeDownloadTest, GoodArchiveInstallsTheDatabase) {
    writeGoodArchive("postalcode.zip");
    ASSERT_TRUE(stdapp::adres::isPostalCodeDownloadOffered(work_));

    EXPECT_EQ(download("postalcode.zip"), DownloadResult::Installed);

    ASSERT_EQ(seam_.asked().size(), 1u);
    EXPECT_EQ(seam_.asked()[0].kind, "infomessage");
    EXPECT_EQ(seam_.asked()[0].title, _I("Info"));
    EXPECT_EQ(events_.log.back(), "box: " + _I("Info"));
    // The notice must be gone before the box that waits for the user appears, so "idle" comes just
    // before the box in the log.
    EXPECT_EQ(events_.log[events_.log.size() - 2], "idle");
    stdapp::adres::PostalCodeDatabase db(work_ / "postalcode.sqlite3");
    EXPECT_EQ(db.getCity("2513AA"), "'s-Gravenhage");
    EXPECT_TRUE(fs::exists(work_ / "docs" / "readme.txt"));
    EXPECT_FALSE(fs::exists(base_ / "work" / "escaped.txt")) << "an entry left the working directory";
    EXPECT_EQ(listing(work_), (std::vector<std::string>{"docs", "docs/readme.txt", "postalcode.sqlite3"}));
    EXPECT_FALSE(stdapp::adres::isPostalCodeDownloadOffered(work_));
}

// The file already in place is no database at all, which shows that its presence alone protects
// it. The remaining entries are still extracted and the result is the same as for a full install.
TEST_F(PostalCodeDownloadTest, ExistingFilesAreNotOverwritten) {
    writeGoodArchive("postalcode.zip");
    std::ofstream(work_ / "postalcode.sqlite3") << "mine";
    EXPECT_EQ(download("postalcode.zip"), DownloadResult::Installed);
    std::ifstream in(work_ / "postalcode.sqlite3");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "mine");
    EXPECT_TRUE(fs::exists(work_ / "docs" / "readme.txt"));
}

// ---- failures: each its own message, nothing left behind ---------------------

TEST_F(PostalCodeDownloadTest, ServerErrorCannotDownload) {
    // The server answers /error with status 500, so an HTTP error status has to count as a failed
    // download even though a page arrives with it.
    expectFailure(download("error"), DownloadResult::DownloadFailed,
                  "Unable to download postalcode.zip. Please try again later. If the problem keeps existing, "
                  "please contact Quennick Software");
}

// Nothing was written to the served directory, so this is a 404, which gives the same result and
// message as a server error.
TEST_F(PostalCodeDownloadTest, MissingArchiveCannotDownload) {
    expectFailure(download("no-such.zip"), DownloadResult::DownloadFailed,
                  "Unable to download postalcode.zip. Please try again later. If the problem keeps existing, "
                  "please contact Quennick Software");
}

// The server answers with success and a body of zero bytes. This is kept apart from a failed
// download and has a message of its own.
TEST_F(PostalCodeDownloadTest, EmptyAnswerIsNotFound) {
    std::ofstream(served_ / "empty.zip").close();
    expectFailure(download("empty.zip"), DownloadResult::NothingReceived,
                  "postalcode.zip not found. Invalid file format. Please try to download again. If the problem "
                  "keeps existing, please contact Quennick Software");
}

TEST_F(PostalCodeDownloadTest, BrokenZipCannotBeOpened) {
    // The text starts with the signature of a ZIP entry but has no central directory, so a look at
    // the first bytes would accept it while opening it as an archive fails.
    std::ofstream(served_ / "broken.zip", std::ios::binary) << "PK\x03\x04 this is not really an archive";
    expectFailure(download("broken.zip"), DownloadResult::InvalidArchive,
                  "Unable to open postalcode.zip. Invalid file format. Please try to download again. If the "
                  "problem keeps existing, please contact Quennick Software");
}

// The central directory at the end of the file stays whole, so the archive opens and the fault
// appears only while the database is unpacked. What was written up to then has to be removed
// again, which the listing in expectFailure() checks.
TEST_F(PostalCodeDownloadTest, DamagedEntryLeavesNoHalfDatabase) {
    writeGoodArchive("damaged.zip");
    // Spoil the compressed data of the first entry (the database).
    std::fstream f(served_ / "damaged.zip", std::ios::in | std::ios::out | std::ios::binary);
    // The first entry starts with a header of 30 bytes and its name of 18, so offset 120 lies past
    // both. From there to 393 every seventh byte is replaced, 40 in all.
    for (std::streamoff at = 120; at < 400; at += 7) {
        f.seekp(at);
        f.put('\x5a');
    }
    // Closing writes the changed bytes to disk before the server reads the file.
    f.close();
    expectFailure(download("damaged.zip"), DownloadResult::InvalidArchive,
                  "Unable to open postalcode.zip. Invalid file format. Please try to download again. If the "
                  "problem keeps existing, please contact Quennick Software");
}

// An empty address gives the same result as a failed download, again with exactly one message box.
TEST_F(PostalCodeDownloadTest, NoAddressCannotDownload) {
    RecordingBusy busy(events_);
    EXPECT_EQ(stdapp::adres::downloadPostalCodeDatabase("", work_, busy), DownloadResult::DownloadFailed);
    ASSERT_EQ(seam_.asked().size(), 1u);
}

}  // namespace
