// The program's `-fill N` switch runs the application's test data generator
// after start-up. The framework does not know what test data looks like: the
// application registers its generator here.
#pragma once

#include <functional>
#include <string>

namespace vexa::persistence {
class Database;
}

namespace vexa::app {

// Progress: records done, total, a line for the user; false aborts.
using TestDataProgress = std::function<bool(int done, int total, const std::string& text)>;
using TestDataGenerator = std::function<void(persistence::Database&, int count, const TestDataProgress&)>;

void setTestDataGenerator(TestDataGenerator generator);
// The registered generator; empty when the application registered none.
const TestDataGenerator& testDataGenerator();

}  // namespace vexa::app
