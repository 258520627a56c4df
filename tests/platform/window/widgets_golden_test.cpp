// One dialog holding every widget kind in a known state, drawn by the window
// manager on the OpenGL device under Xvfb and Mesa with the demo's widget
// pictures, compared with a golden image: a push button in rollover, a toggle
// button on, a radio group with its middle button on, a masked round button,
// a text with a hovered link, an edit showing its caret, and horizontal and
// vertical sliders at 0.25 and 0.75.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/file/asset_map.h"
#include "core/texture/surface_texture.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/window/button.h"
#include "core/window/key_code.h"
#include "core/window/slider.h"
#include "core/window/text.h"
#include "core/window/text_edit.h"
#include "tests/core/asset/asset_test_support.h"
#include "tests/platform/window/window_golden_fixture.h"

namespace TL50 {
namespace {

// The thirteen picture names; each is read from the demo folder and served as a memory file under
// ui/widgets/<name>.png.
const char* const kPictures[] = {"button_normal", "button_pressed", "button_rollover", "button_on_rollover",
                                 "round_normal",  "round_pressed",  "round_rollover",  "round_mask",
                                 "rail_top",      "rail_mid",       "rail_bot",        "thumb",
                                 "thumb_rollover"};

// Reads a whole demo file into a string; a file that cannot be read gives an empty string, which
// Open asserts against.
std::string DemoFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(TRELLIS_DEMO_DIR) / name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class WidgetsGoldenTest : public WindowGoldenTest {
 protected:
  // The windows are stopped before the textures are dropped, and the memory files are unregistered
  // last, after the asset manager that read them has been reset.
  void TearDown() override {
    StopWindows();
    mTextures.clear();
    StopText();
    RendererImplTest::TearDown();
    mAssets.reset();
    for (const char* name : kPictures) RegisterMemoryFile(Path(name), nullptr, 0);
  }

  // For example "thumb" gives ui/widgets/thumb.png, used both as the path under the demo folder
  // and as the memory file's name.
  static TString Path(const char* name) { return TString(("ui/widgets/" + std::string(name) + ".png").c_str()); }

  void Open(int32_t width, int32_t height) {
    OpenDisplay(width, height);
    StartText();
    for (const char* name : kPictures) {
      // The bytes are kept in mFiles because RegisterMemoryFile is handed a pointer into them.
      mFiles.push_back(DemoFile(std::string(Path(name).CStr())));
      ASSERT_FALSE(mFiles.back().empty()) << name;
      RegisterMemoryFile(Path(name), mFiles.back().data(), uint32_t(mFiles.back().size()));
    }
    // The pictures are loaded before the widgets ask for them, so the round
    // button's mask can be read when it is made.
    mAssets = std::make_unique<TAssetManager>();
    for (const char* name : kPictures) mTextures.push_back(GetTexture(TString("ui/widgets/").Concat(name)));
    // Polls until every handle exists and has left the not-loaded state, running the main-thread
    // uploads between checks so the loads can finish.
    ASSERT_TRUE(PollUntil(
        [&] {
          for (const TTextureHandle& texture : mTextures) {
            if (!texture || texture->GetLoadState() == kAssetNotLoaded) return false;
          }
          return true;
        },
        [&] { mAssets->RunMainThreadUploads(); }));
    // The windows start only once every picture has loaded.
    StartWindows(width, height);
  }

  std::vector<std::string> mFiles;  // the pictures' bytes, read from memory
  std::unique_ptr<TAssetManager> mAssets;
  std::vector<TTextureHandle> mTextures;
};

TEST_F(WidgetsGoldenTest, EveryWidgetKindInAKnownState) {
  Open(400, 300);
  ASSERT_TRUE(mScript->DoLuaString(
      "local face = { 'ui/widgets/button_normal', 'ui/widgets/button_pressed', 'ui/widgets/button_rollover',"
      "  'ui/widgets/button_on_rollover' }\n"
      "local font = { '__DEFAULT', 16, { 1, 1, 1, 1 } }\n"
      "local function Caption(text) return Text{ x = 0, y = 0, w = 120, h = 40, font = font, flags = kPushButtonAlignment,"
      "  label = text } end\n"
      "MakeDialog{ Grey{ name = 'panel', w = 400, h = 300,"
      "  Button{ name = 'push', x = 10, y = 10, graphics = face, Caption('Push') },"
      "  Button{ name = 'toggle', x = 140, y = 10, type = kToggle, on = true, graphics = face, Caption('Toggle') },"
      "  BeginGroup(),"
      "  Button{ name = 'radio1', x = 10, y = 60, type = kRadio, graphics = face, Caption('One') },"
      "  Button{ name = 'radio2', x = 140, y = 60, type = kRadio, on = true, graphics = face, Caption('Two') },"
      "  Button{ name = 'radio3', x = 270, y = 60, type = kRadio, graphics = face, Caption('Three') },"
      "  Button{ name = 'round', x = 10, y = 110, mask = 'ui/widgets/round_mask',"
      "    graphics = { 'ui/widgets/round_normal', 'ui/widgets/round_pressed', 'ui/widgets/round_rollover' } },"
      "  Text{ name = 'text', x = 90, y = 112, w = 300, h = 24, font = font,"
      "    label = 'Press <a id=\"push\" color=\"00A0FF\">this link</a> or that button' },"
      "  TextEdit{ name = 'edit', x = 90, y = 144, w = 200, h = 24, label = 'Edit me',"
      "    font = { '__DEFAULT', 16, { 1, 1, 0, 1 } } },"
      "  Slider{ name = 'across', x = 90, y = 190, w = 240, h = 24, value = 0.25, railtop = 'ui/widgets/rail_top',"
      "    railmid = 'ui/widgets/rail_mid', railbot = 'ui/widgets/rail_bot', sliderimage = 'ui/widgets/thumb',"
      "    sliderrollimage = 'ui/widgets/thumb_rollover' },"
      "  Slider{ name = 'down', x = 350, y = 110, w = 24, h = 180, value = 0.75, railtop = 'ui/widgets/rail_top',"
      "    railmid = 'ui/widgets/rail_mid', railbot = 'ui/widgets/rail_bot', sliderimage = 'ui/widgets/thumb',"
      "    sliderrollimage = 'ui/widgets/thumb_rollover' } } }"));
  TModalWindow* top = mManager->GetTopModal();
  TButton* push = WindowCast<TButton>(top->FindWindow("push", -1));
  TButton* toggle = WindowCast<TButton>(top->FindWindow("toggle", -1));
  TButton* radio2 = WindowCast<TButton>(top->FindWindow("radio2", -1));
  TText* text = WindowCast<TText>(top->FindWindow("text", -1));
  TTextEdit* edit = WindowCast<TTextEdit>(top->FindWindow("edit", -1));
  TSlider* across = WindowCast<TSlider>(top->FindWindow("across", -1));
  TSlider* down = WindowCast<TSlider>(top->FindWindow("down", -1));
  ASSERT_TRUE(push && toggle && radio2 && text && edit && across && down);
  ASSERT_NE(top->FindWindow("round", -1), nullptr);

  // The push button is put in rollover directly, without a mouse event.
  push->SetState(TButton::kRollover);
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(radio2->IsOn());
  EXPECT_FLOAT_EQ(across->GetValue(), 0.25f);
  EXPECT_FLOAT_EQ(down->GetValue(), 0.75f);
  text->GetGraphic()->SetHoveredLink("push");
  mManager->SetFocus(edit);
  // One step left from the end of "Edit me" puts the caret before the last "e", as the shown text
  // checked below has it.
  edit->OnKeyDown(kKeyLeft, 0);
  mTime.Advance(500);  // the caret's shown half of its period
  edit->RefreshText();
  EXPECT_STREQ(edit->GetShownText().CStr(), "Edit m<cursor>e");

  ASSERT_TRUE(mManager->DrawWindows());
  const TGoldenPicture picture = mContext.Picture();
  // An empty string from the comparison means the picture matches the golden image.
  EXPECT_EQ(CompareWithGolden("widgets.png", picture, 8), "");
}

}  // namespace
}  // namespace TL50
