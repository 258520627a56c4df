/*
 * Checks that host mode follows the process command line and that the fixed asset separators and
 * null graphics name have their starting values. The command line is saved and restored because it
 * is process-wide.
 */
#include "core/base/command_line.h"
#include "core/base/engine_globals.h"

#include <gtest/gtest.h>

namespace TL50 {
namespace {

TEST(EngineGlobalsTest, HostModeFollowsTheCommandLine) {
  const TString saved = GetProcessCommandLine();
  struct Case {
    const char* commandLine;
    bool hostMode;
  };
  // Host mode needs "-pq=" itself; the value after it may be empty, but a bare "-pq" does not
  // count.
  const Case cases[] = {{"", false},
                        {"game.exe -wnd=1234", false},
                        {"game.exe -pq=host", true},
                        {"-pq=", true},
                        {"game.exe -pq", false}};
  for (const Case& c : cases) {
    SetProcessCommandLine(c.commandLine);
    EXPECT_EQ(IsHostMode(), c.hostMode) << c.commandLine;
  }
  SetProcessCommandLine(saved);
}

TEST(EngineGlobalsTest, FixedValuesStartAsListed) {
  EXPECT_EQ(GetAssetOptionSeparator(), TString("?"));
  EXPECT_EQ(GetAssetListOptionSeparators(), TString(",?"));
  EXPECT_EQ(GetNullGraphicsAssetName(), TString("gfxnull"));
}

}  // namespace
}  // namespace TL50
