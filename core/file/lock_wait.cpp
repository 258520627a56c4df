/*
 * A deadline is an absolute millisecond count on whatever clock gClock points to. HasPassed and
 * PauseBeforeRetry read that clock at each call. The exit flag and the shared exit deadline are
 * reset when a TExitSaves is made and again when it goes, so each exit starts its deadline at its
 * first save.
 */
#include "core/file/lock_wait.h"

#include <chrono>
#include <optional>
#include <thread>

namespace TL50 {

namespace {

// How often a held lock is tried again.
constexpr uint32_t kLockRetryMs = 2;

uint64_t SteadyNow() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void SleepFor(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

const TLockWaitClock kSteadyClock{&SteadyNow, &SleepFor};
const TLockWaitClock* gClock = &kSteadyClock;

bool gExitSaving = false;
// The exit's deadline, from the first save made at the exit.
std::optional<TLockDeadline> gExitDeadline;

}  // namespace

void SetLockWaitClock(const TLockWaitClock* clock) { gClock = clock != nullptr ? clock : &kSteadyClock; }

TLockDeadline TLockDeadline::In(int32_t waitMs) {
  // Negative waits clamp to 0: In(-5) ends now, so HasPassed is true at once and only one try is
  // made.
  return TLockDeadline(gClock->now() + uint64_t(waitMs > 0 ? waitMs : 0));
}

bool TLockDeadline::HasPassed() const { return gClock->now() >= mEnd; }

void TLockDeadline::PauseBeforeRetry() const { gClock->pause(kLockRetryMs); }

TLockDeadline SaveDeadline() {
  if (!gExitSaving) return TLockDeadline::In(kPlaySaveWaitMs);
  // Made lazily, so the exit's wait is counted from its first save, not from the TExitSaves.
  if (!gExitDeadline) gExitDeadline = TLockDeadline::In(kExitSaveWaitMs);
  return *gExitDeadline;
}

bool IsExitSaving() { return gExitSaving; }

TExitSaves::TExitSaves() {
  gExitSaving = true;
  gExitDeadline.reset();
}

TExitSaves::~TExitSaves() {
  gExitSaving = false;
  gExitDeadline.reset();
}

}  // namespace TL50
