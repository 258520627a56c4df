/*
 * Builds a three-piece frame sprite whose children SetLength places and scales. HasPieces guards
 * it against missing or zero-sized textures.
 */
#include "game/hud/stretchable_sprite.h"

namespace TL50 {

TStretchableSprite::TStretchableSprite(int32_t layer, bool vertical) : TSprite(layer), mVertical(vertical) {}

TStretchableSprite::~TStretchableSprite() = default;

const void* TStretchableSprite::GetClassId() {
  // Its own function address serves as the class id.
  return reinterpret_cast<const void*>(&TStretchableSprite::GetClassId);
}

TStretchableSpriteHandle TStretchableSprite::Create(const TTextureHandle& first, const TTextureHandle& middle,
                                                    const TTextureHandle& last, bool vertical, int32_t layer) {
  auto sprite = std::make_shared<TStretchableSprite>(layer, vertical);
  sprite->mFirst = TSprite::Create(0, first);
  sprite->mMiddle = TSprite::Create(0, middle);
  sprite->mLast = TSprite::Create(0, last);
  // Children are added first, middle, last, and SetLength reaches them through the member handles.
  sprite->AddChild(sprite->mFirst);
  sprite->AddChild(sprite->mMiddle);
  sprite->AddChild(sprite->mLast);
  return sprite;
}

bool TStretchableSprite::HasPieces() const {
  const TTextureHandle first = mFirst->GetTexture();
  const TTextureHandle middle = mMiddle->GetTexture();
  const TTextureHandle last = mLast->GetTexture();
  if (!first || !middle || !last) return false;
  // The middle is scaled by the length over its size: a texture that
  // failed to load (size 0) counts as none.
  return mVertical ? middle->GetHeight() > 0 : middle->GetWidth() > 0;
}

void TStretchableSprite::SetLength(float length) {
  if (!HasPieces()) return;
  // Horizontal, length 100, with first 20, middle 10 and last 30 px wide: the first centre goes to
  // -60 and the last to 65. The middle is scaled by 10 and keeps its position, so the pieces meet
  // at -50 and 50.
  const float half = length / 2.0f;
  const TTextureHandle first = mFirst->GetTexture();
  const TTextureHandle middle = mMiddle->GetTexture();
  const TTextureHandle last = mLast->GetTexture();
  if (mVertical) {
    mFirst->GetDrawSpec().transform.rows[2].y = -half - float(first->GetHeight()) / 2.0f;
    mLast->GetDrawSpec().transform.rows[2].y = half + float(last->GetHeight()) / 2.0f;
    mMiddle->GetDrawSpec().transform.rows[1].y = length / float(middle->GetHeight());
  } else {
    mFirst->GetDrawSpec().transform.rows[2].x = -float(first->GetWidth()) / 2.0f - half;
    mLast->GetDrawSpec().transform.rows[2].x = half + float(last->GetWidth()) / 2.0f;
    mMiddle->GetDrawSpec().transform.rows[0].x = length / float(middle->GetWidth());
  }
}

}  // namespace TL50
