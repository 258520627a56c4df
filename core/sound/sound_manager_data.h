// The sound manager's hold on the sound device: opened once when the
// manager is made, closed when it goes. The device is made by the opener
// the platform layer installs; without one, or when it fails (logged),
// there is no device and every instance plays silently.
//
// Threads: main thread (the manager's construction and destruction, and
// instances asking for the device when they are made).
#pragma once

#include "core/sound/device/sound_device.h"

namespace TL50 {

class TSoundManagerData {
 public:
  TSoundManagerData();
  ~TSoundManagerData();
  TSoundManagerData(const TSoundManagerData&) = delete;
  TSoundManagerData& operator=(const TSoundManagerData&) = delete;

  // What the next manager opens its device with; empty means no device.
  static void SetDeviceOpener(TSoundDeviceOpener opener);

 private:
  TSoundDeviceHandle mDevice;
};

// The device of the live manager, or null.
TSoundDeviceHandle GetSoundDevice();

}  // namespace TL50
