// One state of an interactive object (window type "State"), a child window
// of its TInteractiveObject in the order the room script lists it. The
// state decides the object's picture, what a click with an item, an
// ability or a carried object does, its messages and its script callbacks,
// each raised as a kCommandOnly message "InteractiveState:<state name>".
//
// Style keys: "msgsuccess", "msgfail" (empty or "#####":
// "default_inventoryfail"), "msglook", "imagelook", "backgroundimage",
// "image" (a name with ".xml" anywhere is an animation), "timer" (ms, 0:
// none), "enablerollover", "removeitemfrominventory" (true),
// "dropItemOnUse" (true), "hidden", the lists "alloweditems",
// "allowedabilities", "requireditems", "dragableitems" (entries "name" or
// "name#count"), and the callbacks "onenter", "ontimerexpired", "onexit",
// "onlook", "onuseditem", "onusedability", "onanimdoneplaying". A key of
// the wrong type reads as its default.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "core/script/lua_wrappers.h"
#include "core/window/window.h"
#include "game/windows/timer.h"

namespace TL50 {

class TLuaTable;

// An entry of an item or ability list: the name before the first "#" and
// the count after it (0 without "#" or when it is no number).
struct TItemListEntry {
  TString name;
  int32_t count = 0;
};
TItemListEntry SplitItemListEntry(const TString& entry);

class TInteractiveState : public TWindow {
 public:
  TInteractiveState();
  // The creator of the "State" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TInteractiveState"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TInteractiveState() override;

  void Init(TWindowStyle& style) override;

  // ---- Entering, leaving and the callbacks ----
  // Starts the timer with its duration, raises "onenter".
  void Enter();
  // Raises "onexit".
  void Exit();
  // Counts the platform time; raises "ontimerexpired" when it just ran out.
  void UpdateTimer(uint32_t now);
  void OnLook() { RaiseCallback(mOnLook.get()); }
  void OnUsedItem() { RaiseCallback(mOnUsedItem.get()); }
  void OnUsedAbility() { RaiseCallback(mOnUsedAbility.get()); }
  // Clears the playing flag, raises "onanimdoneplaying".
  void OnAnimDone();

  // ---- Matching (each list from the front, the first match decides) ----
  // An "allowedabilities" entry named by the ability's number.
  bool IsAbilityAllowed(int32_t ability) const;
  // A "dragableitems" entry of that name.
  bool IsDraggedObjectAllowed(const TString& name) const;
  // A "requireditems" entry of the name whose count is at most the count.
  bool MatchesRequiredItem(const TString& name, int32_t count) const;
  // An "alloweditems" entry of the name with count 0 or exactly the count.
  bool MatchesAllowedItem(const TString& name, int32_t count) const;
  // Every required item stored as used (name + "_UsedItem"); false without
  // required items.
  bool AreRequiredItemsUsed() const;
  const std::vector<TString>& GetRequiredItems() const { return mRequiredItems; }

  // ---- Accessors ----
  bool HasLookMessage() const { return mLookMessage.IsNotEmpty(); }
  const TString& GetLookMessage() const { return mLookMessage; }
  const TString& GetLookImage() const { return mLookImage; }
  const TString& GetBackgroundImage() const { return mBackgroundImage; }
  const TString& GetSuccessMessage() const { return mSuccessMessage; }
  const TString& GetFailMessage() const { return mFailMessage; }
  const TString& GetImage() const { return mImage; }
  void SetLookMessage(const TString& label) { mLookMessage = label; }
  void SetSuccessMessage(const TString& label) { mSuccessMessage = label; }
  void SetFailMessage(const TString& label) { mFailMessage = label; }
  bool IsHidden() const { return mHidden; }
  bool IsRolloverEnabled() const { return mRolloverEnabled; }
  bool RemovesItemOnUse() const { return mRemoveItemOnUse; }
  bool DropsItemOnUse() const { return mDropItemOnUse; }
  bool IsAnimPlaying() const { return mAnimPlaying; }
  void SetAnimPlaying(bool playing) { mAnimPlaying = playing; }
  int32_t GetTimerDuration() const { return mTimerDuration; }

 private:
  // A kCommandOnly message "InteractiveState:<name>" with the callback;
  // nothing for null.
  void RaiseCallback(TLuaFunction* callback);

  bool mDropItemOnUse = true;
  TString mLookMessage;
  TString mLookImage;
  TString mBackgroundImage;
  TString mSuccessMessage;
  TString mFailMessage;
  TString mImage;
  std::vector<TString> mAllowedAbilities;
  std::vector<TString> mAllowedItems;
  std::vector<TString> mRequiredItems;
  std::vector<TString> mDragableItems;
  bool mHidden = false;
  bool mRolloverEnabled = false;
  bool mRemoveItemOnUse = true;
  TTimer mTimer;
  int32_t mTimerDuration = 0;
  std::unique_ptr<TLuaFunction> mOnEnter;
  std::unique_ptr<TLuaFunction> mOnTimerExpired;
  std::unique_ptr<TLuaFunction> mOnExit;
  std::unique_ptr<TLuaFunction> mOnLook;
  std::unique_ptr<TLuaFunction> mOnUsedItem;
  std::unique_ptr<TLuaFunction> mOnUsedAbility;
  std::unique_ptr<TLuaFunction> mOnAnimDonePlaying;
  bool mAnimPlaying = false;
};

}  // namespace TL50
