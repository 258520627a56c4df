// Windows drawn by the window manager on the OpenGL device under Xvfb and
// Mesa, compared with a golden image: overlapping siblings, a child clipped
// by its parent, a window at x = -20 clipped and not shifted, a dialog over
// the screen and an overlay over the dialog.
#include "tests/core/window/window_test_support.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {
namespace {

// Fills its client rectangle with one colour, or its left and right halves
// with two.
class TColorWindow : public TWindow {
 public:
  TColorWindow(TRect rect, TColor left, TColor right) : mLeft(left), mRight(right) {
    MoveTo(rect.TopLeft());
    SetSize(rect.GetWidth(), rect.GetHeight());
  }
  TColorWindow(TRect rect, TColor color) : TColorWindow(rect, color, color) {}

  void Draw() override {
    const TRect client = GetClientRect();
    const int32_t middle = client.left + client.GetWidth() / 2;
    TRenderer::GetInstance()->FillRect(TRect(client.left, client.top, middle, client.bottom), mLeft);
    TRenderer::GetInstance()->FillRect(TRect(middle, client.top, client.right, client.bottom), mRight);
  }

 private:
  TColor mLeft;
  TColor mRight;
};

constexpr uint32_t kGrey = 0xFF404040u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kCyan = 0xFF00FFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

TColor Color(uint32_t argb) {
  return TColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                float(argb & 0xFF) / 255.0f, 1.0f);
}

class WindowGoldenTest : public RendererImplTest {
 protected:
  void SetUp() override {}

  void TearDown() override {
    if (mManager != nullptr) {
      mManager->CloseAll();
      mManager.reset();
    }
    RendererImplTest::TearDown();
  }

  void Open(int32_t width, int32_t height) {
    std::string problem;
    ASSERT_TRUE(mContext.Open(width, height, &problem)) << problem;
    Start(mContext.GetDevice(), width, height);
    mManager = std::make_unique<TWindowManager>(&mHost);
    mScreen = new TScreen();
    mManager->SetRootModal(mScreen);
    mScreen->SetSize(width, height);
  }

  template <class... Args>
  TColorWindow* Add(TWindow* parent, Args... args) {
    auto* window = new TColorWindow(args...);
    parent->AddChild(window, true);
    return window;
  }

  TFakeTaskTime mTime;
  TTestWindowHost mHost;
  TGlTestContext mContext;
  std::unique_ptr<TWindowManager> mManager;
  TScreen* mScreen = nullptr;
};

TEST_F(WindowGoldenTest, SiblingsClippedChildrenADialogAndAnOverlay) {
  Open(128, 64);
  Add(mScreen, TRect(0, 0, 128, 64), Color(kGrey));
  // Siblings: the later one lies on top.
  Add(mScreen, TRect(4, 4, 28, 28), Color(kRed));
  Add(mScreen, TRect(16, 16, 40, 40), Color(kGreen));
  // A child reaching past its parent's right and bottom edges.
  TColorWindow* parent = Add(mScreen, TRect(48, 4, 72, 28), Color(kBlue));
  Add(parent, TRect(12, 12, 36, 36), Color(kYellow));
  // Half of this window lies left of the screen: red there, green on it.
  Add(mScreen, TRect(-20, 44, 20, 60), Color(kRed), Color(kGreen));
  // A dialog with a frame and a panel, and an overlay over its corner.
  auto* dialog = new TModalWindow();
  dialog->MoveTo(TPoint(88, 4));
  dialog->SetSize(36, 36);
  mManager->PushModal(dialog);
  Add(dialog, TRect(0, 0, 36, 36), Color(kMagenta));
  Add(dialog, TRect(4, 4, 32, 20), Color(kCyan));
  auto* overlay = new TColorWindow(TRect(108, 28, 124, 60), Color(kWhite));
  ASSERT_TRUE(mManager->AddOverlayWindow(overlay));

  ASSERT_TRUE(mManager->DrawWindows());
  const TGoldenPicture picture = mContext.Picture();

  EXPECT_EQ(picture.At(8, 8), kRed);
  EXPECT_EQ(picture.At(20, 20), kGreen) << "the later sibling covers the earlier";
  EXPECT_EQ(picture.At(36, 36), kGreen);
  EXPECT_EQ(picture.At(64, 20), kYellow);
  EXPECT_EQ(picture.At(74, 20), kGrey) << "the child is clipped at its parent's right edge";
  EXPECT_EQ(picture.At(64, 30), kGrey) << "and at its bottom edge";
  EXPECT_EQ(picture.At(2, 50), kGreen) << "the window at x = -20 keeps its place";
  EXPECT_EQ(picture.At(19, 50), kGreen);
  EXPECT_EQ(picture.At(21, 50), kGrey);
  EXPECT_EQ(picture.At(90, 30), kMagenta);
  EXPECT_EQ(picture.At(100, 12), kCyan);
  EXPECT_EQ(picture.At(110, 36), kWhite) << "the overlay lies over the dialog";
  EXPECT_EQ(picture.At(110, 50), kWhite);
  EXPECT_EQ(CompareWithGolden("windows.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
