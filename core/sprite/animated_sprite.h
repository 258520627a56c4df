// Animated sprites: sprites whose texture is an animated texture and which
// play that texture's timelines through a keyframe player.
//
// Each sprite keeps its own frame index and makes it the texture's current
// frame just before the texture is drawn or measured, so several sprites
// can share one animated texture and show different frames. The animation
// advances only while the sprite is drawn: a hidden sprite, or one outside
// the drawn tree, holds its place. When a timeline runs past its end the
// sprite keeps showing the last frame until another one plays.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/anim/keyframe_player.h"
#include "core/sprite/sprite.h"
#include "core/task/clock.h"
#include "core/texture/animated_texture.h"

namespace TL50 {

class TAnimatedSprite;
using TAnimatedSpriteHandle = std::shared_ptr<TAnimatedSprite>;

class TAnimatedSprite : public TSprite {
 public:
  static TAnimatedSpriteHandle Create(int32_t layer);
  // Use Create (public for the shared-handle maker).
  explicit TAnimatedSprite(int32_t layer);
  // Resets and drops the instance.
  ~TAnimatedSprite() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TAnimatedSprite"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TSprite::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // Steps the animation, takes a texture a timeline switched to and shows
  // the frame the instance chose, then draws as a sprite.
  void Draw(const TDrawSpec& parentSpec, int32_t depth) override;
  // Shows the sprite's frame on the texture, then draws it.
  void DrawTexture(const TDrawSpec& spec) override;
  // Measured on the sprite's frame as the texture draws it: centred on its
  // registration point and turned by its transform.
  TRect GetRect(const TDrawSpec& parentSpec, int32_t depth) override;
  bool HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold, int32_t depth) override;
  // An animated texture also becomes the sprite's animated texture, shown
  // from frame 0.
  void SetTexture(const TTextureHandle& texture) override;

  // Indexes below -1 are ignored; -1 hides the picture (children still
  // draw). An index past the texture's frames is kept but not shown.
  virtual void SetFrame(int32_t index);
  virtual int32_t GetFrame() const;
  // The animated texture's frame count; 1 without one.
  virtual int32_t GetFrameCount();

  TAnimatedTextureHandle GetAnimatedTexture() const { return mAnimatedTexture; }
  // Empty: each instance makes and starts a clock of its own.
  TClockHandle GetClock() const { return mClock; }
  const T2dAnimationInstanceHandle& GetInstance() const { return mInstance; }

  // Plays the animated texture's timeline of that name; a name it does not
  // have stops the animation. Nothing without an animated texture.
  void PlayAnimation(const TString& name);
  // A new instance of the animation replaces the current one; empty stops.
  void PlayAnimation(const TAnimationHandle& animation);
  // Resets and drops the instance; the frame stays.
  void StopAnimation();
  // Whether the instance plays; with a depth also the animated children's,
  // to that depth.
  bool IsPlaying(int32_t depth) const;
  // Pauses or resumes the instance; with a depth also the animated
  // children's, to that depth.
  void SetPaused(bool paused, int32_t depth);

 private:
  void ShowFrameOnTexture();

  int32_t mFrame = 0;
  TAnimatedTextureHandle mAnimatedTexture;
  T2dAnimationInstanceHandle mInstance;
  TClockHandle mClock;
};

}  // namespace TL50
