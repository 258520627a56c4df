// Script globals bound to game windows: a newer screen's binding of a name
// is never touched by the older screen's end, and what a deleted window
// bound does nothing.
#include <gtest/gtest.h>

#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "game/app/window_script_globals.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

class TCountingScreen : public TWindow {
 public:
  int Count() { return ++mCalls; }
  int mCalls = 0;
};

TEST(WindowScriptGlobalsTest, ANewerScreensBindingOutlivesTheOlderScreen) {
  TGameRun game;
  std::vector<std::string> seen;
  game.Run([&](int step) {
    TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance();
    TWindowManager* manager = GetWindowManager();
    static TCountingScreen* a = nullptr;
    static TCountingScreen* b = nullptr;
    if (step == 1) {
      a = new TCountingScreen();
      b = new TCountingScreen();
      manager->GetTopModal()->AddChild(a, false);
      manager->GetTopModal()->AddChild(b, false);
      globals->Bind(a, "CountA", a, &TCountingScreen::Count);
      globals->Bind(a, "Count", a, &TCountingScreen::Count);
      globals->Bind(a, "Submit", a, &TCountingScreen::Count, true);
      globals->Bind(a, "Shared", a, &TCountingScreen::Count, true);
      RunLua("heldA = Count");
      // Screen B replaces A and takes over two names.
      globals->Bind(b, "Count", b, &TCountingScreen::Count);
      globals->Bind(b, "Shared", b, &TCountingScreen::Count, true);
      seen.push_back(RunLua("result = CountA() .. ',' .. Count() .. ',' .. heldA()"));
      manager->GetTopModal()->RemoveChild(a);
      manager->SafeDestroyWindow(a);
      return true;
    }
    if (step == 2) {
      // A is gone: its own functions do nothing, B's work, the name A owned
      // with clearing is nil, the one B took over is B's.
      seen.push_back(RunLua(
          "result = tostring((CountA())) .. ',' .. tostring((heldA())) .. ',' .. Count() .. ',' .. "
          "tostring(Submit) .. ',' .. Shared()"));
      seen.push_back(globals->GetOwner("Count") == b ? "b" : "?");
      manager->GetTopModal()->RemoveChild(b);
      manager->SafeDestroyWindow(b);
      return true;
    }
    seen.push_back(RunLua("result = tostring((Count())) .. ',' .. tostring(Shared)"));
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1,1,2", "nil,nil,2,nil,3", "b", "nil,nil"}));
}

}  // namespace
}  // namespace TL50
