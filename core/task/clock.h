// A pausable millisecond clock that tasks, modal windows, animation
// instances and sounds share, so that pausing one clock freezes everything
// that runs on it.
//
// A clock is made paused and not started; it reads 0. Its first Resume
// starts it at 0; Pause and Resume freeze and continue it; Reset sets it to 0
// and pauses it; SetTime moves it without changing whether it runs. The time
// base is the platform timer (GetTaskPlatformTime, task.h); readings are
// unsigned 32-bit millisecond counts that wrap.
//
// Threads: the main thread changes clocks. A clock read on another thread
// (a sound instance's, on the sound thread) is read under a lock that its
// writers hold too; the clock takes no lock of its own.
#pragma once

#include <cstdint>
#include <memory>

namespace TL50 {

class TClock;
using TClockHandle = std::shared_ptr<TClock>;

class TClock : public std::enable_shared_from_this<TClock> {
 public:
  // A new clock: paused, not started, reading 0.
  static TClockHandle Create();

  static const void* GetClassId();
  virtual const char* GetClassName() const { return "TClock"; }
  virtual bool IsKindOf(const void* classId) const { return classId == GetClassId(); }
  virtual bool IsA(const void* classId) const { return IsKindOf(classId); }
  virtual ~TClock();

  // A paused clock goes on from its frozen reading; the first Resume of a
  // clock starts it at 0.
  virtual void Resume();
  // Freezes the reading; true when the clock was paused already (then
  // nothing changes).
  virtual bool Pause();
  // Reads 0 and pauses.
  virtual void Reset();
  // The reading: frozen while paused.
  virtual uint32_t Now() const;
  // Reads t from now on (frozen at t while paused).
  virtual void SetTime(uint32_t t);

  bool IsPaused() const { return mPaused; }

  TClock(const TClock&) = delete;
  TClock& operator=(const TClock&) = delete;

 protected:
  TClock() = default;

 private:
  uint32_t RunningNow() const;

  bool mPaused = true;
  bool mStarted = false;
  uint32_t mBaseTime = 0;     // the platform timer at the last SetTime
  uint32_t mSetTime = 0;      // the value given to the last SetTime
  uint32_t mFrozenTime = 0;   // the reading while paused
  uint32_t mPausedTotal = 0;  // time spent paused since the last SetTime
};

}  // namespace TL50
