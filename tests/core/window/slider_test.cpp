/*
 * Builds sliders from script style strings inside a recording probe panel, then checks their
 * orientation, clamped value, size across the rail, thumb placement, dragging, rail presses and
 * drawn rail quads. Each test first calls Make, which pushes a fresh dialog and runs the
 * description. The textures the styles name must already exist from SetUp. Messages drains what
 * the probe recorded, so each check sees only what was posted since the previous call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/effect/effect.h"
#include "core/render/vertex_array.h"
#include "core/window/image.h"
#include "core/window/slider.h"
#include "tests/core/window/widget_test_support.h"

namespace TL50 {
namespace {

class SliderTest : public WidgetFixture {
 protected:
  // The styles look textures up by name, so all five must be registered before any Make; the thumb
  // and rollover ones are kept so tests can compare the thumb's current texture by pointer.
  void SetUp() override {
    WidgetFixture::SetUp();
    thumb_ = AddTexture("thumb", 20, 20);
    over_ = AddTexture("thumbover", 20, 20);
    AddTexture("wide", 40, 20);
    AddTexture("rail", 30, 10);
    // This texture is exactly as long as a 200-high slider, so its thumb has no room to travel.
    AddTexture("long", 20, 200);
  }

  // A slider named "s" inside a probe panel at (0, 0) that records the
  // slider's messages, in a new dialog.
  TSlider* Make(const std::string& style) {
    Push("dialog", TRect(0, 0, 640, 480));
    Run("MakeDialog{ Probe{ name = 'panel', w = 640, h = 480, Slider{ name = 's', " + style + " } } }");
    panel_ = static_cast<TProbeWindow*>(manager_->GetTopModal()->FindWindow("panel", 1));
    panel_->consumeMessages = true;
    return WindowCast<TSlider>(panel_->FindWindow("s", 1));
  }
  void Send(int32_t kind, int32_t x, int32_t y) { manager_->HandleInput(Event(kind, x, y)); }
  std::vector<std::string> Messages() {
    std::vector<std::string> taken;
    // Swapping empties the record, so a later call returns only newer messages and a bare call
    // discards them.
    taken.swap(panel_->messages);
    return taken;
  }

  std::shared_ptr<TFakeTexture> thumb_;
  std::shared_ptr<TFakeTexture> over_;
  TProbeWindow* panel_ = nullptr;
};

TEST_F(SliderTest, OrientationValueAndThickness) {
  struct Case {
    const char* style;
    bool horizontal;
    float value;
    int32_t width, height;     // the slider
    int32_t thumbX, thumbY;  // the thumb's place
  } cases[] = {
      {"w = 200, h = 20, sliderimage = 'thumb'", true, 0.0f, 200, 20, 0, 0},
      {"w = 200, h = 20, hslider = false, sliderimage = 'thumb'", false, 0.0f, 20, 20, 0, 0},
      {"w = 20, h = 200, hslider = true, sliderimage = 'thumb'", true, 0.0f, 20, 20, 0, 0},
      // Set quietly at creation, clamped.
      {"w = 20, h = 200, value = 1.5, sliderimage = 'thumb'", false, 1.0f, 20, 200, 0, 180},
      {"w = 20, h = 200, value = 0.5, sliderimage = 'thumb'", false, 0.5f, 20, 200, 0, 90},
      // The rail's 30 against 5 + the thumb's 40.
      {"w = 10, h = 200, railtop = 'rail', railmid = 'rail', sliderimage = 'wide', yoffset = 5", false, 0.0f, 45,
       200, 5, 0},
      {"w = 10, h = 200, railmid = 'rail', sliderimage = 'thumb', scale = 2", false, 0.0f, 60, 200, 0, 0},
      {"w = 200, h = 10, sliderimage = 'wide', value = 0.25", true, 0.25f, 200, 20, 40, 0},
  };
  // Across its length a slider is resized to the thumb's thickness, or to the rail's when that is
  // wider (scaled by scale: 30 × 2 = 60); along it the style's length stays. The thumb's place is
  // value × (length − thumb length): 0.5 × (200 − 20) = 90 and 1.0 gives 180 for the vertical
  // ones, and the 40-wide thumb at 0.25 sits at 0.25 × (200 − 40) = 40.
  for (const Case& c : cases) {
    TSlider* slider = Make(c.style);
    ASSERT_NE(slider, nullptr) << c.style;
    EXPECT_EQ(slider->IsHorizontal(), c.horizontal) << c.style;
    EXPECT_FLOAT_EQ(slider->GetValue(), c.value) << c.style;
    EXPECT_EQ(slider->GetWidth(), c.width) << c.style;
    EXPECT_EQ(slider->GetHeight(), c.height) << c.style;
    EXPECT_EQ(slider->GetThumb()->GetRectRef().left, c.thumbX) << c.style;
    EXPECT_EQ(slider->GetThumb()->GetRectRef().top, c.thumbY) << c.style;
    EXPECT_TRUE(Messages().empty()) << c.style;
    // Popping the dialog keeps the next case's lookups from finding this slider.
    manager_->PopModal();
  }
}

TEST_F(SliderTest, SetValueClampsAndTellsTheScriptUnlessQuiet) {
  TSlider* slider = Make("w = 20, h = 200, sliderimage = 'thumb'");
  slider->SetValue(-0.2f, false);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
  // A set that is not quiet posts one message to the parent, even though the value was clamped.
  EXPECT_EQ(Messages(), std::vector<std::string>({"9:s"}));
  slider->SetValue(0.5f, true);
  EXPECT_TRUE(Messages().empty());
  // A NaN is refused rather than clamped, so the earlier 0.5 stays.
  slider->SetValue(std::nanf(""), false);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);

  // Without a parent nothing is sent (and nothing breaks).
  TSlider loose;
  loose.SetValue(0.3f, false);
  EXPECT_FLOAT_EQ(loose.GetValue(), 0.3f);
}

TEST_F(SliderTest, DraggingFollowsThePointerPastTheEndAndEndsWithOneMouseUp) {
  // Vertical, 200 high at (0, 0) of the panel; the thumb is 20 high.
  TSlider* slider = Make("w = 20, h = 200, sliderimage = 'thumb', sliderrollimage = 'thumbover'");
  ASSERT_NE(slider, nullptr);
  // Hovering the thumb shows the rollover picture; leaving the slider restores it.
  Send(kInputMove, 10, 5);
  EXPECT_EQ(slider->GetThumb()->GetTexture(), over_);
  Send(kInputMove, 300, 300);
  EXPECT_EQ(slider->GetThumb()->GetTexture(), thumb_);

  Send(kInputLeftDown, 10, 5);  // grabbed 5 below the thumb's top
  EXPECT_TRUE(slider->IsDragging());
  Send(kInputMove, 10, 95);  // top at 90: half way
  // The value is the thumb's top over its travel: the pointer at 95 minus the 5-pixel grab offset
  // gives a top of 90, and 90 / (200 − 20) = 0.5.
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
  EXPECT_EQ(slider->GetThumb()->GetRectRef().top, 90);
  // Far outside the slider the drag goes on and the value stops at 1.
  Send(kInputMove, 400, 900);
  EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
  EXPECT_EQ(slider->GetThumb()->GetTexture(), over_);
  // Discards the move messages so that only the release's message is checked.
  Messages();
  Send(kInputLeftUp, 400, 900);
  EXPECT_FALSE(slider->IsDragging());
  EXPECT_EQ(Messages(), std::vector<std::string>({"10:s"}));
  EXPECT_EQ(slider->GetThumb()->GetTexture(), thumb_);
  // After the one release the drag is over, so moves post nothing and leave the value as it was.
  Send(kInputMove, 400, 800);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
}

TEST_F(SliderTest, PressesOnTheRailPageWithoutMovingTheValue) {
  TSlider* slider = Make("w = 20, h = 200, value = 0.5, sliderimage = 'thumb'");
  // At value 0.5 the 20-high thumb spans 90 to 110, so y 20 is on the rail above it and y 150
  // below; each press posts one message for its side and the releases post none.
  Send(kInputLeftDown, 10, 20);
  Send(kInputLeftUp, 10, 20);
  Send(kInputLeftDown, 10, 150);
  Send(kInputLeftUp, 10, 150);
  EXPECT_EQ(Messages(), std::vector<std::string>({"11:s", "12:s"}));
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
  EXPECT_FALSE(slider->IsDragging());
}

TEST_F(SliderTest, AThumbFillingItsRailKeepsTheValueWhileDragged) {
  TSlider* slider = Make("w = 20, h = 200, value = 0.25, sliderimage = 'long'");
  ASSERT_EQ(slider->GetThumb()->GetHeight(), slider->GetHeight());
  Send(kInputLeftDown, 10, 50);
  ASSERT_TRUE(slider->IsDragging());
  // The travel is 200 − 200 = 0, and moves up or down leave the value at 0.25 instead of
  // recomputing it.
  for (int32_t y : {50, 60, 10}) {
    Send(kInputMove, 10, y);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f) << y;
  }
  Send(kInputLeftUp, 10, 50);
}

TEST_F(SliderTest, TheRailIsThreeQuadsCentredAcrossAndTransposedWhenHorizontal) {
  AddTexture("cap", 10, 6);
  AddTexture("mid", 10, 4);
  TRenderer::GetInstance()->SetOption("initcache", "");
  struct Case {
    const char* style;
    // The three quads' bounds: left, top, right, bottom.
    std::vector<std::vector<float>> quads;
  } cases[] = {
      // Vertical, 30 wide (the thumb), the 10 wide rail centred at 10.
      {"w = 30, h = 100, railtop = 'cap', railmid = 'mid', railbot = 'cap', sliderimage = 'rail'",
       {{10, 0, 20, 6}, {10, 6, 20, 94}, {10, 94, 20, 100}}},
      {"w = 100, h = 30, railtop = 'cap', railmid = 'mid', railbot = 'cap', sliderimage = 'wide'",
       {{0, 5, 6, 15}, {6, 5, 94, 15}, {94, 5, 100, 15}}},
      // A missing cap takes no length.
      {"w = 30, h = 100, railmid = 'mid', sliderimage = 'rail'", {{10, 0, 20, 100}}},
  };
  // Vertical: the 10-wide caps and middle are centred in the 30-wide thumb's thickness at (30 −
  // 10) / 2 = 10, with caps 6 long at each end. Horizontal: the same quads transposed, centred in
  // the 20-high wide thumb at (20 − 10) / 2 = 5.
  for (const Case& c : cases) {
    TSlider* slider = Make(c.style);
    ASSERT_NE(slider, nullptr);
    // Only draws recorded after this point belong to this slider.
    const size_t before = impl_->GetDraws().size();
    TRenderer* renderer = TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw());
    slider->Draw();
    renderer->EndDraw(0);
    std::vector<std::vector<float>> quads;
    for (size_t d = before; d < impl_->GetDraws().size(); ++d) {
      const TRecordedDraw& draw = impl_->GetDraws()[d];
      if (draw.kind != kSpriteVertexKind) continue;
      EXPECT_EQ(draw.state.cullMode, kEffectCullNone);
      // Each quad is six vertices; its bounds are the minimum and maximum of their positions.
      for (int32_t first = 0; first + 6 <= draw.vertexCount; first += 6) {
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (int32_t i = first; i < first + 6; ++i) {
          const TSpriteVertex v = draw.Vertex<TSpriteVertex>(i);
          left = std::min(left, v.position.x);
          right = std::max(right, v.position.x);
          top = std::min(top, v.position.y);
          bottom = std::max(bottom, v.position.y);
          EXPECT_EQ(v.color, 0xFFFFFFFFu);
        }
        quads.push_back({left, top, right, bottom});
      }
    }
    EXPECT_EQ(quads, c.quads) << c.style;
    manager_->PopModal();
  }
}

}  // namespace
}  // namespace TL50
