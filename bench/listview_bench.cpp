// What opening a table view's list costs as its table grows: a MainListView
// over a collection of 1,000 and of 100,000 person records (surname, first
// name, town, date, flag and a country through a relation, the country's
// name shown as a related column), from the collection's id query to the
// first screen drawn. Per iteration: the collection is made (one id query
// sorted by surname), the list is built in a shown frame, and the frame is
// drawn until the toolkit has asked for the first screen's cells. The
// records of that screen are evicted from the table's cache before each
// iteration, so every first screen reads its records from the server.
//
// Counters: query_ms (the collection), list_ms (building the list and
// drawing its first screen), cells (cells drawn), heap_kB (heap in use
// after the first screen minus before the collection, mallinfo2; the id
// list and the screen's records while the list is open).
//
// Needs a display (run under xvfb-run) and the environment of
// `eval "$(scripts/firebird-server.sh)"`; the database is made in the test
// directory on first use and dropped at exit.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include <pugixml.hpp>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "benchsupport.h"
#include "vexa/gui/mainlistview.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/table.h"

namespace {

using namespace tessivo::bench;

using namespace vexa;
using namespace vexa::persistence;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kCountries = 50;

const char* const kSchema =
    "<database>"
    "<table name=\"Land\"><column name=\"landnaam\" type=\"dbtypes.stringType\"/></table>"
    "<table name=\"Persoon\">"
    "<column name=\"achternaam\" type=\"dbtypes.stringType\"/>"
    "<column name=\"voornaam\" type=\"dbtypes.stringType\"/>"
    "<column name=\"woonplaats\" type=\"dbtypes.stringType\"/>"
    "<column name=\"geboren\" type=\"dbtypes.dateType\"/>"
    "<column name=\"actief\" type=\"dbtypes.boolType\"/>"
    "<column name=\"id_land\" type=\"dbtypes.RelationType('Land', ['landnaam'])\"/>"
    "</table>"
    "<table name=\"Klein\">"
    "<column name=\"achternaam\" type=\"dbtypes.stringType\"/>"
    "<column name=\"voornaam\" type=\"dbtypes.stringType\"/>"
    "<column name=\"woonplaats\" type=\"dbtypes.stringType\"/>"
    "<column name=\"geboren\" type=\"dbtypes.dateType\"/>"
    "<column name=\"actief\" type=\"dbtypes.boolType\"/>"
    "<column name=\"id_land\" type=\"dbtypes.RelationType('Land', ['landnaam'])\"/>"
    "</table></database>";

// The rows of one person table, generated on the server.
std::string fillStatement(const std::string& table) {
    return "EXECUTE BLOCK (n INTEGER = ?, countries INTEGER = ?) AS DECLARE i INTEGER = 1; BEGIN "
           "  WHILE (i <= n) DO BEGIN "
           "    INSERT INTO " +
           table +
           " (id, version, deleted, mutex, lockedby, achternaam, voornaam, woonplaats, geboren, actief, id_land) "
           "    VALUES (:i, :i, 0, 0, '', "
           "      DECODE(MOD(:i, 10), 0, 'Jansen', 1, 'de Vries', 2, 'Bakker', 3, 'Visser', 4, 'Smit', "
           "             5, 'Meijer', 6, 'de Boer', 7, 'Mulder', 8, 'de Groot', 'Bos') || ' ' || MOD(:i * 7919, :n), "
           "      'Voornaam ' || MOD(:i, 997), 'Plaats ' || MOD(:i, 311), 700000 + MOD(:i, 20000), MOD(:i, 2), "
           "      IIF(MOD(:i, 20) = 0, NULL, MOD(:i, :countries) + 1)); "
           "    i = i + 1; "
           "  END "
           "END";
}


std::size_t heapInUse() { return mallinfo2().uordblks; }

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

// The toolkit, the database and a frame for the lists, made on first use.
struct ListBench {
    bool toolkit = false;
    std::string host, path, password;
    pugi::xml_document schema;
    std::unique_ptr<Database> store;
    std::map<std::string, std::unique_ptr<model::Model>> models;
    wxFrame* frame = nullptr;

    ListBench() {
        int argc = 1;
        char name[] = "tessivo_bench";
        char* argv[] = {name, nullptr};
        // A plain GUI application object: without one the toolkit starts
        // as a console program that cannot make windows.
        wxApp::SetInstance(new wxApp);
        toolkit = wxEntryStart(argc, argv);
        if (!toolkit) return;
        const BenchDatabase created = createBenchDatabase("lists");
        host = created.host;
        path = created.path;
        password = created.password;
        schema.load_string(kSchema);
        store = std::make_unique<Database>(schema.first_child(), host, path, password);
        store->initialize();
        {
            fb::Attachment direct = fb::Attachment::connect(host + ":" + path, Database::account, password);
            fb::Transaction tr(direct);
            tr.execute(
                "EXECUTE BLOCK (n INTEGER = ?) AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= n) DO BEGIN "
                "INSERT INTO Land (id, version, deleted, mutex, lockedby, landnaam) "
                "VALUES (:i, :i, 0, 0, '', 'Land ' || :i); i = i + 1; END END",
                {kCountries});
            tr.execute(fillStatement("Persoon"), {std::int64_t{100000}, kCountries});
            tr.execute(fillStatement("Klein"), {std::int64_t{1000}, kCountries});
            tr.commit();
            direct.detach();
        }
        for (Table* t : store->getTables()) {
            t->setLastVersion(store->getLastVersion(t->getName()));
            models[t->getName()] = std::make_unique<model::Model>(*t);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "lists", wxDefaultPosition, wxSize(1000, 700));
        frame->Show();
        wxTheApp->Yield(true);
    }
    ~ListBench() {
        if (!toolkit) return;
        delete frame;
        models.clear();
        store.reset();
        try {
            fb::Attachment::connect(host + ":" + path, Database::account, password).dropDatabase();
        } catch (const std::exception& e) {
            std::cerr << "could not drop " << path << ": " << e.what() << "\n";
        }
    }

    static ListBench& get() {
        static ListBench bench;
        return bench;
    }
};

void openMainList(benchmark::State& state, const std::string& tableName) {
    ListBench& bench = ListBench::get();
    if (!bench.toolkit) {
        state.SkipWithError("no display: run the benchmarks under xvfb-run");
        return;
    }
    model::Model& model = *bench.models.at(tableName);
    Table& table = model.getTable();
    double querySeconds = 0, listSeconds = 0;
    long cells = 0;
    double heap = 0;
    std::int64_t size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::int64_t id = 1; id <= 200; ++id) table.removeFromCache(id);
        const std::size_t before = heapInUse();
        state.ResumeTiming();

        const auto start = Clock::now();
        auto collection = std::make_shared<model::Collection>(model, ConditionList{}, "achternaam");
        model.addCollection("bench", collection);
        const auto queried = Clock::now();
        auto* list = new CountingList(bench.frame, collection);
        list->setColumnNames({"achternaam", "voornaam", "woonplaats", "geboren", "actief", "id_land.landnaam"});
        list->SetSize(0, 0, 1000, 700);
        list->Update();
        for (int i = 0; i < 400 && list->cells == 0; ++i) {
            wxTheApp->Yield(true);
            list->Update();
        }
        const auto drawn = Clock::now();

        state.PauseTiming();
        querySeconds += std::chrono::duration<double>(queried - start).count();
        listSeconds += std::chrono::duration<double>(drawn - queried).count();
        cells = list->cells;
        size = collection->getSize();
        heap += static_cast<double>(heapInUse()) - static_cast<double>(before);
        delete list;
        model.deleteCollectionByName("bench");
        collection.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["query_ms"] = querySeconds * 1000 / n;
    state.counters["list_ms"] = listSeconds * 1000 / n;
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["records"] = static_cast<double>(size);
    state.counters["heap_kB"] = heap / n / 1024;
}

void BM_OpenMainList_1000(benchmark::State& state) { openMainList(state, "Klein"); }
void BM_OpenMainList_100000(benchmark::State& state) { openMainList(state, "Persoon"); }

BENCHMARK(BM_OpenMainList_1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenMainList_100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
