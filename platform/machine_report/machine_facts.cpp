/*
 * Gathers machine facts from several independent sources: the calling thread's current OpenGL
 * context, uname and the locale variables, /proc/meminfo and /proc/cpuinfo, SDL's display modes,
 * the first DRM card under /sys, and /proc/asound/cards. Files are read whole into strings and
 * handed to the exported parsers, which work on text alone and can be fed any string.
 * QueryGraphicsFacts needs a current context, and QueryDisplayFacts fills its mode fields only
 * once SDL video is initialised; no query depends on another.
 */
#include "platform/machine_report/machine_facts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TL50 {

namespace {

// An unreadable or missing file yields an empty string, which every parser treats as missing
// fields.
std::string ReadTextFile(const char* path) {
  std::ifstream in(path);
  if (!in) {
    return std::string();
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Space, tab, CR and LF are stripped from both ends; "  abc\n" gives "abc" and an all-blank text
// gives empty.
std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) {
    return std::string();
  }
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// The value of a "name<blanks>: value" line.
bool SplitField(const std::string& line, std::string* name, std::string* value) {
  // Splits at the first colon, so a value may itself contain colons.
  size_t colon = line.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  *name = Trim(line.substr(0, colon));
  *value = Trim(line.substr(colon + 1));
  return true;
}

TString GlString(GLenum name) {
  const GLubyte* text = glGetString(name);
  return TString(text ? reinterpret_cast<const char*>(text) : "");
}

int32_t GlInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  // Any GL error makes the result 0; QueryGraphicsFacts clears older errors first so they cannot
  // cause this.
  return glGetError() == GL_NO_ERROR ? value : 0;
}

TString ReadSysText(const char* path) { return TString(Trim(ReadTextFile(path)).c_str()); }

}  // namespace

TGraphicsFacts QueryGraphicsFacts() {
  TGraphicsFacts facts;
  if (!SDL_GL_GetCurrentContext()) {
    return facts;
  }
  facts.present = true;
  while (glGetError() != GL_NO_ERROR) {
  }
  facts.vendor = GlString(GL_VENDOR);
  facts.renderer = GlString(GL_RENDERER);
  facts.version = GlString(GL_VERSION);
  facts.maxTextureSize = GlInteger(GL_MAX_TEXTURE_SIZE);
  facts.maxTextureUnits = GlInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
  return facts;
}

TSystemFacts QuerySystemFacts() {
  TSystemFacts facts;
  struct utsname names;
  if (uname(&names) == 0) {
    facts.machineName = names.nodename;
    facts.operatingSystem = TString::Format("%s %s %s", names.sysname, names.release, names.machine);
  }
  // LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty variable counts as unset.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      facts.language = value;
      break;
    }
  }
  const std::string meminfo = ReadTextFile("/proc/meminfo");
  facts.memory = MemoryFromMeminfo(meminfo);
  facts.pageFile = PageFileFromMeminfo(meminfo);
  facts.processor = ProcessorFromCpuinfo(ReadTextFile("/proc/cpuinfo"));
  return facts;
}

TDisplayFacts QueryDisplayFacts() {
  TDisplayFacts facts;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      facts.currentMode = TString::Format("%d x %d (%d bit) (%dHz)", mode.w, mode.h,
                                          static_cast<int>(SDL_BITSPERPIXEL(mode.format)),
                                          mode.refresh_rate);
    }
    // Keeps the mode with the largest area, computed in 64 bits; 1920x1080 (2073600) beats
    // 2560x720 (1843200), and ties keep the earlier mode.
    int32_t bestWidth = 0;
    int32_t bestHeight = 0;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      if (SDL_GetDisplayMode(0, i, &mode) == 0 &&
          int64_t(mode.w) * mode.h > int64_t(bestWidth) * bestHeight) {
        bestWidth = mode.w;
        bestHeight = mode.h;
      }
    }
    if (bestWidth > 0) {
      facts.monitorMaxRes = TString::Format("%d,%d", bestWidth, bestHeight);
    }
  }
  // Read whether or not SDL video is up; each is empty without a readable first DRM card.
  facts.vendorId = ReadSysText("/sys/class/drm/card0/device/vendor");
  facts.deviceId = ReadSysText("/sys/class/drm/card0/device/device");
  facts.revisionId = ReadSysText("/sys/class/drm/card0/device/revision");
  return facts;
}

TSoundFacts QuerySoundFacts() { return SoundFromAsoundCards(ReadTextFile("/proc/asound/cards")); }

TString ProcessorFromCpuinfo(const std::string& cpuinfo) {
  std::istringstream lines(cpuinfo);
  std::string line, name, value, model;
  int32_t processors = 0;
  // Each "processor" line counts one CPU, and the first "model name" is kept; four processor lines
  // give "<model> (4 CPUs)".
  while (std::getline(lines, line)) {
    if (!SplitField(line, &name, &value)) {
      continue;
    }
    if (name == "processor") {
      ++processors;
    } else if (name == "model name" && model.empty()) {
      model = value;
    }
  }
  if (model.empty()) {
    return TString();
  }
  if (processors <= 0) {
    return TString(model.c_str());
  }
  return TString::Format("%s (%d CPUs)", model.c_str(), processors);
}

int64_t MeminfoKilobytes(const std::string& meminfo, const char* field) {
  std::istringstream lines(meminfo);
  std::string line, name, value;
  while (std::getline(lines, line)) {
    if (SplitField(line, &name, &value) && name == field) {
      char* end = nullptr;
      // The number is read up to the " kB" unit; "MemTotal:  16318460 kB" gives 16318460, and a
      // value with no leading digits gives -1. Only the first matching line is read.
      long long kilobytes = std::strtoll(value.c_str(), &end, 10);
      return end == value.c_str() ? -1 : kilobytes;
    }
  }
  return -1;
}

TString MemoryFromMeminfo(const std::string& meminfo) {
  const int64_t total = MeminfoKilobytes(meminfo, "MemTotal");
  if (total < 0) {
    return TString();
  }
  // Integer division rounds down: 16318460 kB gives "15935MB RAM".
  return TString::Format("%lldMB RAM", static_cast<long long>(total / 1024));
}

TString PageFileFromMeminfo(const std::string& meminfo) {
  const int64_t total = MeminfoKilobytes(meminfo, "SwapTotal");
  const int64_t free = MeminfoKilobytes(meminfo, "SwapFree");
  if (total < 0 || free < 0 || free > total) {
    return TString();
  }
  // SwapTotal 2097148 and SwapFree 1048576 give "1023MB used, 1024MB available".
  return TString::Format("%lldMB used, %lldMB available", static_cast<long long>((total - free) / 1024),
                         static_cast<long long>(free / 1024));
}

TSoundFacts SoundFromAsoundCards(const std::string& cards) {
  // The first line of a card: " 0 [PCH            ]: HDA-Intel - HDA Intel PCH".
  TSoundFacts facts;
  std::istringstream lines(cards);
  std::string line;
  while (std::getline(lines, line)) {
    // A line counts only when "]:" comes after a "["; the first such line ends the search.
    size_t open = line.find('[');
    size_t close = line.find("]:");
    if (open == std::string::npos || close == std::string::npos || close < open) {
      continue;
    }
    std::string rest = line.substr(close + 2);
    size_t dash = rest.find(" - ");
    // Text after "]:" splits at the first " - " into driver and name, "HDA-Intel" and "HDA Intel
    // PCH" in the example above; without " - " both get the whole text.
    std::string driver = Trim(dash == std::string::npos ? rest : rest.substr(0, dash));
    std::string name = Trim(dash == std::string::npos ? rest : rest.substr(dash + 3));
    facts.present = true;
    facts.description = name.c_str();
    facts.hardwareId = driver.c_str();
    facts.driverProvider = "ALSA";
    break;
  }
  return facts;
}

}  // namespace TL50
