// What the rooms ask of the room's object windows: the interactive objects,
// collectables, assembly pieces and draggables, the hidden-object list, the
// inventory bar and the animation paths. The room window, the map node and
// the cheats reach those windows only through these functions, and the
// object windows reach the list, the inventory bar and the paths through
// them too.
//
// A window of another class than the function serves is skipped without a
// word.
//
// Main thread only.
#pragma once

#include <vector>

#include "core/base/tstring.h"
#include "game/world/room_image.h"

namespace TL50 {

class TGameWindow;
class TInteractiveObject;
class TInventoryWindow;
class TLuaTable;
class TWindow;

// ---- Building a room (TMapNode::CreateRoomObjects) ----
// The object window the image's kind calls for, made by the per-kind
// creator table; null for kind 0 and for a kind without a creator.
TWindow* CreateRoomObjectWindow(const TRoomImage& image);
// Adds the object window to the room window with its open step; false when
// it refused to open (it is gone then).
bool AddRoomObjectWindow(TGameWindow* room, TWindow* objectWindow);
// The kind's own set-up once the window is placed (assembly pieces,
// draggables with the image's initial value).
void SetUpRoomObjectWindow(TWindow* objectWindow, const TRoomImage& image);

// ---- The map node's collectable and assembly reset ----
// The open room's collectable of that name shows again (not found) or stays
// collected (found).
void ResetCollectableObject(TGameWindow* room, const TString& name, bool found);
// The assembly base of that name under the top modal window marks the
// pieces of its final states used or not.
void SetAssemblyFinalPiecesUsed(const TString& name, bool used);

// ---- The room window's walks over its objects ----
// The interactive objects among the window's descendants, in walk order.
std::vector<TInteractiveObject*> FindInteractiveObjects(TWindow* root);
// Pauses (and remembers) or resumes the room's animation paths, path
// effects and interactive objects' animations: a path that was stopped
// before the pause stays stopped.
void PauseRoomObjects(TGameWindow* room, bool pause);
// The interactive objects' part of it.
void PauseInteractiveObjects(TGameWindow* room, bool pause);

// ---- The HUD windows of the objects (the window found by name, or null) ----
void RefreshObjectList(TWindow* list);
void CheckObjectListCleared(TWindow* list);
void PauseObjectListHint(TWindow* list, bool pause);
void PurgeObjectListHint(TWindow* list);
void RemoveObjectListHintItem(TWindow* list, const TString& name);
void ClearObjectListRoom(TWindow* list);
// Whether the window is the inventory bar.
bool IsInventoryWindow(TWindow* window);
void SetInventoryHudButtonsEnabled(TWindow* inventory, bool enabled);
// The registered inventory window shows the model's items again.
void RefreshInventoryWindow(TInventoryWindow* inventory);

// ---- What the objects ask of the list (the window found by name) ----
// The list collects the object as a click on it does.
void CollectObjectInList(TWindow* list, const TString& name);
// The line of that text counts found objects (an assembly base's placed
// pieces) and shows how many are still missing.
void SetListEntryFound(TWindow* list, const TString& text, int32_t found);
// The list records the base as the last one assembled and raises its
// "onobjectassembled".
void RecordAssembledObject(TWindow* list, const TString& name);

// ---- The room window's script functions on its objects ----
// Each acts on the window of that name in the room window (null when there
// is none) as the object of its class.
void NextInteractiveObjectState(TWindow* object);
void SetInteractiveObjectState(TWindow* object, int32_t state);
// kind: 0 look, 1 success, 2 failure message.
void SetInteractiveStateMessage(TWindow* object, int32_t state, int32_t kind, const TString& label);
void AddStateToAssemblyObject(TWindow* base, TLuaTable* pieces, const TString& state, bool flag);
TString GetAssemblyHintPieceName(TWindow* base);
void SetCollectableSound(TWindow* object, const TString& sound);
void SetDragableObjectVisible(TWindow* object, bool visible);
void ResetDragableObjectPosition(TWindow* object);
void SetDragableObjectPosition(TWindow* object, int32_t x, int32_t y);
void SetDragableGrabPoint(TWindow* object, int32_t x, int32_t y);
void PlayAnimPath(TWindow* path);
void StopAnimPath(TWindow* path);
void PlayAnimPathFX(TWindow* path);
void ShowAnimPath(TWindow* path, bool show);
void ShowAnimPathFX(TWindow* path, bool show);
void SetAnimPathRoot(TWindow* path, int32_t x, int32_t y);
// 0 for a window that is no animation path. what: 0 x, 1 y, 2 rotation.
int32_t GetAnimPathValue(TWindow* path, int32_t what);
void StartAnimation(TWindow* path);
void StopAnimation(TWindow* path);

// ---- What the list asks of the object windows ----
// The collectable is made invisible; false for a window that is none.
bool HideCollectableWindow(TWindow* window);
// The collectable starts its flight to the HUD; false for a window that is
// none.
bool StartCollectableFlight(TWindow* window);
// The assembly base's placed-piece count; -1 for a window that is none.
int32_t GetAssemblyPlacedCount(TWindow* base);
// The object's window name when its current state asks for items not all
// used yet; empty otherwise (no current state included).
TString GetInteractiveObjectHintName(TInteractiveObject* object);

}  // namespace TL50
