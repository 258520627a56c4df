/*
 * Tests TGameState, the singleton that exists only while a host is installed and stores string
 * values by key. Writes and reads pass through registered handlers, "++" keys count up, "mute"
 * drives the host's master volume, and Lua functions reach the same state. TRecordingHandler
 * writes each call into one shared journal as "name:event", so tests can compare call order across
 * handlers. TFakeHost supplies the script and the volume. The fixture installs the host in SetUp
 * and destroys the state in TearDown, so each test starts with a fresh instance and no handlers.
 */
#include "platform/game_state/game_state.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/script/script.h"
#include "platform/game_state/game_state_handler.h"

namespace TL50 {
namespace {

// What every handler saw, in order, as "name:event".
std::vector<std::string>& Journal() {
  // The journal is a function-local static so it outlives the handlers and can hold their
  // ":deleted" entries; SetUp clears it.
  static std::vector<std::string> journal;
  return journal;
}

class TRecordingHandler : public TGameStateHandler {
 public:
  explicit TRecordingHandler(std::string name) : mName(std::move(name)) {}
  ~TRecordingHandler() override { Journal().push_back(mName + ":deleted"); }

  bool HandleMessage(const char* key, const char* value) override {
    Journal().push_back(mName + ":" + key + "=" + value);
    // Returning true keeps the message from later handlers, as
    // HandlersAreToldInOrderUntilOneConsumes checks.
    return consumed.count(key) > 0;
  }
  const char* QueryState(const char* key, const char* currentValue) override {
    auto found = answers.find(key);
    // A key with no answer goes to the base class, which in ReadsPassThroughEveryHandler leaves
    // the value as it was given.
    if (found == answers.end()) return TGameStateHandler::QueryState(key, currentValue);
    // The returned pointer must stay valid after the call, so the text is kept in mAnswer until
    // this handler answers again.
    mAnswer = std::string(currentValue) + found->second;
    return mAnswer.c_str();
  }
  bool QueryRestartMode() override { return Asked("restart", restart); }
  bool QueryJumpToMenu() override { return Asked("menu", jumpToMenu); }
  bool QueryMuteGame() override { return Asked("mute", mute); }
  void Stop() override {
    Journal().push_back(mName + ":stop");
    // The base Stop still runs after the call is logged.
    TGameStateHandler::Stop();
  }

  std::set<std::string> consumed;
  std::map<std::string, std::string> answers;  // appended to the value so far
  bool restart = false;
  bool jumpToMenu = false;
  bool mute = false;

 private:
  // Logs "name:query?" and returns the configured answer, so tests see which handlers were asked
  // as well as the result.
  bool Asked(const char* query, bool answer) {
    Journal().push_back(mName + ":" + query + "?");
    return answer;
  }
  std::string mName;
  std::string mAnswer;
};

class TFakeHost : public IGameStateHost {
 public:
  lua_State* GetGameStateScript() override { return script ? script->GetOwnState() : nullptr; }
  float GetMasterVolume() override { return volume; }
  void SetMasterVolume(float value) override {
    volume = value;
    // Counting writes lets tests tell a volume left alone from one written again with the same
    // value.
    ++volumeWrites;
  }

  TScript* script = nullptr;
  float volume = 0.75f;
  int volumeWrites = 0;
};

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    // GetInstance returns null without a host, so the host must be installed before any State()
    // call.
    SetGameStateHost(&host);
  }
  void TearDown() override {
    // The state is destroyed while the host is still installed; the host is removed afterwards.
    DestroyGameState();
    SetGameStateHost(nullptr);
  }

  TRecordingHandler* Add(const char* name) {
    // DestroyGameState deletes the handler (the journal shows ":deleted"), so the test keeps only
    // a borrowed pointer.
    auto* handler = new TRecordingHandler(name);
    TGameState::AddHandler(handler);
    return handler;
  }
  TGameState& State() { return *TGameState::GetInstance(); }

  TFakeHost host;
};

TEST_F(GameStateTest, ExistsOnlyWhileAHostIsInstalled) {
  SetGameStateHost(nullptr);
  EXPECT_EQ(TGameState::GetInstance(), nullptr);
  SetGameStateHost(&host);
  TGameState* state = TGameState::GetInstance();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(TGameState::GetInstance(), state);
}

TEST_F(GameStateTest, IncrementKeyCountsFromNothing) {
  // The value passed with a "++" key is ignored; the count goes 1, 2, 3 from a key that was never
  // set.
  for (int i = 0; i < 3; ++i) State().SetState("++visits", "ignored");
  EXPECT_EQ(State().GetState("visits"), TString("3"));
  State().SetState("level", "x7");
  State().SetState("++level", "");
  EXPECT_EQ(State().GetState("level"), TString("1"));  // non-numeric text counts as 0
  State().SetStateInt("score", -12);
  EXPECT_EQ(State().GetState("score"), TString("-12"));
}

TEST_F(GameStateTest, HandlersAreToldInOrderUntilOneConsumes) {
  TRecordingHandler* first = Add("a");
  Add("b");
  first->consumed = {"secret", "mute"};
  State().SetState("cmdline", "-x");
  State().SetState("secret", "1");
  State().SetState("mute", "1");
  // "a" consumes "secret" and "mute", so only "cmdline" reaches "b".
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:cmdline=-x", "b:cmdline=-x", "a:secret=1",
                                                 "a:mute=1"}));
  // The consumed "mute" is stored but leaves the volume alone.
  EXPECT_EQ(State().GetState("mute"), TString("1"));
  EXPECT_EQ(host.volumeWrites, 0);
  EXPECT_FLOAT_EQ(host.volume, 0.75f);
}

TEST_F(GameStateTest, IncrementedValueIsWhatHandlersSee) {
  Add("a");
  State().SetState("++n", "5");
  State().SetState("++n", "5");
  // Handlers get the number after counting (1, then 2), not the "5" that was passed.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:n=1", "a:n=2"}));
}

TEST_F(GameStateTest, MuteSavesAndRestoresTheMasterVolume) {
  struct Step {
    const char* value;
    float volume;       // master volume afterwards
    float saved;        // saved volume afterwards
    int volumeWrites;   // total writes so far
  };
  // The rows run in order on one state, and each expectation depends on the rows before it. For
  // example, "2" keeps the saved 0.75 and the write count at 1 because the game is already muted.
  const Step steps[] = {
      {"0", 0.75f, 0.0f, 0},   // never muted: nothing
      {"1", 0.0f, 0.75f, 1},   // on: keep and silence
      {"2", 0.0f, 0.75f, 1},   // still on: the first saved volume stays
      {"0", 0.75f, 0.0f, 2},   // off: restore
      {"", 0.75f, 0.0f, 2},    // empty counts as off: nothing
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.value);
    State().SetState("mute", step.value);
    EXPECT_FLOAT_EQ(host.volume, step.volume);
    EXPECT_FLOAT_EQ(State().GetSavedVolume(), step.saved);
    EXPECT_EQ(host.volumeWrites, step.volumeWrites);
  }
}

TEST_F(GameStateTest, ReadsPassThroughEveryHandler) {
  EXPECT_EQ(State().GetState("never"), TString(""));
  State().SetState("name", "x");
  Add("a")->answers = {{"name", "-a"}};
  Add("b");  // answers the value it was given
  Add("c")->answers = {{"name", "-c"}, {"never", "made up"}};
  // Each handler gets the result so far as currentValue: "x", then "x-a" from a, unchanged by b,
  // then "x-a-c" from c.
  EXPECT_EQ(State().GetState("name"), TString("x-a-c"));
  // A key that was never stored still reaches the handlers, starting as empty text.
  EXPECT_EQ(State().GetState("never"), TString("made up"));
}

TEST_F(GameStateTest, QueriesStopAtTheFirstHandlerThatSaysYes) {
  EXPECT_FALSE(State().QueryMuteGame());
  State().SetState("mute", "3");
  EXPECT_TRUE(State().QueryMuteGame());  // no handlers: the stored value
  State().SetState("mute", "0");

  TRecordingHandler* a = Add("a");
  TRecordingHandler* b = Add("b");
  a->jumpToMenu = true;
  b->restart = b->mute = true;
  EXPECT_TRUE(State().QueryRestartMode());
  EXPECT_TRUE(State().QueryJumpToMenu());
  EXPECT_TRUE(State().QueryMuteGame());
  // Restart asks a (no), then b (yes); menu stops at a; mute asks a, then b.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:restart?", "b:restart?", "a:menu?", "a:mute?",
                                                 "b:mute?"}));
  b->restart = b->mute = false;
  EXPECT_FALSE(State().QueryRestartMode());
  EXPECT_FALSE(State().QueryMuteGame());  // handlers say no and "mute" is 0
}

TEST_F(GameStateTest, DestroyStopsAndDeletesEveryHandlerInOrder) {
  SetGameStateHost(nullptr);
  // A handler added before the instance exists still counts and comes first in order.
  Add("early");  // registered before the game state exists
  SetGameStateHost(&host);
  State().SetState("k", "v");
  Add("late");
  EXPECT_EQ(TGameState::GetHandlerCount(), 2);
  Journal().clear();
  DestroyGameState();
  // Each handler is stopped and then deleted before the next one, in the order they were added.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"early:stop", "early:deleted", "late:stop",
                                                 "late:deleted"}));
  EXPECT_EQ(TGameState::GetHandlerCount(), 0);
  // A fresh instance starts empty.
  EXPECT_EQ(State().GetState("k"), TString(""));
}

class GameStateScriptTest : public GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    host.script = &script;
  }
  bool Run(const char* code) { return script.DoLuaString(code); }
  TString Global(const char* name) { return script.GetGlobalString(name); }

  TScript script;
};

TEST_F(GameStateScriptTest, ScriptsReadAndWriteTheGameState) {
  TRecordingHandler* handler = Add("a");
  ASSERT_NE(TGameState::GetInstance(), nullptr);  // registers the functions
  ASSERT_TRUE(Run("_SetState('door', 'open') _SetState('++count', 'x') _SetState('++count', 'x')\n"
                  "r = GetState('door') .. ',' .. GetState('count') .. ',' .. GetState('none') .. ','\n"
                  "  .. tostring(QueryMuteGame()) .. ',' .. tostring(QueryRestartMode()) .. ','\n"
                  "  .. tostring(QueryJumpToMenu())"));
  EXPECT_EQ(Global("r"), TString("open,2,,false,false,false"));
  // Script calls take the same handler path as C++ calls, and the queries appear in the order the
  // script evaluates them.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:door=open", "a:count=1", "a:count=2", "a:mute?",
                                                 "a:restart?", "a:menu?"}));

  handler->mute = handler->jumpToMenu = true;
  handler->answers = {{"door", "!"}};
  ASSERT_TRUE(Run("r = GetState('door') .. tostring(QueryMuteGame()) .. tostring(QueryJumpToMenu())"));
  // The stored "open" plus the handler's "!", followed by its true mute and menu answers.
  EXPECT_EQ(Global("r"), TString("open!truetrue"));
}

TEST_F(GameStateScriptTest, FunctionsOutliveTheInstanceSafely) {
  ASSERT_NE(TGameState::GetInstance(), nullptr);
  DestroyGameState();
  // "GetState" was bound to the old instance: it answers nothing now.
  ASSERT_TRUE(Run("local v = GetState('x') r = tostring(v)"));
  EXPECT_EQ(Global("r"), TString("nil"));
  // "_SetState" reaches the instance of the moment (made anew here, which
  // registers fresh functions).
  ASSERT_TRUE(Run("_SetState('x', 'again') r = GetState('x')"));
  EXPECT_EQ(Global("r"), TString("again"));
  // Without an engine nothing is reached and nothing breaks.
  DestroyGameState();
  SetGameStateHost(nullptr);
  // With no host there is no instance, yet the script call still succeeds.
  ASSERT_TRUE(Run("_SetState('x', 'lost')"));
  EXPECT_EQ(TGameState::GetInstance(), nullptr);
}

}  // namespace
}  // namespace TL50
