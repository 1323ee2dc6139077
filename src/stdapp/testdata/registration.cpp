/*
 * Hands the framework a generator that forwards its arguments to fillTestData and drops the
 * returned FillResult, as the callback returns nothing.
 */
#include "stdapp/testdata/registration.h"

#include "stdapp/testdata/testdatafiller.h"
#include "vexa/app/appregistry.h"

namespace stdapp::testdata {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.setTestDataGenerator(
        [](vexa::persistence::Database& db, int count, const vexa::app::TestDataProgress& progress) {
            fillTestData(db, count, progress);
        });
}

}  // namespace stdapp::testdata
