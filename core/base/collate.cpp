/*
 * Opens the optional collation library beside the running executable and wraps it in a handler.
 * The handler owns the module and closes it when destroyed. A move leaves the source empty, so
 * only one handler ever closes the module.
 */
#include "core/base/collate.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace TL50 {

namespace {

// The program's folder with its trailing "/"; empty when unknown.
std::string ProgramFolder() {
  std::vector<char> buffer(256);
  for (;;) {
    // readlink writes no NUL and cuts long paths without an error. A result that fills the whole
    // buffer may therefore be cut, so the buffer doubles (256, 512, ...) and the call is retried.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (size_t(length) < buffer.size()) {
      const std::string path(buffer.data(), size_t(length));
      const size_t slash = path.rfind('/');
      return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

TDllCollateHandler::TDllCollateHandler(TDllCollateHandler&& other) noexcept
    : mModule(other.mModule), mEntry(other.mEntry) {
  // The moved-from handler has no module, so its destructor closes nothing.
  other.mModule = nullptr;
  other.mEntry = nullptr;
}

TDllCollateHandler::~TDllCollateHandler() {
  if (mModule != nullptr) dlclose(mModule);
}

TDllCollateHandler* LoadCollateDllFrom(const TString& folder) {
  void* module = nullptr;
  // The program's own folder is tried before its "assets" folder; the first one that opens wins.
  for (const char* name : {"hvlocale.so", "assets/hvlocale.so"}) {
    module = dlopen((std::string(folder.CStr()) + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
  }
  if (module == nullptr) return nullptr;
  void* entry = dlsym(module, "hvCollate");
  // A library without the entry point is closed again instead of being kept open.
  if (entry == nullptr) {
    dlclose(module);
    return nullptr;
  }
  return new TDllCollateHandler(module, reinterpret_cast<TDllCollateHandler::TCollateEntry>(entry));
}

TDllCollateHandler* LoadCollateDll() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  return LoadCollateDllFrom(TString(folder.c_str()));
}

}  // namespace TL50
