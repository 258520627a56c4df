// A counting semaphore: Release adds a count, Acquire waits for one.
#pragma once

#include <cstdint>

namespace TL50 {

struct TSemaphoreData;

class THvSemaphore {
 public:
  static constexpr int32_t kMaxCount = 10000000;

  // Starts with no count.
  THvSemaphore();
  virtual ~THvSemaphore();
  THvSemaphore(const THvSemaphore&) = delete;
  THvSemaphore& operator=(const THvSemaphore&) = delete;

  // Adds one count; logged and ignored at kMaxCount.
  void Release();

  // Waits without time-out for one count and takes it; a failed wait is
  // logged and returns.
  void Acquire();

 private:
  TSemaphoreData* mData;
};

}  // namespace TL50
