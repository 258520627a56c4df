// Skeletal animations from and to model-file messages.
#include "core/base/debug_log.h"
#include "core/model/message_convert.h"
#include "core/model/model_object_key.h"
#include "core/model/proto/skeletalanimation.pb.h"
#include "core/model/skeletal_animation.h"

namespace TL50 {

// Converts each message channel into a TBoneChannel of min(rotations, translations, scales) keys.
// It then builds the animation, which drops the zero-key channels, and registers it under the base
// name and the animation's name.
TSkeletalAnimationHandle CreateAnimationFromMessage(const TString& baseName,
                                                    const TlProtoBuf::SkeletalAnimation& message) {
  const TString name = MessageText(message.name());
  std::vector<TBoneChannel> channels;
  channels.reserve(size_t(message.channels_size()));
  for (const TlProtoBuf::SkeletalAnimation_AnimationChannel& data : message.channels()) {
    TBoneChannel channel;
    channel.nodeName = MessageText(data.bone_name());
    const int keys = std::min({data.rotations_size(), data.translations_size(), data.scales_size()});
    // Logs only when the keys are fewer than the rotations, or when there are none. For example 5
    // rotations, 5 translations and 4 scales log a cut to 4 keys, while 4, 5 and 5 are cut to 4
    // without a log line.
    if (keys < data.rotations_size() || keys == 0) {
      WriteLogLine(TString::Format("TSkeletalAnimation: %s: channel %s %s", ModelObjectKey(baseName, name).CStr(),
                                   channel.nodeName.CStr(),
                                   keys == 0 ? "has no keys and is left out"
                                             : "has fewer translations or scales than rotations and is cut"));
    }
    channel.rotations.reserve(size_t(keys));
    channel.translations.reserve(size_t(keys));
    channel.scales.reserve(size_t(keys));
    for (int k = 0; k < keys; ++k) {
      channel.rotations.push_back(Vec4FromMessage(data.rotations(k).value()));
      channel.translations.push_back(Vec3FromMessage(data.translations(k)));
      channel.scales.push_back(Vec3FromMessage(data.scales(k)));
    }
    // Empty channels are still pushed here; the TSkeletalAnimation constructor removes them.
    channels.push_back(std::move(channel));
  }
  auto animation = std::make_shared<TSkeletalAnimation>(name, std::move(channels), message.duration());
  RegisterModelObject(baseName, name, animation);
  return animation;
}

// Every channel is written with equally long rotation, translation and scale lists of its key
// count, so CreateAnimationFromMessage reads each key back without a cut.
void TSkeletalAnimation::WriteMessage(TlProtoBuf::SkeletalAnimation* message) const {
  message->set_name(MessageString(GetName()));
  message->set_duration(mDuration);
  for (const TBoneChannel& channel : mChannels) {
    TlProtoBuf::SkeletalAnimation_AnimationChannel* data = message->add_channels();
    data->set_bone_name(MessageString(channel.nodeName));
    for (uint32_t k = 0; k < channel.GetKeyCount(); ++k) {
      Vec4ToMessage(channel.rotations[k], data->add_rotations()->mutable_value());
      Vec3ToMessage(channel.translations[k], data->add_translations());
      Vec3ToMessage(channel.scales[k], data->add_scales());
    }
  }
}

}  // namespace TL50
