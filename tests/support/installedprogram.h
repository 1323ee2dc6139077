// A copy of the real program in an installed tree of its own, started as a
// user starts it, for the tests that run whole programs on a test database.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "support/testdatabase.h"
#include "support/testenv.h"
#include "support/testworkstation.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

// The test database as a workstation of the test sees it beside the
// programs: the built schema description, initialised.
class ProgramDatabase {
public:
    explicit ProgramDatabase(const TestDatabase& database) {
        if (!schema_.load_file(TESSIVO_BUILD_DIR "/bin/xml/database.xml"))
            throw std::runtime_error("the built schema description cannot be read");
        database_ = std::make_unique<vexa::persistence::Database>(
            schema_.document_element().first_child(), database.server().host, database.path(), database.password());
        database_->initialize();
    }
    ProgramDatabase(const ProgramDatabase&) = delete;
    ProgramDatabase& operator=(const ProgramDatabase&) = delete;

    vexa::persistence::Database& operator*() { return *database_; }
    vexa::persistence::Database* operator->() { return database_.get(); }
    vexa::persistence::Table& table(const std::string& name) { return database_->getTableByName(name); }
    // A record of `name` with `values` over every column's default.
    std::int64_t add(const std::string& name, const vexa::persistence::ValuesMap& values) {
        return addRecord(table(name), values);
    }
    // Removes every record of `tables`, in the order given (referring tables first).
    void empty(const std::vector<std::string>& tables) {
        for (const std::string& name : tables)
            for (std::int64_t id : table(name).getIdList()) table(name).removeObjectById(id);
    }

private:
    pugi::xml_document schema_;
    std::unique_ptr<vexa::persistence::Database> database_;
};

// An installed tree in a temporary directory: a copy of the program, the
// built description files and data, and settings that name the test
// database.
class InstalledProgram {
public:
    // Whether the installation's company data is filled in (as after the
    // first start) or still unset, so that the program asks for it first.
    enum class CompanyData { Filled, Unset };

    explicit InstalledProgram(const TestDatabase& database, CompanyData company = CompanyData::Filled) {
        setCompanyName(database, company == CompanyData::Filled ? "Testbedrijf BV" : "Uw bedrijfsnaam");
        std::filesystem::create_directories(dir_.path() / "bin");
        std::filesystem::create_directories(dir_.path() / "user-data" / "xml");
        std::filesystem::create_directories(dir_.path() / "run");
        std::filesystem::copy_file(TESSIVO_PROGRAM, program());
        std::filesystem::create_directory_symlink(TESSIVO_BUILD_DIR "/bin/xml", dir_.path() / "bin" / "xml");
        std::filesystem::create_directory_symlink(TESSIVO_BUILD_DIR "/data", dir_.path() / "data");
        writeFile(dir_.path() / "user-data" / "xml" / "settings-data.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>\n"
                  "\t<data name=\"databaseserver\" value=\"" + database.server().host + "\" />\n"
                  "\t<data name=\"databasenaam\" value=\"" + database.path() + "\" />\n"
                  "\t<data name=\"databasepassword\" value=\"" + database.password() + "\" />\n"
                  "\t<data name=\"minmizedtask\" value=\"False\" />\n</settings>\n");
    }
    ~InstalledProgram() {
        for (pid_t pid : started_) {
            if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The root of the installed tree (its "bin", "user-data", "log").
    const std::filesystem::path& directory() const { return dir_.path(); }
    std::filesystem::path program() const { return dir_.path() / "bin" / "tessivo"; }
    std::string log() const {
        const std::filesystem::path file = dir_.path() / "log" / "debug.log";
        return std::filesystem::exists(file) ? readFile(file) : std::string();
    }
    std::size_t count(const std::string& line) const {
        const std::string text = log();
        std::size_t n = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }

    // Starts a copy with `arguments` and the environment values `environment`
    // besides the inherited ones.
    pid_t start(const std::vector<std::string>& arguments = {},
                const std::map<std::string, std::string>& environment = {}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TESSIVO_RUNTIME_DIR", (dir_.path() / "run").c_str(), 1);
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            ::chdir((dir_.path() / "bin").c_str());
            std::vector<std::string> words{program().string()};
            words.insert(words.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        started_.push_back(pid);
        return pid;
    }

    // Waits until `done` holds; false after `seconds`.
    static bool waitFor(const std::function<bool()>& done, int seconds = 90) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    // The exit status of a process that ended within `seconds`, else none.
    static std::optional<int> exitStatus(pid_t pid, int seconds) {
        std::optional<int> status;
        waitFor(
            [&] {
                int raw = 0;
                if (::waitpid(pid, &raw, WNOHANG) != pid) return false;
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                return true;
            },
            seconds);
        return status;
    }
    static bool running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

private:
    // Gives the test database its tables and the company record this name
    // ("Uw bedrijfsnaam" is the name of a new installation) in the
    // Netherlands.
    static void setCompanyName(const TestDatabase& database, const std::string& name) {
        ProgramDatabase workstation(database);
        vexa::persistence::Table& company = workstation.table("Bedrijfsgegevens");
        // The persons' country comes from the company's when they give none.
        if (company.addObjectWhenEmpty(withDefaults(company, {{"naam", name}, {"land", std::string("Nederland")}})))
            return;
        for (std::int64_t id : company.getIdList()) {
            auto record = company.getObjectById(id);
            record->set("naam", name);
            record->set("land", std::string("Nederland"));
            company.updateObject(*record);
        }
    }

    TempDir dir_;
    std::vector<pid_t> started_;
};

}  // namespace tessivo::test
