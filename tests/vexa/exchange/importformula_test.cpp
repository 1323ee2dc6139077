// Import formulas run sandboxed: what users write works, and code that
// loops, grows without end or reaches outside the formula is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/testenv.h"
#include "vexa/exchange/importformula.h"

namespace {

using vexa::exchange::Formula;

TEST(ImportFormula, AssignsVeldFromImportwaardeAndTexts) {
    // The input arrives as importwaarde and the result is what the code leaves in veld. Joining
    // texts with + is an addition, as standard Lua uses .. for that and fails on + with such
    // texts.
    Formula formula("veld = \"<\" + importwaarde + \">\"");
    EXPECT_EQ(formula.run("a"), "<a>");
    EXPECT_EQ(formula.run("b"), "<b>") << "each run starts from fresh globals";
    EXPECT_EQ(Formula("veld = 12").run(""), "12");
    // Joining must not take over for numbers, which would give 12.
    EXPECT_EQ(Formula("veld = 1 + 2").run(""), "3") << "numbers still add";
    // Lua counts characters from 1 and includes the end position, so 1 to 3 is "Ams".
    EXPECT_EQ(Formula("veld = string.sub(importwaarde, 1, 3)").run("Amsterdam"), "Ams");
    EXPECT_EQ(Formula("if importwaarde == '' then veld = 'onbekend' else veld = importwaarde end").run(""), "onbekend");
}

TEST(ImportFormula, ValuesOfEarlierRunsDoNotLeak) {
    Formula formula("if importwaarde == 'zet' then veld = 'gezet' end");
    EXPECT_EQ(formula.run("zet"), "gezet");
    // The run succeeds without assigning veld, which gives an empty text and not a failure.
    EXPECT_EQ(formula.run("niet"), "") << "veld of the previous row is gone";
}

struct RefusedCase {
    const char* name;
    const char* code;
};

TEST(ImportFormula, RefusesWhatLeavesTheSandboxOrHasNoEnd) {
    const std::string secret = ::testing::TempDir() + "/formula-secret.txt";
    // The file really exists, so the reading case fails because of the sandbox and not because
    // there is nothing to read.
    tessivo::test::writeFile(secret, "geheim");
    // This text and the next are kept in variables because the table stores bare pointers, which
    // must stay valid until the loop has ended.
    const std::string readIt = "veld = io.open('" + secret + "'):read('a')";
    const std::string loadIt = "veld = load('return 1')()";
    // Several limits are needed. The loop never ends but uses no memory, the recursion and the
    // doubling text use it up, and string.rep asks for 2^40 bytes in a single call, where counting
    // steps would not help.
    const RefusedCase cases[] = {
        {"endless loop", "while true do end"},
        {"endless recursion", "local function f() return f() + 1 end veld = f()"},
        {"growing text", "local s = 'x' while true do s = s .. s end"},
        {"huge repetition", "veld = string.rep('x', 1 << 40)"},
        {"reading a file", readIt.c_str()},
        {"running a program", "os.execute('touch /tmp/formula-ran')"},
        {"loading code", loadIt.c_str()},
        {"loading a file", "dofile('/etc/passwd')"},
        {"modules", "require('os')"},
        {"bytecode", "veld = string.dump(function() end)"},
        {"a table is no value", "veld = {}"},
        {"syntax error", "veld = = 1"},
        {"adding a nil", "veld = nil + 'x'"},
    };
    for (const auto& c : cases) {
        Formula formula(c.code);
        // A refusal is an empty optional and not an exception, whether it comes from the syntax or
        // from the run.
        EXPECT_FALSE(formula.run("waarde").has_value()) << c.name;
    }
    // An empty result alone would not prove that the command did not run, so its side effect is
    // checked too.
    EXPECT_FALSE(std::filesystem::exists("/tmp/formula-ran"));
}

TEST(ImportFormula, PrecompiledChunksAreRefused) {
    // The bytes begin with the signature of a precompiled Lua chunk. Such input has to be refused
    // on loading, before anything runs.
    Formula formula(std::string("\x1bLua\x54", 5));
    EXPECT_FALSE(formula.compiled());
    EXPECT_FALSE(formula.run("").has_value());
}

TEST(ImportFormula, StillWorksAfterAFailedRun) {
    // The same object is used after hitting its limit, so the step count must start again for each
    // run and the failed run must leave the state usable.
    Formula formula("if importwaarde == 'loop' then while true do end end veld = importwaarde");
    EXPECT_FALSE(formula.run("loop").has_value());
    EXPECT_EQ(formula.run("ok"), "ok");
}

}  // namespace
