#include "tools/loopback_server/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace TL50 {

namespace {

std::string Lower(std::string text) {
  // tolower gets the byte as unsigned char, since a negative char would be outside its domain.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Any status not listed still gets a reason phrase, so the status line keeps its three parts.
    default: return "Status";
  }
}

// Checked before each read, so a head may grow past this by up to one read buffer before the
// request is dropped.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

}  // namespace

std::string TLoopbackRequest::Header(const std::string& name) const {
  // Header names compare without regard to case; the first match wins, and a missing header gives
  // "", so an absent Content-Length parses as 0.
  const std::string wanted = Lower(name);
  for (const auto& header : headers) {
    if (Lower(header.first) == wanted) return header.second;
  }
  return "";
}

bool TLoopbackRequest::HasHeader(const std::string& name) const {
  const std::string wanted = Lower(name);
  for (const auto& header : headers) {
    if (Lower(header.first) == wanted) return true;
  }
  return false;
}

TLoopbackReply TLoopbackReply::Text(std::string body, int status) {
  TLoopbackReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers.emplace_back("Content-Type", "text/plain");
  return reply;
}

TLoopbackReply TLoopbackReply::Redirect(std::string location, int status) {
  TLoopbackReply reply;
  reply.status = status;
  reply.headers.emplace_back("Location", std::move(location));
  reply.body = "moved";
  return reply;
}

struct TLoopbackServer::TTls {
  SSL_CTX* context = nullptr;
  ~TTls() {
    if (context != nullptr) SSL_CTX_free(context);
  }
};

// One accepted connection, plain or TLS: reads and writes whole buffers,
// and waits for the peer, a release or the server's stop.
class TLoopbackServer::TConnection {
 public:
  TConnection(int fd, SSL_CTX* context, int stopFd) : mFd(fd), mStopFd(stopFd) {
    if (context != nullptr) {
      mSsl = SSL_new(context);
      // The SSL object reads and writes through the socket; nothing is exchanged until Handshake.
      SSL_set_fd(mSsl, fd);
    }
  }
  ~TConnection() {
    if (mSsl != nullptr) {
      // Sends the TLS close alert before the socket is shut down in both directions and closed.
      SSL_shutdown(mSsl);
      SSL_free(mSsl);
    }
    shutdown(mFd, SHUT_RDWR);
    close(mFd);
  }

  bool Handshake() { return mSsl == nullptr || SSL_accept(mSsl) == 1; }

  // Up to count bytes; 0 at the end or on an error.
  size_t Read(char* into, size_t count) {
    for (;;) {
      if (mSsl != nullptr) {
        const int done = SSL_read(mSsl, into, int(count));
        // Any TLS failure or closure counts as the end, returning 0 like a plain socket's end of
        // stream.
        return done > 0 ? size_t(done) : 0;
      }
      const ssize_t done = recv(mFd, into, count, 0);
      if (done < 0 && errno == EINTR) continue;
      return done > 0 ? size_t(done) : 0;
    }
  }

  bool Write(const char* bytes, size_t count) {
    // Loops until every byte has gone, since a single send or SSL_write may take only part of the
    // buffer.
    while (count > 0) {
      ssize_t done;
      if (mSsl != nullptr) {
        const int wrote = SSL_write(mSsl, bytes, int(count));
        done = wrote > 0 ? wrote : -1;
      } else {
        // MSG_NOSIGNAL keeps a hung-up peer from raising SIGPIPE on this send.
        done = send(mFd, bytes, count, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR) continue;
      }
      if (done <= 0) return false;
      bytes += done;
      count -= size_t(done);
    }
    return true;
  }
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }

  // Waits for otherFd (or only for the stop and the peer when it is -1)
  // up to waitMs (-1: no limit): 1 when otherFd is ready or the time
  // passed, 0 when the peer hung up or the server stops.
  int Wait(int otherFd, int waitMs) {
    // POLLRDHUP reports the peer closing its side, even while no data is read from the connection.
    pollfd fds[3] = {{mStopFd, POLLIN, 0}, {mFd, POLLRDHUP, 0}, {otherFd, POLLIN, 0}};
    for (;;) {
      const int ready = poll(fds, otherFd >= 0 ? 3 : 2, waitMs);
      if (ready < 0 && errno == EINTR) continue;
      // poll returns 0 when waitMs ran out, which callers pacing a trickle treat as the time
      // having passed.
      if (ready == 0) return 1;
      if (fds[0].revents != 0 || (fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) return 0;
      if (otherFd >= 0 && fds[2].revents != 0) return 1;
    }
  }

 private:
  int mFd;
  int mStopFd;
  SSL* mSsl = nullptr;
};

TLoopbackServer::TLoopbackServer(TLoopbackHandler handler) : mHandler(std::move(handler)) {}

TLoopbackServer::TLoopbackServer(TLoopbackHandler handler, TTlsIdentity identity)
    : mHandler(std::move(handler)), mTls(std::make_unique<TTls>()) {
  // When the certificate or key cannot be read or used, the context is freed and left null, so
  // Start will refuse to run.
  mTls->context = SSL_CTX_new(TLS_server_method());
  BIO* certificate = BIO_new_mem_buf(identity.certificatePem.data(), int(identity.certificatePem.size()));
  BIO* key = BIO_new_mem_buf(identity.keyPem.data(), int(identity.keyPem.size()));
  X509* x509 = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
  EVP_PKEY* pkey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
  if (x509 == nullptr || pkey == nullptr || SSL_CTX_use_certificate(mTls->context, x509) != 1 ||
      SSL_CTX_use_PrivateKey(mTls->context, pkey) != 1) {
    std::fprintf(stderr, "loopback server: the TLS identity cannot be used\n");
    SSL_CTX_free(mTls->context);
    mTls->context = nullptr;
  }
  // The certificate and key are freed here because the context keeps its own references to them.
  X509_free(x509);
  EVP_PKEY_free(pkey);
  BIO_free(certificate);
  BIO_free(key);
}

TLoopbackServer::~TLoopbackServer() { Stop(); }

bool TLoopbackServer::Start() {
  // A TLS server whose identity failed in the constructor never starts.
  if (mTls != nullptr && mTls->context == nullptr) return false;
  // A client that hangs up mid-reply must not end the process.
  signal(SIGPIPE, SIG_IGN);
  mListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reports into mPort.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (mListenFd < 0 || bind(mListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(mListenFd, 256) != 0 ||
      getsockname(mListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(mStopPipe, O_CLOEXEC) != 0) {
    std::perror("loopback server");
    if (mListenFd >= 0) close(mListenFd);
    mListenFd = -1;
    return false;
  }
  mPort = ntohs(address.sin_port);
  // Reset so a server stopped earlier can start again.
  mStopping = false;
  mAcceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

void TLoopbackServer::Stop() {
  // A server not started, or already stopped, has nothing to undo, so a second Stop and the
  // destructor are harmless.
  if (mListenFd < 0) return;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  const char stop = 's';
  // The byte is never read, so the pipe stays readable and wakes the accept loop and every
  // connection waiting in Wait at once.
  if (write(mStopPipe[1], &stop, 1) != 1) std::perror("loopback server");
  // The accept thread is joined first so that no new connection thread can be added while the list
  // is taken below.
  mAcceptThread.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    connections.swap(mConnections);
  }
  for (std::thread& connection : connections) connection.join();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Every thread has been joined, so the ids of ended ones are no longer needed.
    mFinished.clear();
  }
  close(mListenFd);
  close(mStopPipe[0]);
  close(mStopPipe[1]);
  mListenFd = -1;
  mStopPipe[0] = mStopPipe[1] = -1;
}

std::string TLoopbackServer::BaseUrl() const {
  return std::string(mTls != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(mPort);
}

void TLoopbackServer::AcceptLoop() {
  pollfd fds[2] = {{mListenFd, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop pipe is checked before accepting, so a pending connection is not accepted once Stop
    // has begun.
    if (fds[1].revents != 0) return;
    const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    // TCP_NODELAY sends small writes, such as trickled pieces and chunks, at once instead of
    // holding them back to merge.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Ended connections' threads are joined as new ones come, so that a
    // long run keeps only the live ones.
    std::vector<std::thread> ended;
    std::lock_guard<std::mutex> lock(mMutex);
    for (const std::thread::id id : mFinished) {
      const auto found = std::find_if(mConnections.begin(), mConnections.end(),
                                      [&](const std::thread& thread) { return thread.get_id() == id; });
      if (found == mConnections.end()) continue;
      ended.push_back(std::move(*found));
      mConnections.erase(found);
    }
    mFinished.clear();
    // Counted before the thread starts, so WaitForIdle cannot see 0 while this connection is still
    // being set up.
    ++mOpen;
    mConnections.emplace_back([this, fd] {
      Serve(fd);
      std::lock_guard<std::mutex> done(mMutex);
      --mOpen;
      // The thread reports only its id; the accept loop or Stop joins it later.
      mFinished.push_back(std::this_thread::get_id());
      mChanged.notify_all();
    });
    for (std::thread& thread : ended) thread.join();
  }
}

void TLoopbackServer::Serve(int fd) {
  TConnection connection(fd, mTls != nullptr ? mTls->context : nullptr, mStopPipe[0]);
  if (!connection.Handshake()) return;

  // The request: its head up to the empty line, then Content-Length bytes.
  std::string data;
  char buffer[16384];
  size_t headEnd;
  // Reads until the blank line that ends the head; a closed or failed connection, or a head over
  // the limit, drops the request with no reply.
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeaderBytes) return;
    const size_t got = connection.Read(buffer, sizeof(buffer));
    if (got == 0) return;
    data.append(buffer, got);
  }
  TLoopbackRequest request;
  const std::string head = data.substr(0, headEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t space1 = requestLine.find(' ');
  const size_t space2 = requestLine.find(' ', space1 + 1);
  // A request line needs at least two spaces; e.g. "GET /a?b=1 HTTP/1.1" gives method GET, target
  // "/a?b=1", path "/a" and query "b=1".
  if (space1 == std::string::npos || space2 == std::string::npos) return;
  request.method = requestLine.substr(0, space1);
  request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
  const size_t question = request.target.find('?');
  request.path = request.target.substr(0, question);
  if (question != std::string::npos) request.query = request.target.substr(question + 1);
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const size_t colon = line.find(':');
    // Lines with no colon are skipped; spaces after the colon are trimmed but not spaces before
    // it.
    if (colon == std::string::npos) continue;
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
    request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
  }
  const size_t bodyLength = size_t(std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10));
  if (bodyLength > kMaxBodyBytes) return;
  // Bytes read past the head already belong to the body; the resize below drops anything beyond
  // Content-Length.
  request.body = data.substr(headEnd + 4);
  while (request.body.size() < bodyLength) {
    const size_t got = connection.Read(buffer, sizeof(buffer));
    if (got == 0) return;
    request.body.append(buffer, got);
  }
  request.body.resize(bodyLength);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The request is recorded before the handler runs, so WaitForRequests sees it even while the
    // reply is held or still being produced.
    mRequests.push_back(request);
    mChanged.notify_all();
  }

  TLoopbackReply reply = mHandler(request);
  if (reply.hold) {
    // Each held reply waits on its own eventfd, which ReleaseHeld makes readable.
    const int event = eventfd(0, EFD_CLOEXEC);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mHeldEvents.push_back(event);
      ++mHeld;
      mChanged.notify_all();
    }
    const int released = connection.Wait(event, -1);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mHeldEvents.erase(std::find(mHeldEvents.begin(), mHeldEvents.end(), event));
      --mHeld;
      mChanged.notify_all();
    }
    close(event);
    // When the peer hung up or the server is stopping, nothing is sent.
    if (released == 0) return;
  }

  const std::string& body = reply.body;
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) + "\r\n";
  for (const auto& header : reply.headers) out += header.first + ": " + header.second + "\r\n";
  if (reply.framing == TLoopbackReply::TFraming::kLength) {
    // A declaredLength of 0 or more is sent as given even if it differs from the body, so a client
    // can be shown a wrong length.
    const int64_t declared = reply.declaredLength >= 0 ? reply.declaredLength : int64_t(body.size());
    out += "Content-Length: " + std::to_string(declared) + "\r\n";
  } else if (reply.framing == TLoopbackReply::TFraming::kChunked) {
    out += "Transfer-Encoding: chunked\r\n";
  }
  // Every reply closes the connection; a reply with neither framing ends only when the connection
  // closes.
  out += "Connection: close\r\n\r\n";
  if (!connection.Write(out)) return;

  const size_t sendLength = reply.cutAfter >= 0 ? std::min(body.size(), size_t(reply.cutAfter)) : body.size();
  // Trickling sets the piece size first, then the chunk size for chunked replies, else the whole
  // body in one write; with a 10-byte chunked body and a chunk size of 4 the pieces are 4, 4 and
  // 2, sent as "4\r\n....\r\n" and so on.
  const size_t piece = reply.trickleBytes > 0 ? reply.trickleBytes
                       : reply.framing == TLoopbackReply::TFraming::kChunked ? std::max<size_t>(reply.chunkSize, 1)
                                                                             : std::max<size_t>(sendLength, 1);
  for (size_t at = 0; at < sendLength; at += piece) {
    const size_t count = std::min(piece, sendLength - at);
    std::string bytes = body.substr(at, count);
    if (reply.framing == TLoopbackReply::TFraming::kChunked) {
      char size[32];
      std::snprintf(size, sizeof(size), "%zx\r\n", count);
      bytes = size + bytes + "\r\n";
    }
    if (!connection.Write(bytes)) return;
    // The pause comes only between pieces, and a hang-up or stop during it ends the reply early.
    if (reply.trickleMs > 0 && at + count < sendLength && connection.Wait(-1, reply.trickleMs) == 0) return;
  }
  // A cut reply gets no closing zero chunk, so a chunked body ends incomplete.
  if (reply.framing == TLoopbackReply::TFraming::kChunked && reply.cutAfter < 0) connection.Write("0\r\n\r\n");
}

void TLoopbackServer::ReleaseHeld() {
  std::lock_guard<std::mutex> lock(mMutex);
  const uint64_t one = 1;
  for (const int event : mHeldEvents) {
    // The held connections remove their own events after waking, so HeldCount drops only later;
    // WaitForHeld can observe that.
    if (write(event, &one, sizeof(one)) != sizeof(one)) std::perror("loopback server");
  }
}

int32_t TLoopbackServer::HeldCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mHeld;
}

std::vector<TLoopbackRequest> TLoopbackServer::Requests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Returns a copy, so the caller can read it while connections keep adding requests.
  return mRequests;
}

size_t TLoopbackServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequests.size();
}

void TLoopbackServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mMutex);
  mRequests.clear();
}

bool TLoopbackServer::WaitForRequests(size_t count, int waitMs) const {
  std::unique_lock<std::mutex> lock(mMutex);
  // Returns false when waitMs passes first; the condition is checked under the mutex on each
  // wake-up.
  return mChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return mRequests.size() >= count; });
}

bool TLoopbackServer::WaitForHeld(int32_t count, int waitMs) const {
  std::unique_lock<std::mutex> lock(mMutex);
  return mChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return mHeld >= count; });
}

bool TLoopbackServer::WaitForIdle(int waitMs) const {
  std::unique_lock<std::mutex> lock(mMutex);
  // Idle means no connection thread is still between accept and the end of Serve.
  return mChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return mOpen == 0; });
}

}  // namespace TL50
