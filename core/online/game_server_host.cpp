/*
 * Keeps the game server host in a function-local static, set and read by value; the high-score URL
 * is built from it and is empty when the host is.
 */
#include "core/online/game_server_host.h"

namespace TL50 {

namespace {
TString& Host() {
  static TString host("");
  return host;
}
}  // namespace

void SetGameServerHost(const TString& host) { Host() = host; }

TString GetGameServerHost() { return Host(); }

TString DefaultHiscoreUrl() {
  const TString host = Host();
  return host.IsEmpty() ? TString("") : TString::Format("https://%s/go/hiscore", host.CStr());
}

}  // namespace TL50
