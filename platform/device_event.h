// The device life-cycle events that the device callbacks pass on to the
// renderer implementation.
#pragma once

#include <cstdint>

namespace TL50 {

enum class TDeviceEvent : int32_t {
  kDeviceResetDone = 0,  // end of the reset callback, assets restored
  kDeviceReset = 1,      // start of the reset callback
  kDeviceCreated = 2,
  kDeviceDestroyed = 3,
  kDeviceLost = 4,
};

}  // namespace TL50
