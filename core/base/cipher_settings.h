// The settings the cipher wrapper reads, with their defaults.
//
// The wrapper reads them through a reader that the global settings install;
// until one is installed every setting reads as its default.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// "morethan12" here lets key texts of any length through unchanged.
constexpr const char kCipherKeyModeSetting[] = "encryption";
constexpr const char kCipherKeyModeAnyLength[] = "morethan12";

// Completes short key texts; data enciphered with one filler reads back only
// with the same one. Twelve characters of the Base64 alphabet.
constexpr const char kCipherKeyFillerSetting[] = "encryptionfiller";
constexpr const char kCipherKeyFillerDefault[] = "Nk4wQz7pRb2e";
constexpr int32_t kCipherKeyTextLength = 12;

// A function that returns the setting of a key, or the default when unset.
using TCipherSettingReader = TString (*)(const TString& key, const TString& defaultValue);

// Installs the reader (null: every setting reads as its default) and returns
// the one it replaces.
TCipherSettingReader SetCipherSettingReader(TCipherSettingReader reader);
TString ReadCipherSetting(const TString& key, const TString& defaultValue);

}  // namespace TL50
