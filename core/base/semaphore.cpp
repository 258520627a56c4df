/*
 * Wraps an unnamed POSIX semaphore that is created with a count of zero. A creation failure is
 * remembered: Release then does nothing and Acquire logs an error. Errors are logged with their
 * errno text, and Release refuses to add counts beyond kMaxCount.
 */
#include "core/base/semaphore.h"

#include <semaphore.h>

#include <cerrno>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/base/typed_format.h"

namespace TL50 {

namespace {

void LogSystemError(const char* format, int error) {
  char buffer[256];
  const char* text = strerror_r(error, buffer, sizeof(buffer));
  WriteLogLine(TypedFormat(format, error, text));
}

}  // namespace

struct TSemaphoreData {
  sem_t semaphore;
  bool valid = false;
};

THvSemaphore::THvSemaphore() : mData(new TSemaphoreData()) {
  // The second argument of 0 shares the semaphore among this process's threads only, and the third
  // sets its starting count to 0.
  mData->valid = sem_init(&mData->semaphore, 0, 0) == 0;
  if (!mData->valid) LogSystemError("THvSemaphore: cannot create # %d: %s", errno);
}

THvSemaphore::~THvSemaphore() {
  if (mData->valid) sem_destroy(&mData->semaphore);
  delete mData;
}

void THvSemaphore::Release() {
  if (!mData->valid) return;
  int count = 0;
  // If sem_getvalue fails, the limit is not checked and the post is attempted anyway.
  if (sem_getvalue(&mData->semaphore, &count) == 0 && count >= kMaxCount) {
    WriteLogLine("THvSemaphore::Release: the semaphore is at its maximum count");
    return;
  }
  if (sem_post(&mData->semaphore) != 0) LogSystemError("Release error # %d: %s", errno);
}

void THvSemaphore::Acquire() {
  if (!mData->valid) {
    LogSystemError("Acquire error # %d: %s", EINVAL);
    return;
  }
  // A wait broken by a signal (EINTR) is retried; any other error ends the call without taking a
  // count.
  while (sem_wait(&mData->semaphore) != 0) {
    if (errno != EINTR) {
      LogSystemError("Acquire error # %d: %s", errno);
      return;
    }
  }
}

}  // namespace TL50
