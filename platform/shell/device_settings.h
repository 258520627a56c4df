// What the shell's device is asked for: the settings of one device
// creation, with the flags the engine's device code has always used.
// Formats, usages and capabilities are the device layer's
// (platform/device/device_types.h).
#pragma once

#include <cstdint>

#include "platform/device/device_types.h"

namespace TL50 {

// The one device type: hardware.
constexpr uint32_t kDeviceTypeHardware = 1;

// Behaviour and presentation flags.
constexpr uint32_t kCreateMultithreaded = 0x00000004;
constexpr uint32_t kPresentFlagLockableBackBuffer = 0x00000001;

// Presentation intervals: wait for one vertical retrace, or none.
constexpr uint32_t kPresentIntervalOne = 0x00000001;
constexpr uint32_t kPresentIntervalImmediate = 0x80000000;

struct TDeviceSettings {
  int32_t adapter = 0;                 // display index
  uint32_t deviceType = kDeviceTypeHardware;
  TDeviceFormat adapterFormat = TDeviceFormat::kX8R8G8B8;
  TDeviceFormat backBufferFormat = TDeviceFormat::kX8R8G8B8;
  int32_t backBufferWidth = 0;         // 0: the window's current client size
  int32_t backBufferHeight = 0;
  int32_t backBufferCount = 1;
  int32_t multisampleType = 0;         // samples per pixel; 0 none
  bool windowed = true;
  uint32_t presentationInterval = kPresentIntervalImmediate;
  uint32_t behaviorFlags = 0;
  uint32_t presentFlags = 0;
};

}  // namespace TL50
