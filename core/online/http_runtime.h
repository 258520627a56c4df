// What every HTTP request of the process shares: libcurl's global set-up,
// one share object (name lookups and TLS sessions), the bounds a request
// may not pass, the trusted certificates, and the count of requests still
// running on their worker threads.
//
// InitHttp and ShutdownHttp: the main thread, at start-up and shut-down.
// The rest: any thread.
#pragma once

#include <cstdint>
#include <string>

namespace TL50 {

// How long a request may take and how much it may bring back. A request
// fails when connecting takes longer than connectMs, when nothing moves
// either way for idleMs (checked about once a second), when it has run for
// totalMs in all, or when its reply passes memoryBytes (kept in memory) or
// fileBytes (written to a file); a Content-Length above the bound fails
// before any byte of the body is read.
struct THttpLimits {
  int32_t connectMs = 30000;
  int32_t idleMs = 30000;
  int32_t totalMs = 120000;
  int64_t memoryBytes = 4 << 20;
  int64_t fileBytes = 1 << 20;
};

// libcurl's global set-up and the share object; later calls do nothing.
// Requests call it themselves, so tools and tests need not.
void InitHttp();

// Waits up to waitMs for the running requests to end (released ones stop
// at their next progress check); when none remain, frees the share object
// and libcurl's globals. Answers whether it could.
bool ShutdownHttp(int32_t waitMs = 2000);

// Waits up to waitMs until no request runs; answers whether none does.
bool WaitForHttpWorkers(int32_t waitMs);
int32_t GetLiveHttpWorkers();
// How many requests have ended since the process began, and a wait of up
// to waitMs until that passes `seen` (a caller polling several requests
// wakes as soon as one ends).
uint64_t GetEndedHttpWorkers();
void WaitForEndedHttpWorkers(uint64_t seen, int32_t waitMs);

THttpLimits GetHttpLimits();
// Replaces the bounds for requests started from now on.
void SetHttpLimits(const THttpLimits& limits);

// PEM certificates that replace the system's trusted authorities for
// requests started from now on (tests trust a certificate authority of
// their own); empty gives the system's back. Certificates are always
// checked, whatever is trusted.
void SetHttpTrustedCertificates(const std::string& pem);
std::string GetHttpTrustedCertificates();

// The share object for a new easy handle (null before InitHttp), and the
// running count of workers.
void* GetHttpShare();
void HttpWorkerStarted();
void HttpWorkerEnded();

}  // namespace TL50
