/*
 * Draws a black quad over the play area, with an opacity driven by a TFader. FadeIn and FadeOut
 * set the starting alpha, start the fader from the far end of its direction, and start the
 * animation. Each OnAnimate copies the fader's value into mAlpha, and Draw renders the quad with
 * it. When the fader stops, OnAnimate tells the parent room through TRoomWindowLink. Each
 * direction has its own flag, so each notice is given at most once per window.
 */
#include "game/windows/full_screen_effect.h"

#include "core/effect/effect_2d.h"
#include "core/render/quad_vertices.h"
#include "core/render/renderer.h"
#include "game/windows/room_window_link.h"

namespace TL50 {

namespace {

// A start value outside 0..1: the fader starts from its direction's far end.
constexpr float kFromTheFarEnd = 100.0f;

}  // namespace

TFullScreenEffect::TFullScreenEffect() = default;

TWindow* TFullScreenEffect::Create() { return new TFullScreenEffect(); }

const void* TFullScreenEffect::GetClassId() { return reinterpret_cast<const void*>(&TFullScreenEffect::Create); }

TFullScreenEffect::~TFullScreenEffect() = default;

// No fader or animation is started; the alpha stays at 1 until a fade begins.
void TFullScreenEffect::ShowBlack() {
  SetVisible(true);
  mAlpha = 1.0f;
}

void TFullScreenEffect::FadeIn(bool fast) {
  SetVisible(true);
  mAlpha = 1.0f;
  mFader.Start(TFader::kTowardsZero, fast ? kFastSpeed : kSlowSpeed, kFromTheFarEnd);
  StartAnim(kWindowAnimPeriodMs, 1);
}

void TFullScreenEffect::FadeOut(bool fast) {
  SetVisible(true);
  mAlpha = 0.0f;
  mFader.Start(TFader::kTowardsOne, fast ? kFastSpeed : kSlowSpeed, kFromTheFarEnd);
  StartAnim(kWindowAnimPeriodMs, 1);
}

bool TFullScreenEffect::OnAnimate() {
  // The value is read before Step, so the last stepped value is drawn and checked on the call
  // after the fader stops.
  mAlpha = mFader.GetValue();
  if (mFader.Step()) return true;
  if (mFader.GetDirection() == TFader::kTowardsZero) {
    // Told on the call after the last step, once the quad was drawn clear.
    if (mFadedInNoticeGiven || mAlpha > 0.0f) return true;
    mFadedInNoticeGiven = true;
    SetVisible(false);
    if (TRoomWindowLink* room = TRoomWindowLink::Of(GetParent())) room->OnFadeInDone();
    return false;
  }
  if (mFader.GetDirection() == TFader::kTowardsOne) {
    // This pins the quad to fully black, whatever value the fader ended on.
    mAlpha = 1.0f;
    if (!mFadedOutNoticeGiven) {
      mFadedOutNoticeGiven = true;
      if (TRoomWindowLink* room = TRoomWindowLink::Of(GetParent())) room->OnFadeToBlackDone();
    }
  }
  return false;
}

void TFullScreenEffect::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  T2dDrawScope scope;
  std::shared_ptr<T2dEffect> effect = renderer->GetDefaultEffect();
  // Without a default effect, nothing is drawn this frame.
  if (!effect) return;
  // The corners run clockwise from the top-left as a fan covering 0..1024 by 0..768.
  const TVec2 corners[4] = {TVec2(0.0f, 0.0f), TVec2(float(kPlayWidth), 0.0f),
                            TVec2(float(kPlayWidth), float(kPlayHeight)), TVec2(0.0f, float(kPlayHeight))};
  const TVec2 uv[2] = {TVec2(0.0f, 0.0f), TVec2(1.0f, 1.0f)};
  TSpriteVertex vertices[4];
  BuildPlainQuadVertices(vertices, corners, uv, mAlpha, TColor(0.0f, 0.0f, 0.0f, 1.0f));
  effect->SetTexture(nullptr);
  effect->SetBlendMode(0);
  renderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(vertices, 4));
}

}  // namespace TL50
