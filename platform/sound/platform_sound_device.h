// The sound device of the running program: SDL's audio output over the
// mixer core, or the null backend (no device) when SDL has no output.
#pragma once

#include "core/sound/device/sound_device.h"

namespace TL50 {

TSoundDeviceHandle OpenPlatformSoundDevice(uint32_t* result);

}  // namespace TL50
