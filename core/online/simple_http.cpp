/*
 * Builds a request on the caller's thread and gives a copy of it to a worker. Init and AddParam
 * gather the URL, body and flags in members. Start copies them, with the process's limits and
 * trusted certificates, into a fresh shared THttpRequestRecord and starts the worker. GetStatus,
 * GetData and GetDataLength read that record. Release raises the record's released flag before
 * dropping this object's hold, so the worker stops and the record lives on until the worker lets
 * go.
 */
#include "core/online/simple_http.h"

#include <cstring>

#include "core/base/debug_log.h"
#include "core/file/path_resolver.h"
#include "core/online/http_url.h"

namespace TL50 {

TSimpleHttp::TSimpleHttp() = default;

TSimpleHttp::~TSimpleHttp() { Release(); }

void TSimpleHttp::Release() {
  // The flag is raised before reset, while the record is still reachable. The worker keeps its own
  // pointer and sees the flag at its next check.
  if (mRequest != nullptr) mRequest->released.store(true, std::memory_order_release);
  mRequest.reset();
}

void TSimpleHttp::Init(const TString& url, bool post, const TString& outputFile) {
  InitHttp();
  mUrl = url;
  mPost = post;
  mOutputFile = outputFile;
  mBody = "";
  mFirstParam = true;
  mSecret = false;
  // mRequest is now null, so GetStatus reads failed until Start.
  Release();
}

void TSimpleHttp::AddParam(const TString& name, const TString& value) {
  TString pair = name;
  pair.Append("=");
  pair.Append(UrlEncode(value));
  if (mPost) {
    if (!mFirstParam) mBody.Append("&");
    mBody.Append(pair);
  } else {
    mUrl.Append(mFirstParam ? "?" : "&");
    mUrl.Append(pair);
  }
  mFirstParam = false;
}

void TSimpleHttp::AddParam(const TString& name, int32_t value) { AddParam(name, TString::Format("%d", value)); }

void TSimpleHttp::MarkSecret() { mSecret = true; }

TString TSimpleHttp::UrlEncode(const TString& text) {
  static const char kEscaped[] = " \"#$%&+,/:;<=>?@[\\]^`{|}";
  const char* bytes = text.CStr();
  const int32_t length = text.ByteLength();
  std::string encoded;
  encoded.reserve(size_t(length));
  for (int32_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    // strchr also matches the terminator when c is NUL, so the explicit test keeps NUL bytes
    // unescaped.
    if (c != '\0' && std::strchr(kEscaped, c) != nullptr) {
      encoded += TString::Format("%%%02X", unsigned(static_cast<unsigned char>(c))).CStr();
    } else {
      encoded += c;
    }
  }
  // The explicit length keeps any NUL bytes inside the text.
  return TString(encoded.data(), unsigned(encoded.size()));
}

void TSimpleHttp::Start(int32_t /*flags*/) {
  Release();
  InitHttp();
  auto request = std::make_shared<THttpRequestRecord>();
  request->url.assign(mUrl.CStr(), size_t(mUrl.ByteLength()));
  request->post = mPost;
  request->secret = mSecret;
  request->body.assign(mBody.CStr(), size_t(mBody.ByteLength()));
  request->outputGiven = mOutputFile.IsNotEmpty();
  request->limits = GetHttpLimits();
  request->trusted = GetHttpTrustedCertificates();
  // The record is kept before the early returns, so GetStatus reports a file error as such rather
  // than the plain failed status of no request.
  mRequest = request;
  if (request->outputGiven) {
    const TString path = ResolvePath(mOutputFile, false);
    // Only a file on the disk can be replaced whole: not a pack entry ("@")
    // or a memory block ("&").
    if (path.IsEmpty() || path.CharAt(0) == '@' || path.CharAt(0) == '&') {
      WriteLogLine(TString::Format("TSimpleHttp: the output file %s cannot be written", mOutputFile.CStr()));
      // No worker is started, so this object holds the record alone and the status is final at
      // once.
      request->status.store(kHttpStatusFileError, std::memory_order_release);
      return;
    }
    request->outputPath = path.CStr();
  }
  if (request->url.empty()) {
    WriteLogLine("TSimpleHttp: no server address; nothing is sent");
    request->status.store(kHttpStatusFailed, std::memory_order_release);
    return;
  }
  StartHttpWorker(request);
}

int32_t TSimpleHttp::GetStatus() const {
  return mRequest != nullptr ? mRequest->status.load(std::memory_order_acquire) : kHttpStatusFailed;
}

const char* TSimpleHttp::GetData() const {
  // The check goes through GetStatus, whose acquire load comes before the reply is read. A reply
  // written to a file gives null even when complete.
  if (mRequest == nullptr || mRequest->outputGiven || GetStatus() != kHttpStatusComplete) return nullptr;
  return mRequest->reply.c_str();
}

int32_t TSimpleHttp::GetDataLength() const {
  // The length comes from the string's size rather than strlen, so NUL bytes inside the reply
  // count.
  return GetData() != nullptr ? int32_t(mRequest->reply.size()) : 0;
}

}  // namespace TL50
