/*
 * Logs a failed sound-device result as one line with its text, code, file and line.
 */
#include "core/sound/device/sound_device_error.h"

#include "core/base/debug_log.h"

namespace TL50 {

void LogSoundDeviceError(uint32_t code, const char* file, int line) {
  WriteLogLine(TString::Format("DX Error: %s (0x%x), File %s, Line %d", GetDxErrorText(code), code, file, line));
}

}  // namespace TL50
