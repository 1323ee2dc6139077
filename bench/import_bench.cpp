// What importing relations costs: 10,000 rows of a delimited file, each a
// person, an organisation and the position linking them, written through
// the cards of the three tables with every card rule (derived names,
// address blocks, postal barcodes, sequence numbers) and the duplicate test
// of the import run, on a fresh database of the program's schema on the
// loopback server. The same database is first filled with test data by the
// generator's bulk fill, whose rate is the yardstick.
//
// Counters: rows/s (import rows), records/s (records the import made or
// matched), fill records/s (the test data fill on the same machine) and
// ratio (the fill's record rate over the import's; 1 = as fast). The goal is at least 1,000
// rows per second.
//
// Needs a display (./bench.sh starts the benchmarks under xvfb-run when
// there is none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <string>

#include <pugixml.hpp>
#include <wx/app.h>

#include "benchsupport.h"
#include "programdatabase.h"
#include "stdapp/registration.h"
#include "stdapp/testdata/testdatafiller.h"
#include "toolkit.h"
#include "vexa/app/appregistry.h"
#include "vexa/core/paths.h"
#include "vexa/exchange/importdescription.h"
#include "vexa/exchange/importrun.h"
#include "vexa/exchange/importsource.h"
#include "vexa/gui/cards/cardfactory.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/exchange/importcards.h"
#include "vexa/gui/tableview/viewdescription.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace {

using namespace tessivo::bench;
using namespace vexa;

// TESSIVO_IMPORT_BENCH_ROWS sets another number of rows (a quick look).
int rowCount() {
    const char* rows = std::getenv("TESSIVO_IMPORT_BENCH_ROWS");
    const int n = rows ? std::atoi(rows) : 0;
    return n > 0 ? n : 10000;
}
constexpr int kFillCount = 2000;

// A file of `rows` relations: every tenth organisation is shared.
std::string relationsFile(int rows) {
    std::string text = "Voornaam;Naam;Adres;Postcode plaats;Telefoon;Organisatie;Functie\n";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += "Voornaam" + n + ";J.P. van der Import" + n + ";Dorpsstraat " + std::to_string(1 + i % 200) +
                "a;1234 AB Amsterdam;020-" + std::to_string(1000000 + i) + ";Organisatie " + std::to_string(i - i % 10) +
                ";Functie " + n + "\n";
    }
    return text;
}

void BM_ImportRelationsThroughTheCards(benchmark::State& state) {
    Toolkit& toolkit = Toolkit::get();
    if (!toolkit.started) {
        state.SkipWithError("no display: run the benchmarks under xvfb-run");
        return;
    }
    static app::AppRegistry application;
    static bool registered = false;
    if (!registered) {
        stdapp::registerApplication(application);
        registered = true;
    }
    pugi::xml_document schema;
    schema.load_file(getXmlfilePath("database.xml").c_str());
    const pugi::xml_node databaseElement =
        schema.document_element().find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    const BenchDatabase location = createBenchDatabase("import");
    {
        persistence::Database db(databaseElement, location.host, location.path, location.password);
        db.setWorkstation("bench", "PC-I");
        db.initialize();
        auto add = [&db](const std::string& table, const persistence::ValuesMap& values) {
            persistence::Table& t = db.getTableByName(table);
            persistence::ValuesMap all;
            for (std::size_t i = 0; i < t.getColumnNames().size(); ++i)
                all[t.getColumnNames()[i]] = t.getColumnTypes()[i]->defaultValue();
            for (const auto& [c, v] : values) all[c] = v;
            t.addObject(all);
        };
        add("Land", {{"landnaam", std::string("Nederland")}, {"postcodeformat", std::string("9999 AA")}});
        add("Bedrijfsgegevens", {{"land", std::string("nederland")}});

        // The yardstick: the generator's fill on this database.
        stdapp::testdata::FillResult fill;
        const double fillSeconds = seconds([&] { fill = stdapp::testdata::fillTestData(db, kFillCount); });

        // A model per table, as the main window has them, and the cards of
        // the three tables as their table views hold them.
        std::map<std::string, std::unique_ptr<model::Model>> models;
        for (persistence::Table* table : db.getTables()) models[table->getName()] = std::make_unique<model::Model>(*table);
        std::list<gui::ViewDescription> views;
        std::map<std::string, std::unique_ptr<gui::CardImportCard>> cards;
        std::vector<gui::FormView*> cardWindows;
        for (const char* table : {"Persoon", "Instantie", "Functie"}) {
            const gui::ViewDescription& view = views.emplace_back(gui::readViewDescriptionFile(table));
            gui::FormView* card = gui::createCard(toolkit.frame, models.at(table)->getCollectionByName("default"), view);
            cardWindows.push_back(card);
            cards[table] = std::make_unique<gui::CardImportCard>(*card, nullptr);
        }
        const exchange::ImportDescription description = exchange::readImportDescription(getXmlfilePath("import-view.xml"));
        exchange::ImportOptions options;
        const exchange::ImportSource source = exchange::parseImportSource(relationsFile(rowCount()), options);
        exchange::ImportJob job;
        job.source = &source;
        job.options = options;
        job.description = &description;
        job.connections = {
            {"Persoon",
             {{"voornaam", {0, " "}},
              {"voorletters", {1, "voorletters uit titels voorletters tussenvoegsel naam"}},
              {"tussenvoegsel", {1, "tussenvoegsel uit titels voorletters tussenvoegsel naam"}},
              {"achternaam", {1, "naam uit titels voorletters tussenvoegsel naam"}},
              {"straatnaam", {2, "straat uit straat + huisnummer"}},
              {"huisnummer", {2, "huisnummer uit straat + huisnummer"}},
              {"postcode", {3, "postcode uit postcode + woonplaats"}},
              {"woonplaats", {3, "woonplaats uit postcode + woonplaats"}},
              {"telefoon", {4, " "}}}},
            {"Instantie", {{"naam", {5, " "}}}},
            {"Functie", {{"functie", {6, " "}}}}};

        exchange::ImportResult result;
        double importSeconds = 0;
        for (auto _ : state) {
            gui::ScopedNonInteractive batch;
            importSeconds = seconds([&] {
                result = exchange::runImport(job, db, [&cards](const std::string& t) -> exchange::ImportCard* {
                    auto found = cards.find(t);
                    return found == cards.end() ? nullptr : found->second.get();
                });
            });
        }
        std::size_t records = result.duplicates.size();
        for (const auto& [table, n] : result.written) records += n;
        const double fillRate = fillSeconds > 0 ? fill.written / fillSeconds : 0;
        const double recordRate = importSeconds > 0 ? records / importSeconds : 0;
        state.counters["rows"] = rowCount();
        state.counters["rows/s"] = importSeconds > 0 ? rowCount() / importSeconds : 0;
        state.counters["records/s"] = recordRate;
        state.counters["fill records/s"] = fillRate;
        state.counters["ratio"] = recordRate > 0 ? fillRate / recordRate : 0;
        state.counters["refused"] = static_cast<double>(result.refused.size());
        // The cards go before the models and the database they show.
        cards.clear();
        for (gui::FormView* card : cardWindows) delete card;
    }
    dropBenchDatabase(location);
}

BENCHMARK(BM_ImportRelationsThroughTheCards)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
