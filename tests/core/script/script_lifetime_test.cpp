// Scripts deleted from inside their own runs, finalizer errors while a state
// closes or a thread starts, and the globals a coroutine start leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/script/script.h"
#include "core/script/script_binding.h"
#include "script_test_support.h"

namespace TL50 {
namespace {

// Engine functions of the tests: "Note" records a text, "CloseMe" deletes
// the script the way a window closing itself would, "Proxy" makes a value
// whose collection notes "closed".
class TCloser {
 public:
  void Note(TString text) {
    if (!notes.empty()) notes += ",";
    notes += text.CStr();
  }
  void CloseMe() {
    delete script;
    script = nullptr;
  }

  TScript* script = nullptr;
  std::string notes;
};

class ScriptLifetimeTest : public ScriptFixture {
 protected:
  // A new script with the test's functions and a value in a global that is
  // collected when the state closes.
  TScript* NewScript() {
    auto* script = new TScript();
    lua_State* L = script->GetOwnState();
    RegisterScriptFunction(L, "Note", &mCloser, &TCloser::Note);
    RegisterScriptFunction(L, "CloseMe", &mCloser, &TCloser::CloseMe);
    EXPECT_TRUE(script->DoLuaString(
        "kept = newproxy(true) getmetatable(kept).__gc = function() Note('closed') end"));
    mCloser.script = script;
    return script;
  }

  void TearDown() override {
    delete mCloser.script;
    ScriptFixture::TearDown();
  }

  TCloser mCloser;
};

TEST_F(ScriptLifetimeTest, ScriptDeletedInsideItsOwnRunClosesWhenTheRunReturns) {
  struct Case {
    const char* name;
    const char* chunk;
    bool resumeOnce;  // the chunk starts a coroutine; one task pass resumes it
  };
  const Case cases[] = {
      {"from its coroutine",
       "return function() coroutine.yield() CloseMe() Note('after') coroutine.yield() Note('never') end", true},
      {"from a chunk it runs", "CloseMe() Note('after')", false},
      {"from a function run inside its coroutine",
       "return function() local ok = pcall(function() CloseMe() end) Note('after') coroutine.yield() end", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mCloser.notes.clear();
    TScript* script = NewScript();
    script->DoLuaString(c.chunk);
    if (c.resumeOnce) {
      ASSERT_EQ(mCloser.script, script);
      ASSERT_TRUE(script->IsYielded());
      script->Animate();
    }
    EXPECT_EQ(mCloser.script, nullptr);
    // The code after the deletion ran, and the state closed once it returned.
    EXPECT_EQ(mCloser.notes, "after,closed");
  }
}

TEST_F(ScriptLifetimeTest, FinalizerErrorsAreLoggedWhenTheStateClosesOrAThreadStarts) {
  const char* const kFailingGarbage =
      "collectgarbage('collect') collectgarbage('setstepmul', 1000000) collectgarbage('stop')\n"
      "do local u = newproxy(true) getmetatable(u).__gc = function() error('%s') end end";
  {
    TScript script;
    ASSERT_TRUE(script.DoLuaString(TString::Format(kFailingGarbage, "start boom")));
    // The thread's creation runs the next collection step, which finalizes.
    lua_gc(script.GetOwnState(), LUA_GCRESTART, 0);
    std::unique_ptr<TLuaThread> thread(script.StartThread(kScriptThreadCStackSize));
    EXPECT_NE(thread, nullptr);
  }
  {
    auto script = std::make_unique<TScript>();
    ASSERT_TRUE(script->DoLuaString(TString::Format(kFailingGarbage, "close boom")));
    script.reset();
  }
  const std::string log = LogText();
  EXPECT_NE(log.find("start boom"), std::string::npos) << log;
  EXPECT_NE(log.find("close boom"), std::string::npos) << log;
}

class ScriptSetUpTest : public ScriptFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    SetNoJit(GetParam());
  }
};

// The console replaces "_ALERT"; modules register in package.preload; a game
// sets its own package.path. None of it may change when a coroutine starts
// or when another script takes up the state.
TEST_P(ScriptSetUpTest, CoroutineStartAndSharedStateKeepTheGlobals) {
  TScript script;
  ASSERT_TRUE(script.DoLuaString(
      "function _ALERT(text) alerted = text end\n"
      "package.preload.mine = function() return 'mine' end\n"
      "package.path = 'game/?.lua'\n"
      "return function() coroutine.yield() error('inside') end"));
  ASSERT_TRUE(script.IsYielded());
  TScript sharing(script.GetOwnState());
  ASSERT_TRUE(script.DoLuaString("module = require('mine') path = package.path"));
  EXPECT_EQ(Global(script, "module"), "mine");
  EXPECT_EQ(Global(script, "path"), "game/?.lua");
  EXPECT_NE(script.Resume(0), LUA_YIELD);
  EXPECT_NE(Global(script, "alerted").find("inside"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(StackModes, ScriptSetUpTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "PlainCoroutines" : "CStackCoroutines";
                         });

}  // namespace
}  // namespace TL50
