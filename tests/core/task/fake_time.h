// A platform timer the tests set by hand.
#pragma once

#include <cstdint>

#include "core/task/task.h"

namespace TL50 {

class TFakeTaskTime {
 public:
  // Sets the shared time to start and installs Read as the platform timer, so task code reads this
  // value until the object is destroyed.
  explicit TFakeTaskTime(uint32_t start = 10000) {
    Now() = start;
    SetTaskPlatformTimer(&Read);
  }
  ~TFakeTaskTime() { SetTaskPlatformTimer(nullptr); }
  TFakeTaskTime(const TFakeTaskTime&) = delete;
  TFakeTaskTime& operator=(const TFakeTaskTime&) = delete;

  void Set(uint32_t t) { Now() = t; }
  void Advance(uint32_t ms) { Now() += ms; }
  uint32_t Get() const { return Now(); }

 private:
  // A function-local static: every instance shares one count, so two live instances see each
  // other's Set and Advance.
  static uint32_t& Now() {
    static uint32_t now = 0;
    return now;
  }
  static uint32_t Read() { return Now(); }
};

}  // namespace TL50
