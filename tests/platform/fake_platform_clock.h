// A stepped clock behind the platform timer and the task lists' platform
// time while it exists, so timers, fades and time-outs step exactly.
// One at a time; the real clocks come back when it goes.
#pragma once

#include <cstdint>

#include "core/task/task.h"
#include "platform/platform_data.h"

namespace TL50 {

class TFakePlatformClock {
 public:
  explicit TFakePlatformClock(uint32_t start = 0) {
    sNow = start;
    TPlatformData::SetClock(&Read);
    SetTaskPlatformTimer(&Read);
  }
  ~TFakePlatformClock() {
    TPlatformData::SetClock(nullptr);
    SetTaskPlatformTimer(nullptr);
  }
  TFakePlatformClock(const TFakePlatformClock&) = delete;
  TFakePlatformClock& operator=(const TFakePlatformClock&) = delete;

  void Set(uint32_t now) { sNow = now; }
  void Advance(uint32_t milliseconds) { sNow += milliseconds; }
  uint32_t Now() const { return sNow; }

 private:
  static uint32_t Read() { return sNow; }
  static inline uint32_t sNow = 0;
};

}  // namespace TL50
