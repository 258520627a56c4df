// The game's window types: each name the game registers creates a window of
// its class, and "TextEdit" is the game's text field, not the engine's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/window/text_edit.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/hud/closeup_window.h"
#include "game/hud/dialog_window.h"
#include "game/hud/hint_timer_window.h"
#include "game/hud/quill_button.h"
#include "game/hud/scaling_button.h"
#include "game/hud/static_particle.h"
#include "game/hud/static_sprite.h"
#include "game/hud/tool_tip_window.h"
#include "game/hud/tutorial_window.h"
#include "game/screens/choose_player.h"
#include "game/screens/cinematic.h"
#include "game/screens/credits.h"
#include "game/screens/game_map.h"
#include "game/screens/help_window.h"
#include "game/screens/hiscore.h"
#include "game/screens/loading.h"
#include "game/screens/main_menu.h"
#include "game/screens/options.h"
#include "game/screens/player_screen.h"
#include "game/screens/server_submit.h"
#include "game/windows/custom_text_edit.h"
#include "game/windows/quill_sound.h"
#include "game/world/game_window.h"
#include "game/world/hot_spot.h"
#include "game/world/nav_zone.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

struct TTypeRow {
  const char* name;
  const void* classId;
  const char* className;
};

template <class T>
TTypeRow Row(const char* name, const char* className) {
  return {name, T::GetClassId(), className};
}

// Each registered name is looked up through the window manager's script, one window is created
// with it, and the window is checked against its row.
TEST(WindowTypesTest, EachRegisteredNameCreatesItsClass) {
  // Each row pairs the name scripts use with the class expected behind it, such as "OptionsWindow"
  // with TOptions or "Sound" with TQuillSound.
  const std::vector<TTypeRow> rows = {
      Row<TGameWindow>("GameWindow", "TGameWindow"),
      Row<TMainMenu>("MainMenu", "TMainMenu"),
      Row<TLoading>("Loading", "TLoading"),
      Row<TOptions>("OptionsWindow", "TOptions"),
      Row<THiscore>("HiscoreWindow", "THiscore"),
      Row<TChoosePlayer>("ChoosePlayerWindow", "TChoosePlayer"),
      Row<TCredits>("CreditsWindow", "TCredits"),
      Row<TNavZone>("NavZone", "TNavZone"),
      Row<TStaticParticle>("StaticParticle", "TStaticParticle"),
      Row<TScalingButton>("ScalingButton", "TScalingButton"),
      Row<TToolTipWindow>("ToolTip", "TToolTipWindow"),
      Row<THintTimerWindow>("HintTimer", "THintTimerWindow"),
      Row<TQuillButton>("QuillButton", "TQuillButton"),
      Row<TQuillSound>("Sound", "TQuillSound"),
      Row<TGameMap>("GameMap", "TGameMap"),
      Row<TPlayerScreen>("PlayerScreen", "TPlayerScreen"),
      Row<TTutorialWindow>("TutorialWindow", "TTutorialWindow"),
      Row<TDialogWindow>("DialogWindow", "TDialogWindow"),
      Row<TCinematic>("CinematicWindow", "TCinematic"),
      Row<TCloseupWindow>("CloseupWindow", "TCloseupWindow"),
      Row<THotSpot>("HotSpot", "THotSpot"),
      Row<THelpWindow>("HelpWindow", "THelpWindow"),
      Row<TStaticSprite>("StaticSprite", "TStaticSprite"),
      Row<TServerSubmit>("SubmitWindow", "TServerSubmit"),
      Row<TCustomTextEdit>("TextEdit", "TCustomTextEdit"),
  };
  // Every failing name is collected, so one expectation reports all mismatches together instead of
  // stopping at the first.
  std::vector<std::string> wrong;
  // It stays true unless the "TextEdit" row is reached and its window fails the text-edit check.
  bool engineEdit = true;
  TGameRun game;
  // The callback runs inside the running game; returning false ends the run after this single
  // step.
  game.Run([&](int) {
    TWindowScript* script = GetWindowManager()->GetScript();
    for (const TTypeRow& row : rows) {
      // A name that was never registered gives a null creator, so no window is made and the row
      // counts as wrong.
      TWindow* (*creator)() = script->FindWindowType(row.name);
      // The unique_ptr deletes each created window once its row is checked, so no window stays
      // behind after the loop.
      std::unique_ptr<TWindow> window(creator != nullptr ? creator() : nullptr);
      // There are four checks: a window was made, it is of the class, it reports the class name,
      // and the registered creator is the class's own id function pointer, so the name was
      // registered with that very class's creator.
      if (window == nullptr || !window->IsA(row.classId) || std::string(window->GetClassName()) != row.className ||
          reinterpret_cast<const void*>(creator) != row.classId) {
        wrong.push_back(row.name);
      }
      // The game's text field is still a text edit, so scripts' calls on
      // text edits reach it.
      if (std::string(row.name) == "TextEdit") engineEdit = window != nullptr && window->IsA(TTextEdit::GetClassId());
    }
    return false;
  });
  // An empty list means every row passed all four checks.
  EXPECT_EQ(wrong, std::vector<std::string>{});
  // Kept apart from the rows: TCustomTextEdit must also pass as an engine TTextEdit.
  EXPECT_TRUE(engineEdit);
}

}  // namespace
}  // namespace TL50
