/*
 * Suffix tests on room image names, used to strip one trailing "_s", "_c" or "_i".
 */
#include "game/world/room_image.h"

#include <cstring>

namespace TL50 {

// A name shorter than the suffix gives false before Substring is reached.
bool EndsWithSuffix(const TString& name, const char* suffix) {
  const int32_t length = name.Length();
  const int32_t suffixLength = int32_t(std::strlen(suffix));
  return length >= suffixLength && name.Substring(length - suffixLength, suffixLength) == TString(suffix);
}

TString StripImageSuffix(const TString& name) {
  for (const char* suffix : {"_s", "_c", "_i"}) {
    // The cut is a fixed two characters, the length of every suffix; only one suffix goes, so
    // "a_s_c" gives "a_s".
    if (EndsWithSuffix(name, suffix)) return name.Substring(0, name.Length() - 2);
  }
  return name;
}

}  // namespace TL50
