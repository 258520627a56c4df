/*
 * Formats the comma-separated metrics lines and keeps the wall clock their time stamps read. The
 * clock is a replaceable function pointer, so a fixed one can stand in for the system's.
 */
#include "platform/metrics/metrics_line.h"

#include <cstdio>
#include <cstring>

namespace TL50 {

namespace {

std::time_t SystemWallClock() { return std::time(nullptr); }

TMetricsWallClock gWallClock = &SystemWallClock;

// A comma, double quote, CR or LF would break the field out of its place.
bool BreaksField(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// Empty text and text not starting with a digit are quoted, so words are always quoted and numbers
// bare: 12 stays as it is, while -3 and abc are quoted.
bool NeedsQuotes(const char* value, size_t length) {
  return length == 0 || value[0] < '0' || value[0] > '9' || BreaksField(value, length);
}

void AppendQuoted(std::string& line, const char* text, size_t length) {
  line.push_back('"');
  for (size_t i = 0; i < length; ++i) {
    // A double quote is written twice, so ab"c becomes "ab""c".
    if (text[i] == '"') line.push_back('"');
    line.push_back(text[i]);
  }
  line.push_back('"');
}

}  // namespace

void AppendMetricsField(std::string& line, const char* value, size_t length) {
  if (NeedsQuotes(value, length)) {
    AppendQuoted(line, value, length);
  } else {
    line.append(value, length);
  }
}

std::string FormatMetricsLine(const TString& name, std::time_t moment, uint32_t totalPlayMs,
                              const std::vector<TString>& values) {
  std::tm local;
  localtime_r(&moment, &local);
  char stamp[96];
  // The stamp carries its own leading comma; the play time is truncated to whole seconds, so
  // 125999 ms gives 125.
  const int stampLength =
      std::snprintf(stamp, sizeof(stamp), ",%02d.%02d.%04d,%02d:%02d:%02d,%u", local.tm_mday, local.tm_mon + 1,
                    local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, totalPlayMs / 1000u);
  std::string line;
  // The reserved size is an estimate: the name, the stamp and CR LF, plus a comma and two quotes
  // per value. Doubled quotes may still make the string grow.
  size_t size = size_t(name.ByteLength()) + size_t(stampLength) + 2;
  for (const TString& value : values) size += size_t(value.ByteLength()) + 3;
  line.reserve(size);
  // The name as it is, unless it would break the line.
  if (BreaksField(name.CStr(), size_t(name.ByteLength()))) {
    AppendQuoted(line, name.CStr(), size_t(name.ByteLength()));
  } else {
    line.append(name.CStr(), size_t(name.ByteLength()));
  }
  line.append(stamp, size_t(stampLength));
  for (const TString& value : values) {
    line.push_back(',');
    AppendMetricsField(line, value.CStr(), size_t(value.ByteLength()));
  }
  line.append("\r\n");
  return line;
}

void SetMetricsWallClock(TMetricsWallClock clock) { gWallClock = clock != nullptr ? clock : &SystemWallClock; }

std::time_t MetricsWallClockNow() { return gWallClock(); }

}  // namespace TL50
