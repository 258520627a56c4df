// The engine's command-line options. Options are found by plain substring
// search (an option may stand anywhere, even inside another word) and are
// case-sensitive.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

bool HasOption(const TString& commandLine, const char* option);

// The text after the option up to the first space (the rest of the line
// when there is none); empty when the option is absent or ends the line.
TString OptionWord(const TString& commandLine, const char* option);

// "--cheat": the code after "--cheat" and one separator character, up to
// the first space. Empty when the option is absent or nothing follows it.
TString CheatCodeOption(const TString& commandLine);

// "-wnd=": the hexadecimal window handle after it; 0 when absent or not a
// number.
uintptr_t HostWindowOption(const TString& commandLine);

// "options=": the key=value pairs after it, in command-line order. A pair
// ends at the next "&", or at the next space when no "&" follows; parsing
// stops at a pair without "=" or at text that begins with a space.
using TSettingPairs = std::vector<std::pair<TString, TString>>;
TSettingPairs SettingPairsOption(const TString& commandLine);

// Stores the "options=" pairs as global settings, in order. The inputs of
// the cheat switch ("cheatmode", "encryptionkey", "computerid") and of the
// cipher's key material ("encryptionfiller", "encryption") cannot be set
// from the command line: such pairs are left out with a log line.
void ApplySettingPairs(const TString& commandLine);

}  // namespace TL50
