#include "game/world/room_objects.h"

#include "core/base/log_once.h"
#include "core/script/lua_wrappers.h"
#include "core/window/window.h"
#include "game/windows/top_modal_search.h"
#include "game/world/assembly_base_object.h"
#include "game/world/assembly_piece_object.h"
#include "game/world/collectable_object.h"
#include "game/world/dragable_object.h"
#include "game/world/game_window.h"
#include "game/world/interactive_object.h"
#include "game/world/interactive_state.h"
#include "game/world/room_spiders.h"

namespace TL50 {

namespace {

using TRoomObjectCreator = TWindow* (*)(const TRoomImage& image);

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

// The one line of a call that meets a window its class is not built for.
void StandIn(const char* what, TWindow* window) {
  if (window == nullptr) return;
  WriteLogLineOnce(TString("room objects:").Concat(what),
                   TString::Format("%s: the room's object windows are not built yet; \"%s\" is left as it is", what,
                                   window->GetName().CStr()));
}

}  // namespace

// ---------------------------------------------------------------------------
// Building a room.

TWindow* CreateRoomObjectWindow(const TRoomImage& image) {
  const int32_t kind = int32_t(image.kind);
  if (kind <= 0 || kind >= kRoomImageKindCount || kCreators[kind] == nullptr) return nullptr;
  return kCreators[kind](image);
}

bool AddRoomObjectWindow(TGameWindow* room, TWindow* objectWindow) {
  return room != nullptr && objectWindow != nullptr && room->AddChild(objectWindow, true);
}

void SetUpRoomObjectWindow(TWindow* objectWindow, const TRoomImage& image) {
  if (TAssemblyPieceObject* piece = WindowCast<TAssemblyPieceObject>(objectWindow)) {
    piece->ApplyUsedState();
  } else if (TDragableObject* dragable = WindowCast<TDragableObject>(objectWindow)) {
    dragable->RestoreState(image.initialValue);
  }
}

void ResetCollectableObject(TGameWindow* room, const TString& name, bool found) {
  if (room == nullptr) return;
  if (TCollectableObject* object = WindowCast<TCollectableObject>(room->FindWindow(name))) object->ResetFound(found);
}

void SetAssemblyFinalPiecesUsed(const TString& name, bool used) {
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
  for (TInteractiveObject* object : FindInteractiveObjects(room)) object->SetAnimationPaused(pause);
}

void PauseRoomObjects(TGameWindow* room, bool pause) {
  PauseRoomAnimPaths(room, pause);
  PauseInteractiveObjects(room, pause);
}

// ---------------------------------------------------------------------------
// The HUD windows of the objects.

void RefreshObjectList(TWindow* list) { StandIn("the object list", list); }
void CheckObjectListCleared(TWindow* list) { StandIn("the object list", list); }
void PauseObjectListHint(TWindow* list, bool /*pause*/) { StandIn("the object list", list); }
void PurgeObjectListHint(TWindow* list) { StandIn("the object list", list); }
void RemoveObjectListHintItem(TWindow* list, const TString& /*name*/) { StandIn("the object list", list); }
void ClearObjectListRoom(TWindow* list) { StandIn("the object list", list); }

bool IsInventoryWindow(TWindow* /*window*/) { return false; }

void SetInventoryHudButtonsEnabled(TWindow* inventory, bool /*enabled*/) { StandIn("the inventory bar", inventory); }

void RefreshInventoryWindow(TInventoryWindow* inventory) {
  if (inventory == nullptr) return;
  WriteLogLineOnce("room objects:the inventory window", "the inventory window is not built yet; it is not refreshed");
}

// ---------------------------------------------------------------------------
// The room window's script functions on its objects.

void NextInteractiveObjectState(TWindow* object) {
  if (TInteractiveObject* interactive = WindowCast<TInteractiveObject>(object)) interactive->NextState();
}

void SetInteractiveObjectState(TWindow* object, int32_t state) {
  if (TInteractiveObject* interactive = WindowCast<TInteractiveObject>(object)) interactive->SetState(state);
}

void SetInteractiveStateMessage(TWindow* object, int32_t state, int32_t kind, const TString& label) {
  TInteractiveObject* interactive = WindowCast<TInteractiveObject>(object);
  TInteractiveState* target = interactive != nullptr ? interactive->GetStateByNumber(state) : nullptr;
  if (target == nullptr) return;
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
  std::vector<TString> names;
  for (int32_t index = 1; pieces != nullptr; ++index) {
    const TString name = pieces->GetStringAt(double(index), TString(""));
    if (name.IsEmpty()) break;
    names.push_back(name);
  }
  assembly->AddState(names, state, flag);
}

TString GetAssemblyHintPieceName(TWindow* base) {
  TAssemblyBaseObject* assembly = WindowCast<TAssemblyBaseObject>(base);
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
    dragable->SetObjectPosition(dragable->GetStartPosition(), true);
  }
}

void SetDragableObjectPosition(TWindow* object, int32_t x, int32_t y) {
  if (TDragableObject* dragable = WindowCast<TDragableObject>(object)) dragable->SetObjectPosition(TPoint(x, y), true);
}

void SetDragableGrabPoint(TWindow* object, int32_t x, int32_t y) {
  if (TDragableObject* dragable = WindowCast<TDragableObject>(object)) dragable->SetGrabPoint(x, y);
}

void PlayAnimPath(TWindow* path) { StandIn("PlayAnimPath", path); }
void StopAnimPath(TWindow* path) { StandIn("StopAnimPath", path); }
void PlayAnimPathFX(TWindow* path) { StandIn("PlayAnimPathFX", path); }
void ShowAnimPath(TWindow* path, bool /*show*/) { StandIn("ShowAnimPath", path); }
void ShowAnimPathFX(TWindow* path, bool /*show*/) { StandIn("ShowAnimPathFX", path); }
void SetAnimPathRoot(TWindow* path, int32_t /*x*/, int32_t /*y*/) { StandIn("SetAnimPathRoot", path); }
int32_t GetAnimPathValue(TWindow* path, int32_t /*what*/) {
  StandIn("GetAnimPathPos", path);
  return 0;
}
void StartAnimation(TWindow* path) { StandIn("StartAnimation", path); }
void StopAnimation(TWindow* path) { StandIn("StopAnimation", path); }

// ---------------------------------------------------------------------------
// What the object windows answer the list and the inventory.

void StartCollectableFlight(TWindow* object) {
  if (TCollectableObject* collectable = WindowCast<TCollectableObject>(object)) collectable->StartFlight();
}

int32_t GetAssemblyPlacedCount(TWindow* base) {
  TAssemblyBaseObject* assembly = WindowCast<TAssemblyBaseObject>(base);
  return assembly != nullptr ? assembly->GetPlacedCount() : 0;
}

bool IsProgressCriticalObject(TWindow* object) {
  TCollectableObject* collectable = WindowCast<TCollectableObject>(object);
  return collectable != nullptr && collectable->IsProgressCritical();
}

// ---------------------------------------------------------------------------
// Stand-ins for the calls of the object windows into the list and the
// animation paths, until those are built.

void CollectObjectInList(TWindow* list, const TString& /*name*/) { StandIn("CollectObject", list); }

void SetObjectListAssemblyCount(TWindow* list, const TString& /*baseName*/, int32_t /*placed*/) {
  StandIn("the object list's assembly entry", list);
}

void ReportObjectAssembled(TWindow* list, const TString& /*baseName*/) { StandIn("onobjectassembled", list); }

void PauseRoomAnimPaths(TGameWindow* room, bool /*pause*/) {
  if (room == nullptr) return;
  WriteLogLineOnce("room objects:animation paths",
                   "the room's animation paths are not built yet; pausing the room leaves them alone");
}

}  // namespace TL50
