// The options dialog in the running game: the sliders open at the stored
// volumes, a move sets the sound group at once, and SaveVolumes stores
// thousandths that the next start reads back; opening drops a held item,
// and the in-game dialog closing while a room object is dragged shows the
// drag image as the cursor again (DumpCursor ends the drag).
#include "game/screens/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prefs/prefs_db.h"
#include "core/sound/sound_manager.h"
#include "core/script/script_message.h"
#include "core/window/modal_window.h"
#include "core/window/slider.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"
#include "platform/engine/platform.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

// In these tests, group 0 is the effects group: it opens at the stored "soundlevel" and follows
// the effects slider.
float Volume(int32_t group) { return TPlatform::GetInstance()->GetSoundManager()->GetGroupVolume(group); }

TSlider* Slider(const char* name) { return WindowCast<TSlider>(FindUnderTop(name)); }

// Reads a stored preference as text, with empty text as the default.
std::string Stored(const char* key) {
  return TGameApp::GetInstance()->GetPrefsDB()->GetValue(key, "", 0).CStr();
}

TEST(OptionsTest, SlidersOpenAtTheStoredVolumesAndSaveThousandths) {
  TGameRun game;
  float opened = 0.0f, music = 0.0f, applied = 0.0f, moved = 0.0f;
  std::string saved, rounded, voice;
  // Each step returns true to go on and false to end the run. Step 1 stores levels and opens the
  // dialog, step 2 checks the applied volume and moves the slider, and the last step saves.
  game.Run([&](int step) {
    if (step == 1) {
      RunLua("CreateNewUser('Ann')");
      // 425 thousandths, so the effects slider should open at 0.425.
      TGameApp::GetInstance()->GetPrefsDB()->SetInt("soundlevel", 425, -2, true);
      // A level that is not a number, to check that the music slider falls back to 0.85.
      TGameApp::GetInstance()->GetPrefsDB()->SetValue("musiclevel", "loud", -2, true);
      RunLua("PushModal('optionsmenu'); MakeDialog{ name = 'optionsmenu', OptionsWindow{ name = 'options', "
             "Slider{ name = 'sfxlevelslider', w = 200, h = 20 }, "
             "Slider{ name = 'musiclevelslider', y = 40, w = 200, h = 20 } } }");
      TSlider* effects = Slider("sfxlevelslider");
      if (effects == nullptr || Slider("musiclevelslider") == nullptr) return false;
      opened = effects->GetValue();
      music = Slider("musiclevelslider")->GetValue();
      return true;
    }
    if (step == 2) {
      applied = Volume(0);
      Slider("sfxlevelslider")->SetValue(0.5f, false);
      return true;
    }
    // Read a step after the move; the expected 0.5 shows that the move set the group volume.
    moved = Volume(0);
    RunLua("SaveVolumes()");
    saved = Stored("soundlevel");
    // 0.9999 is stored as "999", because 999.9 thousandths lose their fraction.
    Slider("sfxlevelslider")->SetValue(0.9999f, false);
    RunLua("SaveVolumes()");
    rounded = Stored("soundlevel");
    voice = Stored("voicelevel");
    return false;
  });
  EXPECT_FLOAT_EQ(opened, 0.425f);
  EXPECT_FLOAT_EQ(music, 0.85f) << "a level that is no number opens at 850, as start-up reads it";
  EXPECT_FLOAT_EQ(applied, 0.425f) << "opening applies the stored level";
  EXPECT_FLOAT_EQ(moved, 0.5f);
  EXPECT_EQ(saved, "500");
  EXPECT_EQ(rounded, "999");
  EXPECT_EQ(voice, "850") << "a dialog without a voice slider leaves that level alone";

  std::string after;
  float restarted = 0.0f;
  // A second run is a new start, so it must read "999" back as a volume of 0.999.
  game.Run([&](int) {
    after = Stored("soundlevel");
    restarted = Volume(0);
    return false;
  });
  EXPECT_EQ(after, "999");
  EXPECT_FLOAT_EQ(restarted, 0.999f);
}

// The display boxes open at the display's state: "letterbox" as the
// letterbox setting stands, switched by ToggleLetterbox and stored.
TEST(OptionsTest, TheLetterboxBoxOpensAtTheDisplaysSetting) {
  // Step 1 reads the box, toggles the letterbox and closes the dialog. Step 2 reopens it to see
  // the new state and the stored "1".
  TGameRun game;
  const char* kDialog = "PushModal('optionsmenu'); MakeDialog{ name = 'optionsmenu', OptionsWindow{ "
                        "name = 'options', Button{ name = 'letterbox', type = kToggle } } }";
  std::vector<std::string> seen;
  game.Run([&](int step) {
    if (step == 1) {
      RunLua(kDialog);
      seen.push_back(RunLua("result = tostring(GetButtonToggleState('letterbox'))"));
      RunLua("ToggleLetterbox(); PopModal('optionsmenu')");
      return true;
    }
    RunLua(kDialog);
    seen.push_back(RunLua("result = tostring(GetButtonToggleState('letterbox'))"));
    seen.push_back(TGameApp::GetInstance()->GetPrefsDB()->GetValue("letterbox", "", -1).CStr());
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"false", "true", "1"}));
}

// Posts the close of the top modal window, as its close button would.
void CloseTop() {
  // GetTopModal is used without a null check, so a modal window must be open.
  TWindowManager* manager = GetWindowManager();
  manager->PostMessage(new TMessage(kCloseWindow, manager->GetTopModal()->GetSerialString(), nullptr));
}

TEST(OptionsTest, OpeningDropsAHeldItemAndClosingShowsTheDragImageAgain) {
  TGameRun game;
  // The cursor pictures exist as files so that DrawnCursor can report which one is shown.
  game.WritePng("cursor/cursor.png", 8, 8);
  game.WritePng("cursor/key_cur.png", 8, 8);
  game.WritePng("cursor/vase_drag.png", 8, 8);
  const char* kDialog = "PushModal('pause_window'); MakeDialog{ name = 'pause_window', OptionsWindow{ "
                        "name = 'pause_window', Slider{ name = 'sfxlevelslider', w = 200, h = 20 } } }";
  std::vector<std::string> seen;
  bool stillDragging = true;
  game.Run([&](int step) {
    TInventoryModel* inventory = TInventoryModel::GetInstance();
    TRoomManager* rooms = TRoomManager::GetInstance();
    if (step == 1) {
      RunLua("CreateNewUser('Ann')");
      // Static, because the inventory keeps a pointer to the item after this step's lambda
      // returns.
      static InventoryItem key;
      key.name = "key";
      inventory->SetHeldItem(&key);
      seen.push_back("held " + DrawnCursor());
      rooms->SetCurrentRoom("library");
      rooms->GetCurrentNode()->SetDragImage("cursor/vase_drag");
      rooms->GetCurrentNode()->SetDragging(true);
      // Opening the dialog drops the held key, so the cursor falls back to the default one.
      RunLua(kDialog);
      seen.push_back(std::string(inventory->HasHeldItem() ? "still held " : "dropped ") + DrawnCursor());
      // The close is only posted, so its effect on the cursor is checked in step 2.
      CloseTop();
      return true;
    }
    if (step == 2) {
      seen.push_back("closed while dragging " + DrawnCursor());
      RunLua(kDialog);
      // DumpCursor ends the room object's drag, so the next close shows the default cursor instead
      // of the drag image.
      RunLua("DumpCursor()");
      stillDragging = rooms->GetCurrentNode()->IsDragging();
      CloseTop();
      return true;
    }
    seen.push_back("closed after DumpCursor " + DrawnCursor());
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"held cursor/key_cur", "dropped cursor/cursor",
                                            "closed while dragging cursor/vase_drag",
                                            "closed after DumpCursor cursor/cursor"}));
  EXPECT_FALSE(stillDragging);
}

}  // namespace
}  // namespace TL50
