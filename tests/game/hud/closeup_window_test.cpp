// The close-up window: the picture scaled to fit and centred, the caption
// laid out below it, and a missing picture.
#include "game/hud/closeup_window.h"

#include "core/window/text.h"
#include "tests/game/hud/hud_test_support.h"

namespace TL50 {
namespace {

class CloseupWindowTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    script_->RegisterWindowType("CloseupWindow", &TCloseupWindow::Create);
    dialog_ = Push("dialog", TRect(0, 0, 1024, 768));
  }
};

TEST_F(CloseupWindowTest, ScalesCentresAndLaysTheCaptionOutBelow) {
  AddTexture("pictures/small", 400, 300);
  AddTexture("pictures/wide", 2000, 1000);
  const struct {
    const char* image;
    float scale;
    const char* picture;
    const char* caption;
  } rows[] = {
      // Both fits are above 1: the picture keeps its size.
      {"pictures/small", 1.0f, "312,60 400x300", "60,390 904x378"},
      // 824 / 2000 against 528 / 1000.
      {"pictures/wide", 0.412f, "100,60 824x412", "60,502 904x266"},
      // No such picture: the caption goes below the empty one.
      {"pictures/none", 1.0f, "0,0 0x0", "60,30 904x738"},
  };
  int made = 0;
  for (const auto& row : rows) {
    Run(std::string("gCloseupWindow_image = '") + row.image + "'; gCloseupWindow_text = 'closeup_label'");
    const std::string name = "closeup" + std::to_string(made++);
    auto* closeup = Build<TCloseupWindow>("CloseupWindow{ name = '" + name + "', w = 1024, h = 768 }", name.c_str());
    ASSERT_NE(closeup, nullptr);
    EXPECT_NEAR(closeup->GetPicture()->GetScale(), row.scale, 1e-6) << row.image;
    EXPECT_EQ(Box(closeup->GetPicture()), row.picture) << row.image;
    EXPECT_EQ(Box(closeup->GetCaption()), row.caption) << row.image;
    EXPECT_EQ(std::string(closeup->GetCaption()->GetLabel().CStr()), "text of closeup_label ") << row.image;
  }
  EXPECT_NE(TakeLog().find("no picture \"pictures/none\""), std::string::npos);
}

TEST_F(CloseupWindowTest, FitsNeverEnlargeAndEmptySidesCountAsFitting) {
  EXPECT_FLOAT_EQ(TCloseupWindow::ScaleFor(10, 10, 1024, 768), 1.0f);
  EXPECT_FLOAT_EQ(TCloseupWindow::ScaleFor(0, 0, 1024, 768), 1.0f);
  EXPECT_FLOAT_EQ(TCloseupWindow::ScaleFor(0, 1056, 1024, 768), 0.5f);
}

}  // namespace
}  // namespace TL50
