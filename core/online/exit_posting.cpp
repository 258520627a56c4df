/*
 * Decides whether exit metrics may be posted and sends the two exit requests. PostSettings first
 * checks the "postmetrics" setting and any stored settings reply. When asked to post, it sends the
 * settings request, names the stored-reply file for its reply, and answers again from that file.
 * PostMetrics uploads the start of the metrics file with account and build settings as parameters.
 * Both requests block the calling thread in WaitForReply until the request stops running or
 * gRequestBoundMs passes; the stored reply's "until" value, compared with a local date number,
 * decides suspension.
 */
#include "core/online/exit_posting.h"

#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/file/path_resolver.h"
#include "core/file/xml_file.h"
#include "core/online/game_server_host.h"
#include "core/online/http_runtime.h"
#include "core/online/simple_http.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

constexpr int32_t kPollIntervalMs = 50;
// The bound is shared by both requests and is changed only through SetExitRequestBound.
int32_t gRequestBoundMs = 10000;

// The "until" of the document: true with the number when the element and a
// whole integer attribute are there.
bool ReadUntil(const TiXmlDocument& document, int64_t* until) {
  // A missing root, child element or attribute answers false and leaves *until untouched.
  const TiXmlElement* root = document.RootElement();
  const TiXmlElement* element = root != nullptr ? root->FirstChildElement("disablepostmetrics") : nullptr;
  const char* text = element != nullptr ? element->Attribute("until") : nullptr;
  if (text == nullptr) return false;
  char* end = nullptr;
  // Only leading digits are needed: "123abc" reads as 123, while "abc" parses no digits at all and
  // is rejected.
  const long long value = std::strtoll(text, &end, 10);
  if (end == text) return false;
  *until = value;
  return true;
}

bool DocumentSuspends(const TiXmlDocument& document, int32_t today) {
  int64_t until = 0;
  if (!ReadUntil(document, &until)) return false;
  // A negative until suspends with no end and zero suspends nothing. A positive until suspends
  // only on earlier days: with until 500, day 499 is suspended and day 500 is not.
  return until < 0 || (until > 0 && int64_t(today) < until);
}

// The server's host: "site", else the build's game-server host.
TString ServerHost() { return GetGlobalSetting("site", GetGameServerHost()); }

// Waits for the request within the bound; false when it was given up.
bool WaitForReply(const TSimpleHttp& http) {
  // The deadline uses the steady clock, so a change of the wall clock does not move it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(gRequestBoundMs);
  for (;;) {
    // The count of ended workers is taken before the status check and handed to the wait, which
    // lasts at most kPollIntervalMs per round.
    const uint64_t ended = GetEndedHttpWorkers();
    if (http.GetStatus() != kHttpStatusRunning) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    WaitForEndedHttpWorkers(ended, kPollIntervalMs);
  }
}

// A stored reply that does not parse is moved aside as
// "postsettings.xml.bad" (an older one there is replaced), so that it is
// read once and never again at every start.
void SetStoredReplyAside() {
  const TString location = ResolvePath(kPostSettingsFile, false);
  // A resolved location that is empty or begins with '@' or '&' is left alone; only a plain file
  // path is renamed or removed.
  if (location.IsEmpty() || location.CharAt(0) == '@' || location.CharAt(0) == '&') return;
  const std::string path = location.CStr();
  const std::string aside = path + kSetAsideSuffix;
  // Removal is the fallback when renaming fails. When both fail nothing is logged and the file
  // stays, to be tried again at the next check.
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    WriteLogLine(TString::Format("PostSettings: %s is not a readable settings reply; kept aside as %s, and posting "
                                 "goes on as without it",
                                 kPostSettingsFile, aside.c_str()));
  } else if (std::remove(path.c_str()) == 0) {
    WriteLogLine(TString::Format("PostSettings: %s is not a readable settings reply; removed, and posting goes on "
                                 "as without it",
                                 kPostSettingsFile));
  }
}

// The first bytes of the metrics file; empty when it is missing.
std::string ReadMetricsStart() {
  TFile* file = FileOpen(kMetricsFile, kFileModeRead);
  if (file == nullptr) return std::string();
  // The buffer has the size of the cap and is trimmed to what was read: a 100-byte file gives 100
  // bytes, and a 100000-byte file gives its first 65536.
  std::string bytes(size_t(kMaxPostedMetricsBytes), '\0');
  const uint32_t read = FileRead(file, &bytes[0], uint32_t(bytes.size()));
  FileClose(file);
  bytes.resize(read);
  return bytes;
}

}  // namespace

bool ReplySuspendsPosting(const std::string& reply, int32_t today) {
  TiXmlDocument document;
  // A reply that does not parse counts as not suspending.
  if (!ParseXmlText(document, reply, "the settings reply")) return false;
  return DocumentSuspends(document, today);
}

int32_t LocalDateNumber() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from zero, hence the additions. The packed number orders
  // the same way the days do, so DocumentSuspends can compare plain integers.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool IsMetricsSuspendedOn(int32_t today) {
  // With no stored reply, posting is not suspended and nothing is read.
  if (!FileExists(kPostSettingsFile)) return false;
  TiXmlDocument document;
  if (!LoadXmlDocument(document, kPostSettingsFile)) {
    // An unreadable stored reply is set aside and counts as not suspending.
    SetStoredReplyAside();
    return false;
  }
  return DocumentSuspends(document, today);
}

bool IsMetricsSuspended() { return IsMetricsSuspendedOn(LocalDateNumber()); }

bool PostSettings(bool post) {
  // A disabled setting or an existing suspension answers false before any request; with post
  // false, the call only reports.
  if (!IsEnabled("postmetrics")) return false;
  if (IsMetricsSuspended()) return false;
  if (!post) return true;

  const TString host = ServerHost();
  if (host.IsEmpty()) {
    WriteLogLine("PostSettings: no game server host (\"site\" is not set and the build names none); "
                 "settings and metrics are not sent");
    return false;
  }
  // "postsettingsparam" replaces the whole query; without it, the query is "?game=" followed by
  // "gamename", which is empty when unset.
  const TString parameter = GetGlobalSetting(
      "postsettingsparam", TString::Format("?game=%s", GetGlobalSetting("gamename", TString("")).CStr()));
  TSimpleHttp http;
  // kPostSettingsFile is given as the reply's destination, so the answer below comes from that
  // file.
  http.Init(TString::Format("http://%s/servlet/postSettings%s", host.CStr(), parameter.CStr()), false,
            kPostSettingsFile);
  http.Start(1);
  if (!WaitForReply(http)) {
    WriteLogLine(TString::Format("PostSettings: no reply within %d ms; the settings request is given up",
                                 gRequestBoundMs));
  }
  // A timeout is only logged. The answer is read again from the stored reply, so whichever reply
  // file is there then decides.
  return !IsMetricsSuspended();
}

void PostMetrics() {
  const std::string data = ReadMetricsStart();
  // No data or no host returns silently, unlike PostSettings, which logs a missing host.
  if (data.empty()) return;
  const TString host = ServerHost();
  if (host.IsEmpty()) return;

  const TString game = GetGlobalSetting("hvgamehandle", TString(""));
  const TString version = GetGlobalSetting("version", TString(""));
  const TString variant("windows");
  const TString portal = GetGlobalSetting("portalname", TString(""));
  // "postmetricsid" wins over "computerid"; with both unset the guid is empty.
  const TString guid = GetGlobalSetting("postmetricsid", GetGlobalSetting("computerid", TString("")));

  TSimpleHttp http;
  http.Init(TString::Format("http://%s/servlet/exitStats", host.CStr()), true, TString(""));
  http.AddParam("game", game);
  http.AddParam("game_version", version);
  http.AddParam("game_variant", variant);
  http.AddParam("portalname", portal);
  http.AddParam("guid", guid);
  // The text is built from pointer and length rather than as a C string.
  http.AddParam("game_data", TString(data.data(), unsigned(data.size())));
  WriteLogLine(TString::Format(
      "PostMetrics{ game = '%s', game_version = '%s', game_variant = '%s', portalname = '%s', guid = '%s' }",
      game.CStr(), version.CStr(), variant.CStr(), portal.CStr(), guid.CStr()));
  http.Start(1);
  // The reply's content is not examined; a timeout is only logged.
  if (!WaitForReply(http)) {
    WriteLogLine(TString::Format("PostMetrics: no reply within %d ms; the metrics request is given up",
                                 gRequestBoundMs));
  }
}

// The new bound applies to waits that start afterwards; a wait already running keeps the deadline
// it computed.
void SetExitRequestBound(int32_t milliseconds) { gRequestBoundMs = milliseconds; }

int32_t GetExitRequestBound() { return gRequestBoundMs; }

}  // namespace TL50
