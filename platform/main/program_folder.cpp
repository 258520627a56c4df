/*
 * Reads the executable's path from /proc/self/exe, cuts it at the last slash and changes into that
 * folder.
 */
#include "platform/main/program_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace TL50 {

void EnterProgramFolder(const char* programName) {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return;
  // readlink adds no terminator; reading at most sizeof(path) - 1 bytes leaves room for one.
  path[length] = 0;
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return;
  *slash = 0;
  if (chdir(path) != 0) std::fprintf(stderr, "%s: cannot enter %s\n", programName, path);
}

}  // namespace TL50
