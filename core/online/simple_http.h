// The engine's web client: one GET or POST request at a time over HTTP or
// HTTPS, run on a worker thread of its own so that the caller never waits
// on the network. The caller polls GetStatus (once per frame, or in a short
// sleeping loop) until it is no longer running, then reads the reply from
// GetData or from the output file.
//
// Calling order: Init, any number of AddParam, Start, GetStatus until it is
// not kHttpStatusRunning, then GetData. Init, Start and the destructor
// abandon the request in flight without waiting for it; its reply is never
// delivered, and an output file it was writing keeps its old contents.
//
// A reply written to a file goes to a temporary file beside it and replaces
// the file only when it arrived whole with a 2xx code; a cut transfer or an
// error page leaves the old file in place (the status still tells what
// happened: an error page is a complete reply).
//
// The bounds of every request (time, size) and the trusted authorities are
// the process's (http_runtime.h).
//
// One thread per object (the caller's); each request runs on its own
// worker thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/online/http_request.h"

namespace TL50 {

class TSimpleHttp {
 public:
  TSimpleHttp();
  virtual ~TSimpleHttp();
  TSimpleHttp(const TSimpleHttp&) = delete;
  TSimpleHttp& operator=(const TSimpleHttp&) = delete;

  // A new request: the URL, POST (else GET), and the output file (a name
  // of the engine's file layer such as "user:reply.xml"; empty keeps the
  // reply in memory). Abandons the previous request; the status reads
  // failed until Start.
  void Init(const TString& url, bool post, const TString& outputFile);

  // Appends name=value (the value URL-encoded, the name as it is) to the
  // form body of a POST, or to the URL of a GET after "?" or "&".
  void AddParam(const TString& name, const TString& value);
  void AddParam(const TString& name, int32_t value);

  // The request carries a password (until the next Init): it goes only
  // over https, or over plain http to this machine, and follows no redirect
  // to another server; otherwise it fails (logged) without sending it on.
  void MarkSecret();

  // The text with space, " # $ % & + , / : ; < = > ? @ [ \ ] ^ ` { | }
  // written as %XX; every other character unchanged.
  static TString UrlEncode(const TString& text);

  // Abandons the previous request and starts this one. Flags bit 0: the
  // reply is not to be cached (nothing is cached here in any case).
  void Start(int32_t flags);

  // kHttpStatusRunning, kHttpStatusComplete, kHttpStatusFailed or
  // kHttpStatusFileError; failed when nothing was started.
  int32_t GetStatus() const;

  // The reply text (NUL-terminated) of a complete request kept in memory;
  // null otherwise. Valid until the next Init or Start or the destruction.
  const char* GetData() const;
  // Its length in bytes (the text may hold NUL bytes of its own).
  int32_t GetDataLength() const;

 private:
  void Release();

  TString mUrl;
  TString mOutputFile;
  TString mBody;
  bool mFirstParam = true;
  bool mPost = false;
  bool mSecret = false;
  std::shared_ptr<THttpRequestRecord> mRequest;
};

}  // namespace TL50
