// The online half of the high scores against a service of our own on the
// loopback server: what each request sends, how each kind of reply is read,
// accounts remembered and forgotten, the local server module in place of
// HTTP, and that no secret reaches the log or the store in the clear.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "core/base/encryption.h"
#include "core/file/asset_map.h"
#include "core/online/hiscore_store.h"
#include "core/online/hiscores.h"
#include "core/settings/global_settings.h"
#include "tests/online/http_test_support.h"
#include "tools/demo_server/fake_hiscore_service.h"
#include "tools/loopback_server/form_fields.h"

namespace TL50 {
namespace {

constexpr char kGameKey[] = "qwmrtzvkLPNB";
constexpr char kPassword[] = "Pa55word!";

class HiscoreRequestsTest : public THttpTestBase {
 protected:
  void SetUp() override {
    THttpTestBase::SetUp();
    SetGlobalSetting("encryptionkey", kGameKey);
    SetGlobalSetting("hvgamehandle", "ambervale");
    SetGlobalSetting("version", "1.2");
    mService.AddDemoTables();
    mService.AddAccount("ann-online", kPassword);
    mServer = &Serve([this](const TLoopbackRequest& request) {
      if (!mScripted.empty()) {
        TLoopbackReply reply = mScripted.front();
        mScripted.pop_front();
        return reply;
      }
      return mService.Handle(request);
    });
    mTree->Write("hiscoreserver.txt", mServer->BaseUrl() + TFakeHiscoreService::kPath + "\r\n");
  }
  void TearDown() override {
    mHiscores.reset();
    THttpTestBase::TearDown();
    ClearGlobalSettings();
  }

  THvHiscores& Make() {
    mHiscores = std::make_unique<THvHiscores>(true);
    mHiscores->SetContextValue(1, "Ann");
    mHiscores->SetContextValue(2, "trellis-sapling_gamemode1");
    return *mHiscores;
  }

  // Polls until the request ends: its result, error text and flag.
  std::string Poll() {
    TString error("");
    bool reported = false;
    int32_t result = 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (uint64_t ended = GetEndedHttpWorkers();
         (result = mHiscores->PollRequest(error, reported)) == 1 && std::chrono::steady_clock::now() < end;
         ended = GetEndedHttpWorkers()) {
      WaitForEndedHttpWorkers(ended, 50);
    }
    return std::to_string(result) + (reported ? " reported" : "") + (error.IsEmpty() ? "" : " ") + error.CStr();
  }

  TFormFields LastForm() const {
    const auto requests = mServer->Requests();
    return requests.empty() ? TFormFields() : ParseFormFields(requests.back().body);
  }

  std::string Downloaded() const {
    std::string text;
    for (int32_t i = 0; i < mHiscores->GetTableSize(false) && i < 3; ++i) {
      int32_t rank = 0, score = 0;
      bool anonymous = false;
      TString name, data;
      mHiscores->GetTableEntry(false, i, rank, name, anonymous, score, data);
      text += std::to_string(rank) + ":" + name.CStr() + "=" + std::to_string(score) + (anonymous ? "~" : "") + " ";
    }
    return text;
  }

  TFakeHiscoreService mService{kGameKey};
  TLoopbackServer* mServer = nullptr;
  std::deque<TLoopbackReply> mScripted;
  std::unique_ptr<THvHiscores> mHiscores;
};

TEST_F(HiscoreRequestsTest, CategoriesAndTablesSendTheirParametersAndReadTheReplies) {
  THvHiscores& hiscores = Make();
  EXPECT_STREQ(hiscores.GetServerUrl().CStr(), (mServer->BaseUrl() + "/go/hiscore").c_str());
  // Before any category: no "table" parameter, and the reply still reads.
  hiscores.RequestScores(0);
  EXPECT_EQ(Poll(), "0");
  TFormFields form = LastForm();
  EXPECT_EQ(form, (TFormFields{{"lang", "en"}, {"ver", "1.0"}, {"action", "get"}, {"game", "ambervale"},
                               {"type", "trellis-sapling_gamemode1"}, {"numScores", "500"}}));

  hiscores.SetContextValue(0, "de");
  hiscores.RequestCategories();
  EXPECT_EQ(Poll(), "0");
  EXPECT_EQ(LastForm(), (TFormFields{{"lang", "de"}, {"ver", "1.0"}, {"action", "tables"}, {"game", "ambervale"}}));
  ASSERT_EQ(hiscores.GetNumCategories(), 2);
  TString name;
  ASSERT_TRUE(hiscores.GetCategoryName(1, name));
  EXPECT_STREQ(name.CStr(), "This month");
  EXPECT_FALSE(hiscores.GetCategoryName(2, name));

  hiscores.RequestScores(1);
  EXPECT_EQ(Poll(), "0");
  EXPECT_EQ(FormField(LastForm(), "table"), "month");
  EXPECT_EQ(hiscores.GetTableSize(false), 23);
  EXPECT_EQ(Downloaded(), "1:Briar=41000 2:Cedar=39400 3:Elm=37800 ");
  int32_t score = 0, rank = 0;
  TString data;
  EXPECT_FALSE(hiscores.GetPlayerScore(1, score, rank, data));
}

TEST_F(HiscoreRequestsTest, AnonymousAndAccountSubmissionsAndTheAccountsTheyRemember) {
  THvHiscores& hiscores = Make();
  hiscores.LogScore(50000, true, "chapter 2");
  hiscores.AwardMedal("trellis-sapling_medal1", 0, "12345");
  hiscores.AwardMedal("trellis-sapling_medal2", 1, "12345");

  // Anonymous: a name but no password, and never medals.
  ASSERT_TRUE(hiscores.Submit("Annie", "", true, -1));
  EXPECT_EQ(Poll(), "0 reported");
  auto submissions = mService.Submissions();
  ASSERT_EQ(submissions.size(), 1u);
  EXPECT_EQ(submissions[0].account, "Annie");
  EXPECT_EQ(submissions[0].document.find("password"), std::string::npos);
  EXPECT_EQ(submissions[0].medals, 0);
  EXPECT_EQ(submissions[0].score, 50000);
  TFormFields form = LastForm();
  ASSERT_EQ(form.size(), 5u);
  EXPECT_EQ(form[3], (std::pair<std::string, std::string>{"action", "submit"}));
  EXPECT_EQ(form[4].first, "score");
  // The row is submitted now; kind 0 finds nothing left to submit.
  int32_t score = 0, rank = 0;
  TString data;
  EXPECT_FALSE(hiscores.GetPlayerScore(0, score, rank, data));
  EXPECT_EQ(hiscores.NumMedalsToSubmit(), 2);
  TString account, password;
  EXPECT_TRUE(hiscores.GetUserAccount(account, password));  // remembered, even anonymous

  // With an account: the score carries the password and the medals.
  hiscores.LogScore(60000, true, "chapter 3");
  ASSERT_TRUE(hiscores.Submit("ann-online", kPassword, true, -1));
  EXPECT_EQ(Poll(), "0 reported");
  submissions = mService.Submissions();
  ASSERT_EQ(submissions.size(), 2u);
  EXPECT_EQ(submissions[1].password, kPassword);
  EXPECT_EQ(submissions[1].medals, 2);
  EXPECT_EQ(hiscores.NumMedalsToSubmit(), 0);
  ASSERT_TRUE(hiscores.GetUserAccount(account, password));
  EXPECT_STREQ(account.CStr(), "ann-online");
  EXPECT_STREQ(password.CStr(), kPassword);
  // The next table asks for the account's row, which the service marks.
  hiscores.RequestCategories();
  EXPECT_EQ(Poll(), "0");
  hiscores.RequestScores(0);
  EXPECT_EQ(Poll(), "0");
  EXPECT_EQ(FormField(LastForm(), "username"), "ann-online");
  ASSERT_TRUE(hiscores.GetPlayerScore(1, score, rank, data));
  EXPECT_EQ(score, 60000);
  EXPECT_EQ(rank, 12);

  // Medals alone under a wrong password: refused, and the account forgotten.
  hiscores.AwardMedal("trellis-sapling_medal2", 1, "again");  // held: nothing new
  ASSERT_TRUE(hiscores.Submit("ann-online", "wrong", true, THiscoreClient::kSubmitMedals));
  EXPECT_EQ(Poll(), "2 The account name or password is not right.");
  EXPECT_FALSE(hiscores.GetUserAccount(account, password));
  EXPECT_EQ(mService.Submissions().back().action, "medals");

  // Nothing to send, or a name that is not plain ASCII: refused at once.
  hiscores.SetContextValue(1, "Nobody");
  EXPECT_FALSE(hiscores.Submit("x", "", false, -1));
  EXPECT_FALSE(hiscores.Submit("Zo\xC3\xAB", "", false, -1));
  EXPECT_EQ(mService.Submissions().size(), 3u);
}

// Each reply as the kind of request it answers: the poll's result and
// error text.
TEST_F(HiscoreRequestsTest, RepliesOfEveryKindGiveTheirResultAndErrorText) {
  const std::string kHtml = "<html><head><title>500</title></head><body>Internal error\n<b>x</b></body></html>";
  struct TCase {
    const char* name;
    const char* kind;  // "categories", "scores", "submit"
    TLoopbackReply reply;
    const char* verbose;
    std::string result;
  };
  auto xml = [](const std::string& body) { return TLoopbackReply::Text(body); };
  const std::string connect = "Unable to connect to server. Please try again later.";
  const std::vector<TCase> cases = {
      {"score taken", "submit", xml("<hiscore><score/></hiscore>"), "0", "0 reported"},
      {"score not taken", "submit", xml("<hiscore/>"), "0", "0"},
      {"medals", "submit", xml("<hiscore><medals/></hiscore>"), "0", "0"},
      {"message", "submit", xml("<hiscore><message>Try again\ntomorrow</message></hiscore>"), "0",
       "2 Try again tomorrow"},
      {"protocol error", "submit", xml("<hiscore><protocolError>bad</protocolError></hiscore>"), "0", "2 " + connect},
      {"protocol error, verbose", "submit", xml("<hiscore><protocolError>bad</protocolError></hiscore>"), "1",
       "2 bad"},
      {"missing type", "scores", xml("<hiscore><protocolError>Missing required parameter: type</protocolError></hiscore>"),
       "0", "2 Score request failed because game mode is not valid"},
      {"no categories yet", "scores", xml("<hiscore><protocolError>x</protocolError></hiscore>"), "0",
       "2 Score request failed because no category information has been received yet"},
      {"no scores element", "scores", xml("<hiscore/>"), "0",
       "2 Score request failed because no category information has been received yet"},
      {"no tables element", "categories", xml("<hiscore/>"), "0", "2 " + connect},
      {"HTML 500 page", "categories", TLoopbackReply::Text(kHtml, 500), "0", "2 " + connect},
      {"cut", "categories", [] { TLoopbackReply r = TLoopbackReply::Text("<hiscore><tables/></hiscore>"); r.cutAfter = 9; return r; }(),
       "0", "2 " + connect},
      {"not XML", "scores", TLoopbackReply::Text(std::string("\x01\xFF<<", 4)), "0",
       "2 Score request failed because no category information has been received yet"},
      // Deep enough to run the parser out of stack, behind an instruction
      // the parser ends at its first '>': refused by the depth bound.
      {"nested too deeply", "scores", TLoopbackReply::Text("<?x><hiscore><scores>" + [] {
         std::string levels;
         for (int i = 0; i < 60000; ++i) levels += "<a>";
         return levels;
       }()),
       "0", "2 Score request failed because no category information has been received yet"},
  };
  THvHiscores& hiscores = Make();
  hiscores.LogScore(10, false, "");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetGlobalSetting("hiscoreverbose", c.verbose);
    mScripted.push_back(c.reply);
    const std::string kind = c.kind;
    if (kind == "categories") hiscores.RequestCategories();
    if (kind == "scores") hiscores.RequestScores(0);
    if (kind == "submit") {
      ASSERT_TRUE(hiscores.Submit("Annie", "", false, -1));
    }
    EXPECT_EQ(Poll(), c.result);
  }
  // Server texts are logged on one line each.
  EXPECT_EQ(mTree->CountLogLines("HiScore User Message: Try again tomorrow"), 1);
  EXPECT_EQ(mTree->CountLogLines("HiScore XML parsing error!"), 3);
}

TEST_F(HiscoreRequestsTest, WithoutAServerRequestsFailAtOnceWithTheDefaultText) {
  std::filesystem::remove(mTree->Path("hiscoreserver.txt"));
  // The settings file is found by name, as the game's asset tree gives it.
  mTree->Write("assets/settings.xml",
               "<settings><hiscorelanguage>fr</hiscorelanguage>"
               "<hiscoredefaulterror>Les scores sont hors ligne.</hiscoredefaulterror></settings>");
  ScanAssetFolder("assets", "");
  THvHiscores& hiscores = Make();
  EXPECT_STREQ(hiscores.GetServerUrl().CStr(), "");
  hiscores.SetContextValue(0, "de");  // the settings file fixed the language
  hiscores.RequestCategories();
  EXPECT_EQ(Poll(), "2 Les scores sont hors ligne.");
  EXPECT_EQ(mServer->RequestCount(), 0u);
  // A URL that is not http or https is refused.
  mTree->Write("hiscoreserver.txt", "file:///etc/passwd\n");
  EXPECT_STREQ(Make().GetServerUrl().CStr(), "");
  EXPECT_EQ(mTree->CountLogLines("does not name an http or https URL"), 1);
}

TEST_F(HiscoreRequestsTest, ALocalServerModuleInTheProgramFolderAnswersInsteadOfHttp) {
  struct TCase {
    const char* name;
    std::string programFolder;
    bool answers;
  };
  // A module in the working folder alone is never loaded.
  std::filesystem::copy_file(std::string(TRELLIS_HISCORE_MODULE_DIR) + "hvservlet_stub.so",
                             mTree->Path("hvservlet_stub.so"));
  const std::vector<TCase> cases = {{"whole", TRELLIS_HISCORE_MODULE_DIR, true},
                                    {"lacking an entry", TRELLIS_HISCORE_MODULE_LACKING_DIR, false},
                                    {"in the working folder", mTree->Root() + "/elsewhere/", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetGlobalSetting("programdir", c.programFolder.c_str());
    mServer->ClearRequests();
    THvHiscores& hiscores = Make();
    hiscores.RequestCategories();
    EXPECT_EQ(Poll(), "0");
    TString name;
    ASSERT_TRUE(hiscores.GetCategoryName(0, name));
    EXPECT_STREQ(name.CStr(), c.answers ? "Module ambervale" : "All time");
    EXPECT_EQ(mServer->RequestCount(), c.answers ? 0u : 1u);
  }
  EXPECT_EQ(mTree->CountLogLines("lacks a required entry"), 1);
}

// A submission that carries a password follows no redirect to another
// server, medals alone as well; an anonymous one does.
TEST_F(HiscoreRequestsTest, APasswordFollowsNoRedirectToAnotherServer) {
  TLoopbackServer& other = Serve([this](const TLoopbackRequest& request) { return mService.Handle(request); });
  const TLoopbackReply redirect = TLoopbackReply::Redirect(other.BaseUrl() + TFakeHiscoreService::kPath, 307);
  mScripted = {redirect, redirect, redirect};
  THvHiscores& hiscores = Make();
  hiscores.LogScore(70000, true, "");
  hiscores.AwardMedal("trellis-sapling_medal1", 0, "");
  ASSERT_TRUE(hiscores.Submit("ann-online", kPassword, false, THiscoreClient::kSubmitScore));
  EXPECT_EQ(Poll(), "2 Unable to connect to server. Please try again later.");
  ASSERT_TRUE(hiscores.Submit("ann-online", kPassword, false, THiscoreClient::kSubmitMedals));
  EXPECT_EQ(Poll(), "2 Unable to connect to server. Please try again later.");
  EXPECT_EQ(other.RequestCount(), 0u);
  ASSERT_TRUE(hiscores.Submit("Annie", "", false, THiscoreClient::kSubmitScore));
  EXPECT_EQ(Poll(), "0 reported");
  EXPECT_EQ(other.RequestCount(), 1u);
  EXPECT_EQ(mTree->CountLogLines("carries a password"), 2);
}

// After a whole flow, neither the log nor the store's bytes show the
// password, the key or an enciphered parameter.
TEST_F(HiscoreRequestsTest, NoSecretReachesTheLogOrTheStoreInTheClear) {
  THvHiscores& hiscores = Make();
  hiscores.LogScore(70000, true, "");
  hiscores.AwardMedal("trellis-sapling_medal1", 0, "");
  ASSERT_TRUE(hiscores.Submit("ann-online", kPassword, true, -1));
  EXPECT_EQ(Poll(), "0 reported");
  ASSERT_TRUE(hiscores.Submit("ann-online", "wrong", true, -1));
  EXPECT_EQ(Poll(), "2 The account name or password is not right.");
  ASSERT_TRUE(hiscores.Submit("ann-online", kPassword, true, -1));
  EXPECT_EQ(Poll(), "0 reported");
  const std::string parameter = FormField(LastForm(), "score");
  ASSERT_FALSE(parameter.empty());
  mHiscores.reset();
  const std::string log = ReadWholeFile(mTree->Path("log/logfile.txt"));
  const std::string store = ReadWholeFile(mTree->Path("user/hiscore.dat"));
  ASSERT_FALSE(store.empty());
  for (const std::string& secret : {std::string(kPassword), std::string(kGameKey), parameter, parameter.substr(0, 16)}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
    EXPECT_EQ(store.find(secret), std::string::npos) << secret;
  }
  // The remembered account itself survives in the enciphered store.
  THvHiscores& again = Make();
  TString account, password;
  ASSERT_TRUE(again.GetUserAccount(account, password));
  EXPECT_STREQ(password.CStr(), kPassword);
}

}  // namespace
}  // namespace TL50
