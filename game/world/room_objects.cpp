/*
 * Glue between the room window, the hidden-object list, the inventory bar and the object windows:
 * each function casts a plain window to the type it needs and does nothing, or returns a neutral
 * value, when the cast fails. Room building maps an image kind through a table of creators to a
 * new object window, adds it to the room and applies its saved state. Pausing walks the room for
 * picture paths, effect paths and interactive objects. The remaining helpers let callers reach
 * lists, inventory, paths and objects without knowing their types.
 */
#include "game/world/room_objects.h"

#include "core/window/window.h"
#include "game/windows/top_modal_search.h"
#include "game/world/anim_path.h"
#include "game/world/anim_path_fx.h"
#include "game/world/assembly_base_object.h"
#include "game/world/assembly_piece_object.h"
#include "game/world/collectable_object.h"
#include "game/world/dragable_object.h"
#include "game/world/game_window.h"
#include "game/world/interactive_object.h"
#include "game/world/interactive_state.h"
#include "game/world/inventory_window.h"
#include "game/world/object_list_window.h"
#include "game/world/room_spiders.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

using TRoomObjectCreator = TWindow* (*)(const TRoomImage& image);

// The pick-up kinds differ only in the two constructor flags: the ability pick-up sets the first,
// the pixel-tested one the second, and plain and puzzle pick-ups set neither.
TWindow* CreateAbilityPickUp(const TRoomImage&) { return new TCollectableObject(true, false); }
TWindow* CreatePickUp(const TRoomImage&) { return new TCollectableObject(false, false); }
TWindow* CreateHitTestedPickUp(const TRoomImage&) { return new TCollectableObject(false, true); }
TWindow* CreateAssemblyBase(const TRoomImage&) { return new TAssemblyBaseObject(); }
TWindow* CreateAssemblyPiece(const TRoomImage&) { return new TAssemblyPieceObject(); }
TWindow* CreateDragable(const TRoomImage&) { return new TDragableObject(); }

// The object window of each image kind; null where the room makes none.
const TRoomObjectCreator kCreators[kRoomImageKindCount] = {
    nullptr,                // kImageStatic: a picture only
    &CreateAbilityPickUp,   // kImageAbilityGet
    &CreatePickUp,          // kImageGet
    &CreateHitTestedPickUp, // kImageGetHitTest
    &CreateAssemblyBase,    // kImageAssemblyBase
    &CreateAssemblyPiece,   // kImageAssemblyPiece
    &CreateDragable,        // kImageDragable
    &CreatePickUp,          // kImagePuzzleGet
};

}  // namespace

// ---------------------------------------------------------------------------
// Building a room.

TWindow* CreateRoomObjectWindow(const TRoomImage& image) {
  const int32_t kind = int32_t(image.kind);
  // Kind 0 (static) and anything outside 1..7 are refused before the table is indexed, so a bad
  // kind such as 9 or -1 yields null instead of reading past the array.
  if (kind <= 0 || kind >= kRoomImageKindCount || kCreators[kind] == nullptr) return nullptr;
  return kCreators[kind](image);
}

bool AddRoomObjectWindow(TGameWindow* room, TWindow* objectWindow) {
  // False for a null room or window; otherwise AddChild decides.
  return room != nullptr && objectWindow != nullptr && room->AddChild(objectWindow, true);
}

void SetUpRoomObjectWindow(TWindow* objectWindow, const TRoomImage& image) {
  // Only assembly pieces and draggables restore state: a piece re-applies its used state, a
  // draggable restarts from the image's initial value; every other kind is left as created.
  if (TAssemblyPieceObject* piece = WindowCast<TAssemblyPieceObject>(objectWindow)) {
    piece->ApplyUsedState();
  } else if (TDragableObject* dragable = WindowCast<TDragableObject>(objectWindow)) {
    dragable->RestoreState(image.initialValue);
  }
}

void ResetCollectableObject(TGameWindow* room, const TString& name, bool found) {
  if (room == nullptr) return;
  // Nothing happens when the name is missing from the room or names a window that is not a
  // collectable.
  if (TCollectableObject* object = WindowCast<TCollectableObject>(room->FindWindow(name))) object->ResetFound(found);
}

void SetAssemblyFinalPiecesUsed(const TString& name, bool used) {
  // The base is looked up with FindUnderTopModal, not in a given room window.
  if (TAssemblyBaseObject* base = WindowCast<TAssemblyBaseObject>(FindUnderTopModal(name))) {
    base->SetFinalPiecesUsed(used);
  }
}

// ---------------------------------------------------------------------------
// The room window's walks.

std::vector<TInteractiveObject*> FindInteractiveObjects(TWindow* root) {
  return TFindInteractiveObjectsSpider::Under(root);
}

void PauseInteractiveObjects(TGameWindow* room, bool pause) {
  // Every interactive object the spider finds under the room gets the same pause flag.
  for (TInteractiveObject* object : FindInteractiveObjects(room)) object->SetAnimationPaused(pause);
}

namespace {

// A running path of the room stops and remembers it; on resume only the
// paths the pause stopped run again.
template <class TPath>
void PausePaths(TGameWindow* room, bool pause) {
  // Example: a path already stopped when the pause comes is not marked, so on resume it stays
  // stopped; a running one is stopped and marked, and the resume clears the mark before restarting
  // it.
  for (TPath* path : TFindWindowsSpider<TPath>::Under(room)) {
    if (pause && !path->IsStopped()) {
      path->SetStopped(true);
      path->SetPausedByRoom(true);
    } else if (!pause && path->IsPausedByRoom()) {
      path->SetPausedByRoom(false);
      path->SetStopped(false);
    }
  }
}

}  // namespace

// A null room pauses nothing; otherwise picture paths, then effect paths, then interactive
// objects.
void PauseRoomObjects(TGameWindow* room, bool pause) {
  if (room == nullptr) return;
  PausePaths<TAnimPath>(room, pause);
  // The effect paths resume as the picture paths do: one that had finished
  // (or was hidden) before the pause stays as it was.
  PausePaths<TAnimPathFX>(room, pause);
  PauseInteractiveObjects(room, pause);
}

// ---------------------------------------------------------------------------
// The hidden-object list.

void RefreshObjectList(TWindow* list) {
  // Each list helper below ignores a window that is not a TObjectListWindow, null included.
  if (TObjectListWindow* window = WindowCast<TObjectListWindow>(list)) window->Refresh();
}

void CheckObjectListCleared(TWindow* list) {
  if (TObjectListWindow* window = WindowCast<TObjectListWindow>(list)) window->CheckRoomCleared();
}

void PauseObjectListHint(TWindow* list, bool pause) {
  if (TObjectListWindow* window = WindowCast<TObjectListWindow>(list)) window->PauseHintCircle(pause);
}

void PurgeObjectListHint(TWindow* list) {
  if (TObjectListWindow* window = WindowCast<TObjectListWindow>(list)) window->PurgeHintCircle();
}

void RemoveObjectListHintItem(TWindow* list, const TString& name) {
  if (TObjectListWindow* window = WindowCast<TObjectListWindow>(list)) window->RemoveHintItem(name);
}

void ClearObjectListRoom(TWindow* list) {
  if (TObjectListWindow* window = WindowCast<TObjectListWindow>(list)) window->ClearRoom();
}

void CollectObjectInList(TWindow* list, const TString& name) {
  if (TObjectListWindow* window = WindowCast<TObjectListWindow>(list)) window->CollectObject(name);
}

void SetListEntryFound(TWindow* list, const TString& text, int32_t found) {
  if (TObjectListWindow* window = WindowCast<TObjectListWindow>(list)) window->SetEntryFound(text, found);
}

void RecordAssembledObject(TWindow* list, const TString& name) {
  TObjectListWindow* window = WindowCast<TObjectListWindow>(list);
  if (window == nullptr) return;
  // The name is stored before the callback runs, so a script calling GetLastAssembledObject from
  // onobjectassembled already sees it.
  window->SetLastAssembledObject(name);
  window->RaiseObjectAssembled();
}

// ---------------------------------------------------------------------------
// The inventory bar.

bool IsInventoryWindow(TWindow* window) { return WindowCast<TInventoryWindow>(window) != nullptr; }

// Ignored for any window that is not the inventory bar.
void SetInventoryHudButtonsEnabled(TWindow* inventory, bool enabled) {
  if (TInventoryWindow* window = WindowCast<TInventoryWindow>(inventory)) window->SetHudButtonsEnabled(enabled);
}

void RefreshInventoryWindow(TInventoryWindow* inventory) {
  if (inventory == nullptr) return;
  inventory->UpdateButtons();
  inventory->UpdatePageButtons();
}

// ---------------------------------------------------------------------------
// The room window's script functions on its objects.

void NextInteractiveObjectState(TWindow* object) {
  // These state helpers ignore null and any window that is not an interactive object.
  if (TInteractiveObject* interactive = WindowCast<TInteractiveObject>(object)) interactive->NextState();
}

void SetInteractiveObjectState(TWindow* object, int32_t state) {
  if (TInteractiveObject* interactive = WindowCast<TInteractiveObject>(object)) interactive->SetState(state);
}

void SetInteractiveStateMessage(TWindow* object, int32_t state, int32_t kind, const TString& label) {
  TInteractiveObject* interactive = WindowCast<TInteractiveObject>(object);
  // A state number the object does not have gives a null state, and the call does nothing.
  TInteractiveState* target = interactive != nullptr ? interactive->GetStateByNumber(state) : nullptr;
  if (target == nullptr) return;
  // Kind 0 sets the look message, 1 the success message, and any other value, negative ones too,
  // the fail message.
  switch (kind) {
    case 0:
      target->SetLookMessage(label);
      break;
    case 1:
      target->SetSuccessMessage(label);
      break;
    default:
      target->SetFailMessage(label);
      break;
  }
}

void AddStateToAssemblyObject(TWindow* base, TLuaTable* pieces, const TString& state, bool flag) {
  TAssemblyBaseObject* assembly = WindowCast<TAssemblyBaseObject>(base);
  if (assembly == nullptr) return;
  // The Lua table's names become the pieces of the new state.
  assembly->AddState(ReadTableNames(pieces), state, flag);
}

TString GetAssemblyHintPieceName(TWindow* base) {
  TAssemblyBaseObject* assembly = WindowCast<TAssemblyBaseObject>(base);
  // Empty for a window that is not an assembly base.
  return assembly != nullptr ? assembly->GetHintPieceName() : TString("");
}

void SetCollectableSound(TWindow* object, const TString& sound) {
  if (TCollectableObject* collectable = WindowCast<TCollectableObject>(object)) collectable->SetCustomGetSound(sound);
}

void SetDragableObjectVisible(TWindow* object, bool visible) {
  if (TDragableObject* dragable = WindowCast<TDragableObject>(object)) dragable->SetObjectVisible(visible, true);
}

void ResetDragableObjectPosition(TWindow* object) {
  if (TDragableObject* dragable = WindowCast<TDragableObject>(object)) {
    // The draggable goes back to its own start position, with the same true argument
    // SetDragableObjectPosition passes.
    dragable->SetObjectPosition(dragable->GetStartPosition(), true);
  }
}

void SetDragableObjectPosition(TWindow* object, int32_t x, int32_t y) {
  if (TDragableObject* dragable = WindowCast<TDragableObject>(object)) dragable->SetObjectPosition(TPoint(x, y), true);
}

void SetDragableGrabPoint(TWindow* object, int32_t x, int32_t y) {
  if (TDragableObject* dragable = WindowCast<TDragableObject>(object)) dragable->SetGrabPoint(x, y);
}

// ---------------------------------------------------------------------------
// The animation paths.

void PlayAnimPath(TWindow* path) {
  // Play, Stop and Show act only on their own path type and ignore other windows.
  if (TAnimPath* window = WindowCast<TAnimPath>(path)) window->Play();
}

void StopAnimPath(TWindow* path) {
  if (TAnimPath* window = WindowCast<TAnimPath>(path)) window->Stop();
}

void PlayAnimPathFX(TWindow* path) {
  if (TAnimPathFX* window = WindowCast<TAnimPathFX>(path)) window->Play();
}

void ShowAnimPath(TWindow* path, bool show) {
  if (TAnimPath* window = WindowCast<TAnimPath>(path)) window->Show(show);
}

void ShowAnimPathFX(TWindow* path, bool show) {
  if (TAnimPathFX* window = WindowCast<TAnimPathFX>(path)) window->Show(show);
}

void SetAnimPathRoot(TWindow* path, int32_t x, int32_t y) {
  if (TAnimPathBase* window = WindowCast<TAnimPathBase>(path)) window->SetRoot(x, y);
}

int32_t GetAnimPathValue(TWindow* path, int32_t what) {
  TAnimPath* window = WindowCast<TAnimPath>(path);
  if (window == nullptr) return 0;
  // 0 gives the x position, 1 the y position, any other value the rotation; a window that is not a
  // path gives 0.
  switch (what) {
    case 0:
      return window->GetPosX();
    case 1:
      return window->GetPosY();
    default:
      return window->GetRotation();
  }
}

void StartAnimation(TWindow* path) {
  // Clears the finished mark on any TAnimPathBase; StopAnimation below accepts only a TAnimPath.
  if (TAnimPathBase* window = WindowCast<TAnimPathBase>(path)) window->SetFinished(false);
}

void StopAnimation(TWindow* path) {
  if (TAnimPath* window = WindowCast<TAnimPath>(path)) window->SetFinished(true);
}

// ---------------------------------------------------------------------------
// What the list asks of the object windows.

bool HideCollectableWindow(TWindow* window) {
  TCollectableObject* collectable = WindowCast<TCollectableObject>(window);
  // False when the window is not a collectable; nothing is hidden then.
  if (collectable == nullptr) return false;
  collectable->SetHidden(true);
  return true;
}

bool StartCollectableFlight(TWindow* window) {
  TCollectableObject* collectable = WindowCast<TCollectableObject>(window);
  // Same contract: false and no flight for a window that is not a collectable.
  if (collectable == nullptr) return false;
  collectable->StartFlight();
  return true;
}

int32_t GetAssemblyPlacedCount(TWindow* base) {
  TAssemblyBaseObject* assembly = WindowCast<TAssemblyBaseObject>(base);
  // -1 marks a window that is not an assembly base, apart from a base with 0 pieces placed.
  return assembly != nullptr ? assembly->GetPlacedCount() : -1;
}

TString GetInteractiveObjectHintName(TInteractiveObject* object) {
  const TInteractiveState* state = object != nullptr ? object->GetCurrentState() : nullptr;
  // The hint name is the object's own name only while its current state needs items not yet used;
  // no state, no required items or all of them used gives an empty name.
  if (state == nullptr || state->GetRequiredItems().empty() || state->AreRequiredItemsUsed()) return TString("");
  return object->GetName();
}

}  // namespace TL50
