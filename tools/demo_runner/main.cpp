// The program the README's run command starts. Until the platform shell
// exists it only sets up the log in the user folder and reports what it was
// given, so the run command already exercises the build and the core.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/debug_log.h"
#include "core/base/tstring.h"
#include "core/base/typed_format.h"

using namespace TL50;

int main(int argc, char** argv) {
  std::string assets = "demo";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--assets") assets = argv[i + 1];
  }

  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string logFolder;
  if (dataHome && *dataHome) {
    logFolder = std::string(dataHome) + "/trellis-demo";
  } else if (home && *home) {
    logFolder = std::string(home) + "/.local/share/trellis-demo";
  }
  SetLogDirectory(logFolder.empty() ? nullptr : logFolder.c_str());

  WriteLogLine(TypedFormat("trellis-demo: started with asset tree %s", assets.c_str()));
  std::printf("trellis-demo: started; asset tree %s; log %s\n", assets.c_str(), GetLogPath().CStr());
  WriteLogLine("trellis-demo: no platform shell yet, exiting");
  return 0;
}
