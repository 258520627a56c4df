// The chapter map drawn by the window manager on the OpenGL device under
// Xvfb and Mesa, compared with a golden image: three node slots of which
// the first stays empty above the selected room, the next room behind its
// lock mark, and the selected room's objectives with one box checked.
#include <gtest/gtest.h>

#include <memory>

#include "core/window/modal_window.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/screens/game_map.h"
#include "game/world/game_progress.h"
#include "game/world/room_manager.h"
#include "tests/game/game_golden_fixture.h"

namespace TL50 {
namespace {

// The room's solid colour, seen wherever the map draws nothing; each pixel check masks off the
// alpha byte and compares with these low 24 bits.
constexpr uint32_t kGround = 0xFF203048u;

class GameMapGoldenTest : public GameGoldenTest {
 protected:
  // The room behind the dialog is a plain fill of kGround, so any empty slot or hidden row reads
  // back as that colour.
  TWindow* MakeRoom() override { return new TSolidWindow(kGround); }

  // The solid assets come first, then the script and the singletons; TearDown takes them down in
  // the opposite order. A node picture is looked up by room name, and a room without an incomplete
  // objective uses its "_complete" name, which is why the attic, with no objectives set, is
  // registered under that name.
  void SetUp() override {
    GameGoldenTest::SetUp();
    const struct {
      const char* name;
      int32_t width;
      int32_t height;
      uint32_t colour;
    } textures[] = {{"map/nodes/porch", 12, 10, 0xFFC08040u}, {"map/nodes/attic_complete", 12, 10, 0xFF60A060u},
                    {"frame", 14, 12, 0xFFE0D0A0u},          {"lockmark", 4, 4, 0xFFD02020u},
                    {"map/static/map_text_panel_incomplete", 6, 6, 0xFF808080u},
                    {"map/static/map_text_panel_complete", 6, 6, 0xFF30C030u}};
    for (const auto& texture : textures) AddSolidAsset(texture.name, texture.width, texture.height, texture.colour);
    mScript = std::make_unique<TWindowScript>();
    mManager->SetWindowScript(mScript.get());
    mScript->RegisterWindowType("GameMap", &TGameMap::Create);
    TGameApp::CreateInstance();
    TGameProgress::CreateInstance();
    TRoomManager::CreateInstance();
  }

  // Windows are closed before the singletons go, so the map is gone while the progress and rooms
  // it reads still exist; the script is detached from the manager and dropped from the host's
  // tasks before it is freed.
  void TearDown() override {
    if (mManager != nullptr) mManager->CloseAll();
    TRoomManager::DestroyInstance();
    TGameProgress::DestroyInstance();
    TGameApp::DestroyInstance();
    if (mManager != nullptr) mManager->SetWindowScript(nullptr);
    mHost.tasks.RemoveTask(mScript.get());
    mScript.reset();
    GameGoldenTest::TearDown();
  }

  std::unique_ptr<TWindowScript> mScript;
};

// Frames sit at y = 2 + (k - 1) * 15, which is 2, 17 and 32, with the graphic one pixel in and the
// lock mark at (7, y + 4). The porch at index 0 stands in slot 2, so its 12 x 10 picture at (3,
// 18) covers (5, 20), the attic's 4 x 4 mark at (7, 36) covers (8, 36), and slot 1 has no node
// before it. Objective boxes sit at y = 4, 14, 24, and the third row stays blank.
TEST_F(GameMapGoldenTest, TheSelectedRoomBelowAnEmptySlotAndItsObjectives) {
  TGameProgress* progress = TGameProgress::GetInstance();
  progress->SetPrefInt("kCurChapter", 1);
  progress->SetPrefStr("LastNonHogRoom", "porch");
  progress->SetPrefBool("porch_Visited", true);
  progress->SetPrefInt("porch_numObjectives", 2);
  progress->SetPrefBool("porch_objectiveComplete_0", true);
  // A modal of the whole picture's size is pushed for the map to be built into.
  auto* dialog = new TModalWindow();
  dialog->SetSize(kWidth, kHeight);
  mManager->PushModal(dialog);
  ASSERT_TRUE(mScript->DoLuaString(
      "kChapterNodes1 = { 'porch', 'attic' }; max_nodes = 3; max_objectives = 3 "
      "local map = { name = 'map', x = 0, y = 0, w = 64, h = 48 } "
      "for k = 1, 3 do "
      "  local y = 2 + (k - 1) * 15 "
      "  map[#map + 1] = Bitmap{ name = 'nodeFrame_' .. k, x = 2, y = y, image = 'frame' } "
      "  map[#map + 1] = Bitmap{ name = 'chapterNodeGraphic_' .. k, x = 3, y = y + 1 } "
      "  map[#map + 1] = Bitmap{ name = 'chapterNodeLocked_' .. k, x = 7, y = y + 4, image = 'lockmark' } "
      "end "
      "for r = 1, 3 do map[#map + 1] = Bitmap{ name = 'nodeObjective_' .. r, x = 30, y = 4 + (r - 1) * 10 } end "
      "MakeDialog{ GameMap(map) }"));
  ASSERT_TRUE(mManager->DrawWindows());
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(5, 5) & 0xFFFFFFu, kGround & 0xFFFFFFu) << "slot 1 stands empty";
  EXPECT_EQ(picture.At(5, 20) & 0xFFFFFFu, 0xC08040u) << "the porch in slot 2";
  EXPECT_EQ(picture.At(8, 36) & 0xFFFFFFu, 0xD02020u) << "the attic is locked";
  EXPECT_EQ(picture.At(32, 6) & 0xFFFFFFu, 0x30C030u) << "the first objective is done";
  EXPECT_EQ(picture.At(32, 16) & 0xFFFFFFu, 0x808080u);
  EXPECT_EQ(picture.At(32, 26) & 0xFFFFFFu, kGround & 0xFFFFFFu) << "the porch has two objectives";
  // An empty result means the picture matches the golden image.
  EXPECT_EQ(CompareWithGolden("../../screens/golden/map_selected_room.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
