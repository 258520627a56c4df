// The requests at exit: the settings reply's "until" on a set date, the
// switches, the metrics post's fields and its cut, and replies that fail
// (an error page, an HTML page, a cut body, a stall) against the loopback
// server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "core/online/exit_posting.h"
#include "core/online/game_server_host.h"
#include "core/settings/global_settings.h"
#include "tests/online/http_test_support.h"
#include "tools/demo_server/fake_exit_service.h"

namespace TL50 {
namespace {

constexpr int32_t kToday = 20240615;

std::string Reply(const char* until) {
  return std::string("<settings><disablepostmetrics until=\"") + until + "\"/></settings>";
}

class ExitPostingTest : public THttpTestBase {
 protected:
  void SetUp() override {
    THttpTestBase::SetUp();
    mBound = GetExitRequestBound();
    SetExitRequestBound(1500);
  }
  void TearDown() override {
    SetExitRequestBound(mBound);
    ClearGlobalSettings();
    THttpTestBase::TearDown();
  }

  // Posting on, to a fake server's exit endpoints.
  TLoopbackServer& Enable() {
    TLoopbackServer& server = Serve(service.Handler());
    SetGlobalSetting("postmetrics", "1");
    SetGlobalSetting("site", TString::Format("127.0.0.1:%d", server.Port()));
    SetGlobalSetting("gamename", "ambervale");
    return server;
  }
  std::string UserFile(const char* name) const { return mTree->Path("user") + "/" + name; }
  void WriteUserFile(const char* name, const std::string& bytes) const {
    std::ofstream(UserFile(name), std::ios::binary) << bytes;
  }

  TFakeExitService service;
  int32_t mBound = 0;
};

TEST_F(ExitPostingTest, UntilSuspendsPostingUpToItsDate) {
  struct Case {
    std::string reply;
    bool suspends;
  };
  const Case kCases[] = {
      {Reply("20240614"), false},  // yesterday
      {Reply("20240615"), false},  // today: posting resumes on the day itself
      {Reply("20240616"), true},   // tomorrow
      {Reply("-1"), true},
      {Reply("0"), false},
      {"<settings><disablepostmetrics/></settings>", false},
      {"<settings><other until=\"-1\"/></settings>", false},
      {"<html><body>Down for maintenance", false},
      {"not XML at all", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ReplySuspendsPosting(c.reply, kToday), c.suspends) << c.reply;
    WriteUserFile("postsettings.xml", c.reply);
    EXPECT_EQ(IsMetricsSuspendedOn(kToday), c.suspends) << c.reply;
  }
  std::remove(UserFile("postsettings.xml").c_str());
  EXPECT_FALSE(IsMetricsSuspendedOn(kToday));
}

// A stored reply that does not parse (here one that nests far deeper than
// the parser's stack allows, behind a declaration the parser ends at its
// first '>') is kept aside at the first look, with one log line, and
// posting goes on as without it.
TEST_F(ExitPostingTest, AStoredReplyThatDoesNotParseIsKeptAsideAtTheFirstLook) {
  std::string deep = "<?x>";
  for (int i = 0; i < 60000; ++i) deep += "<a>";
  const std::string kReplies[] = {deep, "<html><body>Sign in to the network"};
  SetGlobalSetting("postmetrics", "1");
  for (const std::string& reply : kReplies) {
    WriteUserFile("postsettings.xml", reply);
    EXPECT_TRUE(PostSettings(false));
    EXPECT_FALSE(std::ifstream(UserFile("postsettings.xml")).good());
    EXPECT_TRUE(ReadWholeFile(UserFile("postsettings.xml.bad")) == reply);
    EXPECT_TRUE(PostSettings(false));
  }
  EXPECT_EQ(mTree->CountLogLines("postsettings.xml is not a readable settings reply"), 2);
}

TEST_F(ExitPostingTest, PostingOffOrWithoutAHostSendsNothing) {
  TLoopbackServer& server = Enable();
  WriteUserFile("metrics.txt", "Line,1\r\n");
  SetGlobalSetting("postmetrics", "0");
  EXPECT_FALSE(PostSettings(false));
  EXPECT_FALSE(PostSettings(true));
  // Without "site" the host is the build's, which names none here.
  SetGlobalSetting("postmetrics", "1");
  SetGlobalSetting("site", "");
  ClearGlobalSettings();
  SetGlobalSetting("postmetrics", "1");
  ASSERT_TRUE(GetGameServerHost().IsEmpty());
  EXPECT_TRUE(PostSettings(false));
  EXPECT_FALSE(PostSettings(true));
  PostMetrics();
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ExitPostingTest, AnEmptyMetricsFileSendsTheSettingsRequestOnly) {
  TLoopbackServer& server = Enable();
  WriteUserFile("metrics.txt", "");
  ASSERT_TRUE(PostSettings(true));
  PostMetrics();
  ASSERT_EQ(server.RequestCount(), 1u);
  const TLoopbackRequest request = server.Requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/servlet/postSettings?game=ambervale");
  EXPECT_EQ(ReadWholeFile(UserFile("postsettings.xml")), "<settings></settings>");
  // A query of the game's own.
  SetGlobalSetting("postsettingsparam", "?id=7");
  ASSERT_TRUE(PostSettings(true));
  EXPECT_EQ(server.Requests()[1].target, "/servlet/postSettings?id=7");
}

TEST_F(ExitPostingTest, TheMetricsPostCarriesSixFieldsAndTheFileStart) {
  Enable();
  SetGlobalSetting("hvgamehandle", "ambervale");
  SetGlobalSetting("version", "1.2.3");
  SetGlobalSetting("portalname", "Example Portal");
  SetGlobalSetting("computerid", "@B@C@D@E@F@G@H@I");
  std::string metrics;
  for (int line = 0; metrics.size() < 70000; ++line) {
    metrics += "Progress-" + std::to_string(line) + ",15.06.2024,12:00:00,61,\"a & b = c+d\",7\r\n";
  }
  metrics.resize(70000);
  WriteUserFile("metrics.txt", metrics);

  PostMetrics();
  SetGlobalSetting("postmetricsid", "OWN-ID");
  PostMetrics();
  const auto posts = service.MetricsPosts();
  ASSERT_EQ(posts.size(), 2u);
  std::vector<std::string> names;
  for (const auto& field : posts[0]) names.push_back(field.first);
  EXPECT_EQ(names, (std::vector<std::string>{"game", "game_version", "game_variant", "portalname", "guid",
                                             "game_data"}));
  EXPECT_EQ(FormField(posts[0], "game"), "ambervale");
  EXPECT_EQ(FormField(posts[0], "game_version"), "1.2.3");
  EXPECT_EQ(FormField(posts[0], "game_variant"), "windows");
  EXPECT_EQ(FormField(posts[0], "portalname"), "Example Portal");
  EXPECT_EQ(FormField(posts[0], "guid"), "@B@C@D@E@F@G@H@I");
  EXPECT_EQ(FormField(posts[0], "game_data"), metrics.substr(0, 65536));
  EXPECT_EQ(FormField(posts[1], "guid"), "OWN-ID");
  // The file is left as it was.
  EXPECT_EQ(ReadWholeFile(UserFile("metrics.txt")), metrics);
}

TEST_F(ExitPostingTest, AGoodReplySuspendsFromNowOnAndBadRepliesChangeNothing) {
  TLoopbackServer& server = Enable();
  // The server's reply suspends posting for good: it is kept, and posting
  // stays off without another request.
  service.SetSettingsReply(TLoopbackReply::Text(Reply("-1")));
  EXPECT_FALSE(PostSettings(true));
  EXPECT_FALSE(PostSettings(false));
  EXPECT_FALSE(PostSettings(true));
  EXPECT_EQ(service.SettingsRequests(), 1);
  const std::string suspended = ReadWholeFile(UserFile("postsettings.xml"));
  EXPECT_EQ(suspended, Reply("-1"));

  TLoopbackReply stall = TLoopbackReply::Text(Reply("-1"));
  stall.hold = true;
  TLoopbackReply cut = TLoopbackReply::Text(Reply("-1") + "                    ");
  cut.cutAfter = 20;
  struct Case {
    const char* name;
    TLoopbackReply reply;
    bool replaces;
  };
  const Case kCases[] = {
      {"error page", TLoopbackReply::Text(Reply("-1"), 500), false},
      {"HTML page", TLoopbackReply::Text("<html><body><p>Sign in to the network</body></html>"), true},
      {"cut body", cut, false},
      {"stall", stall, false},
  };
  const std::string kept = Reply("20000101");
  for (const Case& c : kCases) {
    // With the stored "-1" in force nothing is asked.
    WriteUserFile("postsettings.xml", suspended);
    const size_t before = server.RequestCount();
    service.SetSettingsReply(c.reply);
    EXPECT_FALSE(PostSettings(true)) << c.name;
    EXPECT_EQ(server.RequestCount(), before) << c.name;
    EXPECT_EQ(ReadWholeFile(UserFile("postsettings.xml")), suspended) << c.name;

    // A stored reply that suspends nothing: the bad reply leaves it (a whole
    // 2xx page takes its place, suspending nothing either) and posting goes
    // on as it says.
    WriteUserFile("postsettings.xml", kept);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(PostSettings(true)) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
    if (!c.replaces) {
      EXPECT_EQ(ReadWholeFile(UserFile("postsettings.xml")), kept) << c.name;
    }
  }
  server.ReleaseHeld();
}

}  // namespace
}  // namespace TL50
