/*
 * Maps linear gain onto device attenuation, with zero forced to silence.
 */
#include "core/sound/sound_volume.h"

#include "core/sound/device/sound_device.h"

namespace TL50 {

int32_t GainToAttenuation(float gain) {
  if (gain == 0.0f) return kSoundVolumeMin;
  return int32_t(-(1.0f - gain) * 5000.0f);
}

}  // namespace TL50
