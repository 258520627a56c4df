// Compiling script values into particle programs.
//
// A value becomes steps of the pending program in postfix order: the
// arguments of a node before the node. Each top-level value compiled is a
// statement. The compiler follows the stack depth the statement needs at
// run time: a statement in which a node finds fewer values than it takes
// (an argument that compiles to nothing, an unknown type), or one deeper
// than the scratch stack, is dropped whole with one log line.
#include <algorithm>
#include <exception>

#include "core/base/debug_log.h"
#include "core/base/typed_format.h"
#include "core/particle/functions/particle_functions.h"
#include "core/particle/lua_particle_system.h"
#include "core/particle/particle_script_state.h"
#include "core/script/script.h"

namespace TL50 {

// The nesting of CompileParam calls; the outermost one is a statement. A
// statement left by a Lua error is dropped on the way out.
class TLuaParticleSystem::TStatementScope {
 public:
  // Only the outermost scope records where the statement starts in the pending program and its
  // depth there. The count of uncaught exceptions lets the destructor tell an exit by a thrown
  // error from a normal one.
  explicit TStatementScope(TLuaParticleSystem* system)
      : mSystem(system), mOutermost(system->mCompileNesting == 0), mExceptions(std::uncaught_exceptions()) {
    if (mOutermost) {
      mStart = system->mPendingStream.size();
      mStartDepth = system->mPendingDepth;
      system->mStatementBroken = false;
      system->mStatementMax = system->mPendingDepth;
    }
    ++system->mCompileNesting;
  }
  ~TStatementScope() {
    --mSystem->mCompileNesting;
    // Rolls the statement back only when an error is unwinding through it and neither Keep nor
    // Drop has run, so half-compiled steps never reach Accumulate.
    if (mOutermost && !mFinished && std::uncaught_exceptions() > mExceptions) Drop();
  }
  TStatementScope(const TStatementScope&) = delete;
  TStatementScope& operator=(const TStatementScope&) = delete;

  bool IsOutermost() const { return mOutermost; }
  void Keep() {
    mFinished = true;
    // The statement's deepest point is folded into the pending maximum, which Accumulate checks
    // against the target program's depth.
    mSystem->mPendingMax = std::max(mSystem->mPendingMax, mSystem->mStatementMax);
  }
  void Drop() {
    mFinished = true;
    TParticleStream& pending = mSystem->mPendingStream;
    // Truncates the pending program to where the statement began and restores the depth,
    // discarding every step the statement appended.
    if (pending.size() > mStart) pending.resize(mStart);
    mSystem->mPendingDepth = mStartDepth;
  }

 private:
  TLuaParticleSystem* mSystem;
  bool mOutermost;
  int mExceptions;
  bool mFinished = false;
  size_t mStart = 0;
  int32_t mStartDepth = 0;
};

int TLuaParticleSystem::CompileParam(lua_State* L, int index) {
  TStatementScope statement(this);
  const int32_t dimension = CompileValue(L, index);
  if (statement.IsOutermost()) {
    if (mStatementBroken) {
      statement.Drop();
      WriteLogLine("TLuaParticleSystem: a statement with a value that compiles to nothing was dropped");
      return 0;
    }
    // The check is made for the whole statement at its end, because nested values only raise
    // mStatementMax as they compile.
    if (mStatementMax > kParticleStackEntries) {
      statement.Drop();
      WriteLogLine(TString::Format("TLuaParticleSystem: a statement needing %d stack entries (at most %d) was dropped",
                                   mStatementMax, kParticleStackEntries));
      return 0;
    }
    statement.Keep();
  }
  // A value that compiles to nothing returns no result. A dimension of 0 is still pushed as 0.
  if (dimension < 0) return 0;
  lua_pushnumber(L, dimension);
  return 1;
}

// A leaf takes no arguments and leaves one stack entry, so it raises the depth by exactly one.
void TLuaParticleSystem::AppendLeaf(const TParticleFunctionHandle& function) {
  mPendingStream.push_back({function, 0});
  ++mPendingDepth;
  mStatementMax = std::max(mStatementMax, mPendingDepth);
}

// The value's dimension, or -1 when it compiles to nothing.
int32_t TLuaParticleSystem::CompileValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
      const float value = float(lua_tonumber(L, index));
      AppendLeaf(std::make_shared<FPush<1>>(&value));
      return 1;
    }
    case LUA_TUSERDATA: {
      int32_t base = 0;
      int32_t size = 0;
      // Userdata that is not a member handle appends nothing and counts as dimension 0.
      if (!ReadMemberHandle(L, index, &base, &size)) return 0;
      AppendLeaf(std::make_shared<FGetParticleParam>(base, size));
      return size;
    }
    case LUA_TTABLE:
      return CompileTable(L, index);
    default:
      return 0;
  }
}

int32_t TLuaParticleSystem::CompileTable(lua_State* L, int index) {
  // Makes the index absolute, because the pushes below would shift a negative one. For example,
  // index -1 with 3 values on the stack becomes 3.
  const int table = index < 0 ? lua_gettop(L) + index + 1 : index;
  lua_pushstring(L, "cmd");
  lua_rawget(L, table);
  const bool hasCommand = !lua_isnil(L, -1);
  const int commandType = lua_type(L, -1);
  TString name = commandType == LUA_TSTRING || commandType == LUA_TNUMBER ? TString(lua_tostring(L, -1)) : TString();
  lua_pop(L, 1);

  if (!hasCommand) {
    // A literal vector: numbers only.
    const int32_t count = int32_t(lua_objlen(L, table));
    // Only the first four numbers are kept. A numeric table of length 1 or of 5 or more returns
    // -1, while a table with any non-number element falls through and is compiled as an fVec node.
    float values[4];
    bool numbers = true;
    for (int32_t i = 1; i <= count && numbers; ++i) {
      lua_rawgeti(L, table, i);
      numbers = lua_type(L, -1) == LUA_TNUMBER;
      if (numbers && i <= 4) values[i - 1] = float(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    if (numbers) {
      switch (count) {
        case 2: AppendLeaf(std::make_shared<FPush<2>>(values)); return 2;
        case 3: AppendLeaf(std::make_shared<FPush<3>>(values)); return 3;
        case 4: AppendLeaf(std::make_shared<FPush<4>>(values)); return 4;
        default: return -1;
      }
    }
  }

  // The log line is written once per statement, and the statement is then marked broken.
  if (mCompileNesting > kMaxParticleExpressionNesting) {
    if (!mStatementBroken) {
      WriteLogLine(TString::Format("TLuaParticleSystem: an expression nested deeper than %d levels",
                                   kMaxParticleExpressionNesting));
    }
    mStatementBroken = true;
    return -1;
  }

  // A node: its arguments are its params, or for a table without a type its
  // own elements (a vector of expressions).
  if (name.IsEmpty()) {
    name = "fVec";
    // The table itself becomes the argument list, so each of its elements is one argument of fVec.
    lua_pushvalue(L, table);
  } else {
    lua_pushstring(L, "params");
    lua_rawget(L, table);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      // Missing or non-table params become an empty table, giving zero arguments.
      lua_newtable(L);
    }
  }
  const int arguments = lua_gettop(L);
  const int32_t depthBefore = mPendingDepth;
  // The script's CompileParameters receives the argument table. The pending depth it adds counts
  // the values the arguments left, and its result, if a table, holds their dimensions.
  lua_getglobal(L, "CompileParameters");
  lua_pushvalue(L, arguments);
  lua_call(L, 1, 1);
  const int32_t argCount = int32_t(lua_objlen(L, arguments));
  const int32_t produced = mPendingDepth - depthBefore;

  TParticleFunctionHandle function = CreateFunction(name);
  // An unknown type discards everything the call pushed and resets the depth. The arguments' steps
  // stay until the statement is dropped.
  if (!function) {
    lua_settop(L, arguments - 1);
    mStatementBroken = true;
    mPendingDepth = depthBefore;
    return -1;
  }
  if (produced < argCount) mStatementBroken = true;

  // Holds at least one element so data() is never null. A dimension outside 1 to 255 is recorded
  // as 0.
  std::vector<uint8_t> dims(size_t(std::max(argCount, 1)), 0);
  if (lua_istable(L, -1)) {
    for (int32_t i = 0; i < argCount; ++i) {
      lua_rawgeti(L, -1, i + 1);
      const double dim = lua_tonumber(L, -1);
      dims[size_t(i)] = uint8_t(dim > 0.0 && dim < 256.0 ? int32_t(dim) : 0);
      lua_pop(L, 1);
    }
  }
  lua_settop(L, arguments - 1);

  const uint8_t dimension = function->GetResultDimension(argCount, dims.data());
  mPendingStream.push_back({function, argCount});
  // The node takes its arguments' entries and leaves one entry only if it has a result. For
  // example, with depthBefore 2 and arguments that raised it to 5, a dimension of 3 leaves the
  // depth at 3.
  mPendingDepth = depthBefore + (dimension != 0 ? 1 : 0);
  mStatementMax = std::max(mStatementMax, mPendingDepth);
  return dimension;
}

TParticleFunctionHandle TLuaParticleSystem::CreateFunction(const TString& name) {
  auto found = mFactories.find(name);
  // The factory returns a new function each time, so no two nodes share one object.
  if (found != mFactories.end()) return found->second();
  lua_State* L = mScript->GetLuaState();
  lua_getglobal(L, "_ALERT");
  if (lua_isfunction(L, -1)) {
    const TString message = TypedFormat("Type not found: %s", name);
    lua_pushlstring(L, message.CStr(), size_t(message.ByteLength()));
    // A failing _ALERT leaves its error message on the stack, and that message is popped.
    if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
  } else {
    lua_pop(L, 1);
  }
  return TParticleFunctionHandle();
}

void TLuaParticleSystem::Accumulate(TParticleStream& stream, int32_t& streamDepth) {
  // Appending while a statement is compiling would take part of that statement, so the request is
  // refused.
  if (mCompileNesting > 0) {
    WriteLogLine("TLuaParticleSystem: a program cannot grow while a statement compiles");
    return;
  }
  if (!mPendingStream.empty()) {
    // The program's leftover entries are added to the pending program's deepest point because the
    // pending steps run on top of them. If the sum is too large, the whole pending program is
    // discarded.
    if (streamDepth + mPendingMax > kParticleStackEntries) {
      WriteLogLine(TString::Format("TLuaParticleSystem: a statement needing %d stack entries (at most %d) was dropped",
                                   streamDepth + mPendingMax, kParticleStackEntries));
    } else {
      stream.insert(stream.end(), mPendingStream.begin(), mPendingStream.end());
      streamDepth += mPendingDepth;
      mPlansStale = true;
    }
  }
  // The pending program is cleared whether it was appended or rejected.
  mPendingStream.clear();
  mPendingDepth = 0;
  mPendingMax = 0;
}

}  // namespace TL50
