// What the exports and the mail merge cost, on the suite's database of
// 100,000 persons (programdatabase.h):
//   - the semicolon text export of the whole default collection against
//     writing the same values, read beforehand, straight to a file;
//   - the workbook export against writing the same values with the
//     workbook library directly;
//   - merging 1,000 records into one document (one page each).
// The program's side reads every record through the table (relations
// followed for the country), formats dates and converts the character set;
// `ratio` is its time over the direct write of the same values.
#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "programdatabase.h"
#include "vexa/exchange/documentmerge.h"
#include "vexa/exchange/textexport.h"
#include "vexa/exchange/xlsxexport.h"
#include "vexa/model/collection.h"

namespace {

using namespace tessivo::bench;
using namespace vexa;

const std::vector<std::string> kPaths = {"achternaam", "voornaam", "woonplaats", "postcode",
                                         "email",      "geboortedatum", "id_land landnaam"};

// The exported values of every person of the collection, read once.
const std::vector<std::vector<std::string>>& valuesOfAll(model::Collection& c) {
    static std::vector<std::vector<std::string>> rows;
    if (rows.empty()) {
        for (const auto& record : exchange::exportRecordsOf(c, exchange::ExportKind::Collection)) {
            std::vector<std::string> row;
            for (const auto& p : kPaths) row.push_back(exchange::exportValue(*record, p));
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::filesystem::path benchFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("tessivo-bench-" + std::to_string(::getpid()) + "-" + name);
}

void BM_ExportSemicolonTextVsDirectWrite(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    model::Collection& c = db.personsModel().defaultCollection();
    const auto& rows = valuesOfAll(c);
    const auto file = benchFile("export.csv");
    double program = 0, direct = 0;
    std::int64_t exported = 0;
    for (auto _ : state) {
        program += seconds([&] {
            auto out = exchange::openExportFile(file);
            exported = exchange::exportCsvCollection(*out, c, kPaths);
            out->close();
        });
        direct += seconds([&] {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (const auto& row : rows) {
                for (std::size_t i = 0; i < row.size(); ++i) out << (i ? ";" : "") << row[i];
                out << "\r\n";
            }
        });
    }
    std::filesystem::remove(file);
    const double n = static_cast<double>(state.iterations());
    state.counters["records"] = static_cast<double>(exported);
    state.counters["program_s"] = program / n;
    state.counters["direct_s"] = direct / n;
    state.counters["ratio"] = timeRatio(program, direct);
}

void BM_ExportWorkbookVsDirectWrite(benchmark::State& state) {
    ProgramDatabase& db = ProgramDatabase::get();
    model::Collection& c = db.personsModel().defaultCollection();
    const auto& rows = valuesOfAll(c);
    const auto file = benchFile("direct.xlsx");
    double program = 0, direct = 0;
    for (auto _ : state) {
        std::optional<std::filesystem::path> written;
        program += seconds([&] { written = exchange::exportXls("", c, kPaths, "col", {}); });
        if (written) std::filesystem::remove(*written);
        direct += seconds([&] {
            lxw_workbook_options options{};
            options.constant_memory = LXW_TRUE;
            lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
            lxw_worksheet* ws = workbook_add_worksheet(wb, "TVO DATA");
            for (std::size_t col = 0; col < kPaths.size(); ++col)
                worksheet_write_string(ws, 0, static_cast<lxw_col_t>(col), kPaths[col].c_str(), nullptr);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                for (std::size_t col = 0; col < rows[r].size(); ++col) {
                    if (!rows[r][col].empty())
                        worksheet_write_string(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(col),
                                               rows[r][col].c_str(), nullptr);
                }
            }
            workbook_close(wb);
        });
    }
    std::filesystem::remove(file);
    const double n = static_cast<double>(state.iterations());
    state.counters["records"] = static_cast<double>(rows.size());
    state.counters["program_s"] = program / n;
    state.counters["direct_s"] = direct / n;
    state.counters["ratio"] = timeRatio(program, direct);
}

// 1,000 records into one document of the merge template used by the tests.
void BM_MergeThousandRecordsIntoOneDocument(benchmark::State& state) {
    const std::filesystem::path templateFile = std::filesystem::path(TESSIVO_BENCH_FIXTURES_DIR) / "merge" / "brief.ott";
    std::vector<exchange::MergeRecord> records;
    for (int i = 0; i < 1000; ++i) {
        records.push_back({{"naam", "Persoon " + std::to_string(i)},
                           {"Land_landnaam", "Nederland"},
                           {"geboortedatum", "7 March 2001"},
                           {"Bedrijf_naam", "Tessivo BV"},
                           {"opmerking", "regel 1\nregel 2"}});
    }
    const auto out = benchFile("merged.odt");
    for (auto _ : state) exchange::mergeDocument(templateFile, out, records);
    state.counters["records"] = 1000;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
    std::filesystem::remove(out);
}

}  // namespace

BENCHMARK(BM_ExportSemicolonTextVsDirectWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportWorkbookVsDirectWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MergeThousandRecordsIntoOneDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
