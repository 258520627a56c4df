// The comma-separated lines of the metrics file: the line's name, the local
// date and time, the total play time in seconds, then the values, each
// line ended by CR LF.
//
// Any thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

// A value as a field: every double quote doubled; enclosed in double
// quotes unless it begins with a decimal digit and holds no comma, double
// quote, CR or LF (so a field never splits its line or its neighbours).
void AppendMetricsField(std::string& line, const char* value, size_t length);

// One whole line: the name (as it is; in double quotes like a field only
// when it holds a comma, double quote, CR or LF), ",DD.MM.YYYY,HH:MM:SS,<seconds>" (the local time
// of the moment given; the play time in whole seconds), ","-separated
// fields, CR LF.
std::string FormatMetricsLine(const TString& name, std::time_t moment, uint32_t totalPlayMs,
                              const std::vector<TString>& values);

// The wall clock of the lines' time stamps; tests put a fixed one in (null
// brings back the system's).
using TMetricsWallClock = std::time_t (*)();
void SetMetricsWallClock(TMetricsWallClock clock);
std::time_t MetricsWallClockNow();

}  // namespace TL50
