/*
 * Picks the sound backend: SDL's output when it opens, otherwise the null backend, which returns
 * no device with kSoundNoDriver.
 */
#include "platform/sound/platform_sound_device.h"

#include "platform/sound/null/null_sound_device.h"
#include "platform/sound/sdl/sdl_sound_device.h"

namespace TL50 {

TSoundDeviceHandle OpenPlatformSoundDevice(uint32_t* result) {
  if (TSoundDeviceHandle device = TSdlSoundDevice::Open(result)) return device;
  return OpenNullSoundDevice(result);
}

}  // namespace TL50
