#include "core/base/thread_index.h"

#include <atomic>

namespace TL50 {
namespace {

std::atomic<int32_t> gNextThreadIndex{0};
thread_local int32_t tThreadIndex = -1;

// Static initialisation runs on the main thread, so it takes index 0 before
// any other thread can ask.
[[maybe_unused]] const int32_t kMainThreadIndex = GetCurrentThreadIndex();

}  // namespace

int32_t GetCurrentThreadIndex() {
  int32_t index = tThreadIndex;
  if (index < 0) {
    index = gNextThreadIndex.fetch_add(1, std::memory_order_relaxed);
    tThreadIndex = index;
  }
  return index;
}

void AssignThreadIndex() { GetCurrentThreadIndex(); }

}  // namespace TL50
