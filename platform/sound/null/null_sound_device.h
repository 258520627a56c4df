// The null backend: the process has no sound device. Instances then make
// no buffers, play silently and end by their clocks.
#pragma once

#include "core/sound/device/sound_device.h"

namespace TL50 {

// Always null, with kSoundNoDriver.
TSoundDeviceHandle OpenNullSoundDevice(uint32_t* result);

}  // namespace TL50
