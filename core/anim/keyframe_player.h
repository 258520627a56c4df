// The keyframe player: plays one timeline on a clock. Each update consumes
// the animation time that passed, executes the keyframes that fall due and
// tells which texture frame to show. Animated sprites and image windows own
// instances, update them when they draw and show their frames.
//
// Lua keyframes talk to the engine through a per-instance table in the
// global gAnimData of the keyframe script (keyframe_script.h), found under
// the instance's identity: "0x%08x" of a serial number unique in the
// process.
//
// An instance starts playing at keyframe 0 on its first update. It waits
// through timed keyframes, may pause itself (a pause keyframe, or a Lua
// delay of kTimePause) until its owner resumes it, may switch timelines
// (also into another animation file, whose texture the owner then takes),
// runs untimed keyframes in the same update, and stops on its last keyframe
// when play runs past the end. A slow frame never consumes more than 200 ms
// of animation.
//
// Faults of the timeline are logged and play goes on: a jump outside the
// timeline goes to keyframe 0; a switch to a timeline that does not exist
// acts as a comment; a cycle of keyframes without one that lasts (jumps,
// switches, Lua) stops the instance.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/anim/animation.h"
#include "core/anim/keyframed_animation.h"

namespace TL50 {

class TAnimatedTexture;
class TScript;

class T2dAnimationInstance : public TAnimationInstance {
 public:
  // Use Create.
  T2dAnimationInstance(TAnimationHandle animation, TClockHandle clock);
  static std::shared_ptr<T2dAnimationInstance> Create(TAnimationHandle animation, TClockHandle clock);
  // Clears the instance's gAnimData entry when it made one and the keyframe
  // script still exists.
  ~T2dAnimationInstance() override;

  // The player (normally once per drawn frame); answers the clock reading.
  uint32_t Update() override;
  void SetAnimation(TAnimationHandle animation) override;
  // Restarts the timeline on the new clock (SetTime with the time read).
  void SetClock(TClockHandle clock) override;
  // Resuming from a pause keyframe moves on to the next keyframe, which is
  // shown for its full time.
  void SetPaused(bool paused) override;
  // Rewinds to the first keyframe; any other time than 0 is logged, as
  // keyframed timelines cannot start in the middle.
  void SetTime(float seconds) override;

  // -1 before the first keyframe, else the frame last shown.
  int32_t GetTextureFrame() const { return mKeyFrameIndex == -1 ? -1 : mTextureFrame; }
  void SetTextureFrame(int32_t frame) { mTextureFrame = frame; }
  // The texture of a timeline switched to in another file; the instance
  // forgets it (empty when there is none).
  std::shared_ptr<TAnimatedTexture> TakeSwitchedTexture();
  // False once the timeline ran past its end (or stopped on a fault).
  bool IsPlaying() const { return mPlaying; }
  int32_t GetKeyFrameIndex() const { return mKeyFrameIndex; }
  const TKeyFramedAnimationHandle& GetTimeline() const { return mTimeline; }
  // The text that names the instance in gAnimData.
  TString GetIdentity() const;

 private:
  // Milliseconds of animation time (paused time excluded).
  int32_t AnimationMilliseconds();
  const T2dKeyFrame& CurrentKeyFrame() const;
  int32_t KeyFrameCount() const;
  bool AtEnd();
  // Executes the current keyframe; the ms to wait before the next, 0 to
  // step again at once.
  int32_t Step();
  // Step until it answers a wait; stops the instance on a cycle of keyframes
  // without one that lasts.
  int32_t StepUntilWait();
  int32_t StepComment();
  int32_t StepLua(const T2dKeyFrame& keyFrame);
  bool SwitchTo(const TString& target);
  void EnsureAnimData(TScript& script);
  void StartSequence();

  TKeyFramedAnimationHandle mTimeline;
  int32_t mLastUpdateTime = 0;
  int32_t mWaitBalance = 0;
  int32_t mKeyFrameIndex = -1;
  int32_t mTextureFrame = -1;
  int32_t mDefaultTimeOverride = kKeyFrameTimeDefault;
  bool mDelayPending = false;
  int32_t mResumeIndex = 0;
  bool mPlaying = true;
  bool mAnimDataMade = false;
  bool mSwitched = false;
  std::shared_ptr<TAnimatedTexture> mSwitchedTexture;
  uint32_t mSerial;
  // Guards against keyframe cycles without a wait, within one update.
  int32_t mUntimedSteps = 0;
  int32_t mUntimedSwitches = 0;
};

using T2dAnimationInstanceHandle = std::shared_ptr<T2dAnimationInstance>;

}  // namespace TL50
