// The hidden-object list (window type "ObjectList", named "ObjectList"): a
// grid of text cells over the scene, one line per distinct object text of
// the room's listed objects, with a count for objects that occur several
// times, a colour by object kind and a strike-out mark over each completed
// line. It records what is collected (progress keys name + "_Found", the
// line key room + text + "_Collected"), starts the collected object's
// flight, notices that the room is complete, raises the room script's
// callbacks ("ObjectListWindow:<name>") and places the hint circle.
//
// Style keys (besides the image's): "hidden" (false: the list is invisible
// and keys every object under one empty line), "onroomcleared",
// "onobjectcollected", "onobjectassembled" (functions), "numitems" (20;
// no cells unless above 0), "numcols", "numrows" (4), "offsetx",
// "offsettop", "coloffsetx", "rowpadding" (0), "font" ({"fonts/century",
// 15}), "strikeoutimage" (none), "hintitems" (table of names; absent, or an
// element "all", hints at every unfound object).
//
// Its script functions ("CollectObject", "GetLastCollectedObject",
// "GetLastAssembledObject", "GiveHint", "GiveHintOnItem", "SetHintOnItem",
// "ForceHint") are bound to the newest list; once it is gone they do
// nothing. Hint picks are drawn from a generator seeded with the platform
// timer when the list is initialised.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/random.h"
#include "core/base/tstring.h"
#include "core/script/lua_wrappers.h"
#include "core/sprite/animated_sprite.h"
#include "core/window/image.h"
#include "core/window/window_deletion_watch.h"

namespace TL50 {

class TGameWindow;
class TMapNode;

// One line of the list.
struct TObjectListEntry {
  TString text;       // the string table's text of the objects' name; empty in a hidden list
  int32_t total = 0;  // objects of that text (an assembly: the room's piece count)
  int32_t found = 0;  // of them found (an assembly: the base's placed pieces)
  int32_t slot = 0;   // the text cell, in order of first appearance
  int32_t kind = 0;   // the room image kind of the first object of that text
};

class TObjectListWindow : public TImage {
 public:
  // Cells laid out without a picture of the list's own.
  static constexpr int32_t kDefaultWidth = 1024;
  static constexpr int32_t kDefaultHeight = 200;
  // The hint circle stands this far above the centre of what it marks.
  static constexpr int32_t kHintCircleRise = 100;

  // Binds the list's script functions to the new list.
  TObjectListWindow();
  // The creator of the "ObjectList" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TObjectListWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TObjectListWindow() override;

  // Reads the keys and lays the cells out.
  void Init(TWindowStyle& style) override;
  // The flight, the room's completion and the hint circles.
  bool OnAnimate() override;
  // Clicks on the list never reach the scene.
  bool OnMouseDown(const TPoint& point) override;

  // Rebuilds the lines from the current room.
  void Refresh();
  TObjectListEntry* FindEntry(const TString& text);
  // The cell texts and colour of the slot.
  void SetEntryText(int32_t slot, const TString& text, int32_t count, int32_t kind);
  void SetStruckOut(int32_t slot, bool shown);
  // A kCommandOnly message "ObjectListWindow:<name>" with the callback.
  void RaiseScriptCallback(TLuaFunction* callback);
  void RaiseObjectAssembled() { RaiseScriptCallback(mOnObjectAssembled.get()); }
  void SetLastAssembledObject(const TString& name) { mLastAssembled = name; }
  // A line counts the found objects anew (an assembly base's placed pieces).
  void SetEntryFound(const TString& text, int32_t found);

  void OnRoomCleared();
  // Completes a hidden-object room whose objects are all found or hidden.
  void CheckRoomCleared();
  void ClearRoom() { OnRoomCleared(); }
  bool IsRoomCleared() const { return mRoomCleared; }
  void RemoveHintItem(const TString& name);
  void PurgeHintCircle();
  void PauseHintCircle(bool paused);

  // ---- The script functions ----
  // Drops a held item, or strikes the object off, hands an inventory
  // object's item over, raises "onobjectcollected" and starts the flight.
  void CollectObject(const TString& name);
  TString GetLastCollectedObject() { return mLastCollected; }
  TString GetLastAssembledObject() { return mLastAssembled; }
  void GiveHint();
  void GiveHintOnItem(const TString& name, bool emptyTimer);
  void SetHintOnItem(const TString& name) { mHintOnItem = name; }
  void ForceHint(bool force) { mForceHint = force; }

  const std::vector<std::unique_ptr<TObjectListEntry>>& GetEntries() const { return mEntries; }
  const std::vector<TString>& GetHintCandidates() const { return mHintCandidates; }
  bool IsHintAll() const { return mHintAll; }
  bool IsHidden() const { return mHidden; }
  const TAnimatedSpriteHandle& GetHintCircle() const { return mHintCircle; }
  int32_t GetSpecialSlot() const { return mSpecialSlot; }
  int32_t GetColumnWidth() const { return mColumnWidth; }
  int32_t GetRowHeight() const { return mRowHeight; }

 private:
  void BindScriptFunctions();
  void LayOutCells(TWindowStyle& style);
  // The collectable of that name is hidden, and so is its room image.
  void HideListedWindow(TMapNode* room, const TString& name);
  void StartCollectFlight(const TString& name);
  // The hint candidates that lead to a visible window; one pass over them.
  bool GiveRandomHint();
  // The circle on the window; false when it is missing or hidden.
  bool PlaceHintCircle(const TString& name, bool emptyTimer);
  void ShowHintCircleAt(int32_t x, int32_t y);
  TWindow* FindUnderParent(const TString& name) const;
  TGameWindow* GetRoomWindow() const;
  // The flying object a script destroyed ends its flight.
  void OnWindowDeleted(TWindow* window);

  TString mLastCollected;
  TString mLastAssembled;
  int32_t mColumnWidth = 0;
  int32_t mRowHeight = 0;
  int32_t mColumns = 4;
  int32_t mRows = 4;
  bool mHidden = false;
  std::vector<std::unique_ptr<TObjectListEntry>> mEntries;
  // The object whose flight the list waits for (null once it is gone), and
  // its name (empty while no flight is awaited; the object is looked up
  // again before each use).
  TWindow* mFlyingObject = nullptr;
  TString mFlyingName;
  std::unique_ptr<TLuaFunction> mOnObjectCollected;
  std::unique_ptr<TLuaFunction> mOnObjectAssembled;
  std::unique_ptr<TLuaFunction> mOnRoomCleared;
  bool mHintAll = true;
  bool mRandomHintPending = false;
  bool mForceHint = false;
  TString mHintOnItem;
  std::vector<TString> mHintCandidates;
  TRandom mRandom;
  TAnimatedSpriteHandle mHintCircle;
  int32_t mSpecialSlot = -1;
  bool mRoomCleared = false;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
