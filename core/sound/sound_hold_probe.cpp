/*
 * Times sound-lock holds for an optional observer; with no observer set, a start costs one atomic
 * load and no clock read.
 */
#include "core/sound/sound_hold_probe.h"

#include <chrono>

namespace TL50 {

namespace {

std::atomic<TSoundHoldObserver> gObserver{nullptr};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void SetSoundHoldObserver(TSoundHoldObserver observer) { gObserver.store(observer); }

int64_t SoundHoldStart() {
  if (gObserver.load(std::memory_order_relaxed) == nullptr) return 0;
  const int64_t now = NowNs();
  // Zero means the hold is not measured, so a clock reading of zero is moved to 1.
  return now != 0 ? now : 1;
}

void SoundHoldEnd(TSoundLock lock, TSoundHolder holder, int64_t startNs) {
  if (startNs == 0) return;
  const TSoundHoldObserver observer = gObserver.load(std::memory_order_relaxed);
  // The observer is read again, so one removed since the start gets no report.
  if (observer != nullptr) observer(lock, holder, NowNs() - startNs);
}

}  // namespace TL50
