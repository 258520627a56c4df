// One HTTP request on a worker thread of its own: the record its owner
// (TSimpleHttp) and its worker share, and the worker's start.
//
// The owner fills the inputs before StartHttpWorker and never changes them
// after. The worker alone writes the reply, and only before it publishes the
// final status; the owner reads the reply only after seeing that status.
// The owner abandons the request by raising the released flag; the worker
// then stops at its next progress check. Whichever lets go last frees the
// record.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/online/http_runtime.h"

namespace TL50 {

// The status values of a request.
constexpr int32_t kHttpStatusRunning = 0;
constexpr int32_t kHttpStatusComplete = 1;  // the reply arrived whole, whatever its HTTP code
constexpr int32_t kHttpStatusFailed = 2;    // no connection, or sending or reading failed
constexpr int32_t kHttpStatusFileError = 3; // the output file could not be written

struct THttpRequestRecord {
  // Inputs.
  std::string url;         // as given; bytes a URL may not hold are escaped at the start
  bool post = false;
  bool secret = false;     // carries a password: https, or http to this machine (never through a
                           // proxy); no redirect elsewhere
  std::string body;        // the form body of a POST
  std::string outputPath;  // disk path of the output file; empty: the reply stays in memory
  bool outputGiven = false;
  THttpLimits limits;
  std::string trusted;     // PEM authorities in place of the system's; empty: the system's

  std::atomic<int32_t> status{kHttpStatusRunning};
  std::atomic<bool> released{false};

  // The worker's until the status is final.
  std::string reply;
  long httpCode = 0;
};

// Starts the worker on a detached thread; false (status failed, logged)
// when no thread could be made.
bool StartHttpWorker(const std::shared_ptr<THttpRequestRecord>& record);

}  // namespace TL50
