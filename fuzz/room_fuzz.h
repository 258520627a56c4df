// What the room fuzz targets share: the game world of one input (the game
// state with a quiet host, the window manager over a null host, the window
// script, the application and the rooms' singletons, in cheat mode, with
// the room window's and the HUD's window types, and the cursors' pictures),
// torn down in order when the input ends, over the process's asset manager; the odd arguments the bytes pick
// for script calls; the steps every target takes (calls and frames); and the
// room's dialog pushed, closed and switched.
//
// Main thread only (libFuzzer runs inputs one at a time).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "core/asset/asset_manager.h"
#include "core/base/encryption.h"
#include "core/settings/global_settings.h"
#include "core/window/modal_window.h"
#include "core/window/null_window_host.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "fuzz/window_fuzz.h"
#include "game/app/game_app.h"
#include "game/app/window_script_globals.h"
#include "game/hud/dialog_window.h"
#include "game/hud/message_dialog_script.h"
#include "game/hud/quill_button.h"
#include "game/hud/scaling_button.h"
#include "game/windows/hint_timer.h"
#include "game/world/cheat_keys.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/last_used_item.h"
#include "game/world/nav_zone.h"
#include "game/world/room_manager.h"
#include "platform/platform_data.h"
#include "tests/core/texture/fake_texture.h"
#include "tests/game/app/game_run.h"

// Pushes one argument of the kind the byte picks: nil, a boolean, small and
// edge numbers (INT_MIN, past INT_MAX, NaN, infinities), a table, the
// function named "RunQueued", or one of the strings.
inline void PushFuzzArgument(lua_State* L, uint8_t kind, uint8_t value, const char* const* strings,
                             size_t stringCount) {
  switch (kind % 12) {
    case 0: lua_pushnil(L); break;
    case 1: lua_pushboolean(L, value & 1); break;
    case 2: lua_pushnumber(L, double(int8_t(value)) * 8); break;
    case 3: lua_pushnumber(L, double(std::numeric_limits<int32_t>::min())); break;
    case 4: lua_pushnumber(L, double(std::numeric_limits<int32_t>::max()) + double(value)); break;
    case 5: lua_pushnumber(L, std::numeric_limits<double>::quiet_NaN()); break;
    case 6: lua_pushnumber(L, value & 1 ? std::numeric_limits<double>::infinity() : -1e300); break;
    case 7: lua_pushnumber(L, double(value) * 4.5); break;
    case 8: lua_newtable(L); break;
    case 9: lua_getglobal(L, "RunQueued"); break;
    default: lua_pushstring(L, strings[value % stringCount]); break;
  }
}

// The script functions a target calls, the strings its arguments pick
// from, and how many argument counts a call may have (0 to one less).
struct TFuzzCalls {
  const char* const* functions;
  size_t functionCount;
  const char* const* strings;
  size_t stringCount;
  int argumentCounts;
};

// Calls the global function with count arguments, each picked by two bytes
// of args (see PushFuzzArgument) among the calls' strings; the argument
// bytes used, or 0 (and no call) when fewer than 2 x count are there.
inline size_t CallFuzzFunction(lua_State* L, const char* function, int count, const uint8_t* args, size_t available,
                               const TFuzzCalls& calls) {
  if (size_t(count) * 2 > available) return 0;
  lua_getglobal(L, function);
  for (int i = 0; i < count; ++i) PushFuzzArgument(L, args[i * 2], args[i * 2 + 1], calls.strings, calls.stringCount);
  lua_pcall(L, count, 0, 0);
  lua_settop(L, 0);
  return size_t(count) * 2;
}

// The rooms' callbacks record; SwitchToRoom names the next room; RunQueued
// runs what the callbacks queued.
constexpr const char kFuzzRoomScript[] =
    "gMessageQueue = {} gCommandQueue = {}\n"
    "function SwitchToRoom(room) gNextRoom = room end\n"
    "function RunQueued() local q = gCommandQueue gCommandQueue = {} gMessageQueue = {}\n"
    "  for _, c in ipairs(q) do pcall(c) end end\n";

// The process's asset manager, made by StartRoomFuzzing. It outlives the
// inputs: one of every input's would start its loader thread at the input's
// first event and stop it (a stop takes at least 20 ms) at the input's end.
// Its cache keeps weak handles, so what an input loaded or added is gone
// with the input's world.
inline TL50::TAssetManager& RoomFuzzAssets() {
  static auto* assets = new TL50::TAssetManager();
  return *assets;
}

// The process's set-up, once: the recording renderer on a 1024 x 768
// screen, the platform clock at gFuzzNow, the asset manager; the cheat code
// of the fuzz computer.
inline TL50::TString StartRoomFuzzing() {
  RoomFuzzAssets();
  StartWindowFuzzing(1024, 768);
  static const TL50::TString cheatCode = [] {
    TL50::TPlatformData::SetClock([] { return gFuzzNow; });
    return TL50::TEncryption("a-fuzz-key").EncryptString("ABCDEFGHIJKLMNOP");
  }();
  return cheatCode;
}

// The world of one input.
class TRoomFuzzWorld {
 public:
  TRoomFuzzWorld() : mManager(&mHost) {
    mManager.SetRootModal(new TL50::TScreen());
    mManager.SetWindowScript(&mScript);
    TL50::TWindowScriptGlobals::CreateInstance();
    // The preferences in memory: no key while the application starts, then
    // the settings of cheat mode.
    TL50::SetGlobalSetting("encryptionkey", "");
    TL50::TGameApp::CreateInstance();
    TL50::SetGlobalSetting("encryptionkey", "a-fuzz-key");
    TL50::SetGlobalSetting("computerid", "ABCDEFGHIJKLMNOP");
    TL50::SetGlobalSetting("cheatcode", mCheatCode);
    TL50::TGameProgress::CreateInstance();
    TL50::TRoomManager::CreateInstance();
    TL50::TInventoryModel::CreateInstance();
    TL50::THintTimer::CreateInstance();
    TL50::TMapTimer::CreateInstance();
    TL50::TCheatKeys::CreateInstance();
    mScript.RegisterWindowType("GameWindow", &TL50::TGameWindow::Create);
    mScript.RegisterWindowType("NavZone", &TL50::TNavZone::Create);
    mScript.RegisterWindowType("QuillButton", &TL50::TQuillButton::Create);
    mScript.RegisterWindowType("DialogWindow", &TL50::TDialogWindow::Create);
    mScript.RegisterWindowType("ScalingButton", &TL50::TScalingButton::Create);
    TL50::RegisterMessageDialogFunctions(mScript.GetLuaState());
    TL50::RegisterLastUsedItemFunctions(mScript.GetLuaState());
    mScript.DoLuaString(TL50::TString(kFuzzRoomScript));
    // The pictures every room asks for: a missing one would be looked for
    // on disk at every ask.
    for (const char* cursor : {"cursor/cursor", "cursor/grab", "cursor/look", "cursor/puzzle"}) {
      AddPicture(cursor, 32, 32);
    }
  }

  ~TRoomFuzzWorld() {
    mHost.GetTaskList()->RemoveTask(&mScript);
    mManager.CloseAll();
    mManager.DestroyPendingWindows();
    TL50::TCheatKeys::DestroyInstance();
    TL50::TMapTimer::DestroyInstance();
    TL50::THintTimer::DestroyInstance();
    TL50::TInventoryModel::DestroyInstance();
    TL50::TRoomManager::DestroyInstance();
    TL50::TGameProgress::DestroyInstance();
    TL50::TGameApp::DestroyInstance();
    TL50::TWindowScriptGlobals::DestroyInstance();
    TL50::SetGlobalSetting("cheatcode", "");
    mManager.SetWindowScript(nullptr);
    // What the loader still holds goes with the input.
    RoomFuzzAssets().ReleaseHeldAssets();
  }

  TRoomFuzzWorld(const TRoomFuzzWorld&) = delete;
  TRoomFuzzWorld& operator=(const TRoomFuzzWorld&) = delete;

  TL50::TAssetManager& Assets() { return RoomFuzzAssets(); }
  // A picture of that name and size for this input, with alpha.
  void AddPicture(const char* name, int32_t width, int32_t height) {
    auto texture = std::make_shared<TL50::TFakeTexture>(width, height);
    texture->fake.alpha = true;
    RoomFuzzAssets().AddAsset(TL50::TString(name), texture);
    mPictures.push_back(texture);
  }
  TL50::TWindowManager& Manager() { return mManager; }
  TL50::TWindowScript& Script() { return mScript; }
  lua_State* L() { return mScript.GetLuaState(); }

  // A frame: the clock moves on by steps of 16 ms, the windows update and
  // draw, and what the rooms' callbacks queued runs.
  void Frame(uint8_t steps) {
    gFuzzNow += uint32_t(steps) * 16;
    mManager.Update(0.016f);
    mManager.DrawWindows();
    mScript.DoLuaString("RunQueued()");
  }

  // The step at data[at] when it is one every target takes: kinds 0 and 1
  // (of the first byte % 8) call one of the functions, picked by the second
  // byte, with the third byte % calls.argumentCounts arguments from the
  // bytes after the step (at moves past those used); kind 2 is a frame of
  // as many 16 ms steps as the second byte says. False for the other kinds.
  bool CallOrFrame(const TFuzzCalls& calls, const uint8_t* data, size_t size, size_t& at) {
    const uint8_t kind = data[at] % 8, a = data[at + 1], b = data[at + 2];
    if (kind == 2) {
      Frame(a);
      return true;
    }
    if (kind > 2) return false;
    at += CallFuzzFunction(L(), calls.functions[a % calls.functionCount], b % calls.argumentCounts, data + at + 4,
                           size - at - 4, calls);
    return true;
  }

  // Pushes the room's dialog, a 1024 x 768 modal named "room", over the
  // screen.
  void PushRoomDialog() {
    auto* dialog = new TL50::TModalWindow();
    dialog->SetName("room");
    dialog->SetSize(1024, 768);
    mManager.PushModal(dialog);
  }

  // Where SwitchToRoom or a room's way pointed since the last look (empty
  // for nowhere); forgotten once read.
  TL50::TString TakeNextRoom() {
    mScript.DoLuaString("gRoomLeft = gNextRoom gNextRoom = nil");
    return mScript.GetGlobalString("gRoomLeft");
  }

  // Pops and deletes the room's dialog, if it is open.
  void CloseRoom() {
    if (mManager.GetTopModal() != mManager.GetScreen()) mManager.PopModal();
    mManager.DestroyPendingWindows();
  }

 private:
  TL50::TString mCheatCode = StartRoomFuzzing();
  TL50::TQuietGameStateInstalled mState;
  TL50::TNullWindowHost mHost;
  TL50::TWindowManager mManager;
  TL50::TWindowScript mScript;
  std::vector<TL50::TTextureHandle> mPictures;
};

