/*
 * Records drops on a zone. A draggable object's drop calls OnItemDropped, which stores the name in
 * the zone and in the room window and posts the zone's "ondroppeditem" callback. The zone is made
 * inactive at construction.
 */
#include "game/world/drop_zone.h"

#include "core/window/window_style.h"
#include "game/hud/hud_script.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"

namespace TL50 {

TDropZone::TDropZone() : mLastDroppedItem("") {
  BindScriptFunctions();
  SetActive(false);
}

TWindow* TDropZone::Create() { return new TDropZone(); }

const void* TDropZone::GetClassId() { return reinterpret_cast<const void*>(&TDropZone::Create); }

TDropZone::~TDropZone() = default;

void TDropZone::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mOnDroppedItem = GetStyleFunction(style, "ondroppeditem", *this);
}

void TDropZone::OnItemDropped(const TString& item) {
  mLastDroppedItem = item;
  if (TGameWindow* room = CurrentRoomWindow()) room->SetLastDroppedItem(item);
  PostHudCommand("DropZone:", GetName(), mOnDroppedItem.get());
}

}  // namespace TL50
