/*
 * Runs one user formula per Formula object in its own Lua state, bounded in memory by allocate and
 * in instructions by countInstructions. The constructor opens the libraries, takes out the
 * unwanted functions, makes + join texts and compiles the code once. run then gives the compiled
 * chunk a new table of globals, executes it under lua_pcall and reads `veld` from that table. The
 * state and the instruction count are shared between runs, so runs of one object must follow one
 * another.
 */
#include "vexa/exchange/importformula.h"

#include <cstdlib>
#include <cstring>

#include <lua.hpp>

namespace vexa::exchange {

namespace {

constexpr int kHookEvery = 1000;

// The base functions a formula may call; everything else of the base
// library (load, dofile, print, collectgarbage, the raw and metatable
// functions) is removed.
constexpr const char* kRemovedGlobals[] = {"dofile", "loadfile", "load", "require", "print", "collectgarbage",
                                           "rawset", "rawget", "rawequal", "rawlen", "setmetatable",
                                           "getmetatable", "warn"};

// `a + b` on texts concatenates; texts and numbers only.
int concatenate(lua_State* state) {
    for (int i = 1; i <= 2; ++i)
        if (lua_type(state, i) != LUA_TSTRING && lua_type(state, i) != LUA_TNUMBER)
            return luaL_error(state, "only texts and numbers can be added");
    // Two numbers keep their sum; with a text on either side the operands are joined, so "12" and
    // 3 give "123".
    if (lua_type(state, 1) == LUA_TNUMBER && lua_type(state, 2) == LUA_TNUMBER) {
        lua_arith(state, LUA_OPADD);
        return 1;
    }
    luaL_tolstring(state, 1, nullptr);
    luaL_tolstring(state, 2, nullptr);
    lua_concat(state, 2);
    return 1;
}

Formula*& selfOf(lua_State* state) { return *static_cast<Formula**>(lua_getextraspace(state)); }

}  // namespace

void* Formula::allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* formula = static_cast<Formula*>(self);
    // For a new block Lua passes the kind of object in oldSize, not a size, so it must not be
    // counted.
    const std::size_t old = block ? oldSize : 0;
    if (newSize == 0) {
        formula->memoryUsed_ -= old;
        std::free(block);
        return nullptr;
    }
    // Null makes Lua collect garbage and try once more before it raises a memory error. Shrinking
    // a block is not held to the limit.
    if (newSize > old && formula->memoryUsed_ + (newSize - old) > kMemoryLimit) return nullptr;
    void* grown = std::realloc(block, newSize);
    if (!grown) return nullptr;
    formula->memoryUsed_ = formula->memoryUsed_ - old + newSize;
    return grown;
}

void Formula::countInstructions(lua_State* state, lua_Debug*) {
    Formula* self = selfOf(state);
    self->instructions_ += kHookEvery;
    // luaL_error does not return; it unwinds to a protected call. At 1000 instructions a call, the
    // limit of 2,000,000 is passed at call 2001.
    if (self->instructions_ > kInstructionLimit) luaL_error(state, "the formula runs too long");
}

Formula::Formula(const std::string& code) {
    state_ = lua_newstate(&Formula::allocate, this);
    if (!state_) return;
    // Must be set before the hook is installed, because the hook finds its object here.
    selfOf(state_) = this;
    static const luaL_Reg libraries[] = {{LUA_GNAME, luaopen_base},
                                         {LUA_STRLIBNAME, luaopen_string},
                                         {LUA_TABLIBNAME, luaopen_table},
                                         {LUA_MATHLIBNAME, luaopen_math},
                                         {LUA_UTF8LIBNAME, luaopen_utf8}};
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(state_, library.name, library.func, 1);
        lua_pop(state_, 1);
    }
    for (const char* name : kRemovedGlobals) {
        lua_pushnil(state_);
        lua_setglobal(state_, name);
    }
    lua_getglobal(state_, LUA_STRLIBNAME);
    lua_pushnil(state_);
    lua_setfield(state_, -2, "dump");
    lua_pop(state_, 1);
    // The metatable of texts: + concatenates.
    lua_pushliteral(state_, "");
    // Texts share one metatable, so changing it through this empty text changes + for them all.
    if (lua_getmetatable(state_, -1)) {
        lua_pushcfunction(state_, concatenate);
        lua_setfield(state_, -2, "__add");
        lua_pop(state_, 1);
    }
    lua_pop(state_, 1);
    lua_sethook(state_, &Formula::countInstructions, LUA_MASKCOUNT, kHookEvery);
    // Text only: precompiled chunks are refused.
    instructions_ = 0;
    if (luaL_loadbufferx(state_, code.data(), code.size(), "=formula", "t") != LUA_OK) {
        lastError_ = lua_tostring(state_, -1) ? lua_tostring(state_, -1) : "the formula does not compile";
        lua_pop(state_, 1);
        return;
    }
    chunk_ = luaL_ref(state_, LUA_REGISTRYINDEX);
    compiled_ = true;
}

Formula::~Formula() {
    if (state_) lua_close(state_);
}

std::optional<std::string> Formula::run(const std::string& importwaarde) {
    if (!compiled_) return std::nullopt;
    lua_settop(state_, 0);
    instructions_ = 0;
    if (!lua_checkstack(state_, 8)) return std::nullopt;
    lua_rawgeti(state_, LUA_REGISTRYINDEX, chunk_);
    // Fresh globals that see the libraries.
    lua_createtable(state_, 0, 2);
    // Names the run has not set are looked up through __index in the shared globals, while plain
    // assignments stay in the new table, so `veld` from one run is not seen in the next.
    lua_createtable(state_, 0, 1);
    lua_pushglobaltable(state_);
    lua_setfield(state_, -2, "__index");
    lua_setmetatable(state_, -2);
    lua_pushlstring(state_, importwaarde.data(), importwaarde.size());
    lua_setfield(state_, -2, "importwaarde");
    lua_pushvalue(state_, -1);
    lua_setupvalue(state_, 1, 1);  // the chunk's _ENV
    lua_insert(state_, 1);         // globals below the chunk
    if (lua_pcall(state_, 0, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(state_, -1);
        lastError_ = message ? message : "the formula failed";
        lua_settop(state_, 0);
        // A run stopped at the memory bound may leave much garbage, which would count against the
        // next run.
        lua_gc(state_, LUA_GCCOLLECT);
        return std::nullopt;
    }
    // The stack now holds only the globals of the run.
    lua_pushliteral(state_, "veld");
    // A raw read, so that the lookup does not fall through to the shared globals.
    lua_rawget(state_, 1);
    std::optional<std::string> result;
    const int type = lua_type(state_, -1);
    if (type == LUA_TNIL) {
        result = std::string();
    } else if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        std::size_t length = 0;
        // A number is turned into text here, so a formula with 6 / 2 gives "3.0"; the length keeps
        // zero bytes inside a text.
        const char* text = lua_tolstring(state_, -1, &length);
        result = std::string(text, length);
    } else {
        lastError_ = "veld is neither text nor a number";
    }
    lua_settop(state_, 0);
    return result;
}

}  // namespace vexa::exchange
