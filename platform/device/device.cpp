/*
 * Keeps the one published graphics device in an atomic pointer and writes the log line for failed
 * device calls. The release store pairs with the acquire load, so a reader on another thread also
 * sees the setup that was done before publishing.
 */
#include "platform/device/device.h"

#include <atomic>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

std::atomic<TGraphicsDevice*> gDevice{nullptr};

}  // namespace

TGraphicsDevice* GetGraphicsDevice() { return gDevice.load(std::memory_order_acquire); }

void SetGraphicsDevice(TGraphicsDevice* device) {
  gDevice.store(device, std::memory_order_release);
}

void LogDeviceError(uint32_t result, const char* file, int line) {
  WriteLogLine(TString::Format("DX Error: %s (0x%x), File %s, Line %d", GetDxErrorText(result),
                               result, file, line));
}

}  // namespace TL50
