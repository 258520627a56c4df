// How long a save waits for another copy of the game to let go of a file
// they share (file_update_lock.h).
//
// During play a save waits briefly (kPlaySaveWaitMs): a copy that keeps the
// file longer (a slow or network disk, a copy stopped while it saves) leaves
// the change pending for the next save instead of freezing this one. While
// the program ends (a TExitSaves lives) the saves share one bounded wait of
// kExitSaveWaitMs, counted from the first of them, so a stalled copy holds
// the exit up once, not once per file.
//
// The waits run on the steady clock and sleep between tries; tests put a
// stepped clock in its place (SetLockWaitClock).
//
// Main thread only.
#pragma once

#include <cstdint>

namespace TL50 {

constexpr int32_t kPlaySaveWaitMs = 100;
constexpr int32_t kExitSaveWaitMs = 3000;

// The clock of the waits: milliseconds that never go back, and a pause of
// the milliseconds given.
struct TLockWaitClock {
  uint64_t (*now)() = nullptr;
  void (*pause)(uint32_t milliseconds) = nullptr;
};

// Null: the steady clock and a real sleep. The clock given must outlive its
// use.
void SetLockWaitClock(const TLockWaitClock* clock);

// The moment up to which a lock is waited for.
class TLockDeadline {
 public:
  // waitMs from now (0: one try, no wait).
  static TLockDeadline In(int32_t waitMs);

  bool HasPassed() const;
  // Pauses a little before the next try.
  void PauseBeforeRetry() const;

 private:
  explicit TLockDeadline(uint64_t end) : mEnd(end) {}
  uint64_t mEnd;
};

// The deadline of a save made now: kPlaySaveWaitMs from now during play,
// the exit's shared one while a TExitSaves lives.
TLockDeadline SaveDeadline();
// Whether a TExitSaves lives.
bool IsExitSaving();

// The program's end: the saves made while it lives share one deadline.
// One at a time.
class TExitSaves {
 public:
  TExitSaves();
  ~TExitSaves();
  TExitSaves(const TExitSaves&) = delete;
  TExitSaves& operator=(const TExitSaves&) = delete;
};

}  // namespace TL50
