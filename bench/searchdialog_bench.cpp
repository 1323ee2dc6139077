// How long the find dialog's result list takes to follow the user's typing
// on the suite's 100,000 persons (programdatabase.h). Each iteration types a
// surname part into the first condition row (a `like` on "achternaam",
// alternating "jan" and "bak" so that every one changes the search) and
// waits until the dialog's collection has queried again and the list has
// been told.
//
// - BM_FindDialogResult/0: the setting `searchdelay` "0", the query runs at
//   the key press: the query and the list's update only.
// - BM_FindDialogResult/400: the default delay: the timer thread waits 400
//   to 500 ms after the last key, then the same query runs. The figure is
//   that wait plus the query; `query_ms` repeats the query's own time from
//   the first variant's mean of the run, for comparison.
//
// The `like` query alone against direct SQL is BM_LikeSearchVsDirect in
// queries_bench.cpp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/textctrl.h>

#include "programdatabase.h"
#include "toolkit.h"
#include "vexa/core/paths.h"
#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/model/collection.h"

namespace {

using namespace tessivo::bench;
using namespace vexa;

// Sets "searchdelay" in the settings file for one benchmark and puts the
// file back as it was.
class ScopedSearchDelay {
public:
    explicit ScopedSearchDelay(const std::string& value) : path_(getXmlfilePath("settings-data.xml")) {
        if (std::filesystem::exists(path_)) {
            std::ifstream in(path_);
            saved_ = std::string(std::istreambuf_iterator<char>(in), {});
        }
        std::filesystem::create_directories(path_.parent_path());
        std::ofstream(path_) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings><data name=\"searchdelay\" value=\""
                             << value << "\" /></settings>\n";
    }
    ~ScopedSearchDelay() {
        if (saved_)
            std::ofstream(path_) << *saved_;
        else
            std::filesystem::remove(path_);
    }

private:
    std::filesystem::path path_;
    std::optional<std::string> saved_;
};

double queryMs = 0;  // the mean of the last run without delay

void BM_FindDialogResult(benchmark::State& state) {
    Toolkit& toolkit = Toolkit::get();
    if (!toolkit.started) {
        state.SkipWithError("no display: run the benchmarks under xvfb-run");
        return;
    }
    const int delay = static_cast<int>(state.range(0));
    ScopedSearchDelay setting(std::to_string(delay));
    ProgramDatabase& db = ProgramDatabase::get();
    ProgramModel& model = db.personsModel();
    auto* dialog = new gui::FindDialog(toolkit.frame, model, model.getFindMethods(), true);
    dialog->Show();
    dialog->chooseColumn(0, "achternaam");
    wxTheApp->Yield(true);
    auto* field = dynamic_cast<gui::TextBasedField*>(&dialog->getValueField(0));
    bool refreshed = false;
    vexa::Subscription listener = dialog->getCollection().addRefreshListener([&] { refreshed = true; });

    double totalMs = 0;
    std::int64_t found = 0;
    int round = 0;
    for (auto _ : state) {
        refreshed = false;
        const auto start = std::chrono::steady_clock::now();
        field->getTextCtrl()->SetValue(++round % 2 ? "jan" : "bak");
        while (!refreshed) {
            wxTheApp->Yield(true);
            wxTheApp->ProcessPendingEvents();
            if (!refreshed) wxMilliSleep(1);
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        found = dialog->getCollection().getSize();
    }
    listener.reset();
    dialog->Destroy();
    wxTheApp->Yield(true);

    const double meanMs = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0;
    if (delay == 0) queryMs = meanMs;
    state.counters["result_ms"] = meanMs;
    state.counters["query_ms"] = queryMs;
    state.counters["delay_ms"] = delay;
    state.counters["records"] = static_cast<double>(found);
}

BENCHMARK(BM_FindDialogResult)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
