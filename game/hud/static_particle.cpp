/*
 * Hosts one effect sprite under a private root sprite. Init reads the style, creates the effect
 * only when its file exists, places it at the start point and starts stepping when a speed is set.
 * OnAnimate moves the emitter around an ellipse, and Draw renders the root tree unless hidden.
 */
#include "game/hud/static_particle.h"

#include <cmath>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/render/renderer.h"
#include "core/window/window_anim.h"
#include "core/window/window_style.h"
#include "game/hud/fx_sprite_anim_task.h"
#include "game/hud/static_sprite.h"

namespace TL50 {

namespace {
}  // namespace

TStaticParticle::TStaticParticle() : mRoot(TSprite::Create(0)) {}

TStaticParticle::~TStaticParticle() {
  // The effect was added under mRoot, so it is taken out of its parent before the handles are
  // released.
  if (mEffect && mEffect->GetParent() != nullptr) mEffect->GetParent()->RemoveChild(mEffect);
}

TWindow* TStaticParticle::Create() { return new TStaticParticle(); }

const void* TStaticParticle::GetClassId() { return reinterpret_cast<const void*>(&TStaticParticle::Create); }

void TStaticParticle::Init(TWindowStyle& style) {
  // The window is set inactive on both sides of the base Init, so it stays inactive after it.
  SetActive(false);
  TWindow::Init(style);
  SetActive(false);
  mEffectName = style.GetString("particleFX", "");
  mParticleLayer = int32_t(style.GetNumber("particleLayer", 1));
  // The start defaults to the middle of the window as it stands before "w"
  // and "h" are applied.
  mStartX = int32_t(style.GetNumber("posx", GetWidth() / 2));
  mStartY = int32_t(style.GetNumber("posy", GetHeight() / 2));
  mEndX = int32_t(style.GetNumber("endposx", mStartX));
  mEndY = int32_t(style.GetNumber("endposy", mStartY));
  mPauseForModal = style.GetBool("pauseForModal", true);
  mSpeed = float(style.GetNumber("speed", 0.0));
  // Integer halves: a start of 100 and an end of 301 give a centre x of 200. The radii keep their
  // sign.
  mCentreX = float((mStartX + mEndX) / 2);
  mCentreY = float((mStartY + mEndY) / 2);
  mRadiusX = mStartX - mEndX;
  mRadiusY = mStartY - mEndY;
  MoveTo(TPoint(style.GetInt("x", 0), style.GetInt("y", 0)));
  int32_t width = 0, height = 0;
  GetRootScreenSize(this, width, height);
  SetSize(style.GetInt("w", width), style.GetInt("h", height));
  const bool hidden = style.GetBool("hidden", false);

  // A missing file is logged only when a name was given. The window then holds no effect.
  if (mEffectName.IsEmpty() || !FileExists(mEffectName)) {
    if (!mEffectName.IsEmpty()) {
      WriteLogLine(TString::Format("StaticParticle %s: no effect file %s", GetName().CStr(), mEffectName.CStr()));
    }
    return;
  }
  mEffect = TFxSprite::Create(mParticleLayer, mEffectName, nullptr);
  if (mPauseForModal) {
    TWindowAnim* anim = GetAnim();
    TFxSpriteAnimTask* task = TFxSpriteAnimTask::PeekInstance();
    // When both exist, the effect animation task's clock follows this window's animation clock.
    if (anim != nullptr && task != nullptr) task->SetClock(anim->GetClock());
  }
  mRoot->AddChild(mEffect);
  TDrawSpec& spec = mEffect->GetDrawSpec();
  spec.transform.SetIdentity();
  spec.transform.rows[2] = TVec3(float(mStartX), float(mStartY), 1.0f);
  if (hidden) {
    Show(false);
  } else if (mSpeed > 0.0f) {
    StartAnim(kWindowAnimPeriodMs, 1);
  }
}

void TStaticParticle::Show(bool show) {
  mHidden = !show;
  // Without an effect there is nothing to show or move.
  if (!mEffect) return;
  mEffect->SetVisible(show);
  if (show && mSpeed > 0.0f) StartAnim(kWindowAnimPeriodMs, 1);
}

bool TStaticParticle::OnAnimate() {
  if (!mEffect) return false;
  // Start (100, 50) and end (300, 150) give centre (200, 100) and radii (-200, -100). At angle 0
  // the emitter is at (200, 0), and at angle pi/2 it is at (0, 100).
  mEmitterX = std::sin(mAngleX) * float(mRadiusX) + mCentreX;
  mEmitterY = std::cos(mAngleY) * float(mRadiusY) + mCentreY;
  mAngleX += mSpeed;
  mAngleY += mSpeed;
  TDrawSpec& spec = mEffect->GetDrawSpec();
  spec.transform.SetIdentity();
  spec.transform.rows[2] = TVec3(mEmitterX, mEmitterY, 1.0f);
  return true;
}

void TStaticParticle::Draw() {
  // Nothing is drawn while hidden or when the 2D draw scope could not begin.
  if (mHidden) return;
  T2dDrawScope scope;
  if (!scope.IsBegun()) return;
  mRoot->Draw(TDrawSpec(0.0f, 0.0f, 1.0f, 1.0f, 0), kSpriteWholeTree);
}

}  // namespace TL50
