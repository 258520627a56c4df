/*
 * Builds skeletal animations from per-bone key lists and samples them at a given time. The
 * constructor gives each channel's three lists one length, drops empty channels and takes the
 * frame count from the first channel with two or more keys. SampleChannel finds a channel by node
 * name and passes its index to SampleChannelAt, which turns the time into a fractional frame and
 * blends the two neighbouring keys.
 */
#include "core/model/skeletal_animation.h"

#include <algorithm>
#include <cmath>

#include "core/model/quaternion.h"

namespace TL50 {

// The address of each class's own static GetClassId is distinct, so it serves as the id that
// IsKindOf compares.
const void* T3dAnimation::GetClassId() { return reinterpret_cast<const void*>(&T3dAnimation::GetClassId); }

const void* TSkeletalAnimation::GetClassId() {
  return reinterpret_cast<const void*>(&TSkeletalAnimation::GetClassId);
}

TSkeletalAnimation::TSkeletalAnimation(TString name, std::vector<TBoneChannel> channels, float duration)
    : T3dAnimation(std::move(name)), mDuration(duration) {
  mChannels.reserve(channels.size());
  for (TBoneChannel& channel : channels) {
    // For example 5 rotations, 4 translations and 5 scales leave 4 keys in each list.
    const size_t keys = std::min({channel.rotations.size(), channel.translations.size(), channel.scales.size()});
    if (keys == 0) continue;
    channel.rotations.resize(keys);
    channel.translations.resize(keys);
    channel.scales.resize(keys);
    mChannels.push_back(std::move(channel));
  }
  // With no such channel the frame count stays 0, the rate is 0 and every sample reads key 0.
  for (const TBoneChannel& channel : mChannels) {
    if (channel.GetKeyCount() >= 2) {
      mFrameCount = channel.GetKeyCount();
      break;
    }
  }
  SetLoadState(kAssetLoaded);
}

TSkeletalAnimation::~TSkeletalAnimation() = default;

float TSkeletalAnimation::GetFrameRate() const { return float(mFrameCount) / mDuration; }

int32_t TSkeletalAnimation::FindChannel(const TString& nodeName) const {
  for (size_t c = 0; c < mChannels.size(); ++c) {
    if (mChannels[c].nodeName.Compare(nodeName) == 0) return int32_t(c);
  }
  return -1;
}

bool TSkeletalAnimation::SampleChannel(const TString& nodeName, float time, TVec4& rotation, TVec3& translation,
                                       TVec3& scale) const {
  const int32_t channel = FindChannel(nodeName);
  if (channel < 0) return false;
  SampleChannelAt(size_t(channel), time, rotation, translation, scale);
  return true;
}

void TSkeletalAnimation::SampleChannelAt(size_t index, float time, TVec4& rotation, TVec3& translation,
                                         TVec3& scale) const {
  // The negated tests turn a NaN time into the duration.
  if (!(time < mDuration)) time = mDuration;
  if (!(time > 0.0f)) time = 0.0f;
  const TBoneChannel& channel = mChannels[index];
  // Never underflows: the constructor keeps only channels with at least one key.
  const uint32_t last = channel.GetKeyCount() - 1;
  float frame = 0.0f;
  if (mDuration > 0.0f) {
    // For 10 frames over 2 s at time 1.3, the rate is 5 and the frame 6.5, so keys 6 and 7 are
    // blended half and half. At time 2 the frame is 10, k0 is cut to the last key, and that key is
    // held.
    frame = GetFrameRate() * time;
    // A tiny duration makes the rate infinite, and infinity times 0 is NaN.
    if (!(frame > 0.0f)) frame = 0.0f;
    frame = std::min(frame, float(mFrameCount));
  }
  const uint32_t k0 = std::min(uint32_t(frame), last);
  const uint32_t k1 = std::min(k0 + 1, last);
  if (k0 == k1) {
    rotation = channel.rotations[k0];
    translation = channel.translations[k0];
    scale = channel.scales[k0];
    return;
  }
  const float a = frame - float(k0);
  rotation = QuatSlerp(channel.rotations[k0], channel.rotations[k1], a);
  translation = channel.translations[k0] * (1.0f - a) + channel.translations[k1] * a;
  scale = channel.scales[k0] * (1.0f - a) + channel.scales[k1] * a;
}

}  // namespace TL50
