// The offline high-score client: local tables per game mode with the
// keep-best rule, medals per player, and online requests that fail with a
// clear error text.
#include <gtest/gtest.h>

#include "game/app/hiscores.h"

namespace TL50 {
namespace {

std::string Table(const THvHiscores& hiscores) {
  std::string rows;
  for (int32_t i = 0; i < hiscores.GetTableSize(true); ++i) {
    int32_t rank = 0, score = 0;
    TString name, data;
    bool submitted = true;
    hiscores.GetTableEntry(true, i, rank, name, submitted, score, data);
    rows += std::to_string(rank) + ":" + name.CStr() + "=" + std::to_string(score) + (submitted ? "s" : "") + ";";
  }
  return rows;
}

TEST(HiscoresTest, LocalTablesKeepTheBestScoreUnlessAskedNotTo) {
  THvHiscores hiscores;
  hiscores.SetContextValue(2, "mode-a");
  hiscores.SetContextValue(1, "Ann");
  hiscores.LogScore(500, true, "");
  hiscores.LogScore(300, true, "");
  hiscores.SetContextValue(1, "Bob");
  hiscores.LogScore(400, true, "");
  hiscores.SetContextValue(1, "Ann");
  hiscores.LogScore(700, true, "");
  EXPECT_EQ(Table(hiscores), "1:Ann=700;2:Bob=400;");

  // Another game mode has a table of its own, and without the rule every
  // game is recorded.
  hiscores.SetContextValue(2, "");
  hiscores.LogScore(100, false, "");
  hiscores.LogScore(200, false, "");
  EXPECT_EQ(Table(hiscores), "1:Ann=200;2:Ann=100;");
  int32_t score = 0, rank = 0;
  TString text;
  EXPECT_TRUE(hiscores.GetPlayerScore(2, score, rank, text));
  EXPECT_EQ(score, 200);
  EXPECT_FALSE(hiscores.GetPlayerScore(1, score, rank, text));

  hiscores.DeleteUserData("Ann");
  EXPECT_EQ(Table(hiscores), "");
  hiscores.SetContextValue(2, "mode-a");
  EXPECT_EQ(Table(hiscores), "1:Bob=400;");
}

TEST(HiscoresTest, MedalsOncePerPlayerAndOnlineRequestsFail) {
  THvHiscores hiscores;
  hiscores.SetContextValue(1, "Ann");
  hiscores.AwardMedal("gold", 1, "x");
  hiscores.AwardMedal("gold", 1, "y");
  EXPECT_EQ(hiscores.NumEarnedMedals(), 1);
  TString name("kept"), mode("kept"), data("kept");
  int32_t type = 9;
  EXPECT_FALSE(hiscores.GetMedalInfo(1, name, type, mode, data));
  EXPECT_EQ(std::string(name.CStr()) + std::to_string(type), "kept9");
  hiscores.SetContextValue(1, "Bob");
  EXPECT_EQ(hiscores.NumEarnedMedals(), 0);

  TString error;
  bool qualified = true;
  hiscores.RequestCategories();
  EXPECT_EQ(hiscores.PollRequest(error, qualified), 2);
  EXPECT_STREQ(error.CStr(), THvHiscores::kOfflineError);
  EXPECT_FALSE(qualified);
  // Bob has nothing to submit; Ann has her medal, but not under a name
  // that is not plain ASCII.
  EXPECT_FALSE(hiscores.Submit("Bob", "", false, 3));
  hiscores.SetContextValue(1, "Ann");
  EXPECT_FALSE(hiscores.Submit("Ann", "", false, THiscoreClient::kSubmitScore));
  EXPECT_FALSE(hiscores.Submit("Ann\xC3\xA9", "", false, 3));
  EXPECT_TRUE(hiscores.Submit("Ann", "", false, 3));
  EXPECT_EQ(hiscores.PollRequest(error, qualified), 2);
  TString account, password;
  EXPECT_FALSE(hiscores.GetUserAccount(account, password));
}

}  // namespace
}  // namespace TL50
