// The log line of a failed sound-device call:
// "DX Error: <name: description> (0x<code>), File <file>, Line <line>".
#pragma once

#include <cstdint>

namespace TL50 {

void LogSoundDeviceError(uint32_t code, const char* file, int line);

// Logs a failure of the call's result; true when the call succeeded.
#define TRELLIS_SOUND_CALL(call, file) ::TL50::CheckSoundDeviceResult((call), (file), __LINE__)

inline bool CheckSoundDeviceResult(uint32_t code, const char* file, int line) {
  if (code == 0) return true;
  LogSoundDeviceError(code, file, line);
  return false;
}

}  // namespace TL50
