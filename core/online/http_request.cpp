/*
 * Runs one HTTP request of a THttpRequestRecord on a detached pthread with libcurl.
 * StartHttpWorker hands the thread a heap copy of the record's shared_ptr. RunWorker takes it
 * over, runs a TTransfer and publishes the status with release ordering. TTransfer follows
 * redirects itself, checking every hop, resetting the handle and dropping the previous hop's body.
 * The body goes to the record's reply string, or to an atomic file writer when an output path was
 * given. Both curl callbacks poll the record's released flag with acquire ordering, so a request
 * that has been abandoned stops at its next callback.
 */
#include "core/online/http_request.h"

#include <curl/curl.h>
#include <pthread.h>

#include <chrono>

#include "core/base/debug_log.h"
#include "core/file/atomic_file.h"
#include "core/online/http_url.h"

namespace TL50 {

namespace {

// Hops count from 0 and a redirect is refused at hops 5, so at most 5 redirects are followed; a
// sixth 3xx with a location fails.
constexpr int kMaxRedirects = 5;
constexpr const char kUserAgent[] = "hvlib";

// One transfer of a request: the easy handle, where the body goes, and why
// it stopped early.
class TTransfer {
 public:
  // The writer gets its path and mode here, but the file is opened only when body bytes arrive or
  // a successful reply finishes.
  explicit TTransfer(THttpRequestRecord& record) : mRecord(record), mFile(record.outputPath, 0644) {}
  ~TTransfer() {
    if (mHeaders != nullptr) curl_slist_free_all(mHeaders);
    if (mEasy != nullptr) curl_easy_cleanup(mEasy);
  }

  int32_t Run();

 private:
  // Returning fewer bytes than offered makes libcurl end the transfer with a write error; TakeBody
  // does that for each of its stops.
  static size_t OnBody(char* bytes, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent);
  bool IsIdle(int64_t bytes);
  size_t TakeBody(const char* bytes, size_t count);
  void Configure(const std::string& url, bool post, int64_t remainingMs);
  void ResetBody();
  int32_t Fail(CURLcode code, const std::string& url);
  int32_t Finish();

  THttpRequestRecord& mRecord;
  CURL* mEasy = nullptr;
  curl_slist* mHeaders = nullptr;
  TAtomicFileWriter mFile;
  int64_t mReceived = 0;
  bool mFileFailed = false;
  bool mTooLong = false;
  bool mIdle = false;
  int64_t mLastBytes = -1;
  std::chrono::steady_clock::time_point mLastActivity;
};

size_t TTransfer::OnBody(char* bytes, size_t size, size_t count, void* self) {
  return static_cast<TTransfer*>(self)->TakeBody(bytes, size * count);
}

// libcurl asks at least once a second, also while nothing arrives.
int TTransfer::OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  TTransfer& transfer = *static_cast<TTransfer*>(self);
  // A nonzero return aborts the transfer. A request that has been abandoned stops here even while
  // no data flows.
  if (transfer.mRecord.released.load(std::memory_order_acquire)) return 1;
  return transfer.IsIdle(int64_t(received) + int64_t(sent)) ? 1 : 0;
}

// Nothing sent or received for the idle bound (connecting has a bound of
// its own).
bool TTransfer::IsIdle(int64_t bytes) {
  const auto now = std::chrono::steady_clock::now();
  // The sent and received counts are summed, so any movement in either direction restarts the idle
  // clock. mLastBytes starts at -1, so the first call after Configure always counts as activity.
  if (bytes != mLastBytes) {
    mLastBytes = bytes;
    mLastActivity = now;
    return false;
  }
  // For example, with idleMs 10000 and the sum stuck at 500, the transfer is idle once 10 seconds
  // pass without change, and mIdle tells Fail why.
  if (now - mLastActivity < std::chrono::milliseconds(mRecord.limits.idleMs)) return false;
  mIdle = true;
  return true;
}

// Every reply's body counts against the bound, a redirect's too; the body
// of a redirect that is followed is dropped then (ResetBody), so only the
// last reply is kept, a 3xx with nowhere to go included.
size_t TTransfer::TakeBody(const char* bytes, size_t count) {
  if (mRecord.released.load(std::memory_order_acquire)) return 0;
  // For example, with a bound of 1000, 800 bytes received and a 300-byte chunk, 1100 goes past the
  // bound, so the chunk is refused and the transfer aborts as too long.
  const int64_t bound = mRecord.outputGiven ? mRecord.limits.fileBytes : mRecord.limits.memoryBytes;
  if (mReceived + int64_t(count) > bound) {
    mTooLong = true;
    return 0;
  }
  mReceived += int64_t(count);
  if (!mRecord.outputGiven) {
    mRecord.reply.append(bytes, count);
    return count;
  }
  // The file is opened lazily on the first bytes; after that, every write failure stops the
  // transfer and Fail reports a file error.
  if (!mFile.IsOpen() && !mFile.Open()) {
    mFileFailed = true;
    return 0;
  }
  if (!mFile.Write(bytes, count)) {
    mFileFailed = true;
    return 0;
  }
  return count;
}

void TTransfer::ResetBody() {
  mRecord.reply.clear();
  // The previous hop's body is dropped, so that only the last reply is kept and counted against
  // the bound.
  mFile.Abandon();
  mReceived = 0;
}

void TTransfer::Configure(const std::string& url, bool post, int64_t remainingMs) {
  const THttpLimits& limits = mRecord.limits;
  // Every option set for the previous hop is cleared, so each hop is configured fresh; the idle
  // tracking restarts with it.
  curl_easy_reset(mEasy);
  mLastBytes = -1;
  mLastActivity = std::chrono::steady_clock::now();
  curl_easy_setopt(mEasy, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeouts, which it needs when it runs on a worker
  // thread.
  curl_easy_setopt(mEasy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(mEasy, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(mEasy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are handled in Run, so each hop can be checked before it is followed.
  curl_easy_setopt(mEasy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(mEasy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(mEasy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!mRecord.trusted.empty()) {
    // NOCOPY lets libcurl use the record's bytes in place; the record outlives the transfer, so
    // they stay valid.
    curl_blob blob{const_cast<char*>(mRecord.trusted.data()), mRecord.trusted.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(mEasy, CURLOPT_CAINFO_BLOB, &blob);
  }
  // A password in the clear goes only to this machine (Run and the redirect
  // rule see to that), and never by way of a proxy, which would read it.
  // Other requests take the proxy the environment names.
  if (mRecord.secret && UrlScheme(url) != "https") curl_easy_setopt(mEasy, CURLOPT_PROXY, "");
  if (void* share = GetHttpShare()) curl_easy_setopt(mEasy, CURLOPT_SHARE, share);
  curl_easy_setopt(mEasy, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectMs));
  // Each hop gets what is left of the total deadline, with a floor of 1 ms, because 0 would mean
  // no timeout at all in libcurl.
  curl_easy_setopt(mEasy, CURLOPT_TIMEOUT_MS, long(remainingMs > 0 ? remainingMs : 1));
  curl_easy_setopt(mEasy, CURLOPT_MAXFILESIZE_LARGE,
                   curl_off_t(mRecord.outputGiven ? limits.fileBytes : limits.memoryBytes));
  curl_easy_setopt(mEasy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(mEasy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(mEasy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(mEasy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(mEasy, CURLOPT_XFERINFODATA, this);
  // The previous hop's header list is freed before a new one is built.
  if (mHeaders != nullptr) curl_slist_free_all(mHeaders);
  mHeaders = nullptr;
  if (post) {
    mHeaders = curl_slist_append(mHeaders, "Content-Type: application/x-www-form-urlencoded");
    // An empty "Expect:" stops libcurl from sending its 100-continue header and waiting for the
    // reply to it.
    mHeaders = curl_slist_append(mHeaders, "Expect:");
    curl_easy_setopt(mEasy, CURLOPT_POST, 1L);
    // libcurl does not copy the POST data, so the record's body must stay unchanged until the
    // transfer ends.
    curl_easy_setopt(mEasy, CURLOPT_POSTFIELDS, mRecord.body.data());
    curl_easy_setopt(mEasy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(mRecord.body.size()));
  }
  if (post || UrlScheme(url) == "https") mHeaders = curl_slist_append(mHeaders, "Pragma: no-cache");
  curl_easy_setopt(mEasy, CURLOPT_HTTPHEADER, mHeaders);
}

int32_t TTransfer::Fail(CURLcode code, const std::string& url) {
  // A file failure comes first, since the write abort it caused shows up as another curl code.
  if (mFileFailed) {
    WriteLogLine(TString::Format("TSimpleHttp: the output file for %s cannot be written",
                                 UrlForLog(url).c_str()));
    return kHttpStatusFileError;
  }
  // An abandoned request fails without any log line.
  if (mRecord.released.load(std::memory_order_acquire)) return kHttpStatusFailed;
  const bool connecting = code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                          code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_SSL_CONNECT_ERROR ||
                          code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_UNSUPPORTED_PROTOCOL ||
                          code == CURLE_URL_MALFORMAT;
  const char* what = !connecting                        ? "Error reading reply"
                     : UrlScheme(url) == "https"        ? "Error creating connection (HTTPS)"
                     : mRecord.post                     ? "Error creating connection (POST)"
                                                        : "Error creating connection (InternetOpenUrl)";
  // The log line adds why TTransfer aborted: a reply past its bound, or one that went idle.
  WriteLogLine(TString::Format("%s %d: %s (%s)%s", what, int(code), UrlForLog(url).c_str(),
                               curl_easy_strerror(code),
                               mTooLong ? ", the reply is too long"
                               : mIdle  ? ", nothing arrived for too long"
                                        : ""));
  return kHttpStatusFailed;
}

int32_t TTransfer::Finish() {
  // A reply kept in memory always completes, whatever its HTTP code; the caller reads httpCode
  // from the record.
  if (!mRecord.outputGiven) return kHttpStatusComplete;
  // An abandoned request leaves the file as it was.
  if (mRecord.released.load(std::memory_order_acquire)) return kHttpStatusFailed;
  // Only a whole reply that the server calls a success replaces the file.
  if (mRecord.httpCode < 200 || mRecord.httpCode >= 300) {
    mFile.Abandon();
    return kHttpStatusComplete;
  }
  // A successful reply with no body still opens the file here, so an empty reply commits an empty
  // file.
  if ((!mFile.IsOpen() && !mFile.Open()) || !mFile.Commit()) {
    WriteLogLine(TString::Format("TSimpleHttp: the output file %s cannot be written", mRecord.outputPath.c_str()));
    return kHttpStatusFileError;
  }
  return kHttpStatusComplete;
}

int32_t TTransfer::Run() {
  mEasy = curl_easy_init();
  if (mEasy == nullptr) {
    WriteLogLine("TSimpleHttp: libcurl could not make a request");
    return kHttpStatusFailed;
  }
  using TClock = std::chrono::steady_clock;
  // A single deadline covers all hops, so redirects cannot stretch the total time.
  const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(mRecord.limits.totalMs);
  std::string url = EscapeUrlBytes(mRecord.url);
  // A password goes in the clear over plain http: only to this machine.
  if (mRecord.secret && UrlScheme(url) != "https" && !IsLoopbackUrl(url)) {
    WriteLogLine(TString::Format("TSimpleHttp: %s refused: the request carries a password, and plain http goes "
                                 "to this machine only",
                                 UrlForLog(url).c_str()));
    return kHttpStatusFailed;
  }
  bool post = mRecord.post;
  for (int hops = 0;; ++hops) {
    const int64_t remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    Configure(url, post, remaining);
    const CURLcode code = curl_easy_perform(mEasy);
    if (code != CURLE_OK) return Fail(code, url);
    // httpCode is stored in the record; Finish and the redirect test below both read it.
    curl_easy_getinfo(mEasy, CURLINFO_RESPONSE_CODE, &mRecord.httpCode);
    char* location = nullptr;
    curl_easy_getinfo(mEasy, CURLINFO_REDIRECT_URL, &location);
    // A non-3xx reply, or a 3xx with nowhere to go, ends the loop, and that reply's body is the
    // one kept.
    if (mRecord.httpCode < 300 || mRecord.httpCode >= 400 || location == nullptr) return Finish();
    // Redirects: http and https only, never from https back to http.
    const std::string next = location;
    const std::string scheme = UrlScheme(next);
    const bool downgrade = UrlScheme(url) == "https" && scheme != "https";
    // A password never follows a redirect to another server.
    const bool elsewhere = mRecord.secret && UrlServer(next) != UrlServer(url);
    if (hops >= kMaxRedirects || (scheme != "http" && scheme != "https") || downgrade || elsewhere) {
      WriteLogLine(TString::Format("TSimpleHttp: redirect from %s to %s refused (%s)", UrlForLog(url).c_str(),
                                   UrlForLog(next).c_str(),
                                   hops >= kMaxRedirects ? "too many redirects"
                                   : downgrade           ? "https to http"
                                   : elsewhere           ? "the request carries a password, and that is another server"
                                                         : "not http or https"));
      mFile.Abandon();
      return kHttpStatusFailed;
    }
    // As browsers do: 301, 302 and 303 fetch the new place with GET.
    if (mRecord.httpCode != 307 && mRecord.httpCode != 308) post = false;
    url = next;
    ResetBody();
  }
}

void* RunWorker(void* argument) {
  // Takes the reference out of the heap holder and then frees the holder, so this thread's
  // reference lives in a local.
  std::shared_ptr<THttpRequestRecord> record(std::move(*static_cast<std::shared_ptr<THttpRequestRecord>*>(argument)));
  delete static_cast<std::shared_ptr<THttpRequestRecord>*>(argument);
  int32_t status = kHttpStatusFailed;
  {
    // The block destroys the transfer, freeing the curl handle and header list, before the status
    // is published.
    TTransfer transfer(*record);
    status = transfer.Run();
  }
  // Release ordering pairs with acquire reads of the status, so a reader that sees it also sees
  // the reply and httpCode.
  record->status.store(status, std::memory_order_release);
  // The record reference is dropped before the worker is counted as ended.
  record.reset();
  HttpWorkerEnded();
  return nullptr;
}

}  // namespace

bool StartHttpWorker(const std::shared_ptr<THttpRequestRecord>& record) {
  // The worker is counted before the thread exists, and the count is undone if the thread cannot
  // be created.
  HttpWorkerStarted();
  // The thread gets a void pointer, so a heap copy of the shared_ptr carries the reference.
  // RunWorker frees it, or this function frees it when the thread never starts.
  auto* argument = new std::shared_ptr<THttpRequestRecord>(record);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // A detached thread is never joined, so it cleans up after itself when RunWorker returns.
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, RunWorker, argument);
  pthread_attr_destroy(&attributes);
  if (error == 0) return true;
  delete argument;
  HttpWorkerEnded();
  WriteLogLine(TString::Format("TSimpleHttp: no thread for the request (%d)", error));
  // Publishing the failed status lets a poller see the end of a request whose thread never ran.
  record->status.store(kHttpStatusFailed, std::memory_order_release);
  return false;
}

}  // namespace TL50
