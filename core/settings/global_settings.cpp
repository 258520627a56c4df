#include "core/settings/global_settings.h"

#include <tinyxml.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "core/base/cipher_settings.h"
#include "core/base/debug_log.h"
#include "core/base/encryption.h"
#include "core/base/thread_index.h"
#include "core/file/file_api.h"
#include "core/file/path_resolver.h"
#include "core/file/xml_file.h"

namespace TL50 {

namespace {

constexpr const char kCheatCodeKey[] = "cheatcode";
constexpr const char kEncryptionKeyKey[] = "encryptionkey";
constexpr const char kComputerIdKey[] = "computerid";
constexpr const char kCheatModeKey[] = "cheatmode";
constexpr const char kSettingsFileName[] = "::assets/settings.xml";

// Keys are exact: ordered by their bytes, so no collation can make two
// different keys equal.
struct TKeyOrder {
  bool operator()(const TString& a, const TString& b) const { return std::strcmp(a.CStr(), b.CStr()) < 0; }
};

// The table and its lock. The main thread writes; the loader thread reads.
struct TSettingsTable {
  std::shared_mutex mutex;
  std::map<TString, TString, TKeyOrder> values;
};

TSettingsTable& Table() {
  static TSettingsTable table;
  return table;
}

struct THookSlot {
  std::mutex mutex;
  TSettingChangedHook hook;
};

THookSlot& HookSlot() {
  static THookSlot slot;
  return slot;
}

// The cipher wrapper reads "encryption" and its key filler through us.
const bool gCipherReaderInstalled = (SetCipherSettingReader(&GetGlobalSetting), true);

bool IsCheatInput(const TString& key) {
  return key == kCheatCodeKey || key == kEncryptionKeyKey || key == kComputerIdKey;
}

void StoreValue(const TString& key, const TString& value) {
  TSettingsTable& table = Table();
  std::unique_lock<std::shared_mutex> lock(table.mutex);
  table.values[key] = value;
}

void NotifySettingChanged(const TString& key, const TString& value) {
  TSettingChangedHook hook;
  {
    THookSlot& slot = HookSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    hook = slot.hook;
  }
  if (hook) hook(key, value);
}

TString ReadProgramPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return TString();
    if (size_t(length) < buffer.size()) return TString(buffer.data(), unsigned(length));
    buffer.resize(buffer.size() * 2);
  }
}

TString ReadCurrentFolder() {
  std::vector<char> buffer(256);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return TString(buffer.data());
    if (errno != ERANGE) return TString();
    buffer.resize(buffer.size() * 2);
  }
}

// The whole settings file as text; false when it cannot be read.
bool ReadSettingsFile(std::string& text) {
  TFile* file = FileOpen(kSettingsFileName, 0);
  if (file == nullptr) return false;
  const uint32_t size = file->GetSize();
  text.assign(size, '\0');
  const uint32_t read = FileRead(file, text.data(), size);
  FileClose(file);
  text.resize(read);
  return true;
}

}  // namespace

TString GetGlobalSetting(const TString& key, const TString& defaultValue) {
  TSettingsTable& table = Table();
  std::shared_lock<std::shared_mutex> lock(table.mutex);
  const auto found = table.values.find(key);
  return found != table.values.end() ? found->second : defaultValue;
}

TString GetConfig(const TString& key, const TString& defaultValue) {
  return GetGlobalSetting(key, defaultValue);
}

bool IsEnabled(const TString& key) { return GetGlobalSetting(key, TString()).ToInt() != 0; }

void SetGlobalSetting(const TString& key, const TString& value) {
  if (key == kCheatModeKey) {
    // Only the cheat rule decides this switch; a copy from the command line,
    // a settings file or a script would unlock the developer functions.
    WriteLogLine("SetGlobalSetting: \"cheatmode\" follows the cheat code and is not set directly; ignored");
    return;
  }
  StoreValue(key, value);
  if (IsCheatInput(key)) UpdateCheatMode();
  NotifySettingChanged(key, value);
}

void UpdateCheatMode() {
  TString cheatCode;
  TString cipherKey;
  TString computerId;
  {
    TSettingsTable& table = Table();
    std::unique_lock<std::shared_mutex> lock(table.mutex);
    cheatCode = table.values[kCheatCodeKey];
    cipherKey = table.values[kEncryptionKeyKey];
    if (cheatCode.IsNotEmpty() && cipherKey.IsNotEmpty()) computerId = table.values[kComputerIdKey];
  }
  // An identifier that is not known yet matches nothing: a cheat code that
  // deciphers to nothing must not count as a match.
  bool matches = false;
  if (cheatCode.IsNotEmpty() && cipherKey.IsNotEmpty() && computerId.IsNotEmpty()) {
    TEncryption cipher(cipherKey);
    matches = cipher.DecryptString(cheatCode) == computerId;
  }
  StoreValue(kCheatModeKey, matches ? "1" : "0");
}

void LoadGlobalSettings() {
  AssignThreadIndex();

  const TString programPath = ReadProgramPath();
  const int32_t lastSlash = programPath.FindChar('/', kFindReverse);
  SetGlobalSetting("exepath", programPath);
  SetGlobalSetting("programdir", lastSlash >= 0 ? programPath.Substring(0, lastSlash + 1) : programPath);
  SetGlobalSetting("startupdir", ReadCurrentFolder());

  std::string text;
  if (!ReadSettingsFile(text)) return;
  // Through the bounded reader: the parser recurses once per level, and a
  // file nested deeply enough would end the program before its first line.
  TiXmlDocument document;
  if (!ParseXmlText(document, std::move(text), kSettingsFileName)) {
    // A modder's slip (a ">" left out) must not pass unseen: the players
    // would seem gone for the run, without the file's key. The log may not
    // be open yet (the program holds its lines until it is): stderr too.
    // The parser's place is where it noticed the fault: the line of a ">"
    // left out, or the next.
    const TString path = TString::Format("%s/%s", ReadCurrentFolder().CStr(),
                                         ResolvePath(kSettingsFileName, true).CStr());
    TString line;
    if (XmlNestedTooDeeply(document)) {
      line = TString::Format("The settings file %s cannot be read: %s; none of its settings is used", path.CStr(),
                             XmlErrorText(document).CStr());
    } else {
      const TString where =
          document.ErrorRow() > 0
              ? TString::Format(" at line %d, column %d", document.ErrorRow(), document.ErrorCol())
              : TString();
      line = TString::Format("The settings file %s is not well-formed XML%s: %s; none of its settings is used",
                             path.CStr(), where.CStr(), XmlErrorText(document).CStr());
    }
    WriteLogLine(line);
    std::fprintf(stderr, "%s\n", line.CStr());
    return;
  }

  UpdateCheatMode();

  const TiXmlElement* root = document.RootElement();
  if (root == nullptr) return;
  for (const TiXmlElement* element = root->FirstChildElement(); element != nullptr;
       element = element->NextSiblingElement()) {
    const TiXmlNode* first = element->FirstChild();
    const TiXmlText* textNode = first != nullptr ? first->ToText() : nullptr;
    SetGlobalSetting(element->Value(), textNode != nullptr ? textNode->Value() : "");
  }
}

void ClearGlobalSettings() {
  TSettingsTable& table = Table();
  std::unique_lock<std::shared_mutex> lock(table.mutex);
  table.values.clear();
}

void SetSettingChangedHook(TSettingChangedHook hook) {
  THookSlot& slot = HookSlot();
  std::lock_guard<std::mutex> lock(slot.mutex);
  slot.hook = std::move(hook);
}

}  // namespace TL50
