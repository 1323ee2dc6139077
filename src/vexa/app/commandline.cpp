/*
 * Reads the switches in one pass over the arguments; the argc/argv form drops the program name and
 * hands the rest to the vector form. A bad count goes into `problems` and parsing continues.
 */
#include "vexa/app/commandline.h"

#include <charconv>

namespace vexa::app {

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-verbose") {
            c.verbose = true;
        } else if (a == "-reversedelete") {
            c.reverseDelete = true;
        } else if (a == "-nocheckrunning") {
            c.noCheckRunning = true;
        } else if (a == "-fill") {
            if (i + 1 >= args.size()) {
                c.problems.push_back("-fill needs a count");
                continue;
            }
            const std::string& n = args[i + 1];
            int count = 0;
            auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
            // The whole text must be a number: "12x" leaves a rest, "-5" is negative.
            if (ec != std::errc() || ptr != n.data() + n.size() || count < 0) {
                c.problems.push_back("-fill needs a count, not '" + n + "'");
                continue;
            }
            c.fill = count;
            // Skips an accepted count only, so in "-fill -verbose" the second switch still counts.
            ++i;
        }
    }
    return c;
}

CommandLine CommandLine::parse(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

}  // namespace vexa::app
