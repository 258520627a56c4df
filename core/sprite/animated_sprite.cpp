/*
 * Sprite that keeps its own frame index and writes it onto an animated texture, which other
 * sprites may share, just before each draw, measurement or hit test. Draw advances the keyframe
 * instance, takes any texture its timeline switched to, applies the frame the instance chose, then
 * hands over to the plain sprite draw, which reaches DrawTexture and the children. PlayAnimation
 * replaces the instance, while StopAnimation and the destructor reset it and drop it. IsPlaying
 * and SetPaused also walk the children that are animated sprites, down to the given depth.
 */
#include "core/sprite/animated_sprite.h"

#include "core/asset/kind_cast.h"

namespace TL50 {

// The address of this function serves as the class id; IsKindOf compares it with the id it is
// given.
const void* TAnimatedSprite::GetClassId() {
  return reinterpret_cast<const void*>(&TAnimatedSprite::GetClassId);
}

TAnimatedSpriteHandle TAnimatedSprite::Create(int32_t layer) { return std::make_shared<TAnimatedSprite>(layer); }

TAnimatedSprite::TAnimatedSprite(int32_t layer) : TSprite(layer) {}

TAnimatedSprite::~TAnimatedSprite() { StopAnimation(); }

void TAnimatedSprite::SetTexture(const TTextureHandle& texture) {
  TSprite::SetTexture(texture);
  if (texture) {
    mAnimatedTexture = KindCast<TAnimatedTexture>(texture);
    // Frame 0 is stored and, when an instance is playing, also written into the instance.
    SetFrame(0);
  } else {
    mAnimatedTexture.reset();
  }
}

void TAnimatedSprite::SetFrame(int32_t index) {
  // -1 is stored and passed to the texture. An index at or past the frame count is stored in
  // mFrame but not passed on: with 5 frames, index 5 leaves the texture and the instance as they
  // were.
  if (index < -1) return;
  mFrame = index;
  if (mAnimatedTexture && index < mAnimatedTexture->GetFrameCount()) {
    mAnimatedTexture->SetCurrentFrame(index);
    if (mInstance) mInstance->SetTextureFrame(index);
  }
}

int32_t TAnimatedSprite::GetFrame() const { return mFrame; }

int32_t TAnimatedSprite::GetFrameCount() { return mAnimatedTexture ? mAnimatedTexture->GetFrameCount() : 1; }

// The texture's current frame is shared state, so it is written again before every use rather than
// once per SetFrame.
void TAnimatedSprite::ShowFrameOnTexture() {
  if (mAnimatedTexture) mAnimatedTexture->SetCurrentFrame(mFrame);
}

void TAnimatedSprite::Draw(const TDrawSpec& parentSpec, int32_t depth) {
  // A hidden sprite holds its animation where it is.
  if (!IsVisible()) return;
  if (mInstance) {
    mInstance->Update();
    // The frame the instance chose is read before a switched-in texture
    // resets the sprite to frame 0.
    const int32_t frame = mInstance->GetTextureFrame();
    if (TAnimatedTextureHandle switched = mInstance->TakeSwitchedTexture()) SetTexture(switched);
    // SetFrame also writes the frame back into the instance, so a switched-in texture shows the
    // instance's frame and not 0.
    SetFrame(frame);
  }
  // The base draw checks visibility again and calls DrawTexture virtually, so ShowFrameOnTexture
  // runs before the picture is drawn.
  TSprite::Draw(parentSpec, depth);
}

void TAnimatedSprite::DrawTexture(const TDrawSpec& spec) {
  // Children drawn behind may share the texture and have shown their own
  // frame on it.
  ShowFrameOnTexture();
  TSprite::DrawTexture(spec);
}

TRect TAnimatedSprite::GetRect(const TDrawSpec& parentSpec, int32_t depth) {
  // The sprite is measured before its children, which may show their own
  // frames on a shared texture.
  ShowFrameOnTexture();
  return TSprite::GetRect(parentSpec, depth);
}

bool TAnimatedSprite::HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                              int32_t depth) {
  ShowFrameOnTexture();
  return TSprite::HitTest(point, parentSpec, alphaThreshold, depth);
}

void TAnimatedSprite::PlayAnimation(const TString& name) {
  if (!mAnimatedTexture) return;
  PlayAnimation(mAnimatedTexture->FindAnimation(name));
}

void TAnimatedSprite::PlayAnimation(const TAnimationHandle& animation) {
  if (!animation) {
    StopAnimation();
    return;
  }
  // The new handle replaces the previous one; the frame index is not reset, so the old frame shows
  // until the instance's first Draw step.
  mInstance = T2dAnimationInstance::Create(animation, mClock);
}

void TAnimatedSprite::StopAnimation() {
  if (!mInstance) return;
  // mFrame is left alone, so the sprite keeps showing the last frame it had.
  mInstance->Reset();
  mInstance.reset();
}

// A negative depth never reaches 0, so it walks the whole tree. A child that is a plain sprite
// ends the descent on its branch, even if its own children are animated.
bool TAnimatedSprite::IsPlaying(int32_t depth) const {
  if (mInstance && mInstance->IsPlaying()) return true;
  if (depth == 0) return false;
  for (const TSpriteHandle& child : GetChildren()) {
    if (auto animated = KindCast<TAnimatedSprite>(child)) {
      if (animated->IsPlaying(depth - 1)) return true;
    }
  }
  return false;
}

// The same walk as IsPlaying: the instance first, then only animated children, each at depth - 1.
void TAnimatedSprite::SetPaused(bool paused, int32_t depth) {
  if (mInstance) mInstance->SetPaused(paused);
  if (depth == 0) return;
  for (const TSpriteHandle& child : GetChildren()) {
    if (auto animated = KindCast<TAnimatedSprite>(child)) animated->SetPaused(paused, depth - 1);
  }
}

}  // namespace TL50
