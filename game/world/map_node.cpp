/*
 * Keeps a room's lasting progress in preference keys made of the room name plus a suffix, read
 * fresh on every query, while the node itself holds only per-visit data. BuildObjectList turns the
 * pick-up images into listed objects and recounts the progress blockers, and SetItemFound and
 * SetAllItemsFound keep the listed objects, the "_Collected" keys and the pictures in step. The
 * open room's interactive objects, zones and carried object are plain pointers that ForgetWindow
 * and ForgetRoomWindows drop when their windows go. ClearAll, also run by the destructor, empties
 * the lists and the images.
 */
#include "game/world/map_node.h"

#include <algorithm>

#include "core/base/log_once.h"
#include "game/hud/hud_script.h"
#include "game/world/dragable_object.h"
#include "game/world/game_progress.h"
#include "game/world/interactive_object.h"
#include "game/world/nav_zone.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

TMapNode::TMapNode(const TString& name) : mName(name), mRootSprite(TSprite::Create(0)), mDragImage(""), mImagePrefix("") {}

TMapNode::~TMapNode() { ClearAll(); }

// ---------------------------------------------------------------------------
// Progress values.

bool TMapNode::IsVisited() const { return ProgressBool(mName.Concat("_Visited")); }

void TMapNode::SetVisited(bool visited) { SetProgressBool(mName.Concat("_Visited"), visited); }

void TMapNode::SetHasGameplay(bool value) {
  SetProgressBool(mName.Concat("_HasGameplay"), value);
  if (!value) SetNumProgressBlockers(0);
}

bool TMapNode::IsHog() const { return ProgressBool(mName.Concat("_IsHog")); }

bool TMapNode::IsAccessible() const { return ProgressBool(mName.Concat("_Accessible")); }

void TMapNode::SetAccessible(bool accessible) { SetProgressBool(mName.Concat("_Accessible"), accessible); }

void TMapNode::SetNumProgressBlockers(int32_t count) { SetProgressInt(mName.Concat("_NumProgressBlockers"), count); }

void TMapNode::DecrementProgressBlockers() {
  const TString key = mName.Concat("_NumProgressBlockers");
  const int32_t count = ProgressInt(key);
  // At zero nothing is written, so the count never goes below 0.
  if (count > 0) SetProgressInt(key, count - 1);
}

int32_t TMapNode::GetNumObjectives() const {
  const TString key = mName.Concat("_numObjectives");
  const int32_t count = ProgressInt(key);
  // For example, a stored -5 reads as 0 and 1200 as 1000, and the log line is keyed by the
  // progress key, so each damaged key is reported once.
  if (count >= 0 && count <= kMaxObjectives) return count;
  // A damaged value: every reader walks the objectives up to the count.
  const int32_t bounded = count < 0 ? 0 : kMaxObjectives;
  WriteLogLineOnce(TString("TMapNode count: ").Concat(key),
                   TString::Format("TMapNode: %s is %d; read as %d", key.CStr(), count, bounded));
  return bounded;
}

bool TMapNode::IsObjectiveComplete(int32_t index) const {
  return ProgressBool(TString::Format("%s%s%i", mName.CStr(), "_objectiveComplete_", index));
}

bool TMapNode::HasIncompleteObjective() const {
  for (int32_t i = 0, n = GetNumObjectives(); i < n; ++i) {
    if (!IsObjectiveComplete(i)) return true;
  }
  return false;
}

void TMapNode::AddObjective(const TString& text) {
  // With two objectives stored, number is 3: the text goes under the key ending in the character
  // of code point 3, the flag name + "_objectiveComplete_2" is set false, and the count becomes 3.
  const int32_t number = GetNumObjectives() + 1;
  SetProgressStr(mName.Concat("_objective_").ConcatChar(uint32_t(number)), text);
  SetProgressBool(TString::Format("%s%s%i", mName.CStr(), "_objectiveComplete_", number - 1), false);
  SetProgressInt(mName.Concat("_numObjectives"), number);
}

int32_t TMapNode::FindObjectiveIndex(const TString& text) const {
  for (int32_t i = 0, n = GetNumObjectives(); i < n; ++i) {
    // Text keys count from 1 while flag indices count from 0, hence i + 1.
    if (ProgressStr(mName.Concat("_objective_").ConcatChar(uint32_t(i + 1))) == text) return i;
  }
  // A text no objective has yields 0, the same as the first objective.
  return 0;
}

void TMapNode::SetObjectiveComplete(const TString& text, bool complete) {
  SetProgressBool(TString::Format("%s%s%i", mName.CStr(), "_objectiveComplete_", FindObjectiveIndex(text)), complete);
}

void TMapNode::SetNodeText(const TString& text) { SetProgressStr(mName.Concat("_NodeText"), text); }

void TMapNode::AppendNodeText(const TString& text) {
  TString stored = ProgressStr(mName.Concat("_NodeText"));
  // "A" then "B" gives "A B"; with nothing stored yet it gives just "B".
  if (stored.IsNotEmpty()) stored = stored.Concat(" ");
  SetNodeText(stored.Concat(text));
}

// ---------------------------------------------------------------------------
// Visit records.

void TMapNode::ReportEnter() {
  TGameState* state = TGameState::GetInstance();
  // Without a game state nothing is reported.
  if (state == nullptr) return;
  state->SetStateInt("++EnteredNode", 0);
  state->SetState("ScreenTime", "restart");
  state->SetStateInt("ScreenTime", 1);
  state->SetStateInt("StoryModePlayTime", 1);
}

void TMapNode::ReportExit() {
  TGameState* state = TGameState::GetInstance();
  if (state == nullptr) return;
  const bool hog = IsHog();
  const TString block = hog ? "HogScreenExit" : "NodeScreenExit";
  state->SetStateInt("StoryModePlayTime", 0);
  // The status block opens and closes under the same name; between them come, in this order, the
  // room name, the screen timer, the unfinished flag, the hint count and the missed clicks.
  state->SetState("begin-status", block);
  state->SetState("add-value", mName);
  state->SetState("add-timer", "ScreenTime");
  // A hidden-object room is unfinished while a listed object is left; any other room while an
  // objective is incomplete.
  const bool unfinished = hog ? !AreAllObjectsFound() : HasIncompleteObjective();
  state->SetStateInt("add-value", unfinished ? 1 : 0);
  state->SetStateInt("add-value", mHintCount);
  state->SetStateInt("add-value", mMissedClicks);
  state->SetState("end-status", block);
}

// ---------------------------------------------------------------------------
// The hidden-object list.

const std::vector<std::unique_ptr<TListedObject>>& TMapNode::BuildObjectList() {
  // The collectible count is reset to 0 on every build.
  SetProgressInt(mName.Concat("_Num_Collectibles"), 0);
  int32_t counter = 0;
  int32_t blockers = 0;
  for (const auto& image : mImages) {
    const TRoomImageKind kind = image->kind;
    if (kind != kImageAbilityGet && kind != kImageGet && kind != kImageGetHitTest && kind != kImageAssemblyBase &&
        kind != kImagePuzzleGet) {
      continue;
    }
    // An object already listed keeps its stored index; only a newly made one takes the counter,
    // its place among the pick-up images.
    TListedObject* object = FindListedObject(image->name);
    if (object == nullptr) {
      mListedObjects.push_back(std::make_unique<TListedObject>(image->name));
      object = mListedObjects.back().get();
      object->SetIndex(counter);
    }
    const bool found = object->IsFound();
    // Unfound kImageGet and kImageGetHitTest images each block, and every kImagePuzzleGet image
    // blocks even when found; for example an unfound get, a found get and a found puzzle-get give
    // 2.
    if ((!found && (kind == kImageGet || kind == kImageGetHitTest)) || kind == kImagePuzzleGet) ++blockers;
    if (found) {
      HideImage(image->name);
      object->SetHidden(true);
    }
    // Only pick-up images reach here, so skipped kinds do not advance the counter.
    ++counter;
  }
  SetNumProgressBlockers(blockers);
  return mListedObjects;
}

TListedObject* TMapNode::FindListedObject(const TString& name) const {
  for (const auto& object : mListedObjects) {
    if (object->GetName() == name) return object.get();
  }
  return nullptr;
}

bool TMapNode::AreAllObjectsFound() const {
  for (const auto& object : mListedObjects) {
    // An empty list counts as all found.
    if (!object->IsFound() && !object->IsHidden()) return false;
  }
  return true;
}

namespace {

// The room name, the string table's text of the object name and
// "_Collected".
TString CollectedKey(const TString& room, const TString& object) {
  return room.Concat(HudTableText(object)).Concat("_Collected");
}

}  // namespace

void TMapNode::SetItemFound(const TString& name, bool found) {
  // Only a listed name gets progress written; the picture is hidden or shown for any name.
  if (TListedObject* object = FindListedObject(name)) {
    object->SetFound(found);
    object->SetHidden(found);
    SetProgressBool(CollectedKey(mName, name), found);
  }
  if (found) {
    HideImage(name);
  } else {
    ShowImage(name);
  }
  TRoomManager* rooms = TRoomManager::GetInstance();
  TGameWindow* window = rooms != nullptr ? rooms->GetGameWindow() : nullptr;
  // The open room's collectable is reset only when a room manager with a game window exists.
  if (window != nullptr) ResetCollectableObject(window, name, found);
}

void TMapNode::SetAllItemsFound(bool found) {
  for (const auto& object : mListedObjects) {
    object->SetFound(found);
    object->SetHidden(found);
    SetProgressBool(CollectedKey(mName, object->GetName()), found);
    SetAssemblyFinalPiecesUsed(object->GetName(), found);
  }
}

void TMapNode::ClearAll() {
  // The listed objects and images are owned and deleted; the interactive objects and zones are
  // only forgotten.
  mListedObjects.clear();
  mInteractiveObjects.clear();
  // The zones go with the room window that held them.
  mNavZones.clear();
  ClearImages();
}

void TMapNode::ForgetWindow(const TWindow* window) {
  if (window == nullptr) return;
  // Windows are matched by address, and the erase-remove drops every occurrence.
  const auto same = [window](const TWindow* kept) { return kept == window; };
  mInteractiveObjects.erase(std::remove_if(mInteractiveObjects.begin(), mInteractiveObjects.end(), same),
                            mInteractiveObjects.end());
  mNavZones.erase(std::remove_if(mNavZones.begin(), mNavZones.end(), same), mNavZones.end());
  for (const auto& image : mImages) {
    if (image->objectWindow == window) image->objectWindow = nullptr;
  }
  // The carried object is compared as a window, and the carrying flag goes with it.
  if (same(mCarriedObject)) {
    mCarriedObject = nullptr;
    mCarrying = false;
  }
}

void TMapNode::ForgetRoomWindows() {
  mInteractiveObjects.clear();
  mNavZones.clear();
  // The same as ForgetWindow for every window at once, without matching.
  for (const auto& image : mImages) image->objectWindow = nullptr;
  mCarriedObject = nullptr;
  mCarrying = false;
}

void TMapNode::DrawNavZones(float alpha) {
  for (TNavZone* zone : mNavZones) {
    const TTextureHandle texture = zone->GetTexture();
    // Zones without a texture are not drawn.
    if (!texture) continue;
    const TRect rect = zone->GetScreenRect();
    // The picture is centred on the rectangle: left 10, right 30, top 0 and bottom 20 give (20,
    // 10).
    texture->DrawAt(float(rect.left + rect.right) * 0.5f, float(rect.top + rect.bottom) * 0.5f, alpha, 1.0f, 0.0f, 0);
  }
}

}  // namespace TL50
