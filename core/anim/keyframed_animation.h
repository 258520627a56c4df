// Keyframed timelines: the "timeline" elements of an animation file. A
// timeline is a list of keyframes (show frame N for T ms, pause, jump to
// another keyframe, switch to another timeline, run a piece of Lua, or a
// comment), kept in its animated texture's timelines and played by
// T2dAnimationInstance (keyframe_player.h).
//
// Jump targets are a keyframe index (0-based, decimal) or a label; after
// loading a label target reads "%d;%s" (index, label) and the index counts.
// Switch targets are a timeline name of the same file, or a file name
// followed by a timeline name in angle brackets ("fx<spin>").
//
// Built once by ReadTimeline (or as a file's default timeline "main"), then
// only read; SetDefaultFrameTime is its one change. It never keeps its
// animated texture alive. Main thread once built (the reader runs on the
// loader thread).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/anim/animation.h"
#include "core/base/tstring.h"

class TiXmlElement;

namespace TL50 {

enum TKeyFrameKind : int32_t {
  kKeyFrameShowFrame = 0,
  kKeyFrameJump = 1,
  kKeyFrameSwitch = 2,
  kKeyFrameLua = 3,
  kKeyFrameTimeOnly = 4,
  kKeyFrameComment = 5,
};

// Keyframe times with a meaning of their own.
constexpr int32_t kKeyFrameTimePause = -1;
constexpr int32_t kKeyFrameTimeDefault = -2;

struct T2dKeyFrame {
  int32_t time = kKeyFrameTimeDefault;  // ms; -1 pause, -2 the default frame time
  int32_t frame = 0;                    // texture frame, 0-based
  int32_t kind = kKeyFrameTimeOnly;
  TString label;
  TString command;  // jump or switch target, Lua text or comment
};

class TKeyFramedAnimation : public T2dAnimation {
 public:
  TKeyFramedAnimation(TString name, int32_t defaultFrameTime, std::vector<T2dKeyFrame> keyFrames);

  static const void* GetClassId();
  const char* GetClassName() const override { return "TKeyFramedAnimation"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || T2dAnimation::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  float GetDuration() const override { return mDuration; }
  const std::vector<T2dKeyFrame>& GetKeyFrames() const override { return mKeyFrames; }
  int32_t FindKeyFrame(const TString& label) const override;
  int32_t GetDefaultFrameTime() const override { return mDefaultFrameTime; }
  // Also recomputes the duration.
  void SetDefaultFrameTime(int32_t milliseconds) override;
  std::shared_ptr<TAnimatedTexture> GetAnimatedTexture() const override {
    return mAnimatedTexture.lock();
  }
  void SetAnimatedTexture(const std::shared_ptr<TAnimatedTexture>& texture) {
    mAnimatedTexture = texture;
  }

  // A keyframe time in ms: -1 gives 0; -2 gives the override unless that is
  // -2 too, then the default frame time; any other time is itself.
  int32_t GetKeyFrameTime(int32_t time, int32_t override) const;
  // 0 for jumps, switches and Lua; else GetKeyFrameTime of its time.
  int32_t GetKeyFrameDuration(const T2dKeyFrame& keyFrame, int32_t override) const;

  // Label jump targets become "%d;%s"; a label no keyframe carries is
  // logged ("Frame name not found: %s") and jumps to keyframe 0.
  void ResolveJumpTargets();
  // The sum of the shown and timed keyframes' times, in seconds.
  void ComputeDuration();

 private:
  int32_t mDefaultFrameTime;
  std::vector<T2dKeyFrame> mKeyFrames;
  float mDuration = 0.0f;
  std::weak_ptr<TAnimatedTexture> mAnimatedTexture;
};

using TKeyFramedAnimationHandle = std::shared_ptr<TKeyFramedAnimation>;

// A timeline read from a "timeline" element, its jump targets resolved and
// its duration computed. The caller gives it its animated texture.
TKeyFramedAnimationHandle ReadTimeline(const TiXmlElement& element);

}  // namespace TL50
