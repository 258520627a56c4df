// Result codes of the device layer with their names and descriptions, for
// "DX Error: %s (0x%x), File %s, Line %d" messages. The graphics and sound
// layers add the codes they return to the table in device_result_codes.cpp.
#pragma once

#include <cstdint>

namespace TL50 {

// The codes the device layer returns most often.
constexpr uint32_t kDeviceOk = 0x00000000;
constexpr uint32_t kDeviceFalse = 0x00000001;
constexpr uint32_t kDeviceNotImplemented = 0x80004001;
constexpr uint32_t kDeviceNoInterface = 0x80004002;
constexpr uint32_t kDeviceBadPointer = 0x80004003;
constexpr uint32_t kDeviceFail = 0x80004005;
constexpr uint32_t kDeviceOutOfMemory = 0x8007000E;
constexpr uint32_t kDeviceInvalidArgument = 0x80070057;
constexpr uint32_t kDeviceOutOfVideoMemory = 0x8876017C;
constexpr uint32_t kDeviceWasStillDrawing = 0x8876021C;
constexpr uint32_t kDeviceDriverInternalError = 0x88760827;
constexpr uint32_t kDeviceNotFound = 0x88760866;
constexpr uint32_t kDeviceMoreData = 0x88760867;
constexpr uint32_t kDeviceLost = 0x88760868;
constexpr uint32_t kDeviceNotReset = 0x88760869;
constexpr uint32_t kDeviceNotAvailable = 0x8876086A;
constexpr uint32_t kDeviceInvalidDevice = 0x8876086B;
constexpr uint32_t kDeviceInvalidCall = 0x8876086C;
constexpr uint32_t kDeviceDriverInvalidCall = 0x8876086D;
// The sound layer's own.
constexpr uint32_t kSoundInvalidCall = 0x88780032;
constexpr uint32_t kSoundBadFormat = 0x88780064;
constexpr uint32_t kSoundNoDriver = 0x88780078;

struct TDeviceResultCode {
  uint32_t code;
  const char* name;
  const char* description;
};

// The table entry of a code, or null when the table does not know it.
const TDeviceResultCode* FindDeviceResultCode(uint32_t code);

}  // namespace TL50
