// The set-up of the game's golden-image tests: a 64 x 48 OpenGL device
// under Xvfb and Mesa, a window manager over it with a screen, and a room
// window the test supplies filling the screen. The host's string table
// answers each label with the label itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/core/window/window_test_support.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {

class TLabelHost : public TTestWindowHost {
 public:
  TString GetString(const TString& key, const TString*) override { return key; }
};

class GameGoldenTest : public RendererImplTest {
 protected:
  static constexpr int32_t kWidth = 64;
  static constexpr int32_t kHeight = 48;

  // The window drawn under what the test shows.
  virtual TWindow* MakeRoom() = 0;

  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(mContext.Open(kWidth, kHeight, &problem)) << problem;
    Start(mContext.GetDevice(), kWidth, kHeight);
    InstallTextures();
    mHost.displayWidth = kWidth;
    mHost.displayHeight = kHeight;
    mManager = std::make_unique<TWindowManager>(&mHost);
    mScreen = new TScreen();
    mManager->SetRootModal(mScreen);
    mScreen->SetSize(kWidth, kHeight);
    mRoom = MakeRoom();
    mRoom->SetSize(kWidth, kHeight);
    mScreen->AddChild(mRoom, true);
  }

  void TearDown() override {
    if (mManager != nullptr) {
      mManager->CloseAll();
      mManager.reset();
    }
    RendererImplTest::TearDown();
  }

  TFakeTaskTime mTime;
  TLabelHost mHost;
  TGlTestContext mContext;
  std::unique_ptr<TWindowManager> mManager;
  TScreen* mScreen = nullptr;
  TWindow* mRoom = nullptr;
};

}  // namespace TL50
