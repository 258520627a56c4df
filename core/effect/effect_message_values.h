// The enumerations of the model-file effect messages: 1 means "not set" and
// the engine values first .. first + count - 1 are stored from 2 on. Reading
// gives -1 for "not set" and for anything outside that interval.
#pragma once

#include <cstdint>

#include "core/model/proto/effect.pb.h"

namespace TL50 {

template <class TStored>
struct TEffectMessageEnum {
  int32_t first;
  int32_t count;

  TStored ToMessage(int32_t value) const {
    bool carried = value >= first && value < first + count;
    return static_cast<TStored>(carried ? value - first + 2 : 1);
  }

  int32_t FromMessage(int32_t stored) const {
    bool carried = stored >= 2 && stored < 2 + count;
    return carried ? stored - 2 + first : -1;
  }
};

// Blend modes 0..4; 5 and 6 are not carried.
constexpr TEffectMessageEnum<TlProtoBuf::BlendModeValue> kBlendModeInMessage{0, 5};
// Cull modes 1 none, 2 clockwise, 3 counter-clockwise.
constexpr TEffectMessageEnum<TlProtoBuf::CullModeValue> kCullModeInMessage{1, 3};
// Texture filters 0 point, 1 linear.
constexpr TEffectMessageEnum<TlProtoBuf::FilterValue> kFilterInMessage{0, 2};
// Texture address modes 0 clamp, 1 wrap, 2 mirror.
constexpr TEffectMessageEnum<TlProtoBuf::AddressValue> kAddressInMessage{0, 3};
// Shade modes 1 flat, 2 Gouraud.
constexpr TEffectMessageEnum<TlProtoBuf::ShadeModeValue> kShadeModeInMessage{1, 2};

}  // namespace TL50
