#include "platform/device/device.h"

#include <atomic>

namespace TL50 {

namespace {

std::atomic<TGraphicsDevice*> gDevice{nullptr};

}  // namespace

TGraphicsDevice* GetGraphicsDevice() { return gDevice.load(std::memory_order_acquire); }

void SetGraphicsDevice(TGraphicsDevice* device) {
  gDevice.store(device, std::memory_order_release);
}

}  // namespace TL50
