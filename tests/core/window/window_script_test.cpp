// The window script: waiting for messages, commands and injected functions,
// deferred commands, building windows from descriptions, modal dialogs, the
// asset loaders, and the screen library's own functions.
#include "core/script/lua_wrappers.h"
#include "core/script/script_binding.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

class WindowScriptTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
  }

  // Starts the body as the script's coroutine (as "scripts/mainloop.lua"
  // does); it runs to its first wait.
  void Start(const std::string& body) {
    const std::string name = "scripts/main" + std::to_string(++started_) + ".lua";
    AddFile(name, "return function()\n" + body + "\nend");
    ASSERT_TRUE(script_->RunScript(name.c_str()));
  }

  void Deliver(int32_t kind, const char* name) {
    manager_->PostMessage(new TMessage(kind, name, nullptr));
    manager_->ProcessMessages();
  }

  // The log lines of Lua errors since the last call (none expected).
  std::string LuaErrors() {
    const std::string log = TakeLog();
    return log.find("Lua error") == std::string::npos ? "" : log;
  }

  int started_ = 0;
};

TEST_F(WindowScriptTest, AParkedScriptWakesAtOnceAndQueuedMessagesComeLatestFirst) {
  Deliver(kGeneric, "a");  // the script is not waiting yet: both are queued
  Deliver(kGeneric, "b");
  Start("got = ''; while true do got = got .. WaitForMessage().name end");
  EXPECT_EQ(Global("got"), "ba");
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
  Deliver(kGeneric, "c");
  EXPECT_EQ(Global("got"), "bac");
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, ATimedWaitEndsWithNothingWhenItsTimeFallsDue) {
  Start("m = WaitForMessage(500); timedOut = tostring(m == nil); WaitForMessage()");
  time_.Advance(499);
  manager_->Update(0);
  EXPECT_EQ(Global("timedOut"), "");
  time_.Advance(1);
  manager_->Update(0);
  EXPECT_EQ(Global("timedOut"), "true");
  // Without a time-out the wait lasts however long nothing comes.
  time_.Advance(100000);
  manager_->Update(0);
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
}

TEST_F(WindowScriptTest, ButtonCommandsRunInTheParkedScriptOrWaitInTheQueues) {
  Run("function Command() ran = (ran or 0) + 1; return 'result' end");
  lua_State* L = script_->GetLuaState();
  lua_getglobal(L, "Command");
  TLuaFunction command(L);

  // Busy (not waiting): the command and its message are queued.
  manager_->OnScriptMessage(new TMessage(kCommandOnly, "", nullptr), &command);
  Run("commands = #gCommandQueue; messages = #gMessageQueue; gCommandQueue = {}; gMessageQueue = {}");
  EXPECT_EQ(Global("commands"), "1");
  EXPECT_EQ(Global("messages"), "1");

  // Parked: the command runs at once and the script waits again.
  Start("while true do last = WaitForMessage().name end");
  manager_->OnScriptMessage(new TMessage(kCommandOnly, "", nullptr), &command);
  EXPECT_EQ(Global("ran"), "1");
  EXPECT_EQ(Global("gYieldResult"), "result");
  EXPECT_EQ(Global("last"), "");  // the command's message is dropped
  EXPECT_EQ(script_->GetMessageWaitState(), 3);
}

TEST_F(WindowScriptTest, InjectedFunctionsRunInsideAParkedScriptAndWaitWhileItRuns) {
  // A bound call that injects a function while the script is running.
  struct TInjector {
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

  Start("InjectNow(); queued = #gCommandQueue; while true do last = WaitForMessage().name end");
  EXPECT_EQ(Global("queued"), "1");
  EXPECT_EQ(Global("count"), "");
  // The queued one runs at the next wake-up, before the message is answered.
  Deliver(kGeneric, "wake");
  EXPECT_EQ(Global("count"), "1");
  EXPECT_EQ(Global("last"), "wake");

  // From outside, while the script is parked: it runs at once inside it.
  lua_State* L = script_->GetLuaState();
  lua_getglobal(script_->GetOwnState(), "Injected");
  lua_xmove(script_->GetOwnState(), L, 1);
  EXPECT_TRUE(script_->InjectFunction());
  EXPECT_EQ(Global("count"), "2");
  EXPECT_EQ(Global("injectedInside"), "true");
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, YieldAnswersADeferredCommandRunOutsideTheCoroutine) {
  // A failing command reaches "_ALERT" and the script goes on.
  Start("gDeferredCommand = function() outside = tostring(coroutine.running() == nil); return 42 end\n"
        "answer = Yield()\n"
        "gDeferredCommand = function() error('broken') end; Yield(); after = 1; WaitForMessage()");
  EXPECT_EQ(Global("answer"), "42");
  EXPECT_EQ(Global("outside"), "true");
  EXPECT_EQ(Global("gDeferredCommand"), "");
  EXPECT_EQ(Global("after"), "1");
  EXPECT_NE(TakeLog().find("broken"), std::string::npos);
}

class TRefusingWindow : public TProbeWindow {
 public:
  static TWindow* Create() { return new TRefusingWindow(); }
  bool OnOpen() override { return false; }
};

TEST_F(WindowScriptTest, DescriptionsBuildWindowTreesThroughTheTypeRegistry) {
  script_->RegisterWindowType("Button", &TTestButton::Create);
  script_->RegisterWindowType("Refusing", &TRefusingWindow::Create);
  Push("dialog");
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
  EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}),
            std::vector<int32_t>({10, 20, 210, 120}));
  TWindow* ok = panel->FindWindow("ok", 1);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->IsKindOf(TTestButton::GetClassId()));
  EXPECT_EQ(ok->GetRectRef().left, 75);
  EXPECT_EQ(ok->GetFlags() & (kWindowInitPending | kWindowPostInitPending), 0u);
  // A style set inside a description lasts until that description ends.
  EXPECT_EQ(panel->FindWindow("styled", 1)->GetHeight(), 7);
  EXPECT_EQ(dialog->FindWindow("after", 1)->GetHeight(), 0);

  // A window that refuses to open leaves a plain window in its place, with
  // the description's children; an unknown type builds a plain window too.
  TWindow* refused = dialog->FindWindow("refused", 1);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(dynamic_cast<TRefusingWindow*>(refused), nullptr);
  EXPECT_NE(refused->FindWindow("orphan", 1), nullptr);
  TWindow* stranger = dialog->FindWindow("stranger", 1);
  ASSERT_NE(stranger, nullptr);
  EXPECT_NE(stranger->FindWindow("kid", 1), nullptr);
  EXPECT_NE(TakeLog().find("unknown window type \"Unknown\""), std::string::npos);
  EXPECT_EQ(script_->GetCurrentWindow(), dialog);

  // A later registration replaces the earlier one.
  script_->RegisterWindowType("Button", &TWindow::Create);
  Run("MakeDialog{ Button{ name = 'plain' } }");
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
  manager_->HandleInput(Event(kInputLeftDown, 70, 10));
  manager_->HandleInput(Event(kInputLeftUp, 70, 10));
  EXPECT_EQ(manager_->GetTopModal(), screen_);
  EXPECT_EQ(Global("answer"), "");  // still waiting for the window's deletion
  manager_->Update(0);
  manager_->Update(0);
  EXPECT_EQ(Global("answer"), "no");
  EXPECT_EQ(Global("after"), "nil");
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, AWaitForADialogThatClosedEarlierEndsWithTheNextMessage) {
  Start("gClosedWindows['  abcdef'] = true; WaitForCloseMessage('  abcdef'); done = 1;"
        "WaitForCloseMessage('other'); done = 2; WaitForMessage()");
  EXPECT_EQ(Global("done"), "");
  Deliver(kGeneric, "anything");
  EXPECT_EQ(Global("done"), "1");
  Deliver(kModalClosed, "elsewhere");  // recorded for whoever waits for it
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
  manager_->HandleInput(Event(kInputLeftUp, 1, 1));
  EXPECT_EQ(Global("first"), std::to_string(start));
  manager_->HandleInput(Event(kInputLeftUp, 1, 1));
  for (int i = 0; i < 25; ++i) {
    time_.Advance(10);
    manager_->Update(0);
  }
  EXPECT_EQ(Global("second"), std::to_string(start + 200));
  EXPECT_EQ(Global("kept"), "mouse:up");
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(WindowScriptTest, AssetLoadersAreKeptByListAndOptions) {
  EXPECT_FLOAT_EQ(script_->GetLoadProgress(), 1.0f);
  Run("Load('lists/a'); Load('lists/a'); Load('lists/b', 'x')");
  EXPECT_EQ(host_.loaderLog, (std::vector<std::string>{"setup lists/a:", "start", "setup lists/a:", "start",
                                                        "setup lists/b:x", "start"}));
  EXPECT_FLOAT_EQ(script_->GetLoadProgress(), 0.5f);
  Run("Unload('lists/b', 'x'); Unload('lists/none')");
  EXPECT_EQ(host_.loaderLog.back(), "~lists/b");
  Run("DelayedUnload('lists/a', ''); Load('lists/c'); DelayedUnload('lists/c'); Flush()");
  EXPECT_EQ(host_.loaderLog.back(), "~lists/c");
  EXPECT_EQ(host_.loaderLog[host_.loaderLog.size() - 2], "~lists/a");
  Run("Load('lists/d'); LoaderReset()");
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
  EXPECT_EQ(Global("color"), "1,0,0,1 0.50196078431373 0.5,0.25,0,1");
  EXPECT_EQ(Global("dx"), "100,200,300");
  EXPECT_EQ(Global("tags"), "found nil");
  EXPECT_EQ(Global("closures"), "122");
  EXPECT_EQ(Global("kinds"), "1613100080000160000");
  EXPECT_EQ(Global("strip"), "Open@O Save@v Help End@");
  EXPECT_EQ(Global("tagged"), "<u>S</u>ave Save Save");
  EXPECT_EQ(Global("strings"), "literal|text of key one");
  EXPECT_EQ(Global("placeholders"), "false0");
  EXPECT_EQ(Global("anim"), "walk5-1table");
}

}  // namespace
}  // namespace TL50
