// The script functions of the room window, bound by each new room window
// to itself (the newest room answers them; once it is gone they do
// nothing, and "PlaySound", "ShowMessageDialog" and "HideMessageDialog"
// become the functions they replaced). They add pictures, animations and
// effects to the room, drive its objects by window name, switch the HUD and
// keep its state in the player's progress, play sounds and leave the room.
//
// "In the window" finds a window by name under the room window, "on the
// screen" under the top modal window; a window that is missing or of
// another class is skipped. Functions that need the current room do
// nothing without one.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

struct lua_State;

namespace TL50 {

class TGameWindow;
class TLuaTable;
class TMapNode;
class TWindow;

class TGameWindowScript {
 public:
  explicit TGameWindowScript(TGameWindow* window);
  TGameWindowScript(const TGameWindowScript&) = delete;
  TGameWindowScript& operator=(const TGameWindowScript&) = delete;

  // ---- Room content ----
  void SetSpriteBlendMode(const TString& name, const TString& mode);
  void AddStaticImage(const TString& name, int x, int y, int layer);
  void AddAbilityGetImage(const TString& name, int x, int y, int layer);
  void AddGetImage(const TString& name, int x, int y, int layer);
  void AddGetImageHitTest(const TString& name, int x, int y, int layer);
  void AddPuzzleGetImage(const TString& name, int x, int y, int layer);
  void AddAssemblyBaseImage(const TString& name, int x, int y, int layer);
  void AddAssemblyPieceImage(const TString& name, int x, int y, int layer);
  void AddDragableImage(const TString& name, int x, int y, int layer);
  void AddAnim(const TString& name, const TString& animation, int x, int y, int layer, bool flag);
  void AddFX(const TString& name, const TString& effect, float x, float y, int layer);
  void AddSky(const TString& texture);
  void AttachTextToImage(const TString& image, const TString& text, int x, int y, int flags, TLuaTable* style);
  void SetImageVisible(const TString& name, bool visible);
  void SetItemFound(const TString& name, bool found);

  // ---- World objects by window name ----
  void NextInteractiveObjectState(const TString& name);
  void SetInteractiveObjectState(const TString& name, int state);
  void SetIntObjStateLookMsg(const TString& name, int state, const TString& label);
  void SetIntObjStateSuccessMsg(const TString& name, int state, const TString& label);
  void SetIntObjStateFailMsg(const TString& name, int state, const TString& label);
  void AddStateToAssemblyObject(const TString& name, TLuaTable* pieces, const TString& state, bool flag);
  TString GetAssemblyBaseName();
  TString GetAssemblyPieceName();
  void AddCustomGetSound(const TString& name, const TString& sound);
  void SetDragableObjectVisible(const TString& name, bool visible);
  void ResetDragableObjectPosition(const TString& name);
  void SetDragableObjectPosition(const TString& name, int x, int y);
  void SetDrabableImageMouseRegister(const TString& name, int x, int y);
  void DisableAllObjects();
  void PlayAnimPath(const TString& name);
  void StopAnimPath(const TString& name);
  void PlayAnimPathFX(const TString& name);
  void ShowAnimPath(const TString& name, bool show);
  void ShowAnimPathFX(const TString& name, bool show);
  void SetAnimPathRoot(const TString& name, int x, int y);
  int GetAnimPathPosX(const TString& name);
  int GetAnimPathPosY(const TString& name);
  int GetAnimPathRotation(const TString& name);
  void StartAnimation(const TString& name);
  void StopAnimation(const TString& name);
  void ShowStaticParticle(const TString& name, bool show);
  void ShowScalingButton(const TString& name, bool show);
  void SetQuillButtonEnabled(const TString& name, bool enabled);
  void EnableWindow(const TString& name, bool active);

  // ---- HUD and state ----
  void EnableGameWindow(bool enabled);
  void ShowInventoryWindow(bool show);
  void ShowMapButton(bool show);
  void EnableMapButton(bool enabled);
  void ShowAbilitiesPanel(bool show);
  void ShowMetaButton(bool show);
  void ShowMessageDialog(const TString& label);
  void HideMessageDialog();
  void SetGlobalMessage(const TString& label);
  void PurgeHintCircle();
  void FadeInNavArrows(int fadeIn, int hold, int fadeOut);
  void ShowTutorialDelayed(const TString& name, bool show, int delay);
  void ShowTutorial(const TString& name, bool show) { ShowTutorialDelayed(name, show, 0); }
  void PauseWindowAnimation(bool pause);
  TString GetLastDroppedItemGlobal();

  // ---- Flow, sound and media ----
  void NavigateToRoom(const TString& room, bool fast);
  void OnMapClick();
  void SetLastMapLocation(const TString& room);
  void StopUsingInventoryItem();
  void ShowCutscene(const TString& movie);
  // (name, volume, fade-in, fade-out, loops); with the name alone the
  // engine's sound plays, as the engine's function of that name does.
  int PlaySound(lua_State* L);
  void PlayScriptSound(const TString& name);
  void KillScriptSound(const TString& name);

 private:
  void Bind();
  TMapNode* Room() const;
  TWindow* InWindow(const TString& name) const;
  TWindow* OnScreen(const TString& name) const;
  void AddImageOfKind(const TString& name, int32_t kind, int x, int y, int layer);

  TGameWindow* mWindow;
};

}  // namespace TL50
