#include "platform/main/command_options.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/cipher_settings.h"
#include "core/base/debug_log.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// Keys whose values decide the cheat switch or the cipher's key material
// (a different filler or key mode makes every stored preference unreadable):
// they come from the game's own start-up and this machine, never from
// whoever starts the program.
const char* const kProtectedKeys[] = {"cheatmode", "encryptionkey", "computerid", kCipherKeyFillerSetting,
                                      kCipherKeyModeSetting};

bool IsProtectedKey(const std::string& key) {
  for (const char* protectedKey : kProtectedKeys) {
    if (key == protectedKey) return true;
  }
  return false;
}

// The text after the option; false when the option is absent.
bool TextAfter(const TString& commandLine, const char* option, size_t skip, std::string* rest) {
  const std::string text = commandLine.CStr();
  const size_t at = text.find(option);
  if (at == std::string::npos) return false;
  const size_t start = at + std::strlen(option) + skip;
  *rest = start < text.size() ? text.substr(start) : std::string();
  return true;
}

TString FirstWord(const std::string& text) {
  return TString(text.substr(0, text.find(' ')).c_str());
}

}  // namespace

bool HasOption(const TString& commandLine, const char* option) {
  return std::strstr(commandLine.CStr(), option) != nullptr;
}

TString OptionWord(const TString& commandLine, const char* option) {
  std::string rest;
  return TextAfter(commandLine, option, 0, &rest) ? FirstWord(rest) : TString();
}

TString CheatCodeOption(const TString& commandLine) {
  std::string rest;
  // One separator character stands between the option and the code.
  return TextAfter(commandLine, "--cheat", 1, &rest) ? FirstWord(rest) : TString();
}

uintptr_t HostWindowOption(const TString& commandLine) {
  std::string rest;
  if (!TextAfter(commandLine, "-wnd=", 0, &rest)) return 0;
  unsigned long handle = 0;
  return std::sscanf(rest.c_str(), "%lx", &handle) == 1 ? uintptr_t(handle) : 0;
}

TSettingPairs SettingPairsOption(const TString& commandLine) {
  TSettingPairs pairs;
  std::string rest;
  if (!TextAfter(commandLine, "options=", 0, &rest)) return pairs;
  while (!rest.empty() && rest[0] != ' ') {
    const size_t equals = rest.find('=');
    if (equals == std::string::npos) break;
    const std::string key = rest.substr(0, equals);
    rest.erase(0, equals + 1);
    size_t separator = rest.find('&');
    if (separator == std::string::npos) separator = rest.find(' ');
    const std::string value = rest.substr(0, separator);
    rest = separator == std::string::npos ? std::string() : rest.substr(separator + 1);
    pairs.emplace_back(TString(key.c_str()), TString(value.c_str()));
  }
  return pairs;
}

void ApplySettingPairs(const TString& commandLine) {
  for (const auto& pair : SettingPairsOption(commandLine)) {
    if (IsProtectedKey(pair.first.CStr())) {
      WriteLogLine(TString::Format("options=: \"%s\" cannot be set from the command line; ignored",
                                   pair.first.CStr()));
      continue;
    }
    SetGlobalSetting(pair.first, pair.second);
  }
}

}  // namespace TL50
