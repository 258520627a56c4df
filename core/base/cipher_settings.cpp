/*
 * Keeps the installed setting reader in an atomic pointer, so it can be swapped and read from any
 * thread. While none is installed, a read returns the caller's default.
 */
#include "core/base/cipher_settings.h"

#include <atomic>

namespace TL50 {

namespace {
std::atomic<TCipherSettingReader> gReader{nullptr};
}  // namespace

TCipherSettingReader SetCipherSettingReader(TCipherSettingReader reader) {
  return gReader.exchange(reader);
}

TString ReadCipherSetting(const TString& key, const TString& defaultValue) {
  const TCipherSettingReader reader = gReader.load();
  return reader != nullptr ? reader(key, defaultValue) : defaultValue;
}

}  // namespace TL50
