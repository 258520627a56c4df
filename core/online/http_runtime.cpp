/*
 * Keeps the process-wide HTTP state in one heap-held record guarded by a single mutex: libcurl's
 * global set-up, a share object for name lookups and TLS sessions, the limits and trusted
 * certificates each new request copies, and the counts of live and ended workers. Workers bracket
 * their run with HttpWorkerStarted and HttpWorkerEnded. The ended call wakes every waiter on one
 * condition variable, and each waiter tests its own predicate. GetHttpShare yields null until
 * InitHttp has run, and ShutdownHttp frees libcurl only once the live count is zero.
 */
#include "core/online/http_runtime.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

// There is one mutex per kind of shared data, so a name lookup does not wait on a TLS session.
// Every other kind of data libcurl asks to lock shares the third mutex.
struct TShareLocks {
  std::mutex dns;
  std::mutex tls;
  std::mutex other;
};

struct TRuntime {
  std::mutex mutex;
  std::condition_variable workersChanged;
  bool initialised = false;
  CURLSH* share = nullptr;
  int32_t liveWorkers = 0;
  // This count only grows, so a waiter that read N wakes when any later worker ends, even if
  // another has started meanwhile.
  uint64_t endedWorkers = 0;
  THttpLimits limits;
  std::string trusted;
};

TRuntime& Runtime() {
  static TRuntime* runtime = new TRuntime();  // outlives every worker thread
  return *runtime;
}

TShareLocks& ShareLocks() {
  // Never freed, like the runtime, because libcurl may call the lock functions from a worker at
  // any moment.
  static TShareLocks* locks = new TShareLocks();
  return *locks;
}

std::mutex& LockFor(curl_lock_data data) {
  TShareLocks& locks = ShareLocks();
  if (data == CURL_LOCK_DATA_DNS) return locks.dns;
  if (data == CURL_LOCK_DATA_SSL_SESSION) return locks.tls;
  return locks.other;
}

// The access kind, shared or exclusive, is ignored, so readers of the same data are serialised
// too.
void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) { LockFor(data).lock(); }
void UnlockShare(CURL*, curl_lock_data data, void*) { LockFor(data).unlock(); }

}  // namespace

void InitHttp() {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  // Later calls return here. A failed curl_global_init leaves initialised false, so the next call
  // tries again.
  if (runtime.initialised) return;
  const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    WriteLogLine(TString::Format("InitHttp: libcurl could not be set up (%d)", int(code)));
    return;
  }
  // If the share cannot be made, the runtime still counts as set up, and requests get null from
  // GetHttpShare.
  runtime.share = curl_share_init();
  if (runtime.share != nullptr) {
    // The lock functions are set before anything is shared, so every shared access goes through
    // them.
    curl_share_setopt(runtime.share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(runtime.share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(runtime.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(runtime.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  runtime.initialised = true;
}

bool WaitForHttpWorkers(int32_t waitMs) {
  TRuntime& runtime = Runtime();
  std::unique_lock<std::mutex> lock(runtime.mutex);
  return runtime.workersChanged.wait_for(lock, std::chrono::milliseconds(waitMs),
                                         [&] { return runtime.liveWorkers == 0; });
}

bool ShutdownHttp(int32_t waitMs) {
  TRuntime& runtime = Runtime();
  std::unique_lock<std::mutex> lock(runtime.mutex);
  // The mutex stays held from the wait through the cleanup, so an HttpWorkerStarted blocks until
  // libcurl is freed and cannot slip in after zero is seen.
  if (!runtime.workersChanged.wait_for(lock, std::chrono::milliseconds(waitMs),
                                       [&] { return runtime.liveWorkers == 0; })) {
    WriteLogLine(TString::Format("ShutdownHttp: %d requests still running; libcurl is left set up",
                                 int(runtime.liveWorkers)));
    return false;
  }
  // Without an earlier InitHttp, this returns true as soon as no worker runs.
  if (!runtime.initialised) return true;
  if (runtime.share != nullptr) curl_share_cleanup(runtime.share);
  runtime.share = nullptr;
  curl_global_cleanup();
  runtime.initialised = false;
  return true;
}

int32_t GetLiveHttpWorkers() {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  return runtime.liveWorkers;
}

THttpLimits GetHttpLimits() {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  return runtime.limits;
}

void SetHttpLimits(const THttpLimits& limits) {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  runtime.limits = limits;
}

void SetHttpTrustedCertificates(const std::string& pem) {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  runtime.trusted = pem;
}

std::string GetHttpTrustedCertificates() {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  return runtime.trusted;
}

void* GetHttpShare() {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  return runtime.share;
}

void HttpWorkerStarted() {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  ++runtime.liveWorkers;
}

void HttpWorkerEnded() {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  --runtime.liveWorkers;
  ++runtime.endedWorkers;
  // Waiters test different predicates (no live workers, or more ended than seen), so all of them
  // must be woken.
  runtime.workersChanged.notify_all();
}

uint64_t GetEndedHttpWorkers() {
  TRuntime& runtime = Runtime();
  std::lock_guard<std::mutex> lock(runtime.mutex);
  return runtime.endedWorkers;
}

void WaitForEndedHttpWorkers(uint64_t seen, int32_t waitMs) {
  TRuntime& runtime = Runtime();
  std::unique_lock<std::mutex> lock(runtime.mutex);
  // The result is dropped; the caller rereads GetEndedHttpWorkers. With seen 5, this returns when
  // a sixth worker ends or when waitMs passes.
  runtime.workersChanged.wait_for(lock, std::chrono::milliseconds(waitMs),
                                  [&] { return runtime.endedWorkers > seen; });
}

}  // namespace TL50
