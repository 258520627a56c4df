// An HTTP and HTTPS server of our own on 127.0.0.1, for the web client's
// tests, its benchmark and the demo's fake services. It listens on a port
// the system picks (port 0), answers each request with the reply its
// handler scripts (framing, stalls, trickles, cuts, lying lengths,
// redirects), closes each connection after one reply, and records every
// request it read.
//
// The owner starts and stops it on one thread; its handler runs on the
// server's connection threads (one per connection), and the queries
// (Requests, WaitFor...) may be made from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TL50 {

struct TLoopbackRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;
  std::string query;   // after "?", without it
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (any case); empty when none.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct TLoopbackReply {
  enum class TFraming {
    kLength,   // Content-Length
    kChunked,  // Transfer-Encoding: chunked, in chunks of chunkSize
    kClose,    // no length: the body ends when the connection closes
  };
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  TFraming framing = TFraming::kLength;
  size_t chunkSize = 4096;
  // Holds the request, sending nothing, until ReleaseHeld (or until the
  // client hangs up or the server stops).
  bool hold = false;
  // The body goes out trickleBytes at a time, trickleMs apart.
  size_t trickleBytes = 0;
  int trickleMs = 0;
  // The connection closes after this many body bytes (no last chunk).
  int64_t cutAfter = -1;
  // A Content-Length other than the body's (a lying length).
  int64_t declaredLength = -1;

  static TLoopbackReply Text(std::string body, int status = 200);
  static TLoopbackReply Redirect(std::string location, int status = 302);
};

using TLoopbackHandler = std::function<TLoopbackReply(const TLoopbackRequest&)>;

// A certificate and its private key in PEM form.
struct TTlsIdentity {
  std::string certificatePem;
  std::string keyPem;
};

class TLoopbackServer {
 public:
  // Plain HTTP.
  explicit TLoopbackServer(TLoopbackHandler handler);
  // HTTPS with this identity.
  TLoopbackServer(TLoopbackHandler handler, TTlsIdentity identity);
  ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  // Listens on 127.0.0.1 at a port of the system's choice; false (with the
  // reason on stderr) when it cannot.
  bool Start();
  // Closes every connection (held ones without a reply) and waits for the
  // connection threads.
  void Stop();

  int Port() const { return mPort; }
  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
  std::string BaseUrl() const;

  // Lets every held request go on with its reply.
  void ReleaseHeld();
  // Requests held right now.
  int32_t HeldCount() const;

  std::vector<TLoopbackRequest> Requests() const;
  size_t RequestCount() const;
  void ClearRequests();

  // Wait until the condition holds or the milliseconds have passed;
  // answer whether it holds.
  bool WaitForRequests(size_t count, int waitMs) const;
  bool WaitForHeld(int32_t count, int waitMs) const;
  // Until every connection the server accepted has ended.
  bool WaitForIdle(int waitMs) const;

 private:
  struct TTls;
  class TConnection;

  void AcceptLoop();
  void Serve(int fd);

  TLoopbackHandler mHandler;
  std::unique_ptr<TTls> mTls;
  int mListenFd = -1;
  int mPort = 0;
  int mStopPipe[2] = {-1, -1};
  std::thread mAcceptThread;

  mutable std::mutex mMutex;
  mutable std::condition_variable mChanged;
  std::vector<std::thread> mConnections;
  std::vector<std::thread::id> mFinished;  // connection threads to join
  std::vector<TLoopbackRequest> mRequests;
  std::vector<int> mHeldEvents;  // one eventfd per held request
  int32_t mHeld = 0;
  int32_t mOpen = 0;
  bool mStopping = false;
};

}  // namespace TL50
