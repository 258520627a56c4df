// UTF-8 <-> UTF-16 conversion.
//
// The engine keeps every text as UTF-8; TWideString is the UTF-16 copy that
// code handing text to UTF-16 interfaces needs, and Utf16ToStr the way back.
#pragma once

#include <string>

#include "core/base/tstring.h"

namespace TL50 {

class TWideString {
 public:
  explicit TWideString(const TString& text);

  // The NUL-terminated UTF-16 text.
  const char16_t* CStr() const { return mUnits.c_str(); }
  // Number of UTF-16 units before the terminator.
  size_t Length() const { return mUnits.size(); }

 private:
  std::u16string mUnits;
};

// A new engine string from NUL-terminated UTF-16 text (null gives the empty
// text). Unpaired surrogates become U+FFFD.
TString Utf16ToStr(const char16_t* text);

}  // namespace TL50
