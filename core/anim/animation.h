// Animations: named, shareable descriptions of motion with a duration, and
// the instances that play them on a clock.
//
// TAnimation is the base of every animation asset; T2dAnimation the base of
// 2D animations (keyframed timelines, keyframed_animation.h); the skeletal
// animations of the 3D models derive from TAnimation too. An animation is
// made by its reader, not by TAsset::Load.
//
// A TAnimationInstance holds one animation and measures its play time on a
// TClock, so many instances can play one animation at different times and
// pausing a clock pauses everything on it. T2dAnimationInstance
// (keyframe_player.h) adds keyframe stepping. A skeleton blends the
// instances it is given by their blend weights.
//
// Threads: an animation is made by its reader on the thread that reads the
// file (a model file's skeletal animations on the loader thread) and does
// not change afterwards, so any thread may read it; instances are used on
// the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/asset/asset.h"
#include "core/base/tstring.h"
#include "core/task/clock.h"

namespace TlProtoBuf {
class SkeletalAnimation;
}

namespace TL50 {

class TAnimatedTexture;
struct T2dKeyFrame;

class TAnimation : public TAsset {
 public:
  explicit TAnimation(TString name) : mName(std::move(name)) {}

  static const void* GetClassId();
  const char* GetClassName() const override { return "TAnimation"; }
  // Its own and TAsset's ids, else the inner asset's test.
  bool IsKindOf(const void* classId) const override;
  // Its own and TAsset's ids only.
  bool IsA(const void* classId) const override;
  ~TAnimation() override;

  // An asset whose class tests also count for IsKindOf; none here.
  virtual TAssetHandle GetInner() const { return TAssetHandle(); }
  // Seconds.
  virtual float GetDuration() const = 0;
  // Writes the animation into a model-file message; nothing here.
  virtual void WriteMessage(TlProtoBuf::SkeletalAnimation* /*message*/) const {}

  const TString& GetName() const { return mName; }

 private:
  TString mName;
};

using TAnimationHandle = std::shared_ptr<TAnimation>;

class T2dAnimation : public TAnimation {
 public:
  using TAnimation::TAnimation;

  static const void* GetClassId();
  const char* GetClassName() const override { return "T2dAnimation"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAnimation::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  virtual const std::vector<T2dKeyFrame>& GetKeyFrames() const = 0;
  // The index of the first keyframe with that label (case-sensitive), -1.
  virtual int32_t FindKeyFrame(const TString& label) const = 0;
  virtual int32_t GetDefaultFrameTime() const = 0;
  virtual void SetDefaultFrameTime(int32_t milliseconds) = 0;
  // The animated texture whose timeline this is; empty once it has gone.
  virtual std::shared_ptr<TAnimatedTexture> GetAnimatedTexture() const = 0;
};

using T2dAnimationHandle = std::shared_ptr<T2dAnimation>;

class TAnimationInstance : public std::enable_shared_from_this<TAnimationInstance> {
 public:
  // Without a clock the instance makes its own and starts it, so it runs
  // from 0. Play starts at once.
  TAnimationInstance(TAnimationHandle animation, TClockHandle clock);
  virtual ~TAnimationInstance();
  TAnimationInstance(const TAnimationInstance&) = delete;
  TAnimationInstance& operator=(const TAnimationInstance&) = delete;

  // Reads the clock and answers the reading; a clock set back below the
  // start time restarts the animation's time at 0.
  virtual uint32_t Update();
  // Play time in seconds, between 0 and the animation's duration; it reads
  // the clock, not the pause time, so it runs on while paused.
  virtual float GetClampedTime();
  virtual void SetAnimation(TAnimationHandle animation);
  // The start and pause times keep their values and are read against the
  // new clock from now on. An empty handle gives the instance a running
  // clock of its own, as at construction.
  virtual void SetClock(TClockHandle clock);
  // Pausing holds the play time; resuming continues from it.
  virtual void SetPaused(bool paused);
  // Play time in seconds (held while paused).
  virtual float GetTime();
  // Moves the play time (negative counts as 0); a paused instance stays
  // paused at the new time.
  virtual void SetTime(float seconds);
  // Forgets the pause and the animation; the clock stays. Owners call it
  // before they drop an instance.
  virtual void Reset();

  // How much the instance counts when a skeleton blends several (1 unless
  // set); 0 leaves it out.
  float GetBlendWeight() const { return mBlendWeight; }
  void SetBlendWeight(float weight) { mBlendWeight = weight; }

  TAnimationHandle GetAnimation() const { return mAnimation; }
  TClockHandle GetClock() const { return mClock; }
  bool IsPaused() const { return mPaused; }

 protected:
  uint32_t ClockNow() const { return mClock->Now(); }
  // GetTime in whole milliseconds.
  uint32_t GetTimeMilliseconds() const { return (mPaused ? mPauseTime : ClockNow()) - mStartTime; }

 private:
  TAnimationHandle mAnimation;
  uint32_t mStartTime;       // the clock reading at the animation's time 0
  uint32_t mPauseTime = 0;   // the clock reading when paused
  // Kept beside the pause time, so that a pause while the clock reads 0 is
  // still a pause.
  bool mPaused = false;
  float mBlendWeight = 1.0f;
  TClockHandle mClock;
};

using TAnimationInstanceHandle = std::shared_ptr<TAnimationInstance>;

// How deep FindAnimationOfKind follows GetInner.
constexpr int kInnerAnimationDepth = 16;

// The animation itself when it is a T, else the first animation down its
// GetInner chain that is one (at most kInnerAnimationDepth steps, so a chain
// that comes back to itself ends); an empty handle when there is none.
template <class T>
std::shared_ptr<T> FindAnimationOfKind(const TAnimationHandle& animation) {
  TAnimationHandle current = animation;
  for (int depth = 0; current && depth < kInnerAnimationDepth; ++depth) {
    if (auto found = std::dynamic_pointer_cast<T>(current)) return found;
    current = std::dynamic_pointer_cast<TAnimation>(current->GetInner());
  }
  return std::shared_ptr<T>();
}

}  // namespace TL50
