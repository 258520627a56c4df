/*
 * Keeps one tool tip's text, frame and fade. SetStyle makes the text graphic and sets the fade
 * time, and SetFrame adds a stretched frame and fits the text box to it. Show sets the text and
 * position and restarts the fade, UpdateFade moves alpha toward 1, and Draw renders frame, shadow
 * and text at that alpha.
 */
#include "game/hud/tool_tip_graphic.h"

#include <algorithm>

#include "core/texture/draw_spec.h"
#include "core/window/display_size.h"

namespace TL50 {

namespace {
// Centred horizontally (1) and vertically (4).
constexpr int32_t kTipTextFlags = 5;
}  // namespace

TToolTipGraphic::TToolTipGraphic() = default;

TToolTipGraphic::~TToolTipGraphic() = default;

void TToolTipGraphic::SetStyle(float fadeInSeconds, const TString& font, int32_t fontSize, const TColor& colour,
                               int32_t shadowX, int32_t shadowY) {
  // A style's time may be anything: held to 0 .. kMaxFadeInMs (NaN: 0).
  const double milliseconds = double(fadeInSeconds) * 1000.0;
  // NaN fails the comparison and gives 0. A fade of 0.25 s becomes 250 ms, and 120 s is held at
  // 60000.
  mFadeDuration = milliseconds > 0.0 ? int32_t(std::min(milliseconds, double(kMaxFadeInMs))) : 0;
  mFadeRemaining = mFadeDuration;
  mAlpha = 0.0f;
  mTextGraphic.reset();
  int32_t width = 0, height = 0;
  GetDisplaySize(width, height);
  // The offset puts the box half its size up and to the left, so the text centres on the position:
  // a 1280 by 720 display gives (-640, -360).
  mTextOffset = TVec2(float(-width / 2), float(-height / 2));
  mTextGraphic = TTextGraphic::Create(TString(""), width, height, kTipTextFlags, font, fontSize, colour);
  mShadowX = shadowX;
  mShadowY = shadowY;
}

void TToolTipGraphic::SetFrame(const TTextureHandle& left, const TTextureHandle& middle, const TTextureHandle& right,
                               bool vertical, int32_t border) {
  if (!left || !middle || !right) return;
  mFrame = TStretchableSprite::Create(left, middle, right, vertical, 0);
  int32_t width = 0, height = 0;
  GetDisplaySize(width, height);
  if (vertical) {
    // A middle 64 px wide with a border of 8 gives a text box 48 px wide, offset by -24.
    const int32_t boxWidth = middle->GetWidth() - 2 * border;
    if (mTextGraphic) mTextGraphic->SetSize(boxWidth, height);
    mTextOffset = TVec2(float(-boxWidth / 2), float(-height / 2));
  } else {
    const int32_t boxHeight = middle->GetHeight() - 2 * border;
    if (mTextGraphic) mTextGraphic->SetSize(width, boxHeight);
    mTextOffset = TVec2(float(-width / 2), float(-boxHeight / 2));
  }
}

void TToolTipGraphic::Show(TWindow* owner, const TString& text, const TVec2& position) {
  // Repeating the same call returns here, so the running fade is not restarted.
  if (owner == mOwner && text == mText && position.x == mPosition.x && position.y == mPosition.y) return;
  mOwner = owner;
  mText = text;
  mPosition = position;
  mTextBounds = TRect();
  if (mTextGraphic) {
    mTextGraphic->SetText(text);
    mTextGraphic->GetBounds(&mTextBounds, 1.0f);
  }
  mAlpha = 0.0f;
  mFadeRemaining = mFadeDuration;
  if (mFrame) {
    // The frame's middle spans the text plus the shadow offset along its axis.
    mFrame->SetLength(mFrame->IsVertical() ? float(mTextBounds.GetHeight() + mShadowY)
                                           : float(mTextBounds.GetWidth() + mShadowX));
  }
}

void TToolTipGraphic::Hide() {
  mOwner = nullptr;
  mAlpha = 0.0f;
}

void TToolTipGraphic::UpdateFade(int32_t elapsedMs) {
  if (mOwner == nullptr) {
    mAlpha = 0.0f;
  } else if (mFadeRemaining <= 0) {
    mAlpha = 1.0f;
  } else {
    mFadeRemaining -= elapsedMs;
    if (mFadeRemaining < 0) mFadeRemaining = 0;
    mAlpha = 1.0f - float(mFadeRemaining) / float(mFadeDuration);
  }
}

void TToolTipGraphic::Draw(float alpha) {
  mAlpha = alpha;
  Draw();
}

void TToolTipGraphic::Draw() {
  if (mAlpha <= 0.0f) return;
  if (mFrame) mFrame->Draw(TDrawSpec(mPosition.x, mPosition.y, mAlpha, 1.0f, 0), kSpriteWholeTree);
  if (!mTextGraphic) return;
  const float x = mPosition.x + mTextOffset.x;
  const float y = mPosition.y + mTextOffset.y;
  // The box height is twice the offset: an offset of -360 gives 720.
  const int32_t boxHeight = int32_t(-2.0f * mTextOffset.y);
  if (mShadowX != 0 || mShadowY != 0) {
    const TColor colour = mTextGraphic->GetColor();
    // The shadow is a black copy drawn at the shadow offset, after which the colour is put back.
    mTextGraphic->SetColor(TColor(0.0f, 0.0f, 0.0f, 1.0f));
    mTextGraphic->Draw(x + float(mShadowX), y + float(mShadowY), boxHeight, 1.0f, mAlpha, TTextureHandle());
    mTextGraphic->SetColor(colour);
  }
  mTextGraphic->Draw(x, y, boxHeight, 1.0f, mAlpha, TTextureHandle());
}

}  // namespace TL50
