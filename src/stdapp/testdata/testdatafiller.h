// Writes generated test data into a database through its tables, as the
// program's own records: persons, organisations, the positions linking
// them, notes and correspondence (see testdatagenerator.h).
#pragma once

#include <functional>
#include <string>

namespace vexa::persistence {
class Database;
}

namespace stdapp::testdata {

struct FillResult {
    int written = 0;
    int failed = 0;      // records the tables refused; the fill goes on
    bool aborted = false;
};

// Called after every record with the number done, the total and a line for
// the user; answering false aborts the fill.
using FillProgress = std::function<bool(int done, int total, const std::string& text)>;

// Fills `database` (initialised, with the application's tables) with the
// data the generator makes for `count`.
FillResult fillTestData(vexa::persistence::Database& database, int count, const FillProgress& progress = {});

}  // namespace stdapp::testdata
