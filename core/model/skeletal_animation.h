// Skeletal animations: per animated bone one key per frame of rotation,
// translation and scale, played at a uniform frame rate over the
// animation's duration.
//
// The frame count is the key count of the first channel with two or more
// keys; frame k starts at k x duration / frame count, and the last frame is
// held for the final share. Between two keys rotations are slerped and
// translations and scales blended linearly; each channel stops at its own
// last key.
//
// Threads: made on the thread that loads the file (normally the loader) and
// never changed afterwards; any thread may sample it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/anim/animation.h"
#include "core/base/tstring.h"
#include "core/base/vec.h"

namespace TL50 {

// The 3D animations' base: no data of its own.
class T3dAnimation : public TAnimation {
 public:
  using TAnimation::TAnimation;

  static const void* GetClassId();
  const char* GetClassName() const override { return "T3dAnimation"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAnimation::IsKindOf(classId);
  }
};

// One bone's keys: rotations (quaternions), translations and scales, key k
// for frame k; the three lists are equally long.
struct TBoneChannel {
  TString nodeName;
  std::vector<TVec4> rotations;
  std::vector<TVec3> translations;
  std::vector<TVec3> scales;

  uint32_t GetKeyCount() const { return uint32_t(rotations.size()); }
};

class TSkeletalAnimation;
using TSkeletalAnimationHandle = std::shared_ptr<TSkeletalAnimation>;

class TSkeletalAnimation : public T3dAnimation {
 public:
  // Channels without keys are dropped; the three lists of a channel are cut
  // to the shortest. Load state 1.
  TSkeletalAnimation(TString name, std::vector<TBoneChannel> channels, float duration);
  ~TSkeletalAnimation() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TSkeletalAnimation"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || T3dAnimation::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  bool Load() override { return GetLoadState() == kAssetLoaded; }

  float GetDuration() const override { return mDuration; }
  void WriteMessage(TlProtoBuf::SkeletalAnimation* message) const override;

  // The pose of the node's channel at the time (seconds, clamped to 0 ..
  // duration); false, with the outputs untouched, when no channel drives the
  // node. A duration not above 0 samples key 0.
  virtual bool SampleChannel(const TString& nodeName, float time, TVec4& rotation, TVec3& translation,
                             TVec3& scale) const;
  // The first channel driving the node (names compared as TString::Compare
  // does), or -1.
  int32_t FindChannel(const TString& nodeName) const;
  // SampleChannel on a channel found before; the index is below the
  // channel count.
  void SampleChannelAt(size_t channel, float time, TVec4& rotation, TVec3& translation, TVec3& scale) const;
  // Frames per second: the frame count divided by the duration.
  virtual float GetFrameRate() const;
  uint32_t GetFrameCount() const { return mFrameCount; }

  const std::vector<TBoneChannel>& GetChannels() const { return mChannels; }

 private:
  std::vector<TBoneChannel> mChannels;
  float mDuration;
  uint32_t mFrameCount = 0;
};

// The animation of a model-file message, registered under the container's
// key. Dropped channels are logged.
TSkeletalAnimationHandle CreateAnimationFromMessage(const TString& baseName,
                                                    const TlProtoBuf::SkeletalAnimation& message);

}  // namespace TL50
