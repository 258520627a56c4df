// The window system behind the engine object's interface.
#include "platform/window/engine_window_manager.h"

#include <gtest/gtest.h>

#include "core/render/renderer.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"

namespace TL50 {
namespace {

TEST(EngineWindowManagerTest, MakesTheScriptAndOneRootScreenAndAnswersItsRectangle) {
  TRenderer::DestroyInstance();
  {
    TEngineWindowManager engine;
    EXPECT_EQ(GetWindowManager(), &engine.GetManager());
    EXPECT_EQ(engine.GetWindowScriptState(), nullptr);
    engine.CreateWindowScript();
    ASSERT_NE(engine.GetWindowScriptState(), nullptr);
    EXPECT_EQ(engine.GetManager().GetScript(), engine.GetScript());

    engine.EnsureRootScreen(320, 200);
    TScreen* screen = engine.GetManager().GetScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 320);
    engine.EnsureRootScreen(640, 480);
    EXPECT_EQ(engine.GetManager().GetScreen(), screen);

    EXPECT_EQ(engine.GetManager().GetTopModal(), screen);
    EXPECT_FALSE(engine.IsMouseInputBlocked());

    // Script functions of layers not built yet answer neutral values.
    ASSERT_TRUE(engine.GetScript()->DoLuaString("s = GetString('#x') .. GetString('menu.title'); Load('list'); "
                                                "PlaySound('click'); movie = tostring(_StartMovie('m.swf', true, true))"));
    EXPECT_STREQ(engine.GetScript()->GetGlobalString("s").CStr(), "xmenu.title");
    EXPECT_STREQ(engine.GetScript()->GetGlobalString("movie").CStr(), "false");
    EXPECT_FLOAT_EQ(engine.GetManager().GetLoadProgress(), 1.0f);
    engine.CloseAll();
    EXPECT_EQ(engine.GetManager().GetScreen(), nullptr);
  }
  EXPECT_EQ(GetWindowManager(), nullptr);
  TRenderer::DestroyInstance();
}

}  // namespace
}  // namespace TL50
