/*
 * Reads integer preferences, accepting a stored value only when its text is a decimal integer,
 * else returning the caller's default.
 */
#include "game/app/pref_values.h"

#include "core/prefs/prefs_db.h"

namespace TL50 {

bool IsDecimalInteger(const TString& text) {
  const char* c = text.CStr();
  if (c == nullptr) return false;
  while (*c == ' ') ++c;
  if (*c == '-' || *c == '+') ++c;
  // At least one digit is needed, so an empty value, a lone sign or " 4x" fall back to the
  // default, while " -42 " passes.
  if (*c < '0' || *c > '9') return false;
  while (*c >= '0' && *c <= '9') ++c;
  while (*c == ' ') ++c;
  return *c == 0;
}

int32_t ReadPrefInt(TPrefsDB& prefs, const TString& key, int32_t defaultValue, int32_t user) {
  const TString value = prefs.GetValue(key, TString(""), user);
  return IsDecimalInteger(value) ? value.ToInt() : defaultValue;
}

}  // namespace TL50
