/*
 * Loads the harness library by absolute path from the program folder, finds its entry with dlsym
 * and passes it the command-line pointer to rewrite. The library is never closed.
 */
#include "platform/main/test_hook.h"

#include <dlfcn.h>
#include <unistd.h>

#include "core/base/debug_log.h"
#include "platform/plugin_abi.h"

namespace TL50 {

void RunTestHook(const TString& programFolder, const char** commandLine) {
  // Only the program's own folder: never a library found on a search path.
  if (programFolder.IsEmpty() || programFolder.CharAt(0) != '/') return;
  const TString path = programFolder.Concat(TRELLIS_TEST_HOOK_LIBRARY);
  if (access(path.CStr(), F_OK) != 0) return;
  // RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded later.
  void* library = dlopen(path.CStr(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    WriteLogLine(TString::Format("RunTestHook: %s", error != nullptr ? error : path.CStr()));
    return;
  }
  auto hook = reinterpret_cast<TrellisTestHookEntry>(dlsym(library, TRELLIS_TEST_HOOK_ENTRY));
  // A library without the entry stays loaded, and the command line is left as it was.
  if (hook == nullptr) return;
  hook(commandLine);
}

}  // namespace TL50
