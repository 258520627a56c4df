/*
 * Runs the carry of an assembly piece. A press picks the piece up: the room node shows the piece's
 * "_get" picture on the cursor, and the piece remembers its home and the press point. Moves then
 * shift it from home by the pointer's travel. A release far from the press, or a second click,
 * calls Drop, which places the piece when its visible rect overlaps the room's base, or else
 * restores its image and records a miss. EndCarry then puts the piece back home and clears the
 * drag.
 */
#include "game/world/assembly_piece_object.h"

#include <cstdlib>

#include "core/texture/surface_texture.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/world/assembly_base_object.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

// Clears the room node's drag flag and drag picture.
void StopPieceDrag() {
  if (TMapNode* node = CurrentRoomNode()) {
    node->SetDragging(false);
    node->SetDragImage(TString(""));
  }
}

}  // namespace

TAssemblyPieceObject::TAssemblyPieceObject() = default;

TWindow* TAssemblyPieceObject::Create() { return new TAssemblyPieceObject(); }

const void* TAssemblyPieceObject::GetClassId() {
  return reinterpret_cast<const void*>(&TAssemblyPieceObject::Create);
}

TAssemblyPieceObject::~TAssemblyPieceObject() {
  // Without this, a piece destroyed during a carry would leave the room dragging its picture.
  if (mCarrying) StopPieceDrag();
}

void TAssemblyPieceObject::ApplyUsedState() {
  if (!ProgressBool(GetName().Concat("_Used"))) return;
  SetVisible(false);
  SetActive(false);
  if (TMapNode* node = CurrentRoomNode()) node->HideImage(GetName());
}

void TAssemblyPieceObject::SetPiecePosition(const TPoint& point) {
  MoveTo(point);
  if (TMapNode* node = CurrentRoomNode()) node->SetImagePosition(GetName(), point);
}

bool TAssemblyPieceObject::OnMouseDown(const TPoint& point) {
  if (IsAbilityInUse()) return false;
  // A press while carrying is the second click of a click-and-click carry.
  if (mCarrying) {
    Drop(ClientToScreen(point));
    EndCarry();
    return true;
  }
  // The watch list hands this window presses beside it too: they pick
  // nothing up.
  if (!GetClientRect().Contains(point)) return false;
  // A home of (0,0) counts as unset, so the first press takes the window's top-left as home.
  if (mHomePosition.x == 0 && mHomePosition.y == 0) mHomePosition = GetRect().TopLeft();
  if (TMapNode* node = CurrentRoomNode()) {
    const TString image = node->GetImageName(GetName()).Concat("_get");
    ShowCarriedPictureOnCursor("TAssemblyPieceObject", GetName(), image, point);
    node->HideImage(GetName());
    node->SetDragging(true);
    node->SetDragImage(image);
  }
  TrackMouseLeave(true);
  mCarrying = true;
  mDragged = true;
  mPressPoint = ClientToScreen(point);
  return true;
}

bool TAssemblyPieceObject::OnMouseMove(const TPoint& point) {
  if (mCarrying) {
    const TPoint screen = ClientToScreen(point);
    // The piece moves by the pointer's travel since the press. For example, home (100,50), press
    // (120,60) and pointer (130,80) put it at (110,70).
    SetPiecePosition(TPoint(screen.x + mHomePosition.x - mPressPoint.x, screen.y + mHomePosition.y - mPressPoint.y));
    return true;
  }
  if (IsAbilityInUse()) return false;
  SetGameCursorNamed("cursor/grab");
  return TRolloverWindow::OnMouseMove(point);
}

bool TAssemblyPieceObject::OnMouseUp(const TPoint& point) {
  if (IsAbilityInUse()) return false;
  if (!mCarrying) return true;
  const TPoint release = ClientToScreen(point);
  // A release within 3 pixels on both axes turns the carry into click-and-click. Clearing mDragged
  // means a later miss shows no misclick mark.
  if (std::abs(release.x - mPressPoint.x) <= kClickCarryReach &&
      std::abs(release.y - mPressPoint.y) <= kClickCarryReach) {
    mDragged = false;
    return true;
  }
  Drop(release);
  EndCarry();
  return true;
}

bool TAssemblyPieceObject::OnMouseLeave() {
  // While carrying, the leave is ignored, so the carry goes on outside the window.
  if (mCarrying) return true;
  SetGameCursorNamed("cursor/cursor");
  StopPieceDrag();
  return TRolloverWindow::OnMouseLeave();
}

void TAssemblyPieceObject::EndCarry() {
  mCarrying = false;
  TrackMouseLeave(false);
  // The piece goes home even after a placement, where it is already hidden.
  SetPiecePosition(mHomePosition);
  StopPieceDrag();
  SetGameCursorNamed("cursor/cursor");
}

void TAssemblyPieceObject::Drop(const TPoint& screenPoint) {
  TMapNode* node = CurrentRoomNode();
  const TString baseName = node != nullptr ? node->GetAssemblyBaseName() : TString("");
  TWindow* base = baseName.IsNotEmpty() && GetParent() != nullptr ? GetParent()->FindWindow(baseName) : nullptr;
  // The placement test uses the piece's rect where the carry left it, not the drop point.
  if (base != nullptr && GetVisibleRect().Overlaps(base->GetVisibleRect())) {
    SetProgressBool(GetName().Concat("_Used"), true);
    if (TAssemblyBaseObject* assembly = WindowCast<TAssemblyBaseObject>(base)) assembly->PlacePiece(GetName());
    SetVisible(false);
    if (node != nullptr) node->HideImage(GetName());
    PlayCollectedObjectSound(this, WorldScriptString("gAssemblyDropSound"));
    return;
  }
  if (node != nullptr) node->ShowImage(GetName());
  if (TGameWindow* room = CurrentRoomWindow()) {
    // The miss is recorded for both carry styles, and only a dragged carry also shows the misclick
    // mark.
    room->RecordMissedClick(true, screenPoint, GetName());
    if (mDragged) room->ShowMisclick(screenPoint, false);
  }
}

}  // namespace TL50
