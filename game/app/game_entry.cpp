#include "game/app/game_entry.h"

#include <cstdio>
#include <vector>

#include "core/base/debug_log.h"
#include "core/console/lua_console.h"
#include "core/file/file_api.h"
#include "core/prefs/prefs_db.h"
#include "core/script/script_message.h"
#include "core/settings/global_settings.h"
#include "core/text/string_table.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/app/window_script_globals.h"
#include "game/hud/closeup_window.h"
#include "game/hud/dialog_window.h"
#include "game/hud/hint_timer_window.h"
#include "game/hud/message_dialog_script.h"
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
#include "game/hud/quill_button.h"
#include "game/hud/scaling_button.h"
#include "game/hud/static_particle.h"
#include "game/hud/static_sprite.h"
#include "game/hud/tool_tip_window.h"
#include "game/hud/tutorial_window.h"
#include "game/windows/custom_text_edit.h"
#include "game/windows/flash_loader.h"
#include "game/windows/hint_timer.h"
#include "game/windows/quill_sound.h"
#include "game/windows/script_state.h"
#include "game/windows/sound_control.h"
#include "game/windows/string_table_access.h"
#include "game/windows/top_modal_search.h"
#include "game/world/abilities.h"
#include "game/world/anim_path.h"
#include "game/world/anim_path_fx.h"
#include "game/world/anim_path_node.h"
#include "game/world/assembly_base_object.h"
#include "game/world/assembly_piece_object.h"
#include "game/world/cheat_keys.h"
#include "game/world/collectable_object.h"
#include "game/world/drop_zone.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/hot_spot.h"
#include "game/world/interactive_object.h"
#include "game/world/interactive_state.h"
#include "game/world/inventory_model.h"
#include "game/world/inventory_object.h"
#include "game/world/inventory_window.h"
#include "game/world/last_used_item.h"
#include "game/world/nav_zone.h"
#include "game/world/object_list_window.h"
#include "game/world/room_manager.h"
#include "platform/engine/platform.h"
#include "platform/flash/flash_host.h"
#include "platform/main/engine_main.h"
#include "platform/platform_data.h"

namespace TL50 {

namespace {

TLuaConsole gConsole;

constexpr const char kMainScript[] = "scripts/mainloop.lua";
// The exit code of a game whose main script stopped running it.
constexpr int32_t kMainScriptEndedExitCode = 1;

// The main script runs the game: what went wrong with it (null while it
// runs), and whether that has been reported and the game asked to end.
struct TMainScriptWatch {
  const char* problem = nullptr;
  bool reported = false;
};
TMainScriptWatch gMainScript;

// A main script that is missing, cannot run, ends in an error or ends
// without having asked to quit leaves no game: the program ends with an
// exit code that is not 0 and says why on stderr and in the log; stderr
// also gets the Lua error of a script that failed.
void CheckMainScript(TWindowManager* manager) {
  if (gMainScript.reported || manager == nullptr || manager->GetScript() == nullptr) return;
  const char* problem = gMainScript.problem;
  // The script's error text goes to stderr as well (the log has it already).
  bool failed = problem != nullptr;
  if (problem == nullptr) {
    switch (manager->GetScript()->GetCoroutineState()) {
      case TWindowScript::TCoroutineState::kRunning:
        return;
      case TWindowScript::TCoroutineState::kFailed:
        problem = "ended in an error";
        failed = true;
        break;
      case TWindowScript::TCoroutineState::kNone:
      case TWindowScript::TCoroutineState::kReturned:
        if (manager->IsQuitRequested()) return;
        problem = "ended without asking to quit";
        break;
    }
  }
  gMainScript.reported = true;
  const TString line = TString::Format("The main script %s %s; the game ends", kMainScript, problem);
  WriteLogLine(line);
  std::fprintf(stderr, "%s.\n", line.CStr());
  const TString& error = manager->GetScript()->GetLastError();
  if (failed && error.IsNotEmpty()) std::fprintf(stderr, "%s\n", error.CStr());
  if (TPlatform* platform = TPlatform::GetInstance()) platform->Quit(kMainScriptEndedExitCode);
}

// Screens over which losing the focus opens no second pause screen.
const char* const kPauseFreeScreens[] = {"pausemenu", "optionsmenu", "help", "creditswindow"};

void SetWindowTitle() {
  TStringTable* table = TGameApp::GetStringTable();
  // Without the label the caption stays the settings file's.
  if (table != nullptr && table->Find("windowtitle") != nullptr) {
    SetGlobalSetting("windowtitle", table->GetString("windowtitle"));
  }
}

// The game's window types, in the order of the game's table. The room's
// interactive, collectable and assembly objects, states and drop zones
// join in their places as the game world is built. The submission dialog's step registers its type
// and script function; the game's "TextEdit" comes last and replaces the
// engine's.
void RegisterGameWindowTypes(TWindowManager* manager) {
  if (manager == nullptr) return;
  manager->RegisterWindowType("GameWindow", &TGameWindow::Create);
  manager->RegisterWindowType("MainMenu", &TMainMenu::Create);
  manager->RegisterWindowType("Loading", &TLoading::Create);
  manager->RegisterWindowType("OptionsWindow", &TOptions::Create);
  manager->RegisterWindowType("HiscoreWindow", &THiscore::Create);
  manager->RegisterWindowType("ChoosePlayerWindow", &TChoosePlayer::Create);
  manager->RegisterWindowType("CreditsWindow", &TCredits::Create);
  manager->RegisterWindowType("Inventory", &TInventoryWindow::Create);
  manager->RegisterWindowType("ObjectList", &TObjectListWindow::Create);
  manager->RegisterWindowType("InteractiveObject", &TInteractiveObject::Create);
  manager->RegisterWindowType("State", &TInteractiveState::Create);
  manager->RegisterWindowType("CollectableObject", &TCollectableObject::Create);
  manager->RegisterWindowType("InventoryObject", &TInventoryObject::Create);
  manager->RegisterWindowType("NavZone", &TNavZone::Create);
  manager->RegisterWindowType("StaticParticle", &TStaticParticle::Create);
  manager->RegisterWindowType("ScalingButton", &TScalingButton::Create);
  manager->RegisterWindowType("ToolTip", &TToolTipWindow::Create);
  manager->RegisterWindowType("HintTimer", &THintTimerWindow::Create);
  manager->RegisterWindowType("Abilities", &TAbilities::Create);
  manager->RegisterWindowType("AnimPath", &TAnimPath::Create);
  manager->RegisterWindowType("AnimPathNode", &TAnimPathNode::Create);
  manager->RegisterWindowType("AnimPathFX", &TAnimPathFX::Create);
  manager->RegisterWindowType("QuillButton", &TQuillButton::Create);
  manager->RegisterWindowType("Sound", &TQuillSound::Create);
  manager->RegisterWindowType("GameMap", &TGameMap::Create);
  manager->RegisterWindowType("PlayerScreen", &TPlayerScreen::Create);
  manager->RegisterWindowType("TutorialWindow", &TTutorialWindow::Create);
  manager->RegisterWindowType("DialogWindow", &TDialogWindow::Create);
  manager->RegisterWindowType("AssemblyBaseObject", &TAssemblyBaseObject::Create);
  manager->RegisterWindowType("AssemblyPieceObject", &TAssemblyPieceObject::Create);
  manager->RegisterWindowType("CinematicWindow", &TCinematic::Create);
  manager->RegisterWindowType("CloseupWindow", &TCloseupWindow::Create);
  manager->RegisterWindowType("HotSpot", &THotSpot::Create);
  manager->RegisterWindowType("HelpWindow", &THelpWindow::Create);
  manager->RegisterWindowType("DropZone", &TDropZone::Create);
  manager->RegisterWindowType("StaticSprite", &TStaticSprite::Create);
  TServerSubmit::Register(manager);
  manager->RegisterWindowType("TextEdit", &TCustomTextEdit::Create);
}

void CheckFlash(TWindowManager* manager) {
  bool started = false;
  {
    TFlashHost host("splash/flashtest.swf");
    started = host.StartMovie(false, false, false);
  }
  if (manager != nullptr && manager->GetScript() != nullptr) {
    manager->GetScript()->SetGlobalNumber("flashTest", started ? 1 : 0);
  }
}

// The script libraries on the window script's state. What the engine put in
// place of the standard functions (the file loaders, the coroutines on
// machine stacks, the console's print) stays: every global, and every field
// of a library table, that existed before is put back.
void OpenStandardLibraries(lua_State* L) {
  const char* const kLibraryTables[] = {"coroutine", "string", "table", "math", "io"};
  lua_newtable(L);  // snapshot: globals, then per library table
  const int snapshot = lua_gettop(L);
  lua_newtable(L);
  for (lua_pushnil(L); lua_next(L, LUA_GLOBALSINDEX) != 0;) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -4);
  }
  lua_rawseti(L, snapshot, 0);
  for (const char* name : kLibraryTables) {
    lua_getglobal(L, name);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      continue;
    }
    lua_newtable(L);
    for (lua_pushnil(L); lua_next(L, -3) != 0;) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, -4);
    }
    lua_setfield(L, snapshot, name);
    lua_pop(L, 1);
  }

  const lua_CFunction openers[] = {luaopen_base, luaopen_string, luaopen_table, luaopen_math, luaopen_io};
  const char* const names[] = {"", LUA_STRLIBNAME, LUA_TABLIBNAME, LUA_MATHLIBNAME, LUA_IOLIBNAME};
  for (size_t i = 0; i < sizeof(openers) / sizeof(openers[0]); ++i) {
    lua_pushcfunction(L, openers[i]);
    lua_pushstring(L, names[i]);
    lua_call(L, 1, 0);
  }

  lua_rawgeti(L, snapshot, 0);
  for (lua_pushnil(L); lua_next(L, -2) != 0;) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_settable(L, LUA_GLOBALSINDEX);
  }
  lua_pop(L, 1);
  for (const char* name : kLibraryTables) {
    lua_getfield(L, snapshot, name);
    lua_getglobal(L, name);
    if (lua_istable(L, -2) && lua_istable(L, -1)) {
      for (lua_pushnil(L); lua_next(L, -3) != 0;) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
      }
    }
    lua_pop(L, 2);
  }
  lua_pop(L, 1);
}

void RequestQuit(TWindowManager* manager) {
  // A Flash movie playing stops first, and its loader posts its exit
  // command.
  if (TFlashLoader* loader = WindowCast<TFlashLoader>(FindUnderTopModal(manager, "FlashLoader"))) loader->Finish();
  // The program ends at the window manager's next message pass, after this
  // event; it does not depend on what the scripts left in their globals.
  manager->PostMessage(new TMessage(kQuitNow, "quit", nullptr), nullptr);
}

void PauseOnFocusLoss(TWindowManager* manager) {
  TModalWindow* top = manager->GetTopModal();
  if (top == nullptr) return;
  if (FindUnderTopModal(manager, "FlashLoader") != nullptr || FindUnderTopModal(manager, "CinematicWindow") != nullptr) return;
  TRoomManager* rooms = TRoomManager::GetInstance();
  if (rooms == nullptr) return;
  bool running = rooms->GetGameWindow() != nullptr;
  if (!running) {
    TGameProgress* progress = TGameProgress::GetInstance();
    running = progress != nullptr && progress->GetPrefBool("splashIsPlaying");
  }
  if (!running) return;
  for (const char* name : kPauseFreeScreens) {
    if (top->GetName() == name) return;
  }
  manager->DoWindowCommand(top, "DoModal('scripts/pause.lua')");
}

}  // namespace

int GameMain(const char* commandLine) {
  // The log opens once the engine knows its folders: what the settings
  // file's reading reports waits for it.
  HoldLogLines();
  LoadGlobalSettings();
  SetupGameSettings();
  return EngineMain(commandLine, GameInit, GameHandleEvent, GameDraw, GameUpdate, GameShutdown, false);
}

bool GameInit(const char* /*commandLine*/) {
  SetWindowTitle();
  SetGlobalSetting("flashmajorversion", "8");
  DefineGameMetrics();
  TWindowScriptGlobals::CreateInstance();
  TGameApp::CreateInstance()->ApplyDisplaySettings();

  TGameProgress::CreateInstance();
  TInventoryModel::CreateInstance();
  TRoomManager::CreateInstance();
  THintTimer::CreateInstance();
  TMapTimer::CreateInstance();
  TSoundControl::CreateInstance();
  TCheatKeys::CreateInstance();
  TStringTableAccess::CreateInstance();

  TWindowManager* manager = GetWindowManager();
  RegisterGameWindowTypes(manager);
  RegisterMessageDialogFunctions(GameScriptState("the message dialog"));
  RegisterLastUsedItemFunctions(GameScriptState("the last used item"));
  CheckFlash(manager);
  gMainScript = TMainScriptWatch();
  if (manager != nullptr && manager->GetScript() != nullptr) {
    // Load and run errors are the script's to log; what it means for the
    // game is told at the first update.
    if (!FileExists(kMainScript)) {
      gMainScript.problem = "is missing";
    } else if (!manager->GetScript()->RunScript(kMainScript)) {
      gMainScript.problem = "cannot be run";
    }
  }
  gConsole.Init(768, 576);
  if (manager != nullptr && manager->GetScript() != nullptr) {
    OpenStandardLibraries(manager->GetScript()->GetOwnState());
  }
  return true;
}

bool GameHandleEvent(TInputEvent* event) {
  TWindowManager* manager = GetWindowManager();
  if (event == nullptr || manager == nullptr) return true;
  switch (event->kind) {
    case kInputClose:
      RequestQuit(manager);
      break;
    case kInputFullscreen:
      if (TGameApp* app = TGameApp::GetInstance()) app->SaveFullscreenPreference();
      break;
    case kInputActivate:
      if (event->code == 0) {
        PauseOnFocusLoss(manager);
        // A minimised window steps no frames: what waits for the frame
        // loop's commit goes to the file now.
        if (TGameApp* app = TGameApp::GetInstance()) app->GetPrefsDB()->CommitBriefly();
      }
      break;
    default:
      break;
  }
  if (gConsole.HandleEvent(*event)) return true;
  manager->HandleInput(*event);
  return true;
}

void GameDraw() {
  if (TWindowManager* manager = GetWindowManager()) manager->DrawWindows();
}

void GameUpdate(float elapsedSeconds) {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  manager->Update(elapsedSeconds);
  // What the step changed of the player's progress reaches the file within
  // about a second: a crash or a kill loses no more. The clock runs on
  // while a portal host holds the game.
  if (TGameApp* app = TGameApp::GetInstance()) app->GetPrefsDB()->CommitWhenDue(TPlatformData::GetTickCount());
  CheckMainScript(manager);
}

void GameShutdown() {
  gConsole.Shutdown();
  TGameApp::DestroyInstance();
  TStringTableAccess::DestroyInstance();
  TCheatKeys::DestroyInstance();
  TSoundControl::DestroyInstance();
  THintTimer::DestroyInstance();
  TMapTimer::DestroyInstance();
  TRoomManager::DestroyInstance();
  TInventoryModel::DestroyInstance();
  TGameProgress::DestroyInstance();
  TWindowScriptGlobals::DestroyInstance();
}

}  // namespace TL50
