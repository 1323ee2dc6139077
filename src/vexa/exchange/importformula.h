// Formula fields of the import: a short program that sets `veld` (the
// field's value) and may read `importwaarde` (the text of the connected
// source column). "veld = importwaarde", "veld = \"text\"" and their
// concatenations with + are the forms users write; the string functions of
// the interpreter may be used besides ("veld = importwaarde:upper()").
//
// Formulas run in an embedded Lua interpreter, never as program code, in a
// sandbox: only the base functions that touch nothing outside the formula,
// and the string, table, math and utf8 libraries; no files, processes,
// modules, loading of code or changes to metatables. Every run is bounded
// in instructions and in memory, so a loop or an ever-growing text ends as
// a failed formula. Each run starts from fresh globals.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

struct lua_State;
struct lua_Debug;

namespace vexa::exchange {

class Formula {
public:
    // Bounds of one run: interpreter instructions and bytes of memory.
    static constexpr std::size_t kInstructionLimit = 2'000'000;
    static constexpr std::size_t kMemoryLimit = 16u << 20;

    // Compiles `code`; a formula that does not compile fails every run.
    explicit Formula(const std::string& code);
    ~Formula();
    Formula(const Formula&) = delete;
    Formula& operator=(const Formula&) = delete;

    bool compiled() const { return compiled_; }
    // Runs the formula with `importwaarde` set to `value`. Answers the text
    // it assigned to `veld` ("" when it assigned nothing), or none when it
    // failed: a syntax or run-time error, a bound reached, or a value of
    // `veld` that is neither text nor a number.
    std::optional<std::string> run(const std::string& importwaarde);
    // Why the last run failed (for the log).
    const std::string& lastError() const { return lastError_; }

private:
    static void* allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void countInstructions(lua_State* state, lua_Debug* debug);

    lua_State* state_ = nullptr;
    bool compiled_ = false;
    int chunk_ = 0;  // registry reference of the compiled formula
    std::size_t memoryUsed_ = 0;
    std::size_t instructions_ = 0;
    std::string lastError_;
};

}  // namespace vexa::exchange
