/*
 * Class identity tests for animations, and the play-time bookkeeping of an animation instance.
 * Play time is the clock reading minus mStartTime, in unsigned 32-bit milliseconds, so the
 * difference stays right when the clock wraps. A pause records mPauseTime, and a resume moves
 * mStartTime later by the paused span. An instance always has a clock, because construction and
 * SetClock put a newly made running clock in place of an empty handle.
 */
#include "core/anim/animation.h"

#include <algorithm>

namespace TL50 {

// The address of each class's own static function serves as that class's id.
const void* TAnimation::GetClassId() { return reinterpret_cast<const void*>(&TAnimation::GetClassId); }

const void* T2dAnimation::GetClassId() {
  return reinterpret_cast<const void*>(&T2dAnimation::GetClassId);
}

TAnimation::~TAnimation() = default;

// Unlike IsA, it also asks the inner asset, so an animation that wraps another asset answers for
// that asset's kinds too.
bool TAnimation::IsKindOf(const void* classId) const {
  if (classId == GetClassId() || TAsset::IsKindOf(classId)) return true;
  const TAssetHandle inner = GetInner();
  return inner && inner->IsKindOf(classId);
}

bool TAnimation::IsA(const void* classId) const {
  return classId == GetClassId() || TAsset::IsKindOf(classId);
}

namespace {

// The clock is resumed before it is returned, so an instance without a given clock plays at once
// from 0.
TClockHandle OwnRunningClock() {
  TClockHandle clock = TClock::Create();
  clock->Resume();
  return clock;
}

}  // namespace

TAnimationInstance::TAnimationInstance(TAnimationHandle animation, TClockHandle clock)
    : mAnimation(std::move(animation)), mClock(clock ? std::move(clock) : OwnRunningClock()) {
  mStartTime = mClock->Now();
}

TAnimationInstance::~TAnimationInstance() = default;

uint32_t TAnimationInstance::Update() {
  const uint32_t now = ClockNow();
  // The signed view catches a clock behind the start: with start 5000 and now 3000 it gives -2000,
  // so the start is reset and time reads 0 again.
  if (static_cast<int32_t>(now - mStartTime) < 0) mStartTime = ClockNow();
  return now;
}

float TAnimationInstance::GetTime() { return static_cast<float>(GetTimeMilliseconds()) / 1000.0f; }

void TAnimationInstance::SetTime(float seconds) {
  if (seconds < 0.0f) seconds = 0.0f;
  const uint32_t now = ClockNow();
  // For example, now 10000 and 2.5 seconds give a start of 7500. A paused instance's pause time
  // moves to now, so it holds exactly the new time.
  mStartTime = now - static_cast<uint32_t>(static_cast<int64_t>(seconds * 1000.0f));
  if (mPaused) mPauseTime = now;
}

void TAnimationInstance::SetPaused(bool paused) {
  if (paused) {
    if (!mPaused) {
      mPauseTime = ClockNow();
      mPaused = true;
    }
  } else if (mPaused) {
    // Paused at 4000 and resumed at 6000, the start moves 2000 later, so play continues from where
    // it stopped.
    mStartTime += ClockNow() - mPauseTime;
    mPauseTime = 0;
    mPaused = false;
  }
}

void TAnimationInstance::SetClock(TClockHandle clock) {
  mClock = clock ? std::move(clock) : OwnRunningClock();
}

void TAnimationInstance::SetAnimation(TAnimationHandle animation) { mAnimation = std::move(animation); }

float TAnimationInstance::GetClampedTime() {
  const uint32_t now = ClockNow();
  // A clock behind the start reads as 0 rather than as a huge unsigned difference.
  if (static_cast<int32_t>(now - mStartTime) < 0) return 0.0f;
  float seconds = static_cast<float>(now - mStartTime) / 1000.0f;
  if (mAnimation) seconds = std::min(seconds, mAnimation->GetDuration());
  return seconds > 0.0f ? seconds : 0.0f;
}

void TAnimationInstance::Reset() {
  const float time = GetTime();
  mPauseTime = 0;
  mPaused = false;
  mStartTime = static_cast<uint32_t>(static_cast<int64_t>(time * 1000.0f));
  mAnimation.reset();
}

}  // namespace TL50
