/*
 * Drives a particle effect sprite along an animation path. PostChildrenInit first lets the base
 * path set itself up, then builds the sprite from the effect's script, ties it to the room node's
 * sprites and to the path's clock, and starts the steps. After that, ApplyTransform copies the
 * path's position and scale onto the sprite, and SetRoot moves its particle offset. Play, Show and
 * SetFinished restart or stop the steps, and ApplyTransform and SetRoot skip the sprite when there
 * is none.
 */
#include "game/world/anim_path_fx.h"

#include "core/base/log_once.h"
#include "core/file/file_api.h"
#include "core/window/window_anim.h"
#include "core/window/window_style.h"
#include "game/hud/fx_sprite_anim_task.h"
#include "game/world/map_node.h"
#include "game/world/room_manager.h"

namespace TL50 {

TWindow* TAnimPathFX::Create() { return new TAnimPathFX(); }

const void* TAnimPathFX::GetClassId() { return reinterpret_cast<const void*>(&TAnimPathFX::Create); }

// Taking the sprite off the room here keeps the room node from holding an effect whose path is
// gone.
TAnimPathFX::~TAnimPathFX() { RemoveFromRoom(mEffect); }

void TAnimPathFX::PostChildrenInit(TWindowStyle& style) {
  // The base runs first, so the path's root exists before the effect's particle offset is taken
  // from it.
  TAnimPathBase::PostChildrenInit(style);
  mEffectName = style.GetString("particleFX", TString(""));
  const bool hideBeforeStart = style.GetBool("hidebeforestart", false);
  // An empty name gives no effect and writes no log line.
  if (mEffectName.IsEmpty()) return;
  // The effect cannot be made when its script is missing or does not load
  // (the sprite made then has no effect).
  const TString file = TString("fx/").Concat(mEffectName).Concat(".lua");
  if (FileExists(file)) {
    mEffect = TFxSprite::Create(GetLayer(), file, nullptr);
    // A sprite with an empty spec name is taken as one whose script did not load, and it is
    // dropped.
    if (mEffect->GetSpecName().IsEmpty()) mEffect.reset();
  }
  if (mEffect == nullptr) {
    // The log key holds the file name, so each missing script is reported once, however many paths
    // use it.
    WriteLogLineOnce(TString("anim path effect:").Concat(file),
                     TString::Format("TAnimPathFX \"%s\": the effect %s cannot be made; the path shows nothing",
                                     GetName().CStr(), file.CStr()));
    return;
  }
  RandomLoopDelay();
  mEffect->SetParticleOffset(TVec3(float(GetRootX()), float(GetRootY()), 0.0f));
  StartSteps();
  // The sprite animation task is given the path's clock, so the particles and the steps read the
  // same time.
  if (TWindowAnim* steps = GetAnim()) TFxSpriteAnimTask::GetInstance()->SetClock(steps->GetClock());
  if (TMapNode* node = TakeRoomNode()) node->AddSprite(mEffect, GetLayer());
  // Parking the transform and hiding the sprite keep the effect out of view until Show makes it
  // visible.
  if (hideBeforeStart) {
    mEffect->GetDrawSpec().transform = ParkedTransform();
    mEffect->SetVisible(false);
  }
}

void TAnimPathFX::ApplyTransform() {
  if (mEffect == nullptr) return;
  // The rotation passed is always 0, so the effect follows only the path's scale and position.
  mEffect->GetDrawSpec().transform = AnimPathTransform(GetScale(), 0.0f, float(GetPosX()), float(GetPosY()));
}

void TAnimPathFX::SetFinished(bool finished) {
  TAnimPathBase::SetFinished(finished);
  // Clearing the finished state starts the steps again.
  if (!finished) StartSteps();
}

void TAnimPathFX::SetRoot(int32_t x, int32_t y) {
  TAnimPathBase::SetRoot(x, y);
  if (mEffect != nullptr) mEffect->SetParticleOffset(TVec3(float(x), float(y), 0.0f));
}

void TAnimPathFX::Play() {
  SetStoppedFlag(false);
  Restart();
}

void TAnimPathFX::Show(bool visible) {
  if (mEffect != nullptr) mEffect->SetVisible(visible);
  SetStoppedFlag(!visible);
  if (visible) StartSteps();
}

}  // namespace TL50
