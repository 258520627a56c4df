// Cinematics: pages counted from their cell windows with the player's
// variants, cells that build up over their "_out" pictures, moving back
// and forth across page ends, music that holds through a page, the close
// past the last cell, and the room's HUD switched off and given back.
#include "game/screens/cinematic.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/sound/data_source_registry.h"
#include "core/window/image.h"
#include "core/window/modal_window.h"
#include "core/window/text.h"
#include "core/window/window_manager.h"
#include "game/hud/hint_timer_window.h"
#include "game/hud/quill_button.h"
#include "game/windows/hint_timer.h"
#include "game/windows/quill_sound.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "platform/game_state/game_state.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/game/app/game_run.h"
#include "tests/game/screens/progress_fixture.h"
#include "tests/platform/sound/sound_test_device.h"

namespace TL50 {
namespace {

// Registers the window types the cinematic layouts use and a builder that turns '.tone' files into
// sounds, so the Sound windows can load the two files written here.
class CinematicTest : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    // The hint timer singleton is made before any layout is built and destroyed in TearDown after
    // the fixture's own tear-down.
    THintTimer::CreateInstance();
    script_->RegisterWindowType("CinematicWindow", &TCinematic::Create);
    script_->RegisterWindowType("QuillButton", &TQuillButton::Create);
    script_->RegisterWindowType("Sound", &TQuillSound::Create);
    script_->RegisterWindowType("HintTimer", &THintTimerWindow::Create);
    RegisterDataSourceBuilder("tone", &builder_);
    std::ofstream(mFolder / "music.tone") << "tone";
    std::ofstream(mFolder / "effect.tone") << "tone";
  }
  void TearDown() override {
    ProgressFixture::TearDown();
    RegisterDataSourceBuilder("tone", nullptr);
    THintTimer::DestroyInstance();
  }

  // Prefixes '::' to the file's path in the test folder, the form the Sound windows' filename
  // field takes here.
  std::string File(const char* name) const { return "::" + (mFolder / name).string(); }

  // Page 1: cells 1 and 2 in the f1 variant (cell 1 also plain), each
  // with an "_out" picture, and cell 3 plain; page 2: cell 1; page 3 has
  // only a cell 2. Music starts on page 1 cell 1; cell 2 has an effect.
  TCinematic* Open() {
    const std::string music = File("music.tone");
    const std::string effect = File("effect.tone");
    // Cell names follow <cinematic>_pNN_cNN with optional variant and '_out' suffixes; windows
    // outside that pattern, such as background and the prev controls, are not counted as cells.
    return Build<TCinematic>(
        "CinematicWindow{ name = 'CinematicWindow', cinematicName = 'intro', w = 640, h = 480, "
        "  Bitmap{ name = 'background' }, "
        "  Bitmap{ name = 'intro_p01_c01' }, Bitmap{ name = 'intro_p01_c01_f1' }, "
        "  Bitmap{ name = 'intro_p01_c01_f1_out' }, Bitmap{ name = 'intro_p01_c02_f1' }, "
        "  Bitmap{ name = 'intro_p01_c02_f1_out' }, Bitmap{ name = 'intro_p01_c03' }, "
        "  Bitmap{ name = 'intro_p02_c01' }, Bitmap{ name = 'intro_p03_c02' }, "
        "  QuillButton{ name = 'prev_frame', w = 10, h = 10 }, Bitmap{ name = 'prev_text' }, "
        "  Window{ name = 'sounds', "
        "    Sound{ name = 'music', filename = '" + music + "', tag = 'intro_p01_c01_f1', soundtype = 'music' }, "
        "    Sound{ name = 'effect', filename = '" + effect + "', tag = 'intro_p01_c02_f1', stopped = true } }, "
        "}",
        "CinematicWindow");
  }

  // The shown cell pictures, in the layout's order.
  std::string ShownCells() {
    // Lists the shown cell pictures in a fixed order, so one comparison checks both which are
    // shown and which are not.
    std::string out;
    for (const char* name : {"intro_p01_c01", "intro_p01_c01_f1", "intro_p01_c01_f1_out", "intro_p01_c02_f1",
                             "intro_p01_c02_f1_out", "intro_p01_c03", "intro_p02_c01", "intro_p03_c02"}) {
      if (Shown(name)) out += std::string(out.empty() ? "" : " ") + name;
    }
    return out;
  }
  TQuillSound* Sound(const char* name) { return WindowCast<TQuillSound>(Find(name)); }

  TToneSourceBuilder builder_{4410};  // ".tone" files: tenths of a second
  TMixerSoundManager device_;
};

TEST_F(CinematicTest, PagesBuildUpAndStepAcrossTheirEnds) {
  TCinematic* cinematic = Open();
  ASSERT_NE(cinematic, nullptr);
  ASSERT_EQ(cinematic->GetPageCount(), 2) << "page 3 has no cell 1";
  // Page 1's cells are c01 (as its f1 variant), c02_f1 and c03; the '_out' pictures and plain c01
  // are not counted.
  EXPECT_EQ(cinematic->GetCellCount(1), 3);
  EXPECT_EQ(cinematic->GetCellCount(2), 1);
  EXPECT_STREQ(cinematic->GetPage(1)->cells[0]->name.CStr(), "intro_p01_c01_f1") << "the variant wins";
  EXPECT_EQ(cinematic->GetPage(1)->cells[0]->outImage, Find("intro_p01_c01_f1_out"));
  // Cell 3 has no '_out' picture, so its link stays null.
  EXPECT_EQ(cinematic->GetPage(1)->cells[2]->outImage, nullptr);

  // At the start only the first cell is up, and the back controls stay hidden until there is a
  // cell to go back to.
  EXPECT_EQ(ShownCells(), "intro_p01_c01_f1");
  EXPECT_TRUE(Shown("background"));
  EXPECT_FALSE(Shown("prev_frame") || Shown("prev_text")) << "nothing to go back to";

  // The script's "NextFrame" and a click both move on.
  Run("NextFrame()");
  // Moving on swaps the previous cell for its '_out' picture and adds the next cell, so a page
  // builds up.
  EXPECT_EQ(ShownCells(), "intro_p01_c01_f1_out intro_p01_c02_f1");
  EXPECT_TRUE(Shown("prev_frame") && Shown("prev_text"));
  // A mouse-up at (5, 5) is handled and moves to cell 3.
  EXPECT_TRUE(cinematic->OnMouseUp(TPoint(5, 5)));
  EXPECT_EQ(cinematic->GetCurrentCell(), 3);
  EXPECT_EQ(ShownCells(), "intro_p01_c01_f1_out intro_p01_c02_f1_out intro_p01_c03");
  Run("NextFrame()");
  // A new page clears the old page's pictures, '_out' ones included.
  EXPECT_EQ(cinematic->GetCurrentPage(), 2);
  EXPECT_EQ(ShownCells(), "intro_p02_c01");

  // Back from page 2 cell 1: page 1's last cell over its earlier cells'
  // "_out" pictures.
  Run("PrevFrame()");
  EXPECT_EQ(cinematic->GetCurrentPage(), 1);
  EXPECT_EQ(cinematic->GetCurrentCell(), 3);
  EXPECT_EQ(ShownCells(), "intro_p01_c01_f1_out intro_p01_c02_f1_out intro_p01_c03");
  // From cell 3 two steps reach cell 1, and the third has nowhere to go.
  Run("PrevFrame(); PrevFrame(); PrevFrame()");
  EXPECT_EQ(cinematic->GetCurrentCell(), 1) << "page 1 cell 1 is the start";
  EXPECT_EQ(ShownCells(), "intro_p01_c01_f1");

  // Past the last cell the dialog closes and the script learns who ended.
  Run("NextFrame(); NextFrame(); NextFrame(); gReturnValue = nil");
  // Three steps from page 1 cell 1 reach page 2's only cell; gReturnValue is cleared so the next
  // check sees only what the close sets, and the dialog is still on top.
  EXPECT_EQ(manager_->GetTopModal(), dialog_);
  Run("NextFrame()");
  EXPECT_EQ(cinematic->GetCurrentPage(), 2) << "stays on the last cell";
  EXPECT_EQ(Global("gReturnValue"), "CinematicWindow");
  // The close waits for message processing, so the dialog leaves the top only after this.
  manager_->ProcessMessages();
  EXPECT_NE(manager_->GetTopModal(), dialog_) << "the cinematic's dialog is closed";
}

TEST_F(CinematicTest, WindowsAScriptDestroysAreForgotten) {
  TCinematic* cinematic = Open();
  ASSERT_NE(cinematic, nullptr);
  // The script destroys cell 2's picture, cell 1's '_out' picture and the window holding both
  // sounds; the voice-over is then destroyed through the manager's deferred path.
  Run("DestroyWindow('intro_p01_c02_f1'); DestroyWindow('intro_p01_c01_f1_out'); DestroyWindow('sounds')");
  TWindow* voice = cinematic->GetVoiceOver();
  ASSERT_NE(voice, nullptr);
  cinematic->RemoveChild(voice);
  manager_->SafeDestroyWindow(voice);
  // DestroyPendingWindows carries out the deferred destruction, so the cinematic's links are
  // checked after the windows are gone.
  manager_->DestroyPendingWindows();
  const TCinematicPage* page = cinematic->GetPage(1);
  EXPECT_EQ(page->cells[1]->image, nullptr);
  EXPECT_EQ(page->cells[0]->outImage, nullptr);
  EXPECT_EQ(page->cells[0]->music, nullptr);
  EXPECT_EQ(page->cells[2]->music, nullptr) << "the music the page's later cells inherited";
  EXPECT_TRUE(page->cells[1]->sounds.empty());
  EXPECT_EQ(cinematic->GetPlayingMusic(), nullptr);
  EXPECT_EQ(cinematic->GetVoiceOver(), nullptr);
  // Stepping through every cell, back and forth, reaches none of them.
  Run("NextFrame(); NextFrame(); NextFrame(); PrevFrame(); PrevFrame(); PrevFrame(); PrevFrame()");
  // Three steps on reach page 2, and four back end at page 1 cell 1, the last step having nowhere
  // further to go.
  EXPECT_EQ(cinematic->GetCurrentCell(), 1);
}

TEST_F(CinematicTest, VariantNamesFollowThePlayersChoice) {
  const struct {
    const char* gender;
    int relationship;
    const char* cell;
  } rows[] = {{"Female", 0, "intro_p01_c01_f1"}, {"Male", 2, "intro_p01_c01_m2"}, {"male", -3, "intro_p01_c01_f1"}};
  // Each row sets both preferences before building, and Close removes the cinematic so the next
  // row builds its own; the lower-case 'male' with -3 gets the f1 variant.
  for (const auto& row : rows) {
    TGameProgress::GetInstance()->SetPrefStr("LoveInterstGender", row.gender);
    TGameProgress::GetInstance()->SetPrefInt("RelationshipIndex", row.relationship);
    TCinematic* cinematic = Build<TCinematic>(
        "CinematicWindow{ name = 'variants', cinematicName = 'intro', "
        "  Bitmap{ name = 'intro_p01_c01' }, Bitmap{ name = 'intro_p01_c01_f1' }, Bitmap{ name = 'intro_p01_c01_m2' } }",
        "variants");
    ASSERT_NE(cinematic, nullptr);
    EXPECT_STREQ(cinematic->GetPage(1)->cells[0]->name.CStr(), row.cell) << row.gender;
    Close();
  }
}

TEST_F(CinematicTest, MusicHoldsThroughItsPageAndCellSoundsPlayWithTheirCell) {
  TCinematic* cinematic = Open();
  ASSERT_NE(cinematic, nullptr);
  TQuillSound* music = Sound("music");
  TQuillSound* effect = Sound("effect");
  // Cell 3 has no sound tagged with its own name yet takes page 1's music, while page 2's cell has
  // none.
  EXPECT_EQ(cinematic->GetPage(1)->cells[2]->music, music) << "cell 3 inherits page 1's music";
  EXPECT_EQ(cinematic->GetPage(2)->cells[0]->music, nullptr);
  ASSERT_EQ(cinematic->GetPlayingMusic(), music);
  ASSERT_TRUE(music->IsPlaying());
  // The sound instance is kept to show later that the music is not restarted when cells change.
  const TSoundInstanceHandle first = music->GetSoundInstance();
  EXPECT_FALSE(effect->IsPlaying()) << "tagged sounds wait for their cell";

  Run("NextFrame()");
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_EQ(music->GetSoundInstance(), first) << "not started again";
  Run("NextFrame()");
  // Moving to cell 3 stops cell 2's effect, while the same music instance plays on.
  EXPECT_FALSE(effect->IsPlaying()) << "a cell's sounds stop when it is left";
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(music->GetSoundInstance(), first);

  // Page 2 has no music of its own: it stops; back on page 1 it plays.
  Run("NextFrame()");
  EXPECT_EQ(cinematic->GetPlayingMusic(), nullptr);
  EXPECT_FALSE(music->IsPlaying());
  Run("PrevFrame()");
  // Back on page 1's last cell, the page's music plays again.
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(CinematicTest, WithoutCellsTheFirstStepCloses) {
  TCinematic* cinematic = Build<TCinematic>("CinematicWindow{ name = 'empty', cinematicName = 'none' }", "empty");
  ASSERT_NE(cinematic, nullptr);
  EXPECT_EQ(cinematic->GetPageCount(), 0);
  // With no pages, PrevFrame has nothing to do and NextFrame goes straight to the close, setting
  // gReturnValue to the window's name.
  Run("PrevFrame(); NextFrame()");
  EXPECT_EQ(Global("gReturnValue"), "empty");
}

TEST_F(CinematicTest, StoryTimeAndScriptFunctionsEndWithTheWindow) {
  std::string states;
  // Records each game state set while it is installed, as 'name=value;' pieces.
  TQuietGameStateInstalled gameState(&states);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(states, "StoryScreenTime=1;");
  Close();
  EXPECT_EQ(states, "StoryScreenTime=1;StoryScreenTime=0;");
  // The script functions run once more after the close, when the window they served is gone.
  Run("NextFrame(); PrevFrame()");
}

// The room's HUD under the cinematic: the room window (with no set-up
// script) and its buttons; the cinematic finds it through the room manager.
TEST_F(CinematicTest, TheRoomsButtonsComeBackAsTheProgressAndTheHintChargeSay) {
  // The inventory model and map timer are made for the room window and destroyed in reverse order
  // at the end.
  TInventoryModel::CreateInstance();
  TMapTimer::CreateInstance();
  script_->RegisterWindowType("GameWindow", &TGameWindow::Create);
  TWindow* room = Build<TGameWindow>(
      "GameWindow{ name = 'room', w = 640, h = 480, "
      "  QuillButton{ name = 'btn_menu', w = 10, h = 10 }, QuillButton{ name = 'btn_map', w = 10, h = 10 }, "
      "  QuillButton{ name = 'metamap_btn', w = 10, h = 10 }, QuillButton{ name = 'btn_hint', w = 10, h = 10 }, "
      "  HintTimer{ name = 'hint_timer', w = 10, h = 10 } }",
      "room");
  ASSERT_NE(room, nullptr);
  // The cinematic finds the room through the room manager, so the room must be its game window.
  ASSERT_EQ(TRoomManager::GetInstance()->GetGameWindow(), room);
  // The cinematics open in dialogs above the room's.
  dialog_ = nullptr;
  auto enabled = [room](const char* name) { return (room->FindWindow(name)->GetFlags() & kWindowEnabled) != 0; };
  auto setEnabled = [room](const char* name, bool on) {
    WindowCast<TQuillButton>(room->FindWindow(name))->SetEnabled(on);
  };
  THintTimer* hint = THintTimer::GetInstance();
  ASSERT_TRUE(hint->Init(4, 100));

  const struct {
    bool mapAllowed;
    bool hintFull;
    bool mapBefore;
    bool hintBefore;
  } rows[] = {{false, false, true, true}, {true, true, false, false}, {true, false, true, true}};
  // In each row the buttons start opposite to what the close should give, so the restored state
  // can only come from the map preference and the hint charge: row 1 disables a map button that
  // was on, row 2 enables both buttons that were off, and row 3 disables a hint button that was
  // on.
  for (const auto& row : rows) {
    TGameProgress::GetInstance()->SetPrefBool("map_btn_enabled", row.mapAllowed);
    if (row.hintFull) {
      hint->Fill();
    } else {
      hint->Empty();
    }
    setEnabled("btn_map", row.mapBefore);
    setEnabled("btn_hint", row.hintBefore);
    TCinematic* cinematic = Open();
    ASSERT_NE(cinematic, nullptr);
    EXPECT_EQ(cinematic->GetRoomWindow(), room);
    // Switching the HUD off disables all five room controls and pauses the hint timer.
    cinematic->SetHudEnabled(false);
    for (const char* name : {"btn_menu", "btn_map", "metamap_btn", "btn_hint", "hint_timer"}) {
      EXPECT_FALSE(enabled(name)) << name;
    }
    EXPECT_TRUE(hint->IsPaused());
    // Closing the cinematic gives the HUD back.
    Close();
    EXPECT_TRUE(enabled("btn_menu") && enabled("metamap_btn") && enabled("hint_timer"));
    // btn_map comes back enabled only if the map preference allows it, and btn_hint only if the
    // hint timer is full.
    EXPECT_EQ(enabled("btn_map"), row.mapAllowed) << row.mapAllowed;
    EXPECT_EQ(enabled("btn_hint"), row.hintFull) << row.hintFull;
    EXPECT_FALSE(hint->IsPaused());
  }
  Close();
  TMapTimer::DestroyInstance();
  TInventoryModel::DestroyInstance();
}

std::string StringRow(const char* label, const char* text) {
  return std::string("<Row><Cell><Data>") + label + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>\n";
}

// In the running game with its string table: a player of type 2 gets the
// captions and voice-overs of type 2 where they exist, else the cell's own,
// and nothing is logged for the labels that are missing.
TEST(CinematicCaptionTest, CaptionAndVoiceOverFallBackFromThePlayerTypesOwn) {
  TGameRun game;
  game.WriteAsset("strings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Worksheet><Table>\n" +
                                     StringRow("intro_p01_c01", "The house at dusk.") +
                                     StringRow("intro_p01_c02", "A letter for someone else.") +
                                     StringRow("intro_p01_c02_r2", "A letter for you.") +
                                     "</Table></Worksheet></Workbook>\n");
  // Cell 1 has a plain .spx voice-over and an _r2 .ogg, cell 2 has plain and _r2 .ogg files, and
  // only cell 2 has an _r2 caption.
  const std::string voices = "audio/cinematics/vo/intro_p01/";
  game.WriteAsset(voices + "intro_p01_c01.spx", SoundFixtureBytes("tone16_mono.spx"));
  game.WriteAsset(voices + "intro_p01_c01_r2.ogg", SoundFixtureBytes("sine_mono.ogg"));
  game.WriteAsset(voices + "intro_p01_c02.ogg", SoundFixtureBytes("sine_mono.ogg"));
  game.WriteAsset(voices + "intro_p01_c02_r2.ogg", SoundFixtureBytes("sine_mono.ogg"));
  std::vector<std::string> seen;
  game.Run([&](int) {
    // The script makes a user of player type 2 and opens the cinematic, with two cells and a
    // caption text, in a new dialog.
    RunLua("CreateNewUser('Ann'); SetPrefInt('PlayerType', 2); PushModal('intro'); "
           "MakeDialog{ CinematicWindow{ name = 'CinematicWindow', cinematicName = 'intro', w = 640, h = 480, "
           "  Bitmap{ name = 'intro_p01_c01' }, Bitmap{ name = 'intro_p01_c02' }, "
           "  Text{ name = 'CinematicText', x = 20, y = 400, w = 600, h = 40 } } }");
    TCinematic* cinematic = WindowCast<TCinematic>(FindUnderTop("CinematicWindow"));
    TText* caption = WindowCast<TText>(FindUnderTop("CinematicText"));
    if (cinematic == nullptr || caption == nullptr) return false;
    // For each cell, the caption, the voice-over file and whether it plays are recorded before
    // stepping on.
    for (int cell = 1; cell <= 2; ++cell) {
      seen.push_back(std::string(caption->GetLabel().CStr()) + " | " +
                     cinematic->GetVoiceOver()->GetFileName().CStr() + " | " +
                     (cinematic->GetVoiceOver()->IsPlaying() ? "playing" : "silent"));
      RunLua("NextFrame()");
    }
    return false;
  });
  // Cell 1 gets its own caption and the .spx voice-over although an _r2 .ogg exists for it; cell 2
  // gets the type-2 caption and voice-over.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "The house at dusk. | audio/cinematics/vo/intro_p01/intro_p01_c01.spx | playing",
                      "A letter for you. | audio/cinematics/vo/intro_p01/intro_p01_c02_r2.ogg | playing"}));
  const std::string log = game.ReadLog();
  EXPECT_EQ(log.find("#####"), std::string::npos) << log;
  EXPECT_EQ(log.find("intro_p01_c01_r2"), std::string::npos) << "a missing label of the type is no mistake";
}

}  // namespace
}  // namespace TL50
