/*
 * Keeps one generator for the whole program in a function-local static; setting it again replaces
 * the earlier one.
 */
#include "vexa/app/testdatahook.h"

namespace vexa::app {

namespace {
TestDataGenerator& slot() {
    static TestDataGenerator generator;
    return generator;
}
}  // namespace

void setTestDataGenerator(TestDataGenerator generator) { slot() = std::move(generator); }
const TestDataGenerator& testDataGenerator() { return slot(); }

}  // namespace vexa::app
