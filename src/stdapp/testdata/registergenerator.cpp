// Makes the application's test data the program's `-fill` data.
#include "stdapp/testdata/testdatafiller.h"
#include "vexa/app/testdatahook.h"

namespace {

const bool registered = [] {
    vexa::app::setTestDataGenerator(
        [](vexa::persistence::Database& db, int count, const vexa::app::TestDataProgress& progress) {
            stdapp::testdata::fillTestData(db, count, progress);
        });
    return true;
}();

}  // namespace
