/*
 * Handles the collecting click on a room's pick-up picture and the fading flight that follows it.
 * OnMouseUp marks the object collected, adjusts the room's progress blockers, runs its command or
 * hands it to the room's ObjectList, then starts the particle effect and the sound. StartFlight
 * freezes the start rectangle and attaches an animation. Each OnAnimate frame lowers alpha by
 * elapsed room time and moves the picture and its effect between start and target. ResetFound
 * undoes all of this.
 */
#include "game/world/collectable_object.h"

#include <cmath>

#include "core/base/log_once.h"
#include "core/file/file_api.h"
#include "core/texture/surface_texture.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/window_anim.h"
#include "core/window/window_flags.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "game/app/game_app.h"
#include "game/hud/fx_sprite_anim_task.h"
#include "game/hud/hud_script.h"
#include "game/hud/quill_button.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"
#include "game/world/world_object_support.h"
#include "game/windows/top_modal_search.h"

namespace TL50 {

namespace {

constexpr uint32_t kFlightPeriodMs = 16;
// The fade lasts this long plus kFadeSecondsPerScreen for each screen diagonal the flight covers:
// a flight half a diagonal long fades in 1.2 + 0.5 * 0.5 = 1.45 seconds.
constexpr float kBaseFadeSeconds = 1.2f;
constexpr float kFadeSecondsPerScreen = 0.5f;

// The size of the current room's picture of that name (0 x 0 without one).
TPoint RoomPictureSize(const TString& name) {
  // With no current room, or no picture of that name, the result is 0 x 0, and the flight
  // accessors then report that size before a flight.
  TMapNode* node = CurrentRoomNode();
  TTextureHandle texture = node != nullptr ? node->GetImageTextureByName(name) : TTextureHandle();
  return texture ? TPoint(texture->GetWidth(), texture->GetHeight()) : TPoint(0, 0);
}

}  // namespace

TCollectableObject::TCollectableObject(bool isAbility, bool hitTest)
    : mIsAbility(isAbility), mHitTest(hitTest), mCustomSound("") {}

TWindow* TCollectableObject::Create() { return new TCollectableObject(false, false); }

const void* TCollectableObject::GetClassId() { return reinterpret_cast<const void*>(&TCollectableObject::Create); }

TCollectableObject::~TCollectableObject() { ReleaseEffect(); }

void TCollectableObject::Init(TWindowStyle& style) {
  TRolloverWindow::Init(style);
  SetVisible(!style.GetBool("hidden", false));
  // When this yields no function, OnMouseUp hands the object to the room's ObjectList instead of
  // posting a command.
  mCommand = GetStyleFunction(style, "command", *this);
  mGameProgressCritical = style.GetBool("gameprogresscritical", false);
}

void TCollectableObject::SetHidden(bool hidden) { SetVisible(!hidden); }

void TCollectableObject::SetCustomGetSound(const TString& file) {
  mHasCustomSound = true;
  mCustomSound = file;
}

bool TCollectableObject::OnMouseDown(const TPoint& point) {
  TRolloverWindow::OnMouseDown(point);
  return true;
}

bool TCollectableObject::OnMouseUp(const TPoint& point) {
  TRolloverWindow::OnMouseUp(point);
  // The release is ignored while the picture is still fading (alpha below 1), once it is
  // collected, or while an item is held or an ability is in use, so a click during the flight does
  // nothing.
  if (GetAlpha() < 1.0f || mCollected || IsItemHeld() || IsAbilityInUse()) return false;
  TMapNode* node = CurrentRoomNode();
  if (mHitTest) {
    // The click point is in client coordinates; adding the window's top-left puts it in room
    // coordinates for the image hit test. With no room, a hit-tested object cannot be collected.
    const TPoint p(point.x + GetRect().left, point.y + GetRect().top);
    if (node == nullptr || !node->HitTestImage(GetName(), p)) return false;
  }
  mCollected = true;
  // A window without its own texture borrows the room's picture of its name, because OnAnimate
  // ends the flight at once when there is no texture.
  if (!GetTexture() && node != nullptr) {
    if (TTextureHandle texture = node->GetImageTextureByName(GetName())) SetImage(texture, 1.0f);
  }
  const bool hog = node != nullptr && node->IsHog();
  if (node != nullptr) {
    const int32_t kind = node->GetImageKind(GetName());
    // Only pick-up kinds outside a hidden-object room lower the room's progress blocker count.
    if ((kind == kImageGet || kind == kImageGetHitTest) && !hog) node->DecrementProgressBlockers();
  }
  if (mCommand) {
    PostHudCommand("CollectableObject:", GetName(), mCommand.get());
  } else if (TGameWindow* room = CurrentRoomWindow()) {
    if (TWindow* list = room->FindWindow("ObjectList")) CollectObjectInList(list, GetName());
  }
  TString sound;
  // A custom sound wins. Otherwise ability pick-ups and objects in ordinary rooms use the
  // inventory sound, and plain objects in a hidden-object room use the hidden-object sound.
  if (mHasCustomSound) {
    sound = mCustomSound;
  } else if (mIsAbility || !hog) {
    sound = WorldScriptString("gInventoryObjectSound");
  } else {
    sound = WorldScriptString("gHogObjectSound");
  }
  if (hog && !mIsAbility) {
    if (TGameWindow* room = CurrentRoomWindow()) room->ResetMisclickCount();
  }
  StartPickUpEffect();
  PlayCollectedObjectSound(this, sound);
  TrackMouseLeave(false);
  SetRolledOver(false);
  return true;
}

void TCollectableObject::ReleaseEffect() {
  if (!mEffect) return;
  if (TMapNode* node = CurrentRoomNode()) node->RemoveSprite(mEffect);
  mEffect.reset();
}

void TCollectableObject::PlaceEffect(const TPoint& topLeft) {
  if (!mEffect) return;
  TTextureHandle texture = GetTexture();
  const int32_t width = texture ? texture->GetWidth() : 0;
  const int32_t height = texture ? texture->GetHeight() : 0;
  // The third vector of the transform, ending in 1, carries the position, and the effect sits at
  // the picture's centre: a 40 x 30 picture at (100, 200) puts it at (120, 215). Without a texture
  // it sits at the top-left.
  mEffect->GetDrawSpec().transform[2] = TVec3(float(topLeft.x + width / 2), float(topLeft.y + height / 2), 1.0f);
}

void TCollectableObject::StartPickUpEffect() {
  ReleaseEffect();
  if (!FileExists(kPickUpEffect)) {
    WriteLogLineOnce(TString("pick-up effect:").Concat(kPickUpEffect),
                     TString::Format("TCollectableObject: the pick-up effect \"%s\" is missing; objects are "
                                     "collected without it",
                                     kPickUpEffect));
    return;
  }
  mEffect = TFxSprite::Create(0, kPickUpEffect, nullptr);
  mEffect->GetDrawSpec().transform.SetIdentity();
  PlaceEffect(GetRect().TopLeft());
  TWindowAnim* anim = GetAnim();
  TFxSpriteAnimTask* task = TFxSpriteAnimTask::PeekInstance();
  if (anim != nullptr && task != nullptr) task->SetClock(anim->GetClock());
  if (TMapNode* node = CurrentRoomNode()) node->AddSprite(mEffect, -1);
}

void TCollectableObject::StartFlight() {
  // From here on, the flight accessors return these frozen values instead of live ones.
  mFlightStart = GetRect().TopLeft();
  mFlightWidth = GetWidth();
  mFlightHeight = GetHeight();
  mFlying = true;
  StartAnim(kFlightPeriodMs, 1);
}

TPoint TCollectableObject::GetFlightStart() {
  // Before a flight these read the live position and room-picture size and cache them. During a
  // flight they return the frozen start, which lets ResetFound put a flying object back where it
  // began.
  if (!mFlying) mFlightStart = GetRect().TopLeft();
  return mFlightStart;
}

int32_t TCollectableObject::GetFlightWidth() {
  if (!mFlying) mFlightWidth = RoomPictureSize(GetName()).x;
  return mFlightWidth;
}

int32_t TCollectableObject::GetFlightHeight() {
  if (!mFlying) mFlightHeight = RoomPictureSize(GetName()).y;
  return mFlightHeight;
}

void TCollectableObject::ResetFound(bool found) {
  // Not rolled over, an object on the watch list would take every press
  // the pointer makes elsewhere; rolling over it watches it again.
  TrackMouseLeave(false);
  SetRolledOver(false);
  SetVisible(!found);
  SetActive(!found);
  // Position and size are read before mFlying is cleared, so an object reset in mid-flight returns
  // to its flight start, not to where it was caught.
  MoveTo(GetFlightStart());
  SetSize(GetFlightWidth(), GetFlightHeight());
  SetImage(TTextureHandle(), 1.0f);
  SetAlpha(1.0f);
  mCollected = found;
  mLastTime = 0;
  mFlightTimed = false;
  mFadeDoneTime = 0.0f;
  mFlying = false;
  DetachAnim();
  ReleaseEffect();
}

TPoint TCollectableObject::FlightTarget() const {
  TWindowManager* manager = GetWindowManager();
  TWindow* screen = manager != nullptr ? manager->GetScreen() : nullptr;
  const TPoint bottomCentre(screen != nullptr ? screen->GetWidth() / 2 : 0, screen != nullptr ? screen->GetHeight() : 0);
  if (mIsAbility) {
    TWindow* panel = FindUnderTopModal("abilitiesPanel");
    if (panel == nullptr) return bottomCentre;
    const TRect r = panel->GetRect();
    // The target is slightly up and left of the panel's centre: a 200 x 100 panel at (600, 500)
    // gives (695, 530).
    return TPoint(r.left + r.GetWidth() / 2 - 5, r.top + r.GetHeight() / 2 - 20);
  }
  TQuillButton* map = WindowCast<TQuillButton>(FindUnderTopModal("btn_map"));
  // Only names containing "metascroll" fly to the map button, and only while that button is
  // visible; its top-left corner is the target.
  if (map != nullptr && (map->GetFlags() & kWindowVisible) != 0 && GetName().Find("metascroll") >= 0) {
    return map->GetRect().TopLeft();
  }
  return bottomCentre;
}

bool TCollectableObject::OnAnimate() {
  TTextureHandle texture = GetTexture();
  if (!texture) {
    ReleaseEffect();
    return false;
  }
  // The flight keeps the time of the room it flies in (its animation's
  // clock, which stands still while a screen such as the pause screen covers
  // the room), as its pick-up effect does: on the platform timer it jumped
  // by the whole time the room stood still.
  const TWindowAnim* anim = GetAnim();
  const uint32_t now = anim != nullptr ? anim->GetTime() : HudNow();
  if (!mFlightTimed) {
    mFlightTimed = true;
    mLastTime = now;
    return true;
  }
  const TPoint target = FlightTarget();
  const float elapsed = float(now - mLastTime) / 1000.0f;
  TWindowManager* manager = GetWindowManager();
  TWindow* screen = manager != nullptr ? manager->GetScreen() : nullptr;
  const float screenDiagonal =
      screen != nullptr ? std::hypot(float(screen->GetWidth()), float(screen->GetHeight())) : 0.0f;
  const float distance = std::hypot(float(target.x - mFlightStart.x), float(target.y - mFlightStart.y));
  // Without a screen size the fade takes its shortest time.
  const float fadeTime =
      screenDiagonal > 0.0f ? distance / screenDiagonal * kFadeSecondsPerScreen + kBaseFadeSeconds : kBaseFadeSeconds;
  // Alpha falls linearly with room time: with a fadeTime of 1.45 s, a 16 ms frame removes about
  // 0.011, so the whole fade takes about 91 frames.
  float alpha = GetAlpha() - elapsed / fadeTime;
  if (!(alpha > 0.0f)) alpha = 0.0f;
  SetAlpha(alpha);
  SetImage(texture, 1.0f);
  // The position is interpolated by alpha, so the picture arrives as it vanishes: at alpha 0.25, a
  // flight from (0, 0) to (400, 800) is at (300, 600).
  const TPoint position(int32_t(alpha * float(mFlightStart.x) + (1.0f - alpha) * float(target.x)),
                        int32_t(alpha * float(mFlightStart.y) + (1.0f - alpha) * float(target.y)));
  MoveTo(position);
  PlaceEffect(position);
  // Once fully faded, the picture waits at the target while the frames' time adds up to
  // kHideAfterFade; then it hides, the effect goes, and the animation returns false.
  if (alpha <= 0.0f) {
    mFadeDoneTime += elapsed;
    if (mFadeDoneTime >= kHideAfterFade) {
      SetVisible(false);
      ReleaseEffect();
      mLastTime = now;
      return false;
    }
  }
  mLastTime = now;
  return true;
}

void TCollectableObject::OnRollover(bool over) {
  TMapNode* node = CurrentRoomNode();
  // The cursor changes only while no item is held and no ability is in use, so an item or ability
  // cursor is left alone.
  const bool free = !IsItemHeld() && !IsAbilityInUse();
  if (over) {
    if (free && (node == nullptr || !node->IsHog())) {
      if (TTextureHandle grab = TL50::GetTexture("cursor/grab")) {
        SetRolloverCursor(TSprite::Create(0, grab));
        if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursor(grab);
      }
    }
  } else if (free) {
    if (TTextureHandle plain = TL50::GetTexture("cursor/cursor")) SetRolloverCursor(TSprite::Create(0, plain));
  }
  TRolloverWindow::OnRollover(over);
}

}  // namespace TL50
