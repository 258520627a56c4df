// printf-style formatting into TString, and the escape that makes a fixed
// text safe to pass on as a format.
#include <cstdio>
#include <cstring>

#include "core/base/tstring.h"

namespace TL50 {

TString TString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  TString result = FormatV(format, args);
  va_end(args);
  return result;
}

TString TString::FormatV(const char* format, va_list args) {
  if (!format) return TString("");
  char local[4096];
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(local, sizeof local, format, args);
  if (size < 0) {  // a conversion printf cannot do (or a size beyond int)
    va_end(again);
    return TString("");
  }
  if (size < static_cast<int>(sizeof local)) {
    va_end(again);
    return TString(local);
  }
  TStringBuffer* buffer = TStringBuffer::Create(static_cast<unsigned>(size) + 1);
  std::vsnprintf(buffer->text, static_cast<size_t>(size) + 1, format, again);
  va_end(again);
  return TString(buffer);
}

TString EscapePercent(const TString& text) {
  const char* source = text.CStr();
  if (!std::strchr(source, '%')) return text;
  TString escaped;
  for (const char* p = source; *p;) {
    const char* percent = std::strchr(p, '%');
    const char* end = percent ? percent + 1 : p + std::strlen(p);
    escaped.AppendBytes(p, static_cast<unsigned>(end - p));
    if (percent) escaped.AppendChar('%');
    p = end;
  }
  return escaped;
}

}  // namespace TL50
