// The stretched frame's layout and the sprite window types: the static
// particle's ellipse, a missing effect file, and a static sprite that shows
// nothing without an animation file.
#include <gtest/gtest.h>

#include "game/hud/fx_sprite_anim_task.h"
#include "game/hud/static_particle.h"
#include "game/hud/static_sprite.h"
#include "game/hud/stretchable_sprite.h"
#include "tests/core/texture/fake_texture.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// Each texture is a fake with only the given size, so the frame tests depend on widths and heights
// and never on pixel data.
TTextureHandle Texture(int32_t width, int32_t height) { return std::make_shared<TFakeTexture>(width, height); }

TEST(StretchableSpriteTest, EndsSitOutsideTheStretchedMiddle) {
  // Ends 8 wide and a 40-wide middle on layer 3: with length 100 the middle is scaled 100 / 40 =
  // 2.5 and spans -50..50, so each end's centre sits 50 + 8 / 2 = 54 out from the centre.
  TStretchableSpriteHandle frame = TStretchableSprite::Create(Texture(8, 20), Texture(40, 20), Texture(8, 20), false, 3);
  EXPECT_EQ(frame->GetLayer(), 3);
  EXPECT_EQ(frame->GetChildren().size(), 3u);
  frame->SetLength(100);
  EXPECT_EQ(frame->GetFirst()->GetDrawSpec().transform.rows[2].x, -54.0f);
  EXPECT_EQ(frame->GetLast()->GetDrawSpec().transform.rows[2].x, 54.0f);
  EXPECT_EQ(frame->GetMiddle()->GetDrawSpec().transform.rows[0].x, 2.5f);

  // Vertical case with ends of different heights: the middle is scaled 30 / 10 = 3 and spans
  // -15..15, so the first piece sits at -(15 + 6 / 2) = -18 and the last at 15 + 4 / 2 = 17.
  TStretchableSpriteHandle column = TStretchableSprite::Create(Texture(20, 6), Texture(20, 10), Texture(20, 4), true, 0);
  column->SetLength(30);
  EXPECT_EQ(column->GetFirst()->GetDrawSpec().transform.rows[2].y, -18.0f);
  EXPECT_EQ(column->GetLast()->GetDrawSpec().transform.rows[2].y, 17.0f);
  EXPECT_EQ(column->GetMiddle()->GetDrawSpec().transform.rows[1].y, 3.0f);
  EXPECT_TRUE(column->IsVertical());
}

TEST(StretchableSpriteTest, AMissingOrEmptyPieceLeavesTheFrameAlone) {
  const TTextureHandle none;
  const struct {
    TTextureHandle first, middle, last;
    const char* what;
  } rows[] = {
      {none, Texture(40, 20), Texture(8, 20), "no first piece"},
      {Texture(8, 20), none, Texture(8, 20), "no middle"},
      {Texture(8, 20), Texture(0, 0), Texture(8, 20), "a middle that failed to load"},
  };
  // In every row SetLength changes nothing: the middle keeps scale 1 and the last piece stays at
  // the origin.
  for (const auto& row : rows) {
    TStretchableSpriteHandle frame = TStretchableSprite::Create(row.first, row.middle, row.last, false, 0);
    frame->SetLength(100);
    EXPECT_FALSE(frame->HasPieces()) << row.what;
    EXPECT_EQ(frame->GetMiddle()->GetDrawSpec().transform.rows[0].x, 1.0f) << row.what;
    EXPECT_EQ(frame->GetLast()->GetDrawSpec().transform.rows[2].x, 0.0f) << row.what;
  }
}

class SpriteWindowsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    script_->RegisterWindowType("StaticParticle", &TStaticParticle::Create);
    script_->RegisterWindowType("StaticSprite", &TStaticSprite::Create);
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
    // The effect script the first particle test loads; its Update does nothing, so every movement
    // it sees comes from the window itself.
    AddFile("fx/glow.lua", "SetNumParticles(4)\nfunction Update(s) end\n");
  }
  void TearDown() override {
    WindowFixture::TearDown();
    // The sprite animation task is destroyed only after the window fixture's own teardown has run.
    TFxSpriteAnimTask::DestroyUnlistedInstance();
  }

  template <class T>
  T* Make(const std::string& type, const std::string& fields) {
    // Every window built here is named 'w' inside a fresh dialog, so the lookup finds the one just
    // made.
    Run("MakeDialog{ " + type + "{ name = 'w', " + fields + " } }");
    return WindowCast<T>(dialog_->FindWindow("w", -1));
  }

  TModalWindow* dialog_ = nullptr;
};

TEST_F(SpriteWindowsTest, AStaticParticleSwingsItsEmitterAroundTheEllipse) {
  TStaticParticle* window = Make<TStaticParticle>(
      "StaticParticle", "particleFX = 'fx/glow.lua', posx = 100, endposx = 300, posy = 200, endposy = 200, speed = 0.1");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->GetEffect());
  EXPECT_EQ(window->GetFlags() & kWindowEnabled, 0u);
  EXPECT_EQ(window->GetEffect()->GetLayer(), 1);
  // A reference into the effect's transform, so each later read shows the position after the
  // latest OnAnimate.
  const TVec3& at = window->GetEffect()->GetDrawSpec().transform.rows[2];
  EXPECT_EQ(at.x, 100.0f);
  EXPECT_EQ(at.y, 200.0f);
  EXPECT_NE(window->GetAnim(), nullptr);
  // The first step moves the emitter from posx 100 to the centre 200; posy and endposy are both
  // 200, so y never moves.
  EXPECT_TRUE(window->OnAnimate());
  EXPECT_EQ(at.x, 200.0f);
  EXPECT_EQ(at.y, 200.0f);
  float least = 1000, most = -1000;
  // Over 200 steps x swings 200 each way around that centre, reaching about 0 and 400.
  for (int i = 0; i < 200; ++i) {
    window->OnAnimate();
    least = std::min(least, at.x);
    most = std::max(most, at.x);
    EXPECT_EQ(at.y, 200.0f);
  }
  EXPECT_NEAR(least, 0.0f, 0.5f);
  EXPECT_NEAR(most, 400.0f, 0.5f);

  // Hiding the window also hides its effect sprite.
  window->Show(false);
  EXPECT_TRUE(window->IsHidden());
  EXPECT_FALSE(window->GetEffect()->IsVisible());
}

TEST_F(SpriteWindowsTest, AStaticParticleWithoutItsEffectFileHasNothingToShowOrMove) {
  // Although the fields ask for hidden = true, the window stays shown, has no children under its
  // root sprite, and its OnAnimate reports no movement.
  TStaticParticle* window = Make<TStaticParticle>("StaticParticle", "particleFX = 'fx/none.lua', speed = 0.1, hidden = true");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->GetEffect());
  EXPECT_FALSE(window->IsHidden()) << "the window ends its set-up before reading the effect";
  EXPECT_TRUE(window->GetRootSprite()->GetChildren().empty());
  window->Show(true);
  EXPECT_FALSE(window->OnAnimate());
  EXPECT_NE(TakeLog().find("no effect file fx/none.lua"), std::string::npos);
}

TEST_F(SpriteWindowsTest, AStaticSpriteShowsNothingWithoutAnAnimationFile) {
  // The image field alone gives the sprite no texture, yet the window keeps its given rectangle,
  // sits on layer 0 and takes no input.
  TStaticSprite* window = Make<TStaticSprite>("StaticSprite", "image = 'pictures/plain.png', x = 10, w = 200, h = 100");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetSprite()->GetLayer(), 0);
  EXPECT_FALSE(window->GetSprite()->GetTexture());
  EXPECT_EQ(window->GetRect().left, 10);
  EXPECT_EQ(window->GetWidth(), 200);
  EXPECT_EQ(window->GetHeight(), 100);
  EXPECT_EQ(window->GetFlags() & kWindowEnabled, 0u);
}

}  // namespace
}  // namespace TL50
