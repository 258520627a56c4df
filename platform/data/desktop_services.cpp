/*
 * Opens web addresses through the desktop's opener, and reads and writes the SDL clipboard.
 * OpenUrl checks the address with IsOpenableUrl first. LaunchUrlOpener then spawns the opener
 * directly, with the address as its single argument, and reaps the process on a detached thread.
 */
#include "platform/data/desktop_services.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "core/base/debug_log.h"
#include "platform/platform_data.h"

extern char** environ;

namespace TL50 {

namespace {

constexpr const char* kUrlSchemes[] = {"http://", "https://", "mailto:"};
constexpr const char kUrlOpener[] = "xdg-open";

bool StartsWithNoCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

}  // namespace

bool IsOpenableUrl(const TString& target) {
  const char* text = target.CStr();
  for (const char* p = text; *p != 0; ++p) {
    // Any control byte, tab and newline included, rejects the whole address before the scheme is
    // even looked at.
    if (uint8_t(*p) < 0x20 || *p == 0x7f) return false;
  }
  for (const char* scheme : kUrlSchemes) {
    if (StartsWithNoCase(text, scheme) && strlen(text) > strlen(scheme)) return true;
  }
  return false;
}

bool LaunchUrlOpener(const TString& target) {
  std::string url = target.CStr();
  // The address travels as one argv entry, so spaces or shell characters in it are never
  // interpreted.
  char* argv[] = {const_cast<char*>(kUrlOpener), url.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, kUrlOpener, nullptr, nullptr, argv, environ);
  if (error != 0) {
    WriteLogLine(TString::Format("OpenUrl: cannot start %s: %s", kUrlOpener, strerror(error)));
    return false;
  }
  // The opener may take its time; collect it off the main thread.
  std::thread([pid]() {
    int status = 0;
    // Waiting on the child keeps it from lingering as a zombie after it exits.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

void TPlatformData::OpenUrl(const TString& target) {
  if (!IsOpenableUrl(target)) {
    WriteLogLine(TString::Format("OpenUrl: refused %s: only http, https and mailto addresses open",
                                 target.CStr()));
    return;
  }
  LaunchUrlOpener(target);
}

bool TPlatformData::StringToClipboard(const TString& text) {
  if (!shell->IsInitialised()) return false;
  const std::string bytes(text.CStr(), size_t(text.ByteLength()));
  if (SDL_SetClipboardText(bytes.c_str()) != 0) {
    WriteLogLine(TString::Format("StringToClipboard: %s", SDL_GetError()));
    return false;
  }
  return true;
}

TString TPlatformData::GetClipboardText() {
  if (!shell->IsInitialised() || !SDL_HasClipboardText()) return TString();
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return TString();
  TString result(text);
  // SDL allocates the returned text, so it is copied into the TString before SDL_free releases it.
  SDL_free(text);
  return result;
}

}  // namespace TL50
