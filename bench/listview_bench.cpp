// What drawing a table view's list costs once its collection is open: a
// MainListView over workstation A's default collection of the suite's
// database (programdatabase.h: 100,000 generated persons), from building
// the list in a shown frame until the toolkit has asked for the first
// screen's cells. The collection's opening (its id query and first screen
// of records, against direct SQL) is measured in queries_bench.cpp; this
// adds the toolkit's part. The records of the first screen are evicted
// from the table's cache before every iteration, so each one reads them
// from the server. The list shows the columns a fresh installation shows:
// every column of the table.
//
// Counters: cells (cells drawn) and records (the collection's size).
//
// Needs a display (./bench.sh starts the benchmarks under xvfb-run when
// there is none).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <wx/app.h>

#include "programdatabase.h"
#include "toolkit.h"
#include "vexa/gui/lists/mainlistview.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/table.h"

namespace {

using namespace tessivo::bench;
using namespace vexa;

// Counts the cells the toolkit asks for.
class CountingList : public gui::MainListView {
public:
    using MainListView::MainListView;
    mutable long cells = 0;

protected:
    wxString OnGetItemText(long item, long column) const override {
        ++cells;
        return MainListView::OnGetItemText(item, column);
    }
};

void BM_DrawMainListFirstScreen(benchmark::State& state) {
    Toolkit& toolkit = Toolkit::get();
    if (!toolkit.started) {
        state.SkipWithError("no display: run the benchmarks under xvfb-run");
        return;
    }
    ProgramDatabase& db = ProgramDatabase::get();
    ProgramModel& model = db.personsModel();
    persistence::Table& persons = db.persons();
    std::shared_ptr<model::Collection> collection = model.getCollectionByName("default");
    const std::vector<std::int64_t> ids = collection->getIdList();
    long cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < 200 && i < ids.size(); ++i) persons.removeFromCache(ids[i]);
        state.ResumeTiming();

        auto* list = new CountingList(toolkit.frame, collection);
        list->SetSize(0, 0, 1000, 700);
        list->Update();
        for (int i = 0; i < 400 && list->cells == 0; ++i) {
            wxTheApp->Yield(true);
            list->Update();
        }

        state.PauseTiming();
        cells = list->cells;
        delete list;
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["records"] = static_cast<double>(collection->getSize());
}

BENCHMARK(BM_DrawMainListFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
