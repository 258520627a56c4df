// The requests the engine may send to the game server when the game ends:
// the settings request, whose XML reply is kept as "user:postsettings.xml"
// and may suspend posting until a date (or for good), and the metrics
// request, which uploads the beginning of "user:metrics.txt".
//
// Global settings: "postmetrics" (posting on), "site" (the server's host;
// the high-score host of the build without it), "gamename" and
// "postsettingsparam" (the settings request's query), "hvgamehandle",
// "version", "portalname", "postmetricsid" (else "computerid").
//
// Each request waits on the calling thread, polling every 50 ms, for at
// most the exit-request bound as a whole (10 s); a request that takes
// longer is given up (logged) and counts as failed.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/file/engine_files.h"

namespace TL50 {

// The settings reply and the metrics file.
constexpr const char* kPostSettingsFile = kPostSettingsUserFile.CStr();
constexpr const char* kMetricsFile = kMetricsUserFile.CStr();
// At most this many bytes of the metrics file are sent.
constexpr int32_t kMaxPostedMetricsBytes = 65536;

// Whether a settings reply suspends posting on the day given as
// year * 10000 + month * 100 + day: its root element's child
// "disablepostmetrics" with an integer "until" that is negative, or a
// date after that day. A reply that is not XML, or lacks either, suspends
// nothing.
bool ReplySuspendsPosting(const std::string& reply, int32_t today);

// Today's local date as year * 10000 + month * 100 + day.
int32_t LocalDateNumber();

// Whether the stored reply suspends posting on that day (today without
// it); false when it is missing or unreadable. A stored reply that does not
// parse is moved aside as "postsettings.xml.bad" (logged), so it is read
// once only.
bool IsMetricsSuspendedOn(int32_t today);
bool IsMetricsSuspended();

// Whether metrics may be posted: "postmetrics" on and not suspended. With
// post set it first sends the settings request (its reply replaces the
// stored one only when it arrives whole with a 2xx code) and then answers
// from the reply kept; without a server host nothing is sent and the
// answer is false (logged).
bool PostSettings(bool post);

// Posts the first bytes of the metrics file, when there are any, and waits
// for the reply (not examined). The file is left as it is.
void PostMetrics();

// The bound of each request in milliseconds (10 s; tests shorten it).
void SetExitRequestBound(int32_t milliseconds);
int32_t GetExitRequestBound();

}  // namespace TL50
