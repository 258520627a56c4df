/*
 * Wraps one POSIX thread-specific key, so each thread gets its own pointer in the slot. If no key
 * could be made, the slot stays invalid: sets are dropped and every read gives null.
 */
#include "core/base/thread_local_slot.h"

#include <pthread.h>

#include "core/base/debug_log.h"

namespace TL50 {

struct TThreadLocalSlotData {
  pthread_key_t key;
  bool valid = false;
};

THvTLS::THvTLS() : mData(new TThreadLocalSlotData()) {
  mData->valid = pthread_key_create(&mData->key, nullptr) == 0;
  if (!mData->valid) WriteLogLine("THvTLS: no thread-local slot is left");
}

THvTLS::~THvTLS() {
  if (mData->valid) pthread_key_delete(mData->key);
  delete mData;
}

void THvTLS::SetValue(void* value) {
  if (mData->valid) pthread_setspecific(mData->key, value);
}

void* THvTLS::GetValue() const { return mData->valid ? pthread_getspecific(mData->key) : nullptr; }

}  // namespace TL50
