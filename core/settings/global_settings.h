// The global settings: one process-wide table of named text values.
//
// The table holds the build's configuration ("::assets/settings.xml"), the
// game's start-up values, command-line options, facts found at start-up and
// switches set at run time. Keys are case-sensitive; a missing key and an
// empty value mostly mean the same.
//
// The table may be read from any thread (the loader thread reads it while the
// main thread writes); every reader gets its own copy of the value.
#pragma once

#include <functional>

#include "core/base/tstring.h"

namespace TL50 {

// The stored value of the key, or the default when the key is missing.
// Reading never adds a key.
TString GetGlobalSetting(const TString& key, const TString& defaultValue = TString());

// True when the key's value, read as a decimal integer, is not 0: "1", "2"
// and "-1" are on; a missing key, "", "0" and words such as "true" are off.
bool IsEnabled(const TString& key);

// Stores the value (insert or replace). Writing "cheatcode", "encryptionkey"
// or "computerid" recomputes "cheatmode"; "cheatmode" itself is owned by that
// rule and a write of it here is refused with a log line. Afterwards the
// setting-changed hook (if any) sees the key and value.
void SetGlobalSetting(const TString& key, const TString& value);

// Start-up: gives the calling thread index 0, records "exepath",
// "programdir" and "startupdir", then reads "::assets/settings.xml": every
// child element of its root becomes a setting (name = key, text = value).
// A missing or malformed file leaves only the folder facts; a malformed one
// is reported with the parser's error, its line and column, in the log and
// on stderr.
void LoadGlobalSettings();

// Recomputes "cheatmode" from "cheatcode", "encryptionkey" and "computerid":
// "1" when the cheat code deciphers to this computer's identifier, else "0".
// Reading the inputs adds "cheatcode" and "encryptionkey" with the empty
// value when they are missing.
void UpdateCheatMode();

// Empties the table (engine shut-down).
void ClearGlobalSettings();

// The platform layer's reaction to written settings. Installed while the
// engine object and its platform data exist; an empty function removes it.
// Called after the value is stored, outside every lock, so the hook may read
// and write settings itself. Not called for "cheatmode".
using TSettingChangedHook = std::function<void(const TString& key, const TString& value)>;
void SetSettingChangedHook(TSettingChangedHook hook);

// The script function "GetConfig" (key, default): the setting or the default.
// The script function "IsEnabled" is IsEnabled above.
TString GetConfig(const TString& key, const TString& defaultValue);

}  // namespace TL50
