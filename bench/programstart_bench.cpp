// How long the real program takes to show its main window with the persons
// view on the suite's database of 100,000 persons (programdatabase.h),
// against the same program on a database of the same schema without
// records. Each side is an installed tree of its own (the built program,
// its description files and data, settings naming the database), started
// as a user starts it; the time runs from the start until the program's
// scripted run begins, which is once the main window is shown. A first run
// of each selects the persons view, which the program then shows at every
// start; the timed runs only close again.
//
// `ratio` is the start on the filled database over the start on the empty
// one.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "benchsupport.h"
#include "programdatabase.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace {

using namespace tessivo::bench;
namespace fs = std::filesystem;

// Names the company, so that the start does not ask for the company data.
void nameTheCompany(vexa::persistence::Database& db) {
    vexa::persistence::Table& company = db.getTableByName("Bedrijfsgegevens");
    vexa::persistence::ValuesMap values;
    for (std::size_t i = 0; i < company.getColumnNames().size(); ++i)
        values[company.getColumnNames()[i]] = company.getColumnTypes()[i]->defaultValue();
    values["naam"] = std::string("Benchmark BV");
    values["land"] = std::string("Nederland");
    if (company.addObjectWhenEmpty(values)) return;
    for (std::int64_t id : company.getIdList()) {
        auto record = company.getObjectById(id);
        record->set("naam", std::string("Benchmark BV"));
        company.updateObject(*record);
    }
}

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A tree with the program installed for one database.
class Installation {
public:
    explicit Installation(const BenchDatabase& db) {
        char pattern[] = "/tmp/tessivo-bench-start-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "user-data" / "xml");
        fs::create_directories(dir_ / "run");
        fs::copy_file(TESSIVO_BENCH_PROGRAM, dir_ / "bin" / "tessivo");
        fs::create_directory_symlink(TESSIVO_BENCH_BUILD_DIR "/bin/xml", dir_ / "bin" / "xml");
        fs::create_directory_symlink(TESSIVO_BENCH_BUILD_DIR "/data", dir_ / "data");
        std::ofstream(dir_ / "user-data" / "xml" / "settings-data.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>\n"
            << "\t<data name=\"databaseserver\" value=\"" << db.host << "\" />\n"
            << "\t<data name=\"databasenaam\" value=\"" << db.path << "\" />\n"
            << "\t<data name=\"databasepassword\" value=\"" << db.password << "\" />\n"
            << "\t<data name=\"minmizedtask\" value=\"False\" />\n</settings>\n";
    }
    ~Installation() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs the program with `script` to its end; the seconds until the
    // script began (the main window shown), or a negative number when the
    // run failed.
    double run(const std::string& script) {
        std::ofstream(dir_ / "script.txt") << script;
        const fs::path log = dir_ / "log" / "debug.log";
        std::error_code ignored;
        fs::remove(log, ignored);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TESSIVO_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
            ::setenv("TESSIVO_SCRIPT", (dir_ / "script.txt").c_str(), 1);
            ::chdir((dir_ / "bin").c_str());
            const std::string program = (dir_ / "bin" / "tessivo").string();
            ::execl(program.c_str(), program.c_str(), "-nocheckrunning", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        double shown = -1;
        const auto until = start + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < until) {
            if (shown < 0 && fs::exists(log) && readText(log).find("script: running") != std::string::npos)
                shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                keepLog();
                return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? shown : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    std::string log() const { return readText(dir_ / "log" / "debug.log"); }

    // With TESSIVO_BENCH_LOG_DIR set, each run's log is kept there (the
    // installation itself goes at the end) to see where a start spends its
    // time.
    void keepLog() const {
        const char* target = std::getenv("TESSIVO_BENCH_LOG_DIR");
        if (!target || !*target) return;
        static int run = 0;
        std::error_code ignored;
        fs::create_directories(target, ignored);
        fs::copy_file(dir_ / "log" / "debug.log",
                      fs::path(target) / ("start-" + std::to_string(++run) + "-" + dir_.filename().string() + ".log"),
                      fs::copy_options::overwrite_existing, ignored);
    }

private:
    fs::path dir_;
};

void BM_ProgramStartOnPersonsVsEmpty(benchmark::State& state) {
    ProgramDatabase& filled = ProgramDatabase::get();
    nameTheCompany(filled.program());

    const BenchDatabase emptyLocation = createBenchDatabase("empty");
    {
        vexa::persistence::Database empty(filled.databaseElement(), emptyLocation.host, emptyLocation.path,
                                          emptyLocation.password);
        empty.initialize();
        nameTheCompany(empty);
    }
    double filledSeconds = 0, emptySeconds = 0;
    {
        Installation onFilled(filled.location());
        Installation onEmpty(emptyLocation);
        const std::string select = "select database/Persoon\nclose\n";
        if (onFilled.run(select) < 0 || onEmpty.run(select) < 0) {
            state.SkipWithError(("a first run failed:\n" + onFilled.log() + onEmpty.log()).c_str());
        } else {
            for (auto _ : state) {
                const double a = onFilled.run("close\n");
                const double b = onEmpty.run("close\n");
                if (a < 0 || b < 0) {
                    state.SkipWithError("a timed run failed");
                    break;
                }
                filledSeconds += a;
                emptySeconds += b;
                state.SetIterationTime(a);
            }
        }
    }
    dropBenchDatabase(emptyLocation);
    const double n = static_cast<double>(state.iterations());
    state.counters["filled_s"] = filledSeconds / n;
    state.counters["empty_s"] = emptySeconds / n;
    state.counters["ratio"] = timeRatio(filledSeconds, emptySeconds);
}

BENCHMARK(BM_ProgramStartOnPersonsVsEmpty)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
