// The abilities panel (window type "Abilities", named "abilitiesPanel"):
// the icons of the gained abilities ("ability_<n>") with a mark on the
// selected one ("ability_select_<n>"), for n from 0 to the window script's
// "kNumAbilities" less 1 (read when the panel is made). Which abilities are
// gained and which is selected lives in the player's progress
// ("iNumActiveAbilities", "iCurAbility"), so every room's panel shows the
// same. Using an ability puts the inventory into ability use: the cursor
// shows the ability and the next click on the scene is judged by the
// clicked object.
//
// Its script functions ("SetCurrentAbility", "GetCurrentAbility",
// "AddAbility", "UseAbility") are bound to the newest panel; once it is
// gone they do nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/window/image.h"

namespace TL50 {

class TAbilities : public TImage {
 public:
  // More abilities than this is a broken "kNumAbilities".
  static constexpr int32_t kMostAbilities = 64;

  // Reads the ability count and binds the panel's script functions.
  TAbilities();
  // The creator of the "Abilities" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TAbilities"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TAbilities() override = default;

  // Hides the icons not gained and marks the selected ability (silently).
  void PostChildrenInit(TWindowStyle& style) override;

  // ---- The script functions ----
  // Selects the ability (gained or not) when it is one of the panel's; its
  // select sound plays once the panel is set up.
  void SetCurrentAbility(int32_t ability);
  int32_t GetCurrentAbility();
  // Gains the next ability and selects it; nothing past the last.
  void AddAbility();
  // Puts the inventory into ability use with its sound; nothing before an
  // ability is gained.
  void UseAbility();

  int32_t GetAbilityCount() const { return mAbilityCount; }
  bool IsReady() const { return mReady; }

 private:
  void BindScriptFunctions();
  void ShowChild(const char* format, int32_t ability, bool shown);
  static void PlayRoomSound(const TString& file);

  int32_t mAbilityCount = 0;
  bool mReady = false;
};

}  // namespace TL50
