#include "game/world/room_objects.h"

#include "core/base/log_once.h"
#include "core/window/window.h"
#include "game/world/anim_path.h"
#include "game/world/anim_path_fx.h"
#include "game/world/game_window.h"
#include "game/world/inventory_window.h"
#include "game/world/object_list_window.h"
#include "game/world/room_spiders.h"

namespace TL50 {

namespace {

using TRoomObjectCreator = TWindow* (*)(const TRoomImage& image);

// The object window of each image kind; null where the room makes none.
// The pick-up, puzzle and draggable windows are not built yet: their images
// are sprites only.
const TRoomObjectCreator kCreators[kRoomImageKindCount] = {
    nullptr,  // kImageStatic: a picture only
    nullptr,  // kImageAbilityGet
    nullptr,  // kImageGet
    nullptr,  // kImageGetHitTest
    nullptr,  // kImageAssemblyBase
    nullptr,  // kImageAssemblyPiece
    nullptr,  // kImageDragable
    nullptr,  // kImagePuzzleGet
};

const char* const kKindNames[kRoomImageKindCount] = {
    "picture", "ability pick-up", "pick-up", "pixel-tested pick-up", "assembly base", "assembly piece",
    "draggable", "puzzle pick-up",
};

// The one line of a call that meets a window its class is not built for.
void StandIn(const char* what, TWindow* window) {
  if (window == nullptr) return;
  WriteLogLineOnce(TString("room objects:").Concat(what),
                   TString::Format("%s: the room's object windows are not built yet; \"%s\" is left as it is", what,
                                   window->GetName().CStr()));
}

}  // namespace

TWindow* CreateRoomObjectWindow(const TRoomImage& image) {
  const int32_t kind = int32_t(image.kind);
  if (kind <= 0 || kind >= kRoomImageKindCount) return nullptr;
  if (kCreators[kind] != nullptr) return kCreators[kind](image);
  WriteLogLineOnce(TString::Format("room objects:kind %d", kind),
                   TString::Format("TMapNode: %s images (\"%s\" first) are drawn as sprites only; their object "
                                   "windows are not built yet",
                                   kKindNames[kind], image.name.CStr()));
  return nullptr;
}

bool AddRoomObjectWindow(TGameWindow* room, TWindow* objectWindow) {
  return room != nullptr && objectWindow != nullptr && room->AddChild(objectWindow, true);
}

void SetUpRoomObjectWindow(TWindow* objectWindow, const TRoomImage& /*image*/) {
  StandIn("SetUpRoomObjectWindow", objectWindow);
}

void ResetCollectableObject(TGameWindow* room, const TString& name, bool /*found*/) {
  if (room != nullptr) StandIn("SetItemFound", room->FindWindow(name));
}

void SetAssemblyFinalPiecesUsed(const TString& /*name*/, bool /*used*/) {}

std::vector<TInteractiveObject*> FindInteractiveObjects(TWindow* /*root*/) { return {}; }

namespace {

// A running path of the room stops and remembers it; on resume only the
// paths the pause stopped run again.
template <class TPath>
void PausePaths(TGameWindow* room, bool pause) {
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
  window->SetLastAssembledObject(name);
  window->RaiseObjectAssembled();
}

// ---------------------------------------------------------------------------
// The inventory bar.

bool IsInventoryWindow(TWindow* window) { return WindowCast<TInventoryWindow>(window) != nullptr; }

void SetInventoryHudButtonsEnabled(TWindow* inventory, bool enabled) {
  if (TInventoryWindow* window = WindowCast<TInventoryWindow>(inventory)) window->SetHudButtonsEnabled(enabled);
}

void RefreshInventoryWindow(TInventoryWindow* inventory) {
  if (inventory == nullptr) return;
  inventory->UpdateButtons();
  inventory->UpdatePageButtons();
}

// ---------------------------------------------------------------------------
// The animation paths.

void PlayAnimPath(TWindow* path) {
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
  if (TAnimPathBase* window = WindowCast<TAnimPathBase>(path)) window->SetFinished(false);
}

void StopAnimation(TWindow* path) {
  if (TAnimPath* window = WindowCast<TAnimPath>(path)) window->SetFinished(true);
}

// ---------------------------------------------------------------------------
// Stand-ins: the interactive objects, collectables, assembly puzzles and
// draggables.

void NextInteractiveObjectState(TWindow* object) { StandIn("NextInteractiveObjectState", object); }
void SetInteractiveObjectState(TWindow* object, int32_t /*state*/) { StandIn("SetInteractiveObjectState", object); }
void SetInteractiveStateMessage(TWindow* object, int32_t /*state*/, int32_t /*kind*/, const TString& /*label*/) {
  StandIn("SetIntObjState...Msg", object);
}
void AddStateToAssemblyObject(TWindow* base, TLuaTable* /*pieces*/, const TString& /*state*/, bool /*flag*/) {
  StandIn("AddStateToAssemblyObject", base);
}
TString GetAssemblyHintPieceName(TWindow* base) {
  StandIn("GetAssemblyPieceName", base);
  return TString("");
}
void SetCollectableSound(TWindow* object, const TString& /*sound*/) { StandIn("AddCustomGetSound", object); }
void SetDragableObjectVisible(TWindow* object, bool /*visible*/) { StandIn("SetDragableObjectVisible", object); }
void ResetDragableObjectPosition(TWindow* object) { StandIn("ResetDragableObjectPosition", object); }
void SetDragableObjectPosition(TWindow* object, int32_t /*x*/, int32_t /*y*/) {
  StandIn("SetDragableObjectPosition", object);
}
void SetDragableGrabPoint(TWindow* object, int32_t /*x*/, int32_t /*y*/) {
  StandIn("SetDrabableImageMouseRegister", object);
}

bool HideCollectableWindow(TWindow* window) {
  StandIn("hiding a collected object", window);
  return false;
}

bool StartCollectableFlight(TWindow* window) {
  StandIn("a collected object's flight", window);
  return false;
}

int32_t GetAssemblyPlacedCount(TWindow* base) {
  StandIn("an assembly base's placed pieces", base);
  return -1;
}

TString GetInteractiveObjectHintName(TInteractiveObject* object) {
  if (object != nullptr) {
    WriteLogLineOnce("room objects:interactive hint",
                     "the interactive objects are not built yet; the hint passes them by");
  }
  return TString("");
}

void PauseInteractiveObjects(TGameWindow* /*room*/, bool /*pause*/) {}

}  // namespace TL50
