// The window script: waiting for messages, commands and injected functions,
// deferred commands, building windows from descriptions, modal dialogs, the
// asset loaders, and the screen library's own functions.
#include "core/script/lua_wrappers.h"
#include "core/script/script_binding.h"
#include "core/script/script_libs.h"
#include "core/settings/global_settings.h"
#include "tests/core/window/widget_test_support.h"

namespace TL50 {
namespace {

// Each test drives the script only through the manager and the fixture's helpers. Start runs a
// body as the script's coroutine, Deliver posts a message and handles it at once, and LuaErrors
// checks the log. Global answers "" for a global that was never set, and the tests rely on that to
// tell "not yet" from a value. 3 is the wait state every test here checks once the script has gone
// back to waiting.
class WindowScriptTest : public WidgetFixture {
 protected:

  // Starts the body as the script's coroutine (as "scripts/mainloop.lua"
  // does); it runs to its first wait.
  void Start(const std::string& body) {
    // The counter gives each call its own file: the first Start writes "scripts/main1.lua", the
    // second "scripts/main2.lua", so tests that start several coroutines never reuse a name.
    const std::string name = "scripts/main" + std::to_string(++started_) + ".lua";
    // The chunk returns the body wrapped in a function instead of running it when the file loads.
    AddFile(name, "return function()\n" + body + "\nend");
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a failed start and its later checks fail too.
    ASSERT_TRUE(script_->RunScript(name.c_str()));
  }

  void Deliver(int32_t kind, const char* name) {
    // Processing right after posting means a script parked in a wait has already woken and run to
    // its next wait when Deliver returns.
    manager_->PostMessage(new TMessage(kind, name, nullptr));
    manager_->ProcessMessages();
  }

  // The log lines of Lua errors since the last call (none expected).
  std::string LuaErrors() {
    const std::string log = TakeLog();
    // TakeLog drains the log, so each call sees only the lines since the last one. The whole log
    // comes back only when it holds a Lua error, so EXPECT_EQ(LuaErrors(), "") prints those lines
    // when it fails.
    return log.find("Lua error") == std::string::npos ? "" : log;
  }

  // gtest builds a new fixture for every test, so this count starts at zero each time.
  int started_ = 0;
};

TEST_F(WindowScriptTest, AParkedScriptWakesAtOnceAndQueuedMessagesComeLatestFirst) {
  Deliver(kGeneric, "a");  // the script is not waiting yet: both are queued
  Deliver(kGeneric, "b");
  // "a" and "b" were queued before the loop first waits, and its first two waits take them as
  // "ba", the later message first.
  Start("got = ''; while true do got = got .. WaitForMessage().name end");
  EXPECT_EQ(Global("got"), "ba");
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
  // A message delivered while the loop is parked wakes it at once and is appended after what was
  // queued: "ba" becomes "bac".
  Deliver(kGeneric, "c");
  EXPECT_EQ(Global("got"), "bac");
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, ATimedWaitEndsWithNothingWhenItsTimeFallsDue) {
  Start("m = WaitForMessage(500); timedOut = tostring(m == nil); WaitForMessage()");
  time_.Advance(499);
  manager_->Update(0);
  // At 499 of 500 ms the wait has not ended, so the statement after it has not run and the global
  // is still unset.
  EXPECT_EQ(Global("timedOut"), "");
  time_.Advance(1);
  manager_->Update(0);
  // At exactly 500 ms the wait ends, WaitForMessage gives nil and m == nil turns into "true".
  EXPECT_EQ(Global("timedOut"), "true");
  // Without a time-out the wait lasts however long nothing comes.
  time_.Advance(100000);
  manager_->Update(0);
  // The untimed wait that follows is still parked after 100000 more milliseconds.
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
}

TEST_F(WindowScriptTest, ButtonCommandsRunInTheParkedScriptOrWaitInTheQueues) {
  Run("function Command() ran = (ran or 0) + 1; return 'result' end");
  lua_State* L = script_->GetLuaState();
  lua_getglobal(L, "Command");
  // The function is pushed on the script's Lua state so that TLuaFunction can take it from the top
  // of that stack.
  TLuaFunction command(L);

  // Busy (not waiting): the command and its message are queued.
  manager_->OnScriptMessage(new TMessage(kCommandOnly, "", nullptr), &command);
  // The queues are counted and then emptied. Left in place, the queued command would run at the
  // later Start's first wait, and ran would no longer be 1 when the parked case is checked.
  Run("commands = #gCommandQueue; messages = #gMessageQueue; gCommandQueue = {}; gMessageQueue = {}");
  EXPECT_EQ(Global("commands"), "1");
  EXPECT_EQ(Global("messages"), "1");

  // Parked: the command runs at once and the script waits again.
  Start("while true do last = WaitForMessage().name end");
  manager_->OnScriptMessage(new TMessage(kCommandOnly, "", nullptr), &command);
  // With the script parked, the command runs inside the call to OnScriptMessage.
  EXPECT_EQ(Global("ran"), "1");
  // The command's return value, 'result', is left in gYieldResult.
  EXPECT_EQ(Global("gYieldResult"), "result");
  EXPECT_EQ(Global("last"), "");  // the command's message is dropped
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
}

TEST_F(WindowScriptTest, InjectedFunctionsRunInsideAParkedScriptAndWaitWhileItRuns) {
  // A bound call that injects a function while the script is running.
  struct TInjector {
    // The bound call moves Injected from the caller's stack onto the script's Lua state.
    // InjectFunction is handed the function through the top of that stack, and its bool answer
    // goes back to Lua.
    static int Inject(lua_State* L) {
      TWindowScript* script = GetWindowManager()->GetScript();
      lua_getglobal(L, "Injected");
      lua_xmove(L, script->GetLuaState(), 1);
      LuaPushBool(L, script->InjectFunction());
      return 1;
    }
  };
  RegisterScriptFunction(script_->GetOwnState(), "InjectNow", &TInjector::Inject);
  Run("function Injected() injectedInside = tostring(coroutine.running() ~= nil); count = (count or 0) + 1 end");

  // InjectNow is called while the coroutine itself runs, so the function is queued: gCommandQueue
  // holds 1 right after.
  Start("InjectNow(); queued = #gCommandQueue; while true do last = WaitForMessage().name end");
  EXPECT_EQ(Global("queued"), "1");
  // The queued one runs at the script's next wait, before it parks.
  EXPECT_EQ(Global("count"), "1");
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
  Deliver(kGeneric, "wake");
  // The wake message does not run the injected function a second time, and it still reaches the
  // loop as "wake".
  EXPECT_EQ(Global("count"), "1");
  EXPECT_EQ(Global("last"), "wake");

  // From outside, while the script is parked: it runs at once inside it.
  lua_State* L = script_->GetLuaState();
  lua_getglobal(script_->GetOwnState(), "Injected");
  // Outside the coroutine, the function is taken from the own state and moved onto the coroutine's
  // state, as the bound call does.
  lua_xmove(script_->GetOwnState(), L, 1);
  EXPECT_TRUE(script_->InjectFunction());
  EXPECT_EQ(Global("count"), "2");
  // The injected function saw itself inside a coroutine, so it ran in the parked script and not in
  // the caller's state.
  EXPECT_EQ(Global("injectedInside"), "true");
  EXPECT_EQ(LuaErrors(), "");
}

// A callback raised while the script runs a command (a button's, or a
// window command the engine runs in the parked script) is queued, and runs
// before the script waits again: no message has to come for it.
TEST_F(WindowScriptTest, CommandsRaisedWhileTheScriptRunsACommandRunBeforeItParks) {
  struct TRaiser {
    // A command raised from inside a bound call: Raised travels as the command of a kCommandOnly
    // message named "raised", posted while the script is busy.
    static int Raise(lua_State*) {
      TWindowScript* script = GetWindowManager()->GetScript();
      lua_getglobal(script->GetOwnState(), "Raised");
      TLuaFunction command(script->GetOwnState());
      GetWindowManager()->OnScriptMessage(new TMessage(kCommandOnly, "raised", nullptr), &command);
      return 0;
    }
  };
  RegisterScriptFunction(script_->GetOwnState(), "RaiseNow", &TRaiser::Raise);
  Run("function Raised() raised = (raised or 0) + 1 end\n"
      "function Button() RaiseNow(); queuedInside = #gCommandQueue end");
  Start("while true do last = WaitForMessage().name end");

  // The engine runs "RaiseNow()" in the parked script. Raised is queued and runs before the script
  // parks again, with no message delivered.
  manager_->DoWindowCommand(screen_, "RaiseNow()");
  EXPECT_EQ(Global("raised"), "1");
  EXPECT_EQ(script_->GetMessageWaitState(), 3);

  lua_State* L = script_->GetOwnState();
  lua_getglobal(L, "Button");
  TLuaFunction button(L);
  // Inside Button, RaiseNow queues one command (queuedInside is 1). That command runs after Button
  // returns (raised goes from 1 to 2) and leaves both queues empty: "0" and "0" give "00".
  manager_->OnScriptMessage(new TMessage(kCommandOnly, "LuaAction:button", nullptr), &button);
  EXPECT_EQ(Global("queuedInside"), "1");
  EXPECT_EQ(Global("raised"), "2");
  Run("left = #gCommandQueue .. #gMessageQueue");
  EXPECT_EQ(Global("left"), "00");
  EXPECT_EQ(Global("last"), "raised");  // the raised message, queued with its command
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, ATimedWaitRunsTheQueuedCommandsAndStillEndsAtItsTime) {
  Run("function Raised() raised = (raised or 0) + 1 end");
  Start("table.insert(gCommandQueue, Raised); m = WaitForMessage(100); timedOut = tostring(m == nil); WaitForMessage()");
  // The queued Raised runs as soon as the timed wait starts, but the wait itself goes on: timedOut
  // is still unset.
  EXPECT_EQ(Global("raised"), "1");
  EXPECT_EQ(Global("timedOut"), "");
  time_.Advance(100);
  manager_->Update(0);
  // The wait still ends at its own 100 ms, with nil.
  EXPECT_EQ(Global("timedOut"), "true");
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, YieldAnswersADeferredCommandRunOutsideTheCoroutine) {
  // A failing command reaches "_ALERT" and the script goes on.
  Start("gDeferredCommand = function() outside = tostring(coroutine.running() == nil); return 42 end\n"
        "answer = Yield()\n"
        "gDeferredCommand = function() error('broken') end; Yield(); after = 1; WaitForMessage()");
  // Yield runs gDeferredCommand and answers what it returns, 42.
  EXPECT_EQ(Global("answer"), "42");
  // The deferred command ran where coroutine.running() gives nil, outside the coroutine.
  EXPECT_EQ(Global("outside"), "true");
  // The deferred command is cleared once it has run, so Global reads it as unset.
  EXPECT_EQ(Global("gDeferredCommand"), "");
  // The second deferred command raised an error, yet the body went on past its Yield.
  EXPECT_EQ(Global("after"), "1");
  EXPECT_NE(TakeLog().find("broken"), std::string::npos);
}

class TRefusingWindow : public TProbeWindow {
 public:
  // The factory the type registry calls. Refusing to open is all this window adds to the probe
  // window.
  static TWindow* Create() { return new TRefusingWindow(); }
  bool OnOpen() override { return false; }
};

TEST_F(WindowScriptTest, DescriptionsBuildWindowTreesThroughTheTypeRegistry) {
  script_->RegisterWindowType("Button", &TTestButton::Create);
  script_->RegisterWindowType("Refusing", &TRefusingWindow::Create);
  Push("dialog");
  // 'styled' sits after SetStyle inside 'panel'; 'after' sits outside 'panel'. 'refused' has a
  // child. The last entry is a function that builds a window of an unregistered type.
  Run("MakeDialog{ Window{ name = 'panel', x = 10, y = 20, w = 200, h = 100,"
      "  Button{ name = 'ok', x = kCenter, y = 5, w = 50, h = 20 },"
      "  SetStyle{ h = 7 }, Window{ name = 'styled', w = 30 } },"
      "Window{ name = 'after' },"
      "Refusing{ name = 'refused', Window{ name = 'orphan' } },"
      "function() DoWindow{ typename = 'Unknown', name = 'stranger', Window{ name = 'kid' } } end }");
  TModalWindow* dialog = manager_->GetTopModal();
  TWindow* panel = dialog->FindWindow("panel", 1);
  ASSERT_NE(panel, nullptr);
  const TRect rect = panel->GetRect();
  // x and y give left and top, and w and h are added to them: right is 10 + 200 = 210 and bottom
  // is 20 + 100 = 120.
  EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}),
            std::vector<int32_t>({10, 20, 210, 120}));
  TWindow* ok = panel->FindWindow("ok", 1);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->IsKindOf(TTestButton::GetClassId()));
  // kCenter centres the button in the panel's width: (200 - 50) / 2 = 75, counted from the panel's
  // own left and not the screen's.
  EXPECT_EQ(ok->GetRectRef().left, 75);
  // Windows built from a description come out with both init steps done.
  EXPECT_EQ(ok->GetFlags() & (kWindowInitPending | kWindowPostInitPending), 0u);
  // A style set inside a description lasts until that description ends.
  EXPECT_EQ(panel->FindWindow("styled", 1)->GetHeight(), 7);
  // 'after' was built after the panel's description ended, so SetStyle's h = 7 no longer applies,
  // and with no h given its height is 0.
  EXPECT_EQ(dialog->FindWindow("after", 1)->GetHeight(), 0);

  // A window that refuses to open leaves a plain window in its place, with
  // the description's children; an unknown type builds a plain window too.
  TWindow* refused = dialog->FindWindow("refused", 1);
  ASSERT_NE(refused, nullptr);
  // The window left in the refused one's place is not a TRefusingWindow.
  EXPECT_EQ(dynamic_cast<TRefusingWindow*>(refused), nullptr);
  EXPECT_NE(refused->FindWindow("orphan", 1), nullptr);
  TWindow* stranger = dialog->FindWindow("stranger", 1);
  ASSERT_NE(stranger, nullptr);
  EXPECT_NE(stranger->FindWindow("kid", 1), nullptr);
  EXPECT_NE(TakeLog().find("unknown window type \"Unknown\""), std::string::npos);
  // When MakeDialog is done, the dialog is again the window that new windows go into.
  EXPECT_EQ(script_->GetCurrentWindow(), dialog);

  // A later registration replaces the earlier one.
  script_->RegisterWindowType("Button", &TWindow::Create);
  Run("MakeDialog{ Button{ name = 'plain' } }");
  // The same name now builds through TWindow::Create, so 'plain' is not a test button.
  EXPECT_FALSE(dialog->FindWindow("plain", 1)->IsKindOf(TTestButton::GetClassId()));
}

TEST_F(WindowScriptTest, DoModalAnswersTheCloseButtonsNameOnceTheDialogIsGone) {
  script_->RegisterWindowType("Button", &TTestButton::Create);
  AddFile("dialogs/confirm.lua",
          "MakeDialog{ Window{ name = 'panel', w = 200, h = 100,"
          "  Button{ name = 'yes', w = 50, h = 20, close = true },"
          "  Button{ name = 'no', x = 60, w = 50, h = 20, close = true } } }");
  Start("answer = DoModal('dialogs/confirm.lua'); after = tostring(gReturnValue); WaitForMessage()");
  ASSERT_STREQ(manager_->GetTopModal()->GetName().CStr(), "dialogs/confirm.lua");
  // (70, 10) falls inside 'no' (x 60 to 110, y 0 to 20) and outside 'yes' (x 0 to 50).
  manager_->HandleInput(Event(kInputLeftDown, 70, 10));
  manager_->HandleInput(Event(kInputLeftUp, 70, 10));
  // The dialog leaves the modal stack as soon as its close button is released.
  EXPECT_EQ(manager_->GetTopModal(), screen_);
  EXPECT_EQ(Global("answer"), "");  // still waiting for the window's deletion
  manager_->Update(0);
  manager_->Update(0);
  // After two updates, DoModal answers the name of the button that closed the dialog.
  EXPECT_EQ(Global("answer"), "no");
  // gReturnValue is nil once DoModal has answered.
  EXPECT_EQ(Global("after"), "nil");
  EXPECT_EQ(LuaErrors(), "");
}

// Commands and dialog files that fail, on machine-stack coroutines and on
// plain Lua ones ("nojit"), which cannot yield across a protected call.
class WindowScriptFailureTest : public WindowScriptTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The setting is made before the base SetUp, so what the base builds already runs in the
    // chosen mode. The reset makes the cached setting be read again.
    SetGlobalSetting("nojit", GetParam() ? "1" : "0");
    ResetJitSettingForTests();
    WindowScriptTest::SetUp();
    script_->RegisterWindowType("Button", &TTestButton::Create);
    AddFile("dialogs/confirm.lua",
            "MakeDialog{ Window{ name = 'panel', w = 200, h = 100,"
            "  Button{ name = 'yes', w = 50, h = 20, close = true } } }");
  }
  void TearDown() override {
    // Base teardown comes first. The setting is then cleared and read again so that later tests do
    // not inherit this mode.
    WindowScriptTest::TearDown();
    SetGlobalSetting("nojit", "");
    ResetJitSettingForTests();
  }

  // Hands the global function to the parked script as a button command.
  void Command(const char* name) {
    lua_State* L = script_->GetLuaState();
    lua_getglobal(L, name);
    TLuaFunction command(L);
    // With the script parked, the command runs at once, inside the call.
    manager_->OnScriptMessage(new TMessage(kCommandOnly, "", nullptr), &command);
  }

  void ClickYes() {
    // (10, 10) lands on 'yes' (x 0 to 50, y 0 to 20). The two updates give DoModal its answer, as
    // in the DoModal test.
    manager_->HandleInput(Event(kInputLeftDown, 10, 10));
    manager_->HandleInput(Event(kInputLeftUp, 10, 10));
    manager_->Update(0);
    manager_->Update(0);
  }
};

// Each failure test runs twice, once for each value of the "nojit" setting.
INSTANTIATE_TEST_SUITE_P(Coroutines, WindowScriptFailureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The names end the test names, such as ".../MachineStacks" for false
                           // and ".../PlainLua" for true.
                           return info.param ? std::string("PlainLua") : std::string("MachineStacks");
                         });

TEST_P(WindowScriptFailureTest, AFailingCommandIsReportedAndTheScriptGoesOnWaiting) {
  Run("function Boom() error('boom in a command') end\n"
      "function Asks() asked = DoModal('dialogs/confirm.lua'); error('boom after the dialog') end\n"
      "function Deferred() gDeferredCommand = function() return 7 end; deferred = Yield() end");
  Start("while true do last = WaitForMessage().name end");
  Command("Boom");
  EXPECT_NE(TakeLog().find("boom in a command"), std::string::npos);
  // After the failure is logged, the script is parked again and still gets the next message.
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
  Deliver(kGeneric, "still listening");
  EXPECT_EQ(Global("last"), "still listening");

  // A command may wait (here for a dialog) and fail afterwards.
  Command("Asks");
  ASSERT_STREQ(manager_->GetTopModal()->GetName().CStr(), "dialogs/confirm.lua");
  ClickYes();
  // The command waited through the dialog and got its answer, 'yes', before its error was raised
  // and logged.
  EXPECT_EQ(Global("asked"), "yes");
  EXPECT_NE(TakeLog().find("boom after the dialog"), std::string::npos);
  Command("Deferred");
  // Yield works from inside a command too and answers the deferred command's 7.
  EXPECT_EQ(Global("deferred"), "7");

  // A queued command that fails is reported as well.
  Run("table.insert(gCommandQueue, function() error('boom in the queue') end)");
  // The failing queued command runs when this message wakes the script. Its error is logged, and
  // the message still reaches the loop.
  Deliver(kGeneric, "after the queue");
  EXPECT_NE(TakeLog().find("boom in the queue"), std::string::npos);
  EXPECT_EQ(Global("last"), "after the queue");
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
}

TEST_P(WindowScriptFailureTest, ADialogWhoseFileFailsIsPoppedAndTheErrorReported) {
  AddFile("dialogs/broken.lua", "MakeDialog{ Window{ name = 'half' } }; error('broken dialog')");
  AddFile("dialogs/late.lua", "MakeDialog{ Window{ name = 'half' } }; WaitForMessage(); error('late failure')");
  Run("function OpenBroken() result = tostring(DoModal('dialogs/broken.lua')) end\n"
      "function OpenLate() DoModal('dialogs/late.lua'); lateResult = 'went on' end");
  Start("while true do last = WaitForMessage().name end");
  Command("OpenBroken");
  // The dialog that the failing file pushed is popped again.
  EXPECT_EQ(manager_->GetTopModal(), screen_);
  EXPECT_NE(TakeLog().find("broken dialog"), std::string::npos);
  EXPECT_EQ(Global("result"), "");  // the error ends the command
  EXPECT_EQ(script_->GetMessageWaitState(), 3);

  Command("OpenLate");
  ASSERT_STREQ(manager_->GetTopModal()->GetName().CStr(), "dialogs/late.lua");
  // The dialog file's own WaitForMessage takes this message, and the file then fails.
  Deliver(kGeneric, "wake the dialog");
  EXPECT_EQ(manager_->GetTopModal(), screen_);
  EXPECT_NE(TakeLog().find("late failure"), std::string::npos);
  // The error ends the command, so the statement after DoModal never runs.
  EXPECT_EQ(Global("lateResult"), "");
  Deliver(kGeneric, "main loop");
  // Both failures leave the main loop waiting, and it takes the next message.
  EXPECT_EQ(Global("last"), "main loop");
}

TEST_F(WindowScriptTest, AnErrorInsideADescriptionLeavesNoHalfMadeWindowCurrent) {
  TModalWindow* dialog = Push("dialog");
  // A marker in the style that is current before the description starts: SetStyle inside 'outer'
  // changes the default style, and the error must not leave that change behind.
  Run("gCurrentDefaultStyle = { outside = true }");
  // DoLuaString answers false when the string raises an error.
  EXPECT_FALSE(script_->DoLuaString(
      "MakeDialog{ Window{ name = 'outer', SetStyle{ h = 3 },"
      "  Window{ name = 'inner', function() error('broken description') end } } }"));
  EXPECT_NE(TakeLog().find("broken description"), std::string::npos);
  EXPECT_EQ(script_->GetCurrentWindow(), dialog);
  Run("restored = tostring(gCurrentDefaultStyle.outside)");
  EXPECT_EQ(Global("restored"), "true");
  // What is built next goes into the dialog, not into the half-made window.
  Run("MakeDialog{ Window{ name = 'next' } }");
  EXPECT_NE(dialog->FindWindow("next", 1), nullptr);
}

TEST_F(WindowScriptTest, AWaitForADialogThatClosedEarlierEndsWithTheNextMessage) {
  // The name is marked closed before anyone waits for it. The wait for it then ends with the next
  // message of any kind, and the mark is removed (gone becomes "nil").
  Start("gClosedWindows['  abcdef'] = true; WaitForCloseMessage('  abcdef'); done = 1;"
        "WaitForCloseMessage('other'); done = 2; WaitForMessage()");
  EXPECT_EQ(Global("done"), "");
  Deliver(kGeneric, "anything");
  EXPECT_EQ(Global("done"), "1");
  Deliver(kModalClosed, "elsewhere");  // recorded for whoever waits for it
  // A close message for a name nobody waits for only marks that name in gClosedWindows; the one
  // for 'other' ends the second wait.
  Deliver(kModalClosed, "other");
  EXPECT_EQ(Global("done"), "2");
  Run("recorded = tostring(gClosedWindows['elsewhere']); gone = tostring(gClosedWindows['  abcdef'])");
  EXPECT_EQ(Global("recorded"), "true");
  EXPECT_EQ(Global("gone"), "nil");
}

TEST_F(WindowScriptTest, PauseEndsOnAnUnconsumedClickOnlyWhenAskedTo) {
  Start("Pause(200, true); first = GetTimer(); Pause(200); second = GetTimer();"
        "kept = WaitForMessage().name; WaitForMessage()");
  const uint32_t start = time_.Get();
  // An up click that no window takes ends Pause(200, true) at once, so first is the start time and
  // no time has passed.
  manager_->HandleInput(Event(kInputLeftUp, 1, 1));
  EXPECT_EQ(Global("first"), std::to_string(start));
  // This click does not end the plain Pause(200), which lasts its full time: 25 steps of 10 ms
  // reach start + 200.
  manager_->HandleInput(Event(kInputLeftUp, 1, 1));
  for (int i = 0; i < 25; ++i) {
    time_.Advance(10);
    manager_->Update(0);
  }
  EXPECT_EQ(Global("second"), std::to_string(start + 200));
  // The click the plain Pause did not end on stays queued, and the next WaitForMessage gets it as
  // "mouse:up".
  EXPECT_EQ(Global("kept"), "mouse:up");
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, AssetLoadersAreKeptByListAndOptions) {
  // With no loader at work, progress reads 1.
  EXPECT_FLOAT_EQ(script_->GetLoadProgress(), 1.0f);
  Run("Load('lists/a'); Load('lists/a'); Load('lists/b', 'x')");
  // The same list loaded twice makes two loaders, each with its own setup and start. Each setup
  // entry shows the options after the colon, empty when none are given.
  EXPECT_EQ(host_.loaderLog, (std::vector<std::string>{"setup lists/a:", "start", "setup lists/a:", "start",
                                                        "setup lists/b:x", "start"}));
  EXPECT_FLOAT_EQ(script_->GetLoadProgress(), 0.5f);
  // Unloading a list that was never loaded adds nothing to the log, so the last entry is still
  // "~lists/b".
  Run("Unload('lists/b', 'x'); Unload('lists/none')");
  EXPECT_EQ(host_.loaderLog.back(), "~lists/b");
  // DelayedUnload releases nothing until Flush, which logs "~lists/a" and then "~lists/c".
  Run("DelayedUnload('lists/a', ''); Load('lists/c'); DelayedUnload('lists/c'); Flush()");
  EXPECT_EQ(host_.loaderLog.back(), "~lists/c");
  EXPECT_EQ(host_.loaderLog[host_.loaderLog.size() - 2], "~lists/a");
  Run("Load('lists/d'); LoaderReset()");
  // LoaderReset brings the progress back to 1 while 'lists/d' is still loaded.
  EXPECT_FLOAT_EQ(script_->GetLoadProgress(), 1.0f);
}

TEST_F(WindowScriptTest, TheLibrarysValuesAndHelpers) {
  Run("c1 = Color(255, 0, 0); c2 = Color(255, 0, 0, 128); f = FColor(0.5, 0.25, 0)\n"
      "color = table.concat(c1, ',') .. ' ' .. c2[4] .. ' ' .. table.concat(f, ',')\n"
      "gDialogWidth = 400; dx = table.concat(DistributeX(3), ',')\n"
      "gCurrentDefaultStyle = { parent = { deep = 'found' } }\n"
      "own = { parent = { hidden = 'x' } }\n"
      "tags = tostring(GetTag(own, 'deep')) .. ' ' .. tostring(GetTag(own, 'hidden'))\n"
      "c1 = GetClosure(function(x) return x end, 1); c2 = GetClosure(function(x) return x end, 2)\n"
      "closures = c1() .. c2() .. args[1]\n"
      "kinds = kCloseWindow .. kModalClosed .. kLowMemoryWarning .. kUserMessageBase .. kCenter .. kMax\n"
      "local s1, k1 = StripKeyFromLabel('&Open'); local s2, k2 = StripKeyFromLabel('Sa&ve')\n"
      "local s3, k3 = StripKeyFromLabel('Help'); local s4, k4 = StripKeyFromLabel('End&')\n"
      "strip = s1 .. k1 .. ' ' .. s2 .. k2 .. ' ' .. s3 .. k3 .. ' ' .. s4 .. k4\n"
      "tagged = TagHotKey('ctrl-s', 'Save') .. ' ' .. TagHotKey('', 'Save') .. ' ' .. TagHotKey('@q', 'Save')\n"
      "strings = GetString('#literal') .. '|' .. GetString('key', 'one', nil, false)\n"
      "placeholders = tostring(IsModalWindowOpen()) .. FB_GetScreenWidth() .. FB_GetTopModalWindow()\n"
      "thisAnim = { stack = {} }; GotoTimeline('walk', 5)\n"
      "anim = thisAnim.switchtotimeline .. thisAnim.jumpto .. kTimePause .. type(gAnimData)");
  // Each channel is divided by 255: Color(255, 0, 0) gives 1,0,0 with alpha 1, and an alpha of 128
  // gives 128/255 = 0.50196078431373. FColor keeps its fractions and adds alpha 1.
  EXPECT_EQ(Global("color"), "1,0,0,1 0.50196078431373 0.5,0.25,0,1");
  // With gDialogWidth 400, DistributeX(3) gives positions 400/4 apart: 100, 200, 300.
  EXPECT_EQ(Global("dx"), "100,200,300");
  // GetTag follows the parent of the default style but not the parent of the table it is given:
  // 'deep' is found, 'hidden' is nil.
  EXPECT_EQ(Global("tags"), "found nil");
  // c1() gives 1 and c2() gives 2, and args[1] is 2: the global args holds the arguments of the
  // last GetClosure.
  EXPECT_EQ(Global("closures"), "122");
  EXPECT_EQ(Global("kinds"), "1613100080000160000");
  // The letter after '&' comes back as '@' plus that letter, with the case it has: '&Open' gives
  // "Open" and "@O", 'Sa&ve' gives "Save" and "@v". With no '&' the key is empty, and a trailing
  // '&' gives "@".
  EXPECT_EQ(Global("strip"), "Open@O Save@v Help End@");
  // 'ctrl-s' underlines the first S of the label. An empty key, and '@q' whose letter is not in
  // 'Save', leave the label as it is.
  EXPECT_EQ(Global("tagged"), "<u>S</u>ave Save Save");
  // A '#' in front makes a literal; a key goes through the string table with its argument.
  EXPECT_EQ(Global("strings"), "literal|text of key one");
  EXPECT_EQ(Global("placeholders"), "false0");
  // GotoTimeline sets switchtotimeline to 'walk' and jumpto to 5 on thisAnim.
  EXPECT_EQ(Global("anim"), "walk5-1table");
}

TEST_F(WindowScriptTest, FlushMessagesEmptiesTheQueuesAndRunsNoCommand) {
  Run("function Command() ran = 'yes' end");
  const struct {
    const char* name;
    const char* before;  // Lua run before the flush starts
    int32_t deliver;     // while flushing: 0 nothing, 1 a message, 2 a command
  } cases[] = {
      {"queued before", "gMessageQueue = { 1, 2 }; gCommandQueue = { Command }", 0},
      {"a message while flushing", "", 1},
      {"a command while flushing", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from 'no' and an unset flushed, so nothing carries over from the case
    // before it.
    Run(std::string("ran = 'no'; flushed = nil; ") + c.before);
    // The coroutine ends with the flush, so the next case starts one anew.
    Start("FlushMessages(); flushed = #gMessageQueue .. #gCommandQueue");
    if (c.deliver == 1) Deliver(kGeneric, "late");
    if (c.deliver == 2) {
      lua_State* L = script_->GetLuaState();
      lua_getglobal(L, "Command");
      TLuaFunction command(L);
      manager_->OnScriptMessage(new TMessage(kCommandOnly, "", nullptr), &command);
    }
    // The flush has not ended, even with nothing queued or when a message or command arrives
    // during it.
    EXPECT_EQ(Global("flushed"), "");  // still asking for more
    time_.Advance(1);
    manager_->Update(0);
    // After one more millisecond and an update, the flush ends with both queues empty ("0" and "0"
    // give "00").
    EXPECT_EQ(Global("flushed"), "00");
    // Commands queued before the flush, or handed over during it, are dropped without running.
    EXPECT_EQ(Global("ran"), "no");
  }
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, StyleFunctionsChangeTheDefaultStyleWhenTheirFunctionRuns) {
  const struct {
    const char* name;
    const char* code;      // run with gCurrentDefaultStyle = { a = 1, b = 1 }
    const char* expected;  // a, b, c of the default style and whether it is the one it began with
  } cases[] = {
      {"AppendStyle waits until called", "local f = AppendStyle{ b = 2, c = 2 }", "1 1 nil same"},
      {"AppendStyle puts a child style on top", "AppendStyle{ b = 2, c = 2 }()", "1 2 2 other"},
      {"ModifyStyle changes the style in place", "ModifyStyle{ b = 3, c = 3 }()", "1 3 3 same"},
      {"PopStyle returns to the parent", "AppendStyle{ b = 2 }(); PopStyle()()", "1 1 nil same"},
      {"PopStyle at the base changes nothing", "PopStyle()()", "1 1 nil same"},
      {"PopStyle after ModifyStyle keeps the change", "ModifyStyle{ c = 4 }(); AppendStyle{}(); PopStyle()()",
       "1 1 4 same"},
  };
  for (const auto& c : cases) {
    // Each case sets base again as the default style, so changes made by one case do not reach the
    // next. GetTag on an empty table reads through the default style.
    Run(std::string("base = { a = 1, b = 1 }; SetDefaultStyle(base); ") + c.code +
        "\nstyle = tostring(GetTag({}, 'a')) .. ' ' .. tostring(GetTag({}, 'b')) .. ' ' .. "
        "tostring(GetTag({}, 'c')) .. ' ' .. (gCurrentDefaultStyle == base and 'same' or 'other')");
    EXPECT_EQ(Global("style"), c.expected) << c.name;
  }
}

TEST_F(WindowScriptTest, DisplaySplashShowsTheImageUntilItsTimeAClickOrAClose) {
  AddTexture("splash", 320, 240);
  const struct {
    const char* name;
    const char* style;  // the default style's keys
    const char* image;  // Lua value
    int32_t eventAt;    // ms after the start; -1 none
    int32_t eventKind;  // 0 a click, else a message of that kind
    int32_t doneAt;     // ms after the start
    bool leftPushed;    // the splash's modal window stays pushed
  } cases[] = {
      {"no image", "", "nil", -1, 0, 0, true},
      {"an image that does not load", "", "'missing'", -1, 0, 100, false},
      {"its time runs out", "", "'splash'", -1, 0, 510, false},
      {"a click ends it", "", "'splash'", 200, 0, 200, false},
      {"a click does not end it when abort is off", "disableAbort = true", "'splash'", 200, 0, 510, false},
      {"a close message ends it", "disableAbort = true", "'splash'", 200, kCloseWindow, 200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run(std::string("doneAt = nil; gCurrentDefaultStyle = { ") + c.style + " }");
    const uint32_t start = time_.Get();
    Start(std::string("DisplaySplash('intro.swf', ") + c.image + ", 500); doneAt = GetTimer()");
    // Time moves in 10 ms steps, up to 600 ms, until the body after DisplaySplash sets doneAt.
    for (int32_t at = 0; at <= 600 && Global("doneAt").empty(); at += 10) {
      if (at == c.eventAt) {
        if (c.eventKind == 0) {
          manager_->HandleInput(Event(kInputLeftUp, 5, 5));
        } else {
          Deliver(c.eventKind, "");  // no window takes a close message without a name
        }
      }
      // When the event ended the splash, the loop stops before moving time on, so no further
      // update runs in this case.
      if (!Global("doneAt").empty()) break;
      time_.Advance(10);
      manager_->Update(0);
    }
    // The expected end times from the table: at once with no image, 100 ms when the image does not
    // load, 510 ms when its time runs out, and 200 ms when a click or close message ends it.
    EXPECT_EQ(Global("doneAt"), std::to_string(start + uint32_t(c.doneAt)));
    const bool pushed = manager_->GetTopModal()->GetName() == TString("DisplaySplash");
    EXPECT_EQ(pushed, c.leftPushed);
    // Only the case without an image leaves its modal window on the stack. It is popped here so
    // that the next case starts from the same stack.
    if (pushed) Run("PopModal('DisplaySplash')");
    manager_->Update(0);
  }
  EXPECT_EQ(LuaErrors(), "");
}

}  // namespace
}  // namespace TL50

