/*
 * Derives the reading from the platform timer: the value of the last SetTime, plus the time
 * elapsed since it, minus the time spent paused. Pausing freezes a copy of the reading.
 */
#include "core/task/clock.h"

#include "core/task/task.h"

namespace TL50 {

namespace {

// Lets Create reach the protected constructor through make_shared.
class TMadeClock : public TClock {
 public:
  TMadeClock() = default;
};

}  // namespace

TClockHandle TClock::Create() { return std::make_shared<TMadeClock>(); }

const void* TClock::GetClassId() { return reinterpret_cast<const void*>(&TClock::GetClassId); }

TClock::~TClock() = default;

uint32_t TClock::RunningNow() const {
  return mSetTime + (GetTaskPlatformTime() - mBaseTime) - mPausedTotal;
}

uint32_t TClock::Now() const { return mPaused ? mFrozenTime : RunningNow(); }

void TClock::SetTime(uint32_t t) {
  mBaseTime = GetTaskPlatformTime();
  mSetTime = t;
  mFrozenTime = t;
  mPausedTotal = 0;
}

bool TClock::Pause() {
  if (mPaused) return true;
  mFrozenTime = Now();
  mPaused = true;
  return false;
}

void TClock::Resume() {
  if (!mPaused) return;
  mPaused = false;
  if (mStarted) {
    // Example: frozen at 500 and resumed when RunningNow reads 800, the total grows by 300, so Now
    // continues from 500.
    mPausedTotal += RunningNow() - mFrozenTime;
  } else {
    mStarted = true;
    SetTime(0);
  }
}

void TClock::Reset() {
  SetTime(0);
  mPaused = true;
}

}  // namespace TL50
