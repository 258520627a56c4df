// The window of one room (window type "GameWindow"). A room script creates
// it from a room window table; the window then makes the named room current
// in the room manager, runs the room's set-up script "setup.lua" (which
// declares the room's pictures, animations, effects and objects through the
// window's script functions), builds the room's sprites and object windows,
// wires the HUD windows of the screen, records the entrance and fades the
// scene in from black. Its animation (every 16 ms) drives the fades, the
// hint button's fill, the misclick sprites, the navigation arrows and the
// mouse-confusion penalty. Leaving fades to black and hands the next room's
// name to the script function "SwitchToRoom", which replaces the window.
//
// Room window table keys: "enabled" (true: input once the fade-in ends),
// "name" (the room; empty skips the room set-up), "setupPath" (the room's
// folder, "locations/<name>/static/"), "background" (a picture), "hog"
// (hidden-object room), "ignoreonmap" (not the map's last room), "items"
// (kept), and the callbacks "onfirstentrance", "onentrance", "onexit",
// "onfadeout", "onfadeexit", "onhintgiven", "onmapclick",
// "onconversationend", "onflashexit", "onmetaexit", "ondragitem",
// "ondragbaddrop": each raised as a kCommandOnly message "GameWindow:<name>".
//
// The constructor binds the room's script functions (game_window_script
// .cpp) to the new window: the newest room answers them, and once it is gone
// they do nothing, except "PlaySound", "ShowMessageDialog" and
// "HideMessageDialog", whose earlier functions come back.
//
// Drawing: game_window_draw.cpp. Input and the misclick penalty:
// game_window_input.cpp.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/script/lua_wrappers.h"
#include "core/sprite/animated_sprite.h"
#include "core/texture/texture.h"
#include "core/window/window.h"
#include "core/window/window_deletion_watch.h"
#include "game/hud/fx_sprite.h"
#include "game/windows/room_window_link.h"
#include "game/windows/timer.h"

struct lua_State;

namespace TL50 {

class TFullScreenEffect;
class TGameWindowScript;
class TQuillSound;
class TSpriteOverlayWindow;

class TGameWindow : public TWindow, public TRoomWindowLink {
 public:
  // The play area the room draws and its overlays cover.
  static constexpr int32_t kRoomWidth = 1024;
  static constexpr int32_t kRoomHeight = 768;
  // Ms between the set-up and the start of the fade-in.
  static constexpr int32_t kFadeInDelay = 900;
  static constexpr int32_t kConfusionMs = 3000;

  TGameWindow();
  // The creator of the "GameWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TGameWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TGameWindow() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  void Draw() override;
  void PostDraw() override;
  bool OnAnimate() override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnChar(const TString& text) override;
  // The window animation runs again, and with it the room's animations,
  // paths, buttons, objects and sprites; the HUD sprites show (not after
  // the first call).
  virtual void ResumeAnimation(int32_t period, bool start);
  // Everything ResumeAnimation starts stops; the HUD sprites hide.
  virtual void PauseAnimation();
  // True pauses, false resumes (16 ms).
  void PauseWindowAnimation(bool pause);
  // The sound windows among the descendants that play.
  void PauseSounds(bool pause);

  // ---- TRoomWindowLink ----
  // Takes the room's enabled state, raises "onfadeout".
  void OnFadeInDone() override;
  // Raises "onfadeexit".
  void OnFadeToBlackDone() override;
  TLuaFunction* GetFlashExitCommand() override { return mOnFlashExit.get(); }
  TLuaFunction* GetOnFlashExit() const { return mOnFlashExit.get(); }
  TFullScreenEffect* GetFullScreenEffect() const { return mFullScreenEffect; }

  // ---- Leaving ----
  // Fades to black (one step when fast) and then switches to the room; a
  // second call before the fade ends replaces the room.
  void NavigateToRoom(const TString& room, bool fast);
  // Hides the shown tutorial bubbles, then NavigateToRoom.
  void LeaveFor(const TString& room, bool fast);
  // Raises "onexit", drops the held item and the ability, gives the HUD
  // buttons back, clears the room and calls "SwitchToRoom" with the room.
  void SwitchRoomNow();
  const TString& GetPendingRoom() const { return mPendingRoom; }

  // ---- Callbacks ----
  // A kCommandOnly message "GameWindow:<name>" with the callback as command;
  // 0 for a null callback.
  int32_t RaiseScriptCallback(TLuaFunction* callback);
  void RaiseCallbackIfSet(TLuaFunction* callback) { RaiseScriptCallback(callback); }
  void RaiseOnDragItem() { RaiseScriptCallback(mOnDragItem.get()); }
  void RaiseOnDragBadDrop() { RaiseScriptCallback(mOnDragBadDrop.get()); }
  TLuaFunction* GetOnHintGiven() const { return mOnHintGiven.get(); }
  // The room table's "items" (object name to inventory object name); null
  // when the table had none.
  TLuaTable* GetItemsTable() const { return mItems.get(); }
  // The hidden-object list has closed the room (its completion sound
  // played): leaving no longer asks it.
  void SetObjectListClosed(bool closed) { mObjectListClosed = closed; }

  void SetLastDroppedItem(const TString& item) { mLastDroppedItem = item; }
  const TString& GetLastDroppedItem() const { return mLastDroppedItem; }

  // ---- HUD (game_window_draw.cpp) ----
  void AddOverlaySprite(const TSpriteHandle& sprite, int32_t layer);
  void RemoveOverlaySprite(const TSpriteHandle& sprite);
  // A one-shot animation ("main" of the file; the hint circle when empty)
  // on the HUD sprites, centred at the point.
  void ShowHintCircle(int32_t x, int32_t y, const TString& animation);
  void PurgeHintCircle();
  bool IsHintCircleShown() const { return mHintCircleShown; }
  // Every scaling button among the descendants fills at its next step.
  void CompleteScalingButtons();
  // The HUD dialog "hud_dialogwindow" in the window shows the string
  // table's text of the label; hides it.
  void ShowMessageDialog(const TString& label);
  void HideMessageDialog();
  // Plays the file in the room's sound window of that file (made on first
  // use): volume, fade-in and fade-out ms, loops.
  void PlaySound(const TString& name, float volume, int32_t fadeIn, int32_t fadeOut, int32_t loops);

  // ---- Input (game_window_input.cpp) ----
  void RecordMissedClick(bool itemHeld, const TPoint& point, const TString& heldItem);
  void ShowMisclick(const TPoint& point, bool abilityActive);
  void SetMouseConfusion(bool on);
  void ResetMisclickCount() { mMisclickCount = 0; }
  bool IsConfused() const { return mConfused; }
  int32_t GetMisclickCount() const { return mMisclickCount; }
  int32_t GetMisclicksAllowed() const { return mMisclicksAllowed; }
  int32_t GetStrikeTime() const { return mStrikeTime; }
  size_t GetMisclickSpriteCount() const { return mMisclickSprites.size(); }

  bool IsHog() const { return mHog; }
  // The entrance fade-in has begun (the room's objects may be picked up).
  bool IsFadeInStarted() const { return mFadeInStarted; }
  bool IsEnabledWhenShown() const { return mEnabled; }
  float GetNavArrowAlpha() const { return mNavArrowAlpha; }
  TSpriteOverlayWindow* GetSpriteOverlay() const { return mSpriteOverlay; }
  const std::vector<TQuillSound*>& GetSoundWindows() const { return mSoundWindows; }
  const TFxSpriteHandle& GetCursorSmoke() const { return mCursorSmoke; }

 private:
  friend class TGameWindowScript;

  // The window of that name under this one / under the top modal window.
  TWindow* InWindow(const TString& name);
  TWindow* OnScreen(const TString& name);
  void WireHud();
  void StepNavArrows(int64_t elapsed);
  void StepMisclickSprites(int64_t elapsed);
  void StepConfusion();
  // The software cursor shows cursorSprite turned by the matrix.
  void ShowTurnedCursor(const TMat3& rotation);
  void EnableHudButtons();
  void BindScriptFunctions();
  // A window a script destroyed is forgotten here and by the rooms' nodes.
  void OnWindowDeleted(TWindow* window);

  std::unique_ptr<TGameWindowScript> mScript;  // the script functions, bound to this window
  bool mObjectListClosed = false;
  bool mFadeInStarted = false;
  bool mFadeInDone = false;  // the entrance fade has ended and the room takes input
  std::unique_ptr<TLuaFunction> mOnHintGiven;
  TTextureHandle mBackground;
  TFullScreenEffect* mFullScreenEffect = nullptr;  // a child: the tree owns it
  TString mPendingRoom;
  std::unique_ptr<TLuaFunction> mOnFirstEntrance;
  std::unique_ptr<TLuaFunction> mOnEntrance;
  std::unique_ptr<TLuaFunction> mOnExit;
  std::unique_ptr<TLuaFunction> mOnFadeOut;
  std::unique_ptr<TLuaFunction> mOnFadeExit;
  std::unique_ptr<TLuaFunction> mOnMapClick;
  std::unique_ptr<TLuaFunction> mOnConversationEnd;
  std::unique_ptr<TLuaFunction> mOnFlashExit;
  std::unique_ptr<TLuaFunction> mOnMetaExit;
  std::unique_ptr<TLuaTable> mItems;
  std::unique_ptr<TLuaFunction> mOnDragItem;
  std::unique_ptr<TLuaFunction> mOnDragBadDrop;
  TWindow* mHintFillButton = nullptr;
  int32_t mHintFillWidth = 0;
  TSpriteOverlayWindow* mSpriteOverlay = nullptr;  // owned; also an overlay window
  TString mGlobalMessage;
  std::vector<TQuillSound*> mSoundWindows;  // owned, not children
  std::vector<TAnimatedSpriteHandle> mMisclickSprites;
  std::vector<int64_t> mMisclickAges;
  TAnimatedSpriteHandle mHintCircle;
  bool mHog = false;
  bool mIgnoreOnMap = false;
  bool mEnabled = true;
  bool mHintCircleShown = false;
  bool mNavArrowsIn = false;
  bool mOverlayHiddenOnce = true;
  float mNavArrowAlpha = 0.0f;
  // The arrows' times on 64 bits: a script's fade-in and hold of any size
  // add up without turning over, and the clock runs on until the next fade.
  int64_t mNavArrowClock = 0;
  uint32_t mLastFrameTime = 0;
  int64_t mNavArrowFadeIn = 3000;
  int64_t mNavArrowHold = 0;
  int64_t mNavArrowFadeOut = 0;
  int32_t mStrikeTime = 0;
  int32_t mMisclicksAllowed = 0;
  TString mLastDroppedItem;
  uint32_t mEntryTime = 0;
  bool mConfused = false;
  int32_t mMisclickCount = 0;
  TTimer mConfusionTimer;
  TTimer mStrikeTimer;
  TFxSpriteHandle mCursorSmoke;
  TSpriteHandle mCursorSprite;
  std::vector<TWindow*> mConfusionDisabled;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

// Walks from the window's parent towards the root to the first room window
// (a room window itself, or one among a window's direct children): it
// hides its shown tutorial bubbles and leaves for the room. Nothing when
// there is none.
void NavigateToRoomFrom(TWindow* from, const TString& room, bool fast);

}  // namespace TL50
