/*
 * Reads a state's style keys into its fields and callback handles, raises those callbacks as HUD
 * commands, and matches items, abilities and dragged objects against the state's lists. Init must
 * run first: it fills the four lists and the seven callback handles that Enter, Exit, UpdateTimer,
 * OnAnimDone and the On* accessors pass to RaiseCallback. Every list entry goes through
 * SplitItemListEntry, so matching looks only at the name before "#" and, for required and allowed
 * items, at the count after it.
 */
#include "game/world/interactive_state.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/window/window_style.h"
#include "game/hud/hud_script.h"
#include "game/world/game_progress.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

constexpr const char kDefaultFailMessage[] = "default_inventoryfail";

// The style's table under the key as a list of texts: elements 1, 2, 3 ...
// up to the first empty one. Nothing changes when the key holds no table.
void ReadNameList(TWindowStyle& style, const char* key, std::vector<TString>& list) {
  // The table is owned here and freed on return, so only the returned names outlive it.
  std::unique_ptr<TLuaTable> table(style.GetTable(key));
  if (table) list = ReadTableNames(table.get());
}

}  // namespace

// Splits at the first "#". For example, "key#2" gives name "key" and count 2, "key" gives count 0,
// and "key#" or "key#x" give count 0 because strtol reads no digits.
TItemListEntry SplitItemListEntry(const TString& entry) {
  TItemListEntry result;
  const char* text = entry.CStr();
  const char* hash = std::strchr(text, '#');
  if (hash == nullptr) {
    result.name = entry;
    return result;
  }
  result.name = TString(text, unsigned(hash - text));
  // strtol answers a long, which can be wider than int32_t, so the value is clamped to the int32_t
  // range instead of cast. Where long is 64-bit, "a#99999999999" ends as INT_MAX.
  const long count = std::strtol(hash + 1, nullptr, 10);
  if (count > INT_MAX) {
    result.count = INT_MAX;
  } else if (count < INT_MIN) {
    result.count = INT_MIN;
  } else {
    result.count = int32_t(count);
  }
  return result;
}

TInteractiveState::TInteractiveState()
    : mLookMessage(""),
      mLookImage(""),
      mBackgroundImage(""),
      mSuccessMessage(""),
      mFailMessage(""),
      mImage("") {}

TWindow* TInteractiveState::Create() { return new TInteractiveState(); }

// The address of Create belongs only to this class, so it serves as the id that IsKindOf compares.
const void* TInteractiveState::GetClassId() { return reinterpret_cast<const void*>(&TInteractiveState::Create); }

TInteractiveState::~TInteractiveState() = default;

void TInteractiveState::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mSuccessMessage = style.GetString("msgsuccess", TString(""));
  mFailMessage = style.GetString("msgfail", TString(""));
  mImage = style.GetString("image", TString(""));
  mTimerDuration = style.GetInt("timer", 0);
  // A negative "timer" becomes 0, the duration that Enter hands to the timer for no timer.
  if (mTimerDuration < 0) mTimerDuration = 0;
  mLookMessage = style.GetString("msglook", TString(""));
  mLookImage = style.GetString("imagelook", TString(""));
  mBackgroundImage = style.GetString("backgroundimage", TString(""));
  mRolloverEnabled = style.GetBool("enablerollover", false);
  mRemoveItemOnUse = style.GetBool("removeitemfrominventory", true);
  mDropItemOnUse = style.GetBool("dropItemOnUse", true);
  ReadNameList(style, "alloweditems", mAllowedItems);
  ReadNameList(style, "allowedabilities", mAllowedAbilities);
  mHidden = style.GetBool("hidden", false);
  // A hidden state's window starts invisible.
  SetVisible(!mHidden);
  // This runs after "msgfail" is read, so an empty or "#####" value becomes the default fail
  // label.
  if (mFailMessage.IsEmpty() || mFailMessage == TString("#####")) mFailMessage = kDefaultFailMessage;
  ReadNameList(style, "requireditems", mRequiredItems);
  ReadNameList(style, "dragableitems", mDragableItems);
  mOnEnter = GetStyleFunction(style, "onenter", *this);
  mOnTimerExpired = GetStyleFunction(style, "ontimerexpired", *this);
  mOnExit = GetStyleFunction(style, "onexit", *this);
  mOnLook = GetStyleFunction(style, "onlook", *this);
  mOnUsedItem = GetStyleFunction(style, "onuseditem", *this);
  mOnUsedAbility = GetStyleFunction(style, "onusedability", *this);
  mOnAnimDonePlaying = GetStyleFunction(style, "onanimdoneplaying", *this);
}

// Each callback is posted tagged with the state's window name. A state named "open" posts under
// "InteractiveState:open".
void TInteractiveState::RaiseCallback(TLuaFunction* callback) { PostHudCommand("InteractiveState:", GetName(), callback); }

void TInteractiveState::Enter() {
  mTimer.Start(mTimerDuration);
  RaiseCallback(mOnEnter.get());
}

void TInteractiveState::Exit() { RaiseCallback(mOnExit.get()); }

void TInteractiveState::UpdateTimer(uint32_t now) {
  // An expired timer raises nothing more; only the Update call that reports the run-out raises
  // "ontimerexpired".
  if (mTimer.IsExpired()) return;
  if (!mTimer.Update(int32_t(now))) RaiseCallback(mOnTimerExpired.get());
}

void TInteractiveState::OnAnimDone() {
  mAnimPlaying = false;
  RaiseCallback(mOnAnimDonePlaying.get());
}

bool TInteractiveState::IsAbilityAllowed(int32_t ability) const {
  // Abilities are matched by their decimal number: ability 4 matches the entries "4" or "4#1", and
  // any count is ignored.
  const TString name = TString::Format("%d", ability);
  for (const TString& entry : mAllowedAbilities) {
    if (SplitItemListEntry(entry).name == name) return true;
  }
  return false;
}

bool TInteractiveState::IsDraggedObjectAllowed(const TString& name) const {
  for (const TString& entry : mDragableItems) {
    if (SplitItemListEntry(entry).name == name) return true;
  }
  return false;
}

bool TInteractiveState::MatchesRequiredItem(const TString& name, int32_t count) const {
  for (const TString& entry : mRequiredItems) {
    const TItemListEntry split = SplitItemListEntry(entry);
    // The entry's count is a minimum. "key#2" matches a count of 2 or 3 but not 1, and "key"
    // (count 0) matches any count of 0 or more.
    if (split.name == name && split.count <= count) return true;
  }
  return false;
}

bool TInteractiveState::MatchesAllowedItem(const TString& name, int32_t count) const {
  for (const TString& entry : mAllowedItems) {
    const TItemListEntry split = SplitItemListEntry(entry);
    // Count 0 accepts any count; any other count must match exactly, so "gem#3" matches 3 only.
    if (split.name == name && (split.count == 0 || split.count == count)) return true;
  }
  return false;
}

bool TInteractiveState::AreRequiredItemsUsed() const {
  // An empty list answers false rather than true.
  if (mRequiredItems.empty()) return false;
  for (const TString& entry : mRequiredItems) {
    // The entry "key#2" checks the progress flag "key_UsedItem"; the first unset flag ends the
    // check with false.
    if (!ProgressBool(SplitItemListEntry(entry).name.Concat("_UsedItem"))) return false;
  }
  return true;
}

}  // namespace TL50
