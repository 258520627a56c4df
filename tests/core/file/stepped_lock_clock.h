// A stepped clock behind the waits for the locks of shared files
// (lock_wait.h) while it exists: a pause moves it on at once, so no test
// waits for real time, and what a test sets for a moment runs once the
// clock reaches it (another copy of the game ending its save, say). Its
// reading is the milliseconds waited in all.
// One at a time; the steady clock comes back when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/file/lock_wait.h"

namespace TL50 {

class TSteppedLockClock {
 public:
  TSteppedLockClock() {
    sNow = 0;
    sAction = nullptr;
    SetLockWaitClock(&kClock);
  }
  ~TSteppedLockClock() {
    SetLockWaitClock(nullptr);
    sAction = nullptr;
  }
  TSteppedLockClock(const TSteppedLockClock&) = delete;
  TSteppedLockClock& operator=(const TSteppedLockClock&) = delete;

  uint64_t Now() const { return sNow; }
  // Runs the action once the clock reaches the moment.
  void At(uint64_t moment, std::function<void()> action) {
    sMoment = moment;
    sAction = std::move(action);
  }

 private:
  static uint64_t Read() { return sNow; }
  static void Pause(uint32_t milliseconds) {
    sNow += milliseconds;
    if (sAction && sNow >= sMoment) std::exchange(sAction, nullptr)();
  }

  static constexpr TLockWaitClock kClock{&Read, &Pause};
  static inline uint64_t sNow = 0;
  static inline uint64_t sMoment = 0;
  static inline std::function<void()> sAction;
};

}  // namespace TL50
