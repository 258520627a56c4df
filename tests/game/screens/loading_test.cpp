// The loading screen's bar: opening against the loaders' progress, the one
// close command, and the bar's place and length.
#include "game/screens/loading.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// Fixture for the loading bar. SetUp pushes a 1024x768 "loadingscreen" dialog, and each test
// builds its bar through Make, so every test sees the same screen size.
class LoadingTest : public WindowFixture {
 protected:
  // The base SetUp runs first, then MakeScript. The "Loading" type is registered here so that the
  // MakeDialog inside Make can create the bar.
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    script_->RegisterWindowType("Loading", &TLoading::Create);
    dialog_ = Push("loadingscreen", TRect(0, 0, 1024, 768));
    // A screen as large as the dialog, so the bar's fill is not clipped.
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->SetOption("width", "1024");
    renderer->SetOption("height", "768");
    renderer->SetViewport(TRect(0, 0, 1024, 768));
    renderer->PushClipRect(TRect(0, 0, 1024, 768));
  }

  // A loader at the progress, then the bar in the dialog.
  TLoading* Make(float progress, const std::string& fields = "") {
    // Progress is set before the script runs, so the bar reads it as it is created. In the tests,
    // above 0.75 creation hides the dialog and queues the close instead of opening.
    host_.loaderProgress = progress;
    Run("Load('lists/level1')");
    Run("MakeDialog{ Loading{ name = 'bar', w = 1024, h = 768, " + fields + " } }");
    // Returns null when the bar did not open, as the 0.76 test expects.
    return WindowCast<TLoading>(dialog_->FindWindow("bar", 1));
  }
  // Lua stores the queue length in a global, and that text is read back as a number.
  int QueuedCommands() {
    Run("gQueued = #gCommandQueue");
    return std::stoi(Global("gQueued"));
  }
  // Formats a rectangle as "left top right bottom" so tests can compare it as one string.
  static std::string Text(const TRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
  }
  bool DialogShown() const { return (dialog_->GetFlags() & kWindowVisible) != 0; }

  TModalWindow* dialog_ = nullptr;
};

// 0.75 is the highest progress tested that still opens, with nothing queued.
TEST_F(LoadingTest, OpensUpToThreeQuartersDone) {
  TLoading* loading = Make(0.75f);
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(QueuedCommands(), 0);
}

TEST_F(LoadingTest, AnAlmostFinishedLoadHidesTheScreenAndQueuesTheClose) {
  TLoading* loading = Make(0.76f);
  EXPECT_EQ(loading, nullptr) << "the bar does not open";
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(QueuedCommands(), 1);
}

// Three draws at full progress must still queue only one close, and running that command calls
// CloseWindow once.
TEST_F(LoadingTest, TheFinishedLoadQueuesOneClose) {
  TLoading* loading = Make(0.25f);
  ASSERT_NE(loading, nullptr);
  loading->Draw();
  EXPECT_EQ(QueuedCommands(), 0);
  host_.loaderProgress = 1.0f;
  for (int i = 0; i < 3; ++i) loading->Draw();
  EXPECT_FLOAT_EQ(loading->GetProgress(), 1.0f);
  EXPECT_EQ(QueuedCommands(), 1);
  // The command closes the window that holds the screen.
  Run("local close = gCommandQueue[1]; gCommandQueue = {}; gClosed = 0; "
      "function CloseWindow() gClosed = gClosed + 1 end; close()");
  EXPECT_EQ(Global("gClosed"), "1");
}

TEST_F(LoadingTest, TheBarGrowsAcrossItsRectangle) {
  // kCenter centres the 400-wide bar in 1024: (1024-400)/2 = 312, so the bar spans 312 to 712 and
  // 600 to 620.
  TLoading* loading = Make(0.0f, "loadingbar = { x = kCenter, y = 600, w = 400, h = 20 }");
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(Text(loading->GetBar()), "312 600 712 620");
  struct {
    float progress;
    int32_t right;
  } const cases[] = {{0.0f, 313}, {0.5f, 512}, {0.999f, 711}, {1.0f, 712}};
  for (const auto& c : cases) {
    host_.loaderProgress = c.progress;
    // Clearing first means only this draw's calls are searched.
    impl_->ClearCalls();
    loading->Draw();
    const std::string fill = "FillRect 312 600 " + std::to_string(c.right) + " 620";
    bool found = false;
    // This is a prefix match, because a call's text may go on past the rectangle.
    for (const std::string& call : impl_->GetCalls()) found = found || call.find(fill) == 0;
    EXPECT_TRUE(found) << c.progress << ": " << ::testing::PrintToString(impl_->GetCalls());
  }
}

// Without a loadingbar field, the bar rectangle stays empty.
TEST_F(LoadingTest, WithoutABarOnlyTheStartShows) {
  TLoading* loading = Make(0.5f);
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(Text(loading->GetBar()), "0 0 0 0");
}

}  // namespace
}  // namespace TL50
