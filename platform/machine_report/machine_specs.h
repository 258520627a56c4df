// The machine report: an XML text describing the graphics
// device, the system, the display adapter and the sound device, kept by the
// reporting services in the global setting "specs".
//
// It is made in two steps. WriteDiagReport gathers the system, display and
// sound facts into the diagnostic report "dxdiag.xml" of a folder (the game
// gives the user data folder); CollectMachineReport later builds the report from the
// current graphics context and whatever diagnostic report "user:dxdiag.xml"
// holds then.
#pragma once

#include "core/base/tstring.h"
#include "core/file/engine_files.h"

class TiXmlElement;
class TiXmlNode;

namespace TL50 {

constexpr const char* kDiagReportFile = kDiagReportFileName;
constexpr const char* kDiagReportName = kDiagReportUserFile.CStr();

// The report: the root "specs" with the graphics elements ("MaxTextureSize"
// ... "FVFCaps", empty where this device has no such value or there is no
// context), then the elements copied from the diagnostic report.
TString CollectMachineReport();

// Writes folder/"dxdiag.xml" with the root "DxDiag" and the groups
// "SystemInformation", "DisplayDevices"/"DisplayDevice" and
// "DirectSound"/"SoundDevices"/"SoundDevice" (the last only when a sound
// card was found). False when the file cannot be written.
bool WriteDiagReport(const TString& folder);

// Appends the child element name holding the text (no text node when the
// text is empty).
void AddTextElement(TiXmlNode* node, const char* name, const TString& text);

// Copies a diagnostic element to node under its own name: its first child's
// value, or "none" when it has none. Nothing for a null element.
void CopyDiagElement(const TiXmlElement* element, TiXmlNode* node);

}  // namespace TL50
