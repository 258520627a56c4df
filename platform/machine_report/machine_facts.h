// Facts about this machine for the machine report: the
// graphics context, the system (uname, /proc), the display and the sound
// card. Every text is empty where the fact could not be found.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/tstring.h"

namespace TL50 {

// The current OpenGL context of this thread (the shell's, on the main
// thread); present is false when there is none.
struct TGraphicsFacts {
  bool present = false;
  TString vendor;
  TString renderer;
  TString version;
  int32_t maxTextureSize = 0;
  int32_t maxTextureUnits = 0;
};
TGraphicsFacts QueryGraphicsFacts();

struct TSystemFacts {
  TString machineName;
  TString operatingSystem;
  TString language;
  TString pageFile;
  TString processor;
  TString memory;
};
TSystemFacts QuerySystemFacts();

struct TDisplayFacts {
  TString currentMode;    // "1280 x 1024 (24 bit) (60Hz)"
  TString monitorMaxRes;  // "1920,1080"
  TString vendorId;       // "0x8086"
  TString deviceId;
  TString revisionId;
};
TDisplayFacts QueryDisplayFacts();

struct TSoundFacts {
  bool present = false;  // a sound card was found
  TString description;
  TString hardwareId;
  TString driverProvider;
};
TSoundFacts QuerySoundFacts();

// ---- Readers of the kernel's text files (the inputs are the files' text) --

// "<model name> (<n> CPUs)" from /proc/cpuinfo; the model alone when the
// processors are not counted, empty without a model line.
TString ProcessorFromCpuinfo(const std::string& cpuinfo);
// A /proc/meminfo field in kilobytes; -1 when it is missing.
int64_t MeminfoKilobytes(const std::string& meminfo, const char* field);
// "<n>MB RAM" from MemTotal; empty without it.
TString MemoryFromMeminfo(const std::string& meminfo);
// "<used>MB used, <free>MB available" from SwapTotal and SwapFree.
TString PageFileFromMeminfo(const std::string& meminfo);
// The first card of /proc/asound/cards.
TSoundFacts SoundFromAsoundCards(const std::string& cards);

}  // namespace TL50
