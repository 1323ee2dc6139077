// The program's command-line switches. Each switch is looked up as a whole
// argument, in any order; unknown arguments are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexa::app {

struct CommandLine {
    bool verbose = false;         // -verbose: log lines also on the console, streams not redirected
    bool reverseDelete = false;   // -reversedelete: work on the deleted records
    bool noCheckRunning = false;  // -nocheckrunning: skip the single-instance guard
    std::optional<int> fill;      // -fill N: run the test data generator after start-up
    std::vector<std::string> problems;  // what could not be understood, for the log

    static CommandLine parse(const std::vector<std::string>& args);
    static CommandLine parse(int argc, char** argv);
};

}  // namespace vexa::app
