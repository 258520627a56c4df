// Building input events and handing them to the game.
#include "core/base/debug_log.h"
#include "platform/input/translate_key.h"
#include "platform/platform_data.h"
#include "platform/shell/virtual_keys.h"

namespace TL50 {

// Delivery needs both a registered callback and a window manager; with either missing the event is
// dropped and false is returned.
bool DeliverEvent(TPlatformData& data, TGameEventCallback callback, TInputEvent* event) {
  if (callback == nullptr) {
    WriteLogLine("No event function registered! ERROR! Abort!");
    return false;
  }
  if (data.services == nullptr || !data.services->HasWindowManager()) return false;
  return callback(event);
}

bool TPlatformData::PostEvent(int32_t kind, int32_t code, int32_t modifiers, TPoint position,
                              bool queued) {
  TInputEvent event;
  event.kind = kind;
  event.code = code;
  // This sentinel means the modifiers are read from the shell at post time; only Control and Shift
  // are sampled.
  if (modifiers == kReadModifiersNow) {
    modifiers = 0;
    if (shell->IsKeyDown(VK_CONTROL)) modifiers |= kModifierControl;
    if (shell->IsKeyDown(VK_SHIFT)) modifiers |= kModifierShift;
  }
  event.modifiers = modifiers;
  // Both coordinates must carry the sentinel. The cursor position comes from the services when
  // present, otherwise from the game's own cursor tracking.
  if (position.x == kCurrentPointerPosition && position.y == kCurrentPointerPosition) {
    position = services != nullptr ? services->GetCursorPosition() : GameCursorPosition(*this);
  }
  event.point = position;
  // Queued events always report success; whether they are delivered is decided later by whoever
  // drains eventQueue.
  if (queued) {
    eventQueue.push_back(event);
    return true;
  }
  const bool delivered = DeliverEvent(*this, eventCallback, &event);
  // A failed immediate delivery asks the shell to end the message loop.
  if (!delivered) shell->PostQuitMessage(0);
  return delivered;
}

bool TPlatformData::PostKeyEvent(int32_t virtualKey, bool down, int32_t modifiers, bool queued) {
  return PostEvent(down ? kInputKeyDown : kInputKeyUp, TranslateKey(virtualKey), modifiers,
                   TPoint(kCurrentPointerPosition, kCurrentPointerPosition), queued);
}

void TPlatformData::SetFocusState(bool isActive) {
  // Repeated focus states are ignored, and so is any change before services exist; in that case
  // active is left as it was.
  if (services == nullptr || active == isActive) return;
  // The activation event is queued with code 1 for gained and 0 for lost, and active changes only
  // afterwards.
  PostEvent(kInputActivate, isActive ? 1 : 0, kReadModifiersNow,
            TPoint(kCurrentPointerPosition, kCurrentPointerPosition), true);
  active = isActive;
  UpdateSoundSuspension();
}

void TPlatformData::UpdateSoundSuspension() {
  // Sound stays suspended while the window is inactive or the device is lost; either condition
  // alone is enough.
  if (services != nullptr) services->SetSoundSuspended(!active || deviceLost);
}

}  // namespace TL50
