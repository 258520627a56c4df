// Text on the OpenGL device under Xvfb and Mesa: the calibration finds its
// line offsets (and finds them again after a device reset); marked-up text,
// a text sprite and the demo fonts' glyphs drawn to the screen and into a
// target texture match golden images; text goes into a render-target
// texture between frames and is refused, with a log line, inside one.
#include <algorithm>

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

  // Counts the pixels of rows [top, top + height) that differ by more than 2
  // in a channel from the rows `down` below them.
  static int32_t DifferingFromBelow(const TGoldenPicture& picture, int32_t top, int32_t height, int32_t down) {
    int32_t differing = 0;
    for (int32_t y = top; y < top + height; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        const uint32_t a = picture.At(x, y), b = picture.At(x, y + down);
        for (int32_t shift : {0, 8, 16}) {
          const int32_t d = int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
          if (d > 2 || d < -2) {
            ++differing;
            break;
          }
        }
      }
    }
    return differing;
  }

  // A lockable texture of that size filled with one colour.
  static TSurfaceTextureHandle FilledTexture(int32_t width, int32_t height, uint32_t color) {
    TSurfaceTextureHandle texture = TSurfaceTexture::Create(width, height, true, kSurfacePlain, true, true);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!texture || !texture->Lock(&pixels, &pitch, kLockWriteOnly)) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) pixels[y * pitch + x] = color;
    }
    texture->Unlock();
    return texture;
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

// First made inside a frame (a program that draws its first text in a
// frame), the rasteriser cannot measure the driver's lines: that is no
// driver failure (which would switch the test lines off, shrink the batch
// and fall back to offsets on the edge of the driver's band, misshaping
// glyphs at some screen positions); it calibrates at the next run between
// frames, to the offsets a calibration between frames finds.
TEST_F(TextGoldenTest, ARasteriserFirstMadeInsideAFrameCalibratesBetweenFrames) {
  Open(64, 64);
  SetGlobalSetting("debugtextcalibration", "1");
  ASSERT_TRUE(mRenderer->BeginDraw());
  THvMiniVecDraw* raster = THvMiniVecDraw::GetInstance();
  raster->BeginRun(0.0f, 0.0f, TTextureHandle());
  raster->EndRun();
  mRenderer->EndDraw(1);
  std::string log = TakeLog();
  EXPECT_EQ(log.find("TEXT CALIBRATION pass 1"), std::string::npos) << log;
  EXPECT_NE(log.find("Text calibration: a frame is open"), std::string::npos) << log;
  EXPECT_TRUE(raster->IsEnabled());
  EXPECT_EQ(raster->GetBatchCapacity(), 256);
  EXPECT_TRUE(raster->IsCalibrationOwed());

  raster->BeginRun(0.0f, 0.0f, TTextureHandle());
  raster->EndRun();
  log = TakeLog();
  EXPECT_NE(log.find("TEXT CALIBRATION SUCCESS"), std::string::npos) << log;
  EXPECT_FALSE(raster->IsCalibrationOwed());
  float owed[3];
  raster->GetSpanOffsets(&owed[0], &owed[1], &owed[2]);
  raster->CalibrateText();
  float fresh[3];
  raster->GetSpanOffsets(&fresh[0], &fresh[1], &fresh[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(owed[i], fresh[i]) << i;
}

// The paragraph on the screen above the same paragraph drawn into a
// texture's pixels, which is then drawn below it; and a text sprite centred both ways
// at (160, 260) in a 200 x 40 box, inside (60, 240)-(260, 280).
TEST_F(TextGoldenTest, MarkedUpTextOnTheScreenAndInATargetTexture) {
  Open(320, 300);
  auto paragraph = Paragraph();
  // A lockable texture of the screen's grey, with the text blended into its
  // pixels.
  TSurfaceTextureHandle target = FilledTexture(320, 80, 0xFF333333u);
  ASSERT_TRUE(target);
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
  EXPECT_EQ(DifferingFromBelow(picture, 0, 80, 100), 0);
  EXPECT_GT(inkIn(60, 240, 260, 280, picture.At(61, 241)), 200);
  EXPECT_EQ(inkIn(0, 200, 60, 300, picture.At(0, 299)), 0);
  EXPECT_EQ(CompareWithGolden("text_paragraph.png", picture, 2), "");
}

// A line in each demo font at 12, 20 and 32 pixels, accents and typographic
// punctuation included, on the screen above the same lines blended into a
// texture's pixels, which is then drawn below them.
TEST_F(TextGoldenTest, TheDemoFontsOnTheScreenAndInATargetTexture) {
  Open(360, 240);
  const char* const fonts[] = {TRELLIS_TEST_FONT_DIR "/default.mvec", TRELLIS_TEST_FONT_DIR "/century",
                               TRELLIS_TEST_FONT_DIR "/lithos.mvec"};
  TString text;
  for (const char* font : fonts) {
    text.Append(TString::Format("<font face='::%s' size='12'>Quiz 0-9 \xC3\xA9\xC3\xB1 </font>"
                                "<font face='::%s' size='20'>Ag\xE2\x80\x94\xE2\x80\x9Cok\xE2\x80\x9D </font>"
                                "<font face='::%s' size='32'>W\xC3\x85y</font><br>",
                                font, font, font));
  }
  auto lines = TTextGraphic::Create(text, 350, 120, 0, TString(), 16, TColor(1.0f, 1.0f, 1.0f, 1.0f));
  ASSERT_EQ(lines->GetLineCount(), 3);
  TSurfaceTextureHandle target = FilledTexture(360, 120, 0xFF333333u);
  ASSERT_TRUE(target);
  lines->Draw(4.0f, 2.0f, 120, 1.0f, 1.0f, target);

  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->FillRect(TRect(0, 0, 360, 240), TColor(0.2f, 0.2f, 0.2f, 1.0f));
  ASSERT_TRUE(mRenderer->Begin2d());
  lines->Draw(4.0f, 2.0f, 120, 1.0f, 1.0f, TTextureHandle());
  target->Draw(TDrawSpec(0.0f, 120.0f, 1.0f, 1.0f, kDrawExplicitCenter));
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();

  int32_t ink = 0;
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 360; ++x) ink += picture.At(x, y) != picture.At(359, 0) ? 1 : 0;
  }
  EXPECT_GT(ink, 1500);
  EXPECT_EQ(DifferingFromBelow(picture, 0, 120, 120), 0);
  EXPECT_EQ(CompareWithGolden("text_demo_fonts.png", picture, 2), "");
}

// A render-target texture locks only for reading: text drawn into one
// between frames goes in through a render-target pass; inside a frame it
// is left out with a log line, and the texture keeps what it had.
TEST_F(TextGoldenTest, TextGoesIntoARenderTargetBetweenFramesButNotInsideOne) {
  Open(320, 200);
  auto paragraph = Paragraph();
  TSurfaceTextureHandle target = CreateRenderTargetTexture(320, 80, false, kSurfaceRenderTarget);
  ASSERT_TRUE(target);
  mRenderer->FillRect(TRect(0, 0, 320, 80), TColor(0.2f, 0.2f, 0.2f, 1.0f), target);
  paragraph->Draw(6.0f, 4.0f, 80, 1.0f, 1.0f, target);
  TakeLog();

  auto late = TTextGraphic::Create("late", 100, 30, 0, TString(), 16, TColor(1.0f, 0.0f, 0.0f, 1.0f));
  ASSERT_TRUE(mRenderer->BeginDraw());
  late->Draw(250.0f, 50.0f, 30, 1.0f, 1.0f, target);
  late->Draw(250.0f, 50.0f, 30, 1.0f, 1.0f, target);
  mRenderer->FillRect(TRect(0, 0, 320, 200), TColor(0.2f, 0.2f, 0.2f, 1.0f));
  ASSERT_TRUE(mRenderer->Begin2d());
  paragraph->Draw(6.0f, 4.0f, 80, 1.0f, 1.0f, TTextureHandle());
  target->Draw(TDrawSpec(0.0f, 100.0f, 1.0f, 1.0f, kDrawExplicitCenter));
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const std::string log = TakeLog();
  const TGoldenPicture picture = mContext.Picture();

  // Logged once for the texture, not per run.
  const std::string line = "Text cannot be drawn into the render target";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
  // The paragraph went in as the screen shows it; the late text did not.
  EXPECT_EQ(DifferingFromBelow(picture, 0, 80, 100), 0);
}

// A text sprite whose parent is scaled by 2 and turned a quarter: the
// 200 x 40 box becomes 80 pixels wide and 400 high round the parent's
// position (120, 240), and the text runs down it at twice the size.
TEST_F(TextGoldenTest, ATextSpriteUnderAScaledAndTurnedParent) {
  Open(240, 480);
  // Made before the first frame, as the game makes it, so that its
  // calibration runs.
  THvMiniVecDraw::GetInstance();
  TSpriteHandle parent = TSprite::Create(0);
  TDrawSpec& spec = parent->GetDrawSpec();
  spec.transform = TMat3::Rotation(1.5707964f);
  spec.transform.Scale(2.0f);
  spec.transform.rows[2] = TVec3(120.0f, 240.0f, 1.0f);
  auto sprite = TTextSprite::Create(200, 40, kHAlignCenter | kVAlignCenter, TString(), 20,
                                    TColor(1.0f, 0.85f, 0.3f, 1.0f), 0);
  sprite->SetText("Turned twice as large");
  parent->AddChild(sprite);

  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->FillRect(TRect(0, 0, 240, 480), TColor(0.2f, 0.2f, 0.2f, 1.0f));
  mRenderer->FillRect(TRect(80, 40, 160, 440), TColor(0.3f, 0.3f, 0.3f, 1.0f));
  ASSERT_TRUE(mRenderer->Begin2d());
  parent->Draw(TDrawSpec(), kSpriteWholeTree);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();

  // Ink only inside the turned box; in both of its halves, and spread over
  // more than one 20-pixel line's width (the glyphs are twice as tall).
  const uint32_t outside = picture.At(0, 0);
  const uint32_t box = picture.At(81, 41);
  int32_t inkAbove = 0, inkBelow = 0, inkOutside = 0;
  int32_t left = 240, right = 0;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 240; ++x) {
      const bool inside = x >= 80 && x < 160 && y >= 40 && y < 440;
      const uint32_t pixel = picture.At(x, y);
      if (!inside) {
        inkOutside += pixel != outside ? 1 : 0;
      } else if (pixel != box) {
        (y < 240 ? inkAbove : inkBelow) += 1;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  EXPECT_EQ(inkOutside, 0);
  EXPECT_GT(inkAbove, 300);
  EXPECT_GT(inkBelow, 300);
  EXPECT_GT(right - left, 30);
  EXPECT_EQ(CompareWithGolden("text_sprite_turned.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
