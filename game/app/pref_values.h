// Reading the game's integer preferences: a stored text that is no decimal
// integer (a damaged or hand-edited value) reads as the caller's default,
// like a missing one. Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

class TPrefsDB;

// Optional spaces, an optional sign and at least one digit, nothing else.
bool IsDecimalInteger(const TString& text);

int32_t ReadPrefInt(TPrefsDB& prefs, const TString& key, int32_t defaultValue, int32_t user);

}  // namespace TL50
