#include "platform/flash/flash_host.h"

#include <gtest/gtest.h>

namespace TL50 {
namespace {

// Without a player every start fails, whatever is asked, and the host stays
// idle, so callers take their no-Flash path.
TEST(FlashHostTest, NotInstalledSoNothingStarts) {
  EXPECT_FALSE(TFlashHost::IsFlashInstalled());
  TFlashHost host("minigames/match3.swf");
  for (int flags = 0; flags < 8; ++flags) {
    SCOPED_TRACE(flags);
    EXPECT_FALSE(host.StartMovie(flags & 1, flags & 2, flags & 4));
    EXPECT_FALSE(host.IsPlaying());
  }
  EXPECT_TRUE(host.IsMovieReady());
  EXPECT_EQ(host.GetMovieName(), TString("minigames/match3.swf"));
}

TEST(FlashHostTest, VariablesReadTheirDefaultsAndStopsAreSafe) {
  TFlashHost host("intro.swf");
  host.SetMovieVariable("score", "12");
  EXPECT_EQ(host.GetMovieVariable("score", "0"), TString("0"));
  EXPECT_EQ(host.GetMovieVariable("score"), TString(""));
  host.StopMovie();
  host.StopMovie();
  EXPECT_FALSE(host.IsPlaying());
}

}  // namespace
}  // namespace TL50
