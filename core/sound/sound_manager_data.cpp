/*
 * Keeps one process-wide opener and the device of the live manager behind a single mutex.
 * SetDeviceOpener stores the opener, and each manager's constructor copies it under the lock and
 * calls it outside the lock. The constructor then publishes the opened device for GetSoundDevice.
 */
#include "core/sound/sound_manager_data.h"

#include <mutex>

#include "core/base/device_result_codes.h"
#include "core/sound/device/sound_device_error.h"

namespace TL50 {

namespace {

std::mutex gDeviceMutex;
TSoundDeviceOpener gOpener;
TSoundDeviceHandle gDevice;

}  // namespace

void TSoundManagerData::SetDeviceOpener(TSoundDeviceOpener opener) {
  std::lock_guard<std::mutex> lock(gDeviceMutex);
  gOpener = std::move(opener);
}

TSoundManagerData::TSoundManagerData() {
  TSoundDeviceOpener opener;
  {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    opener = gOpener;
  }
  uint32_t result = kSoundNoDriver;
  if (opener) mDevice = opener(&result);
  if (!mDevice) {
    // A failed open that left the code at success is still reported, as no driver.
    if (result == kDeviceOk) result = kSoundNoDriver;
    TRELLIS_SOUND_CALL(result, "sound_manager_data");
    return;
  }
  std::lock_guard<std::mutex> lock(gDeviceMutex);
  gDevice = mDevice;
}

TSoundManagerData::~TSoundManagerData() {
  {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    // The shared device is cleared only while it is still this manager's, so another manager's
    // device is not dropped.
    if (gDevice == mDevice) gDevice.reset();
  }
  mDevice.reset();
}

TSoundDeviceHandle GetSoundDevice() {
  std::lock_guard<std::mutex> lock(gDeviceMutex);
  return gDevice;
}

}  // namespace TL50
