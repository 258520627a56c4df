// What the golden images of windows on the OpenGL device share: a display
// under Xvfb and Mesa, the renderer, a window manager with a root screen of
// the display's size and a window script that knows a grey backdrop window.
#pragma once

#include <memory>
#include <string>

#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "tests/core/window/window_test_support.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {

// A window filled with grey, under the widgets.
class TGreyWindow : public TWindow {
 public:
  static TWindow* Create() { return new TGreyWindow(); }
  void Draw() override { TRenderer::GetInstance()->FillRect(GetClientRect(), TColor(0.3f, 0.3f, 0.3f, 1.0f)); }
};

class WindowGoldenTest : public RendererImplTest {
 protected:
  void SetUp() override {}

  // The display and the renderer on it, with the test textures.
  void OpenDisplay(int32_t width, int32_t height) {
    std::string problem;
    ASSERT_TRUE(mContext.Open(width, height, &problem)) << problem;
    Start(mContext.GetDevice(), width, height);
    InstallTextures();
  }

  // The window manager, its root screen and its script ("Grey" windows).
  void StartWindows(int32_t width, int32_t height) {
    mManager = std::make_unique<TWindowManager>(&mHost);
    auto* screen = new TScreen();
    mManager->SetRootModal(screen);
    screen->SetSize(width, height);
    mScript = std::make_unique<TWindowScript>();
    mManager->SetWindowScript(mScript.get());
    mScript->RegisterWindowType("Grey", &TGreyWindow::Create);
  }

  void StopWindows() {
    if (mManager == nullptr) return;
    mHost.tasks.RemoveTask(mScript.get());
    mManager->CloseAll();
    mManager->SetWindowScript(nullptr);
    mScript.reset();
    mManager.reset();
  }

  // The glyph rasteriser made before the first frame, as the game makes it:
  // its calibration needs a render-target pass, which cannot open inside a
  // frame (text drawn before it would lie a pixel off).
  static void StartText() { THvMiniVecDraw::GetInstance(); }

  // The fonts and the glyph rasteriser the texts made.
  static void StopText() {
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
  }

  TFakeTaskTime mTime;
  TTestWindowHost mHost;
  TGlTestContext mContext;
  std::unique_ptr<TWindowManager> mManager;
  std::unique_ptr<TWindowScript> mScript;
};

}  // namespace TL50
