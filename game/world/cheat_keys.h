// The developer cheats: single keys typed in a room while the global
// setting "cheatmode" is on (the room window hands them to HandleKey), and
// the script functions "JumpToNode" (room name) and "EnableHint", which the
// constructor registers for the cheat menu script.
//
// Keys, compared exactly: Tab opens "scripts/cheats.lua"; "h" makes the hint
// available; "u" marks every room visited; "j" ends the map timer; "t" and
// "n" switch the outlines of the room's interactive pictures and the room's
// name on the screen; "r" sets the room up anew with nothing found; "s"
// hides or shows the HUD; "1" to "9" run the zone's inventory script; "c"
// collects the objects of a hidden-object room.
//
// One instance, from the game's init callback to its shutdown callback.
// Main thread only.
#pragma once

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "game/app/game_singleton.h"

namespace TL50 {

class TCheatKeys : public TGameSingleton<TCheatKeys> {
 public:
  TCheatKeys();
  TCheatKeys(const TCheatKeys&) = delete;
  TCheatKeys& operator=(const TCheatKeys&) = delete;

  // Runs every action whose key is the character; hog is the room's
  // hidden-object flag.
  void HandleKey(const TString& character, bool hog);

  // The open room window leaves for the room; nothing for an empty name.
  void JumpToNode(const TString& room);
  // The hint becomes available at once, and the room's scaling hint buttons
  // complete their fill.
  void EnableHint();

  bool IsHudShown() const { return mHudShown; }

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  void VisitEveryNode();
  void ResetRoom();
  void ToggleHud(bool hog);
  void CollectRoomObjects();

  bool mHudShown = true;
  TScriptLiveness mLiveness;
};

// The developer display aids, off at start and kept for the process: the
// outlines of the room's interactive pictures, and the room's name.
bool GetOutlineFlag();
void SetOutlineFlag(bool on);
bool GetNameFlag();
void SetNameFlag(bool on);

}  // namespace TL50
