/*
 * Runs the press, carry and release of a draggable room picture, and keeps its stored position and
 * visibility. A press hides the scene picture, hangs the picked-up picture on the cursor and makes
 * this object the room's carried object. Each move shifts the window by the pointer's offset from
 * the press. A release far enough away calls Drop, which tries interactive objects first, then
 * drop zones, and otherwise cancels. EndCarry clears the carry for both OnDropAccepted and
 * CancelDrag.
 */
#include "game/world/dragable_object.h"

#include <cstdlib>

#include "core/texture/surface_texture.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "game/world/drop_zone.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/interactive_object.h"
#include "game/world/interactive_state.h"
#include "game/world/room_manager.h"
#include "game/world/room_spiders.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

bool ItemOrAbilityInUse() { return IsItemHeld() || IsAbilityInUse(); }

}  // namespace

TDragableObject::TDragableObject() = default;

TWindow* TDragableObject::Create() { return new TDragableObject(); }

const void* TDragableObject::GetClassId() { return reinterpret_cast<const void*>(&TDragableObject::Create); }

TDragableObject::~TDragableObject() {
  // The room must not keep a carried object that is gone.
  TMapNode* node = CurrentRoomNode();
  if (node != nullptr && node->GetCarriedObject() == this) {
    node->SetCarriedObject(nullptr);
    node->SetCarrying(false);
  }
}

TString TDragableObject::Key(const char* suffix) const {
  TMapNode* node = CurrentRoomNode();
  // No separator joins the parts: room "hall", object "vase" and suffix "_hidden" give
  // "hallvase_hidden". With no room, the prefix is empty.
  return TString::Format("%s%s%s", node != nullptr ? node->GetName().CStr() : "", GetName().CStr(), suffix);
}

void TDragableObject::RestoreState(int32_t /*value*/) {
  // The placed rectangle is taken as the start position before any stored position moves the
  // window.
  mStartPosition = GetRect().TopLeft();
  if (CurrentRoomNode() != nullptr) {
    // The stored position applies only when "_positionSet" was saved, so a stored (0, 0) is not
    // mistaken for an unset one. A missing "_hidden" reads false, so the object shows.
    if (ProgressBool(Key("_positionSet"))) {
      SetObjectPosition(TPoint(ProgressInt(Key("_x_position")), ProgressInt(Key("_y_position"))), false);
    }
    SetObjectVisible(!ProgressBool(Key("_hidden")), false);
  }
  TWindowManager* manager = GetWindowManager();
  if (TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr) top->WatchMouseLeave(this);
}

void TDragableObject::SetObjectVisible(bool visible, bool save) {
  SetVisible(visible);
  TMapNode* node = CurrentRoomNode();
  if (node == nullptr) return;
  if (visible) {
    node->ShowImage(GetName());
  } else {
    node->HideImage(GetName());
  }
  if (save) SetProgressBool(Key("_hidden"), !visible);
}

void TDragableObject::SetObjectPosition(const TPoint& wanted, bool save) {
  // Stored and script positions both come here: a damaged or wild one stops
  // at the room's reach.
  const TPoint point = BoundRoomPosition(wanted, TString::Format("TDragableObject[%s]", GetName().CStr()));
  MoveTo(point);
  TMapNode* node = CurrentRoomNode();
  if (node == nullptr) return;
  // The room picture moves with the window. With no room, only the window moves and nothing is
  // stored.
  node->SetImagePosition(GetName(), point);
  if (!save) return;
  SetProgressInt(Key("_x_position"), point.x);
  SetProgressInt(Key("_y_position"), point.y);
  SetProgressBool(Key("_positionSet"), true);
}

void TDragableObject::SetGrabPoint(int32_t x, int32_t y) {
  mHasGrabPoint = true;
  mGrabPoint = TPoint(x, y);
}

bool TDragableObject::OnMouseDown(const TPoint& point) {
  TGameWindow* room = CurrentRoomWindow();
  // While carrying, another press is claimed but starts nothing. Otherwise presses are ignored
  // before the room's fade-in starts or while an item or ability is in use.
  if (ItemOrAbilityInUse() || room == nullptr || !room->IsFadeInStarted() || mCarrying) return mCarrying;
  // The watch list hands this window presses beside it too: they pick
  // nothing up.
  if (!GetClientRect().Contains(point)) return false;
  const TPoint grab = mHasGrabPoint ? mGrabPoint : point;
  if (TMapNode* node = CurrentRoomNode()) {
    const TString image = node->GetImageName(GetName()).Concat("_get");
    ShowCarriedPictureOnCursor("TDragableObject", GetName(), image, grab);
    node->HideImage(GetName());
    node->SetCarriedObject(this);
    node->SetCarrying(true);
  }
  // The carry start is kept so that a cancelled or accepted drop can put the window back.
  mDragStartPosition = GetRect().TopLeft();
  TrackMouseLeave(true);
  mCarrying = true;
  // The press point, in screen coordinates, is the reference both for the move offset and for the
  // click-or-drag test on release.
  mPressPoint = ClientToScreen(point);
  room->RaiseOnDragItem();
  return true;
}

bool TDragableObject::OnMouseMove(const TPoint& point) {
  if (ItemOrAbilityInUse()) return false;
  if (mCarrying) {
    const TPoint screen = ClientToScreen(point);
    // The window keeps its offset from the pointer: pressed at screen (150, 150) on an object at
    // (100, 100), a pointer at (180, 160) places it at (130, 110). Nothing is saved.
    SetObjectPosition(TPoint(screen.x + mDragStartPosition.x - mPressPoint.x,
                             screen.y + mDragStartPosition.y - mPressPoint.y),
                      false);
    return true;
  }
  // The first move after the pointer left skips setting the grab cursor; later moves set it.
  if (!mPointerLeft) SetGameCursorNamed("cursor/grab");
  mPointerLeft = false;
  return TRolloverWindow::OnMouseMove(point);
}

bool TDragableObject::OnMouseLeave() {
  if (ItemOrAbilityInUse() || mCarrying) return false;
  SetGameCursorNamed("cursor/cursor");
  mPointerLeft = true;
  return true;
}

bool TDragableObject::OnMouseUp(const TPoint& point) {
  if (IsItemHeld()) return false;
  // A release beside the idle object (handed over by the watch list) is
  // another window's.
  if (!mCarrying) return GetClientRect().Contains(point);
  const TPoint release = ClientToScreen(point);
  // A release within 3 pixels of the first press in both x and y keeps the carry, so a click picks
  // up and a later click farther away drops.
  if (std::abs(release.x - mPressPoint.x) > kClickCarryReach || std::abs(release.y - mPressPoint.y) > kClickCarryReach) {
    Drop(point);
  }
  return true;
}

void TDragableObject::Drop(const TPoint& point) {
  const TPoint q = ClientToScreen(point);
  // A release at (300, 200) tests the box from (288, 188) to (312, 212).
  const TRect box(q.x - kDropReach, q.y - kDropReach, q.x + kDropReach, q.y + kDropReach);
  TWindowManager* manager = GetWindowManager();
  TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
  for (TInteractiveObject* object : TFindInteractiveObjectsSpider::Under(top)) {
    TInteractiveState* state = object->GetCurrentState();
    // Hidden or stateless interactive objects are skipped. The first one whose visible rectangle
    // overlaps the box judges the drop through its own mouse-up, and this method changes nothing
    // more.
    if (state == nullptr || state->IsHidden() || !object->GetVisibleRect().Overlaps(box)) continue;
    object->OnMouseUp(q);
    return;
  }
  for (TDropZone* zone : TFindDropZoneSpider::Under(top)) {
    if (!zone->GetVisibleRect().Overlaps(box)) continue;
    // The name is copied before OnDropAccepted, and the zone is told only after the object is
    // hidden and stored.
    const TString name = GetName();
    OnDropAccepted();
    zone->OnItemDropped(name);
    return;
  }
  if (TGameWindow* room = CurrentRoomWindow()) room->RaiseOnDragBadDrop();
  CancelDrag();
}

void TDragableObject::EndCarry() {
  TMapNode* node = CurrentRoomNode();
  // The room's carry is cleared only when it belongs to this object or is already empty, so
  // another object's carry is left alone.
  if (node != nullptr && (node->GetCarriedObject() == this || node->GetCarriedObject() == nullptr)) {
    node->SetCarrying(false);
    node->SetCarriedObject(nullptr);
  }
  mCarrying = false;
}

void TDragableObject::OnDropAccepted() {
  EndCarry();
  // The window returns to its carry start, unsaved, and is then hidden with the hidden state
  // stored.
  SetObjectPosition(mDragStartPosition, false);
  SetObjectVisible(false, true);
  // The carried picture and its pointer limit leave the cursor.
  SetGameCursorNamed("cursor/cursor");
}

void TDragableObject::CancelDrag() {
  SetGameCursorNamed("cursor/cursor");
  if (TMapNode* node = CurrentRoomNode()) node->ShowImage(GetName());
  EndCarry();
  SetObjectPosition(mDragStartPosition, false);
}

}  // namespace TL50
