/*
 * Stands in when there is no sound output: it always reports kSoundNoDriver.
 */
#include "platform/sound/null/null_sound_device.h"

#include "core/base/device_result_codes.h"

namespace TL50 {

TSoundDeviceHandle OpenNullSoundDevice(uint32_t* result) {
  *result = kSoundNoDriver;
  return nullptr;
}

}  // namespace TL50
