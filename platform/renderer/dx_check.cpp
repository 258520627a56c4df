/*
 * Turns a device result into a yes or no for DX_CHECK: a result with the top bit clear passes, and
 * a failure is logged with its place in the source.
 */
#include "platform/renderer/dx_check.h"

#include <cstring>

#include "core/base/device_result_codes.h"
#include "platform/device/device.h"
#include "platform/engine/platform.h"

namespace TL50 {

bool DxSucceeded(uint32_t result, const char* file, int line) {
  if ((result & 0x80000000u) == 0) return true;
  // Out of video memory is reported to the engine object, when one exists, before the log line.
  if (result == kDeviceOutOfVideoMemory) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->OnOutOfVideoMemory();
  }
  // The path from the source tree's top.
  const char* relative = std::strstr(file, "platform/");
  LogDeviceError(result, relative != nullptr ? relative : file, line);
  return false;
}

}  // namespace TL50
