#include "game/world/room_objects.h"

#include "core/base/log_once.h"
#include "core/window/window.h"
#include "game/world/game_window.h"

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

void PauseRoomObjects(TGameWindow* /*room*/, bool /*pause*/) {}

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

}  // namespace TL50
