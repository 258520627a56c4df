/*
 * Checks TImage, built as a Bitmap from script style strings over fake textures. Its size is the
 * texture's size times the scale, rounded up and swapped when turned. Its opaque flag follows the
 * texture's alpha channel, the window alpha and whether a texture was found. The alpha, mipmap and
 * mask options change the texture name that is looked up. Drawing is checked through the spec that
 * the fake texture records, whose corners give the quad's bounds in the window.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/log_once.h"
#include "core/window/image.h"
#include "tests/core/window/widget_test_support.h"

namespace TL50 {
namespace {

using ImageTest = WidgetFixture;

TEST_F(ImageTest, TheWindowTakesTheTexturesScaledSizeAndTheStylesOptions) {
  AddTexture("pic", 100, 50);
  AddTexture("odd", 101, 51);
  // The alpha and mipmap options and the mask add to the name that is looked up, so these entries
  // stand under their full names.
  AddTexture("clear?alpha,", 10, 10, true);
  AddTexture("both?alpha,mipmap,", 10, 10, true);
  AddTexture("mip?mipmap,", 10, 10);
  AddTexture("see", 10, 10, true);
  AddTexture("pic.round", 100, 50, true);
  struct Case {
    const char* style;
    int32_t width, height;
    bool opaque;
    const char* texture;  // the name the texture was found under
  } cases[] = {
      {"image = 'pic', scale = 1.5", 150, 75, true, "pic"},
      {"image = 'pic', scale = 1.5, rotate = true", 75, 150, true, "pic"},
      // 50.5 and 25.5 round up.
      {"image = 'odd', scale = 0.5", 51, 26, true, "odd"},
      // The size comes from the texture alone.
      {"image = 'pic', w = 300, h = 10", 100, 50, true, "pic"},
      {"image = 'clear', alpha = true", 10, 10, false, "clear?alpha,"},
      {"image = 'both', alpha = true, mipmap = true", 10, 10, false, "both?alpha,mipmap,"},
      {"image = 'mip', mipmap = true", 10, 10, true, "mip?mipmap,"},
      // A texture with an alpha channel shows what is behind it, masked or not.
      {"image = 'see'", 10, 10, false, "see"},
      {"image = 'pic', mask = 'round'", 100, 50, false, "pic.round"},
      // No texture: nothing drawn, nothing covered.
      {"image = 'missing', w = 30, h = 20", 30, 20, false, ""},
      {"w = 30, h = 20", 30, 20, false, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new name per case, so Build returns this case's image.
    const std::string name = "image" + std::to_string(++n);
    TImage* image = Build<TImage>("Bitmap{ name = '" + name + "', " + c.style + " }", name.c_str());
    ASSERT_NE(image, nullptr) << c.style;
    EXPECT_EQ(image->GetWidth(), c.width) << c.style;
    EXPECT_EQ(image->GetHeight(), c.height) << c.style;
    // Opaque only in the cases whose found texture has no alpha channel; a missing texture covers
    // nothing.
    EXPECT_EQ((image->GetFlags() & kWindowOpaque) != 0, c.opaque) << c.style;
    EXPECT_STREQ(image->GetTexture() ? image->GetTexture()->GetFileName().CStr() : "", c.texture) << c.style;
  }
}

TEST_F(ImageTest, AMissingPictureIsLoggedOncePerName) {
  // Forgets keys logged by earlier tests, so the first miss here logs again.
  ResetLogOnceKeys();
  TakeLog();
  AddTexture("here", 10, 10);
  // Three bitmaps miss the same picture, one of them with the alpha option. 'here' exists, and 'e'
  // names no picture.
  Build<TImage>("Bitmap{ name = 'a', image = 'pictures/gone' }, Bitmap{ name = 'b', image = 'pictures/gone' }, "
                "Bitmap{ name = 'c', image = 'pictures/gone', alpha = true }, Bitmap{ name = 'd', image = 'here' }, "
                "Bitmap{ name = 'e', w = 5, h = 5 }",
                "a");
  const std::string log = TakeLog();
  size_t lines = 0;
  // Counts every line, so a second report of the same name fails the check.
  for (size_t at = log.find("Missing picture"); at != std::string::npos; at = log.find("Missing picture", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << log;
  EXPECT_NE(log.find("\"pictures/gone\""), std::string::npos) << log;
}

TEST_F(ImageTest, AutoscaleFitsThePictureToTheDisplay) {
  AddTexture("backdrop", 400, 300);
  struct Case {
    int32_t displayWidth, displayHeight;
    const char* style;
    float scale;
  } cases[] = {
      {800, 600, "autoscale = true", 2.0f},   // the height's ratio, above 1
      {1024, 240, "autoscale = true", 2.56f},  // 0.8 for the height: the width's ratio
      {800, 600, "autoscale = true, scale = 0.5", 0.5f},  // an explicit scale wins
      {800, 600, "", 1.0f},
  };
  // For the 400 x 300 backdrop on 800 x 600, both ratios are 800/400 = 600/300 = 2. On 1024 x 240
  // they are 2.56 and 0.8, and the scale is 2.56.
  for (const Case& c : cases) {
    host_.displayWidth = c.displayWidth;
    host_.displayHeight = c.displayHeight;
    TImage* image = Build<TImage>(std::string("Bitmap{ name = 'b', image = 'backdrop', ") + c.style + " }", "b");
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->GetScale(), c.scale) << c.style << " on " << c.displayWidth;
    image->GetParent()->RemoveChild(image);
    manager_->SafeDestroyWindow(image);
  }
  // The game's image classes make autoscale their default.
  host_.displayWidth = 800;
  host_.displayHeight = 600;
  // Made with autoscale on by default. Init reads the 'image' global just set, giving scale 2 and
  // width 400 x 2 = 800.
  TImage scaled(true);
  TWindowStyle style(*script_, nullptr);
  Run("image = 'backdrop'");
  scaled.Init(style);
  EXPECT_FLOAT_EQ(scaled.GetScale(), 2.0f);
  EXPECT_EQ(scaled.GetWidth(), 800);
}

TEST_F(ImageTest, AlphaDecidesOpacityOnlyForTexturesWithoutTheirOwnAlpha) {
  auto solid = AddTexture("solid", 20, 20);
  auto see = AddTexture("see", 20, 20, true);
  TImage image;
  // The solid texture has no alpha channel, so opacity follows the window alpha: 0.5 clears the
  // flag and 1 sets it.
  image.SetImage(solid, 1.0f);
  image.SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(image.GetAlpha(), 0.5f);
  EXPECT_EQ(image.GetFlags() & kWindowOpaque, 0u);
  image.SetAlpha(1.0f);
  EXPECT_NE(image.GetFlags() & kWindowOpaque, 0u);
  // A texture with its own alpha stays not opaque even at alpha 1.
  image.SetImage(see, 1.0f);
  image.SetAlpha(1.0f);
  EXPECT_EQ(image.GetFlags() & kWindowOpaque, 0u);
  // With no texture, the image covers nothing.
  image.SetImage(TTextureHandle(), 1.0f);
  image.SetAlpha(1.0f);
  EXPECT_EQ(image.GetFlags() & kWindowOpaque, 0u);
  EXPECT_EQ(image.GetWidth(), 20);  // an empty texture leaves the size
}

TEST_F(ImageTest, DrawingPlacesTheQuadOnTheWindowFlippedOrTurned) {
  auto pic = AddTexture("pic", 100, 50);
  struct Case {
    const char* style;
    int32_t flags;
    // The drawn quad's bounds in the window (the viewport's) coordinates.
    float left, top, right, bottom;
  } cases[] = {
      {"scale = 1.5", kDrawExplicitCenter, 0, 0, 150, 75},
      {"hflip = true", kDrawExplicitCenter | kDrawFlipHorizontal | kDrawFlipInside, 0, 0, 100, 50},
      {"vflip = true", kDrawExplicitCenter | kDrawFlipVertical | kDrawFlipInside, 0, 0, 100, 50},
      {"rotate = true, scale = 2", kDrawExplicitCenter, 0, 0, 100, 200},
  };
  // Flips add kDrawFlipInside, so the mirrored quad stays inside the window at 0..100 by 0..50.
  // Turning at scale 2 gives 50 x 2 = 100 by 100 x 2 = 200.
  for (const Case& c : cases) {
    pic->fake.draws.clear();
    TImage* image = Build<TImage>(std::string("Bitmap{ name = 'b', image = 'pic', ") + c.style + " }", "b");
    ASSERT_NE(image, nullptr);
    image->SetAlpha(0.25f);
    image->Draw();
    ASSERT_EQ(pic->fake.draws.size(), 1u) << c.style;
    const TDrawSpec& spec = pic->fake.draws[0];
    EXPECT_EQ(spec.flags, c.flags) << c.style;
    EXPECT_FLOAT_EQ(spec.alpha, 0.25f);
    TVec2 corners[4];
    // The fake's own GetQuadCorners turns the recorded spec into the quad that was drawn.
    pic->GetQuadCorners(spec, corners, nullptr);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const TVec2& p : corners) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    EXPECT_NEAR(left, c.left, 1e-3) << c.style;
    EXPECT_NEAR(top, c.top, 1e-3) << c.style;
    EXPECT_NEAR(right, c.right, 1e-3) << c.style;
    EXPECT_NEAR(bottom, c.bottom, 1e-3) << c.style;
    // The drawn width matches the window's width, turned or not.
    EXPECT_NEAR(right - left, float(image->GetWidth()), 1e-3) << c.style;
    image->GetParent()->RemoveChild(image);
    manager_->SafeDestroyWindow(image);
  }
  // Turning a shown image swaps its extents.
  TImage image;
  image.SetImage(pic, 1.0f);
  image.SetRotated(true);
  EXPECT_EQ(image.GetWidth(), 50);
  EXPECT_EQ(image.GetHeight(), 100);
}

}  // namespace
}  // namespace TL50
