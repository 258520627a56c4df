// Text on the OpenGL device under Xvfb and Mesa: the calibration finds its
// line offsets (and finds them again after a device reset), and marked-up
// text and a text sprite drawn to the screen and into a target texture
// match golden images.
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/text/text_sprite.h"
#include "core/texture/draw_spec.h"
#include "core/texture/surface_texture.h"

namespace TL50 {
namespace {

// Bold, italic, underline, a wide outline, two colours, a hovered and a
// plain link, a tab and a caret, in the built-in font.
constexpr char kParagraph[] =
    "<b>Bold</b> <i>italic</i> <u>under</u> <outline color='FFD700' track='wide' size='2'>wide</outline> "
    "<font color='#FF3030'>red</font> <font color='00FF0080'>half</font><br>"
    "<a id='hover' color='00A0FF'>hovered link</a> and <a id='plain' color='00A0FF'>plain link</a><br>"
    "tab<tab pos='80'>after the tab<cursor>";

class TextGoldenTest : public RendererImplTest {
 protected:
  void SetUp() override {}
  void TearDown() override {
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
    RendererImplTest::TearDown();
  }

  void Open(int32_t width, int32_t height) {
    std::string problem;
    ASSERT_TRUE(mContext.Open(width, height, &problem)) << problem;
    Start(mContext.GetDevice(), width, height);
    InstallTextures();
  }

  static std::shared_ptr<TTextGraphic> Paragraph() {
    auto graphic = TTextGraphic::Create(kParagraph, 300, 80, 0, TString(), 16, TColor(1.0f, 1.0f, 1.0f, 1.0f));
    graphic->SetHoveredLink("hover");
    return graphic;
  }

  TGlTestContext mContext;
};

TEST_F(TextGoldenTest, CalibrationFindsLineOffsetsAndRunsAgainAfterAReset) {
  Open(64, 64);
  SetGlobalSetting("debugtextcalibration", "1");
  THvMiniVecDraw* raster = THvMiniVecDraw::GetInstance();
  std::string log = TakeLog();
  EXPECT_NE(log.find("TEXT CALIBRATION pass 1"), std::string::npos);
  EXPECT_NE(log.find("TEXT CALIBRATION SUCCESS"), std::string::npos) << log;
  // A device reset calibrates the rasteriser again.
  raster->CalibrateText();
  log = TakeLog();
  EXPECT_NE(log.find("TEXT CALIBRATION SUCCESS"), std::string::npos) << log;
}

// The paragraph on the screen above the same paragraph drawn into a
// texture's pixels, which is then drawn below it; and a text sprite centred both ways
// at (160, 260) in a 200 x 40 box, inside (60, 240)-(260, 280).
TEST_F(TextGoldenTest, MarkedUpTextOnTheScreenAndInATargetTexture) {
  Open(320, 300);
  auto paragraph = Paragraph();
  // A lockable texture (render targets lock only for reading) of the
  // screen's grey, with the text blended into its pixels.
  TSurfaceTextureHandle target = TSurfaceTexture::Create(320, 80, true, kSurfacePlain, true, true);
  ASSERT_TRUE(target);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(target->Lock(&pixels, &pitch, kLockWriteOnly));
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 320; ++x) pixels[y * pitch + x] = 0xFF333333u;
  }
  target->Unlock();
  paragraph->Draw(6.0f, 4.0f, 80, 1.0f, 1.0f, target);

  auto sprite = TTextSprite::Create(200, 40, kHAlignCenter | kVAlignCenter, TString(), 20,
                                    TColor(1.0f, 0.85f, 0.3f, 1.0f), 0);
  sprite->SetText("Sprite text");
  sprite->GetDrawSpec() = TDrawSpec(160.0f, 260.0f, 1.0f, 1.0f, 0);

  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->FillRect(TRect(0, 0, 320, 300), TColor(0.2f, 0.2f, 0.2f, 1.0f));
  mRenderer->FillRect(TRect(60, 240, 260, 280), TColor(0.3f, 0.3f, 0.3f, 1.0f));
  ASSERT_TRUE(mRenderer->Begin2d());
  paragraph->Draw(6.0f, 4.0f, 80, 1.0f, 1.0f, TTextureHandle());
  target->Draw(TDrawSpec(0.0f, 100.0f, 1.0f, 1.0f, kDrawExplicitCenter));
  sprite->Draw(TDrawSpec(), kSpriteWholeTree);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();

  // Ink on the screen copy, in the texture copy and in the sprite's box;
  // none of the sprite's outside its box.
  auto inkIn = [&picture](int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t background) {
    int32_t ink = 0;
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) ink += picture.At(x, y) != background ? 1 : 0;
    }
    return ink;
  };
  EXPECT_GT(inkIn(0, 0, 320, 80, picture.At(319, 0)), 500);
  // The calibrated lines cover the pixels the memory path blends.
  int32_t differing = 0;
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const uint32_t a = picture.At(x, y), b = picture.At(x, y + 100);
      for (int32_t shift : {0, 8, 16}) {
        const int32_t d = int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
        if (d > 2 || d < -2) {
          ++differing;
          break;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inkIn(60, 240, 260, 280, picture.At(61, 241)), 200);
  EXPECT_EQ(inkIn(0, 200, 60, 300, picture.At(0, 299)), 0);
  EXPECT_EQ(CompareWithGolden("text_paragraph.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
