// The local half of the high scores: ranking, keeping the best, the
// 500-row bound, medals, and the enciphered store on the disk (what it
// keeps, what it refuses, and that a crash mid-save loses nothing saved).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/base/encryption.h"
#include "core/file/lock_wait.h"
#include "core/file/folders.h"
#include "core/online/hiscore_store.h"
#include "core/online/hiscores.h"
#include "core/settings/global_settings.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/file/other_copy_save.h"
#include "tests/core/file/stepped_lock_clock.h"

namespace TL50 {
namespace {

constexpr char kStoreKey[] = "qwmrtzvkLPNB";

// "rank:name=score" of each row of the current mode's local table.
std::string Table(const THvHiscores& hiscores) {
  std::string text;
  for (int32_t i = 0; i < hiscores.GetTableSize(true); ++i) {
    int32_t rank = 0, score = 0;
    bool anonymous = false;
    TString name, data;
    hiscores.GetTableEntry(true, i, rank, name, anonymous, score, data);
    text += std::to_string(rank) + ":" + name.CStr() + "=" + std::to_string(score) + (anonymous ? "" : "!") + " ";
  }
  return text;
}

std::string Ranks(const std::vector<THiscoreRow>& rows) {
  std::string text;
  for (const THiscoreRow& row : rows) text += std::to_string(row.rank) + ":" + std::to_string(row.score) + " ";
  return text;
}

// Every reply the same, in place of the network.
class TFixedReply : public THiscoreReplySource {
 public:
  int32_t GetStatus() override { return 1; }
  TString GetReply() override { return "<hiscore><score/></hiscore>"; }
};

class HiscoreStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mTree.MakeFolder("user");
    SetDataFolders(mTree.Path("user").c_str(), "", "");
    SetGlobalSetting("encryptionkey", kStoreKey);
    SetGlobalSetting("version", "1.2");
  }
  void TearDown() override { ClearGlobalSettings(); }

  std::string StorePath() const { return mTree.Path("user/hiscore.dat"); }
  std::string StoreBytes() const { return ReadWholeFile(StorePath()); }
  void WriteStore(const std::string& bytes) const { mTree.Write("user/hiscore.dat", bytes); }

  // The bytes of a store file holding this text.
  static std::string Encoded(const std::string& text) {
    TEncryption cipher(kStoreKey);
    const std::vector<uint8_t> bytes = EncodeStore(text, cipher);
    return std::string(bytes.begin(), bytes.end());
  }

  // A store text of Ann's scores in mode "m".
  static std::string AnnsScores(const std::vector<int>& scores) {
    std::string text = "<?xml version=\"1.0\"?>\n<score name=\"m\">";
    int rank = 1;
    for (const int score : scores) {
      text += "<row rank=\"" + std::to_string(rank++) + "\" score=\"" + std::to_string(score) + "\" name=\"Ann\"/>";
    }
    return text + "</score>";
  }

  TFileTestTree mTree;
};

TEST_F(HiscoreStoreTest, ScoresRankByCompetitionAndKeepTheBestWhenAsked) {
  THvHiscores hiscores(true);
  hiscores.SetContextValue(2, "mode-a");
  hiscores.SetContextValue(1, "Ann");
  for (const int32_t score : {100, 90, 90, 80}) hiscores.LogScore(score, false, "");
  EXPECT_EQ(Table(hiscores), "1:Ann=100 2:Ann=90 2:Ann=90 4:Ann=80 ");
  hiscores.LogScore(90, false, "");
  EXPECT_EQ(Table(hiscores), "1:Ann=100 2:Ann=90 2:Ann=90 2:Ann=90 5:Ann=80 ");

  hiscores.SetContextValue(2, "mode-b");
  hiscores.LogScore(500, true, "first");
  int32_t score = 0, rank = 0;
  TString data;
  ASSERT_TRUE(hiscores.GetPlayerScore(2, score, rank, data));
  EXPECT_STREQ(data.CStr(), "first");
  hiscores.SetContextValue(1, "Bob");
  hiscores.LogScore(600, true, "");
  hiscores.SetContextValue(1, "Ann");
  hiscores.LogScore(500, true, "lower or equal");
  EXPECT_EQ(Table(hiscores), "1:Bob=600 2:Ann=500 ");
  hiscores.LogScore(700, true, "higher");
  EXPECT_EQ(Table(hiscores), "1:Ann=700 2:Bob=600 ");
  // Kinds 0 and 2 find the player's best row; kind 1 the downloaded one.
  ASSERT_TRUE(hiscores.GetPlayerScore(0, score, rank, data));
  EXPECT_EQ(score, 700);
  EXPECT_STREQ(data.CStr(), "higher");
  EXPECT_FALSE(hiscores.GetPlayerScore(1, score, rank, data));
  EXPECT_FALSE(hiscores.GetPlayerScore(3, score, rank, data));

  // Deleting a player keeps the others in order with new ranks, and the
  // player's account goes too.
  hiscores.DeleteUserData("Ann");
  EXPECT_EQ(Table(hiscores), "1:Bob=600 ");
  hiscores.SetContextValue(2, "mode-a");
  EXPECT_EQ(Table(hiscores), "");
}

TEST_F(HiscoreStoreTest, AHigherScoreKeepsItsRowsGuidAndTablesHoldAtMost500Rows) {
  THiscoreState state;
  THiscoreRow row;
  row.name = "Ann";
  row.score = 10;
  row.guid = "first";
  InsertScore(state, "m", row, true);
  row.score = 20;
  row.guid = "second";
  InsertScore(state, "m", row, true);
  ASSERT_EQ(state.tables["m"].rows.size(), 1u);
  EXPECT_STREQ(state.tables["m"].rows[0].guid.CStr(), "first");

  row.name = "Other";
  for (int32_t i = 1; i < kMaxHiscoreRows; ++i) {
    row.score = 1000 + i;
    InsertScore(state, "m", row, false);
  }
  std::vector<THiscoreRow>& rows = state.tables["m"].rows;
  ASSERT_EQ(rows.size(), size_t(kMaxHiscoreRows));
  row.score = 5;  // below every row of a full table: dropped
  InsertScore(state, "m", row, false);
  EXPECT_EQ(rows.size(), size_t(kMaxHiscoreRows));
  EXPECT_EQ(rows.back().score, 20);
  row.score = 5000;  // pushes the lowest out
  InsertScore(state, "m", row, false);
  EXPECT_EQ(rows.size(), size_t(kMaxHiscoreRows));
  EXPECT_EQ(rows.front().score, 5000);
  EXPECT_EQ(rows.back().score, 1001);
  EXPECT_EQ(rows.back().rank, kMaxHiscoreRows);
  rows.resize(4);
  rows[1].score = rows[2].score = rows[0].score;
  RankRows(rows);
  EXPECT_EQ(Ranks(rows), "1:5000 1:5000 1:5000 4:1497 ");
}

TEST_F(HiscoreStoreTest, MedalsAreHeldOncePerGameOrOncePerMode) {
  THvHiscores hiscores(true);
  hiscores.SetContextValue(1, "Ann");
  hiscores.SetContextValue(2, "mode-a");
  hiscores.AwardMedal("gold", 0, "a");
  hiscores.AwardMedal("gold", 0, "again");
  hiscores.AwardMedal("silver", 1, "s");
  hiscores.SetContextValue(2, "mode-b");
  hiscores.AwardMedal("gold", 0, "b");
  hiscores.AwardMedal("silver", 1, "s2");
  EXPECT_EQ(hiscores.NumEarnedMedals(), 3);
  EXPECT_EQ(hiscores.NumMedalsToSubmit(), 3);
  TString name("x"), mode("x"), data("x");
  int32_t type = 9;
  ASSERT_TRUE(hiscores.GetMedalInfo(2, name, type, mode, data));
  EXPECT_EQ(std::string(name.CStr()) + " " + std::to_string(type) + " " + mode.CStr() + " " + data.CStr(),
            "silver 1 mode-b s2");
  EXPECT_FALSE(hiscores.GetMedalInfo(3, name, type, mode, data));
  EXPECT_STREQ(name.CStr(), "silver");  // untouched
  hiscores.SetContextValue(1, "Bob");
  EXPECT_EQ(hiscores.NumEarnedMedals(), 0);
}

// What one run saved, the next one reads: tables, medals, accounts; the
// file is the owner's alone and shows nothing in the clear.
TEST_F(HiscoreStoreTest, TheStoreKeepsEverythingEncipheredAndOwnerOnly) {
  {
    THvHiscores hiscores(true);
    hiscores.SetContextValue(1, "Ann \"<&>\"");
    hiscores.SetContextValue(2, "mode-a");
    hiscores.LogScore(300, true, "data & more");
    hiscores.AwardMedal("gold", 1, "g");
    // A name cut inside a character is written whole-character only, so it
    // cannot swallow the quote after it and the rest of the store.
    hiscores.AwardMedal("cut \xDC", 0, "");
  }
  struct stat info {};
  ASSERT_EQ(stat(StorePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string bytes = StoreBytes();
  EXPECT_EQ(bytes.size() % 8, 0u);
  EXPECT_EQ(bytes.find("mode-a"), std::string::npos);
  EXPECT_EQ(bytes.find(kStoreKey), std::string::npos);

  THvHiscores again(true);
  again.SetContextValue(1, "Ann \"<&>\"");
  again.SetContextValue(2, "mode-a");
  EXPECT_EQ(Table(again), "1:Ann \"<&>\"=300 ");
  EXPECT_EQ(again.NumEarnedMedals(), 2);
  int32_t score = 0, rank = 0;
  TString data;
  ASSERT_TRUE(again.GetPlayerScore(0, score, rank, data));
  EXPECT_STREQ(data.CStr(), "data & more");
}

// Any single byte changed, in the payload or the trailer, makes the whole
// store be ignored.
TEST_F(HiscoreStoreTest, ChangingAnyByteOfTheFileIgnoresTheWholeStore) {
  const std::string good = Encoded("<?xml version=\"1.0\"?>\n<score name=\"m\"><row rank=\"1\" score=\"5\"/></score>");
  TEncryption cipher(kStoreKey);
  std::string text;
  ASSERT_EQ(DecodeStore(reinterpret_cast<const uint8_t*>(good.data()), good.size(), cipher, text),
            TStoreDecoding::kGood);
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = char(bad[i] ^ 0x01);
    EXPECT_EQ(DecodeStore(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), cipher, text),
              TStoreDecoding::kMismatch)
        << "byte " << i;
  }
}

// The trailer holds the checksum in its first 4 bytes; what pads the rest
// of its block, and the text's block after its NUL, is the writer's own.
TEST_F(HiscoreStoreTest, AStorePaddedByAnotherWriterReads) {
  const std::string text = "<?xml version=\"1.0\"?>\n<score name=\"m\"><row rank=\"1\" score=\"5\"/></score>";
  TEncryption cipher(kStoreKey);
  // Whole blocks enciphered as they are: the cipher's own padding block
  // after them is left off.
  auto raw = [&](std::string plain) {
    std::vector<uint8_t> out(plain.size() + 8);
    EXPECT_EQ(cipher.Encrypt(plain.data(), int32_t(plain.size()), out.data(), int32_t(out.size()), false), 0);
    return std::string(out.begin(), out.end() - 8);
  };
  std::string plain = text + '\0';
  plain.append((8 - plain.size() % 8) % 8, '\xAA');
  const std::string payload = raw(plain);
  const uint32_t sum = StoreChecksum(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
  const std::string trailer = raw(std::string{char(sum), char(sum >> 8), char(sum >> 16), char(sum >> 24), 0, 0, 0, 0});
  const std::string file = payload + trailer;
  std::string read;
  ASSERT_EQ(DecodeStore(reinterpret_cast<const uint8_t*>(file.data()), file.size(), cipher, read),
            TStoreDecoding::kGood);
  EXPECT_EQ(read, text);
  const std::string mismatched =
      payload + raw(std::string{char(sum ^ 1), char(sum >> 8), char(sum >> 16), char(sum >> 24), 0, 0, 0, 0});
  EXPECT_EQ(DecodeStore(reinterpret_cast<const uint8_t*>(mismatched.data()), mismatched.size(), cipher, read),
            TStoreDecoding::kMismatch);
}

// Broken files: state empty or partial, one log line; the next save keeps
// the broken file beside the new one.
TEST_F(HiscoreStoreTest, BrokenStoresGiveEmptyOrPartialStateWithOneLogLineAndAreKeptAside) {
  const std::string good = Encoded("<?xml version=\"1.0\"?>\n<score name=\"m\"><row rank=\"1\" score=\"5\" name=\"Ann\"/></score>");
  std::string mismatched = good;
  mismatched[3] = char(mismatched[3] ^ 0x40);
  struct TCase {
    const char* name;
    std::string bytes;
    const char* log;  // empty: nothing logged
    const char* table;
  };
  const std::vector<TCase> cases = {
      {"empty", "", "", ""},
      {"short", std::string(8, 'x'), "too short", ""},
      {"not whole blocks", good.substr(0, good.size() - 3), "not whole cipher blocks", ""},
      {"mismatched", mismatched, "Checksum did not match! Ignoring saved score data.", ""},
      {"over 16 MiB", std::string(kMaxHiscoreStoreBytes + 8, 'x'), "too long", ""},
      {"broken XML", Encoded("<?xml version=\"1.0\"?>\n<score name=\"m\"><row rank=\"1\" score=\"5\" name=\"Ann\"/>"
                             "</score><user player=\"Ann\" name=\"a\" pass=\"p\"/><medals user=\"Ann\"><medal"),
       "not well-formed", "1:Ann=5 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStore(c.bytes);
    std::filesystem::remove(mTree.Path("user/hiscore.dat.bad"));
    const std::string logBefore = ReadWholeFile(mTree.Path("log/logfile.txt"));
    THvHiscores hiscores(true);
    hiscores.SetContextValue(1, "Ann");
    hiscores.SetContextValue(2, "m");
    EXPECT_EQ(Table(hiscores), c.table);
    const std::string logged = ReadWholeFile(mTree.Path("log/logfile.txt")).substr(logBefore.size());
    if (c.log[0] == 0) {
      EXPECT_EQ(logged, "");
      continue;
    }
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_NE(logged.find(c.log), std::string::npos) << logged;
    hiscores.LogScore(1, false, "");
    EXPECT_EQ(ReadWholeFile(mTree.Path("user/hiscore.dat.bad")), c.bytes);
  }
}

TEST_F(HiscoreStoreTest, WithoutTheKeyNothingIsSavedAndTheStoreStays) {
  WriteStore(Encoded("<?xml version=\"1.0\"?>\n<score name=\"m\"><row rank=\"1\" score=\"5\" name=\"Ann\"/></score>"));
  const std::string before = StoreBytes();
  SetGlobalSetting("encryptionkey", "");
  THvHiscores hiscores(false);
  hiscores.SetContextValue(1, "Ann");
  hiscores.SetContextValue(2, "m");
  hiscores.LogScore(50, false, "");
  EXPECT_EQ(Table(hiscores), "1:Ann=50 ");
  EXPECT_EQ(StoreBytes(), before);
  EXPECT_FALSE(std::filesystem::exists(mTree.Path("user/hiscore.dat.bad")));
  EXPECT_EQ(mTree.CountLogLines("No encryption key set before THvHiscores construction"), 1);
}

// Two copies of the game on one user folder: each save keeps what the
// other saved and adds only this copy's own changes: its scores, medals,
// submitted flags and remembered accounts.
TEST_F(HiscoreStoreTest, TwoCopiesOnOneFolderKeepEachOthersChanges) {
  TFixedReply replies;
  THvHiscores first(true);
  first.SetReplySource(&replies);
  first.SetContextValue(2, "m");
  first.SetContextValue(1, "Ann");
  first.LogScore(100, false, "");
  THvHiscores second(true);  // reads Ann's score, unsubmitted
  second.SetReplySource(&replies);
  second.SetContextValue(2, "m");
  second.SetContextValue(1, "Bob");
  second.LogScore(200, false, "");
  first.AwardMedal("gold", 0, "");
  ASSERT_TRUE(first.Submit("ann-online", "pw", true, THiscoreClient::kSubmitScore));
  TString error;
  bool reported = false;
  ASSERT_EQ(first.PollRequest(error, reported), 0);
  // An account remembered now reaches the file with this copy's next save.
  ASSERT_TRUE(second.Submit("bob-online", "pw2", true, THiscoreClient::kSubmitScore));
  second.AwardMedal("silver", 0, "");

  THvHiscores third(true);
  third.SetContextValue(2, "m");
  third.SetContextValue(1, "Ann");
  EXPECT_EQ(Table(third), "1:Bob=200 2:Ann=100 ");
  int32_t score = 0, rank = 0;
  TString data, account, password;
  EXPECT_FALSE(third.GetPlayerScore(0, score, rank, data)) << "Ann's score is submitted";
  ASSERT_TRUE(third.GetUserAccount(account, password));
  EXPECT_STREQ(account.CStr(), "ann-online");
  EXPECT_EQ(third.NumEarnedMedals(), 1);
  third.SetContextValue(1, "Bob");
  EXPECT_TRUE(third.GetPlayerScore(0, score, rank, data)) << "Bob's score is not";
  ASSERT_TRUE(third.GetUserAccount(account, password));
  EXPECT_STREQ(account.CStr(), "bob-online");
  EXPECT_EQ(third.NumEarnedMedals(), 1);

  // A deleted player goes from the file too, whichever copy saved the rows.
  first.DeleteUserData("Bob");
  THvHiscores fourth(true);
  fourth.SetContextValue(2, "m");
  EXPECT_EQ(Table(fourth), "1:Ann=100 ");
}

// Two processes logging scores at the same moment: every score of both
// is in the store.
TEST_F(HiscoreStoreTest, TwoProcessesSavingAtOnceLoseNoScore) {
  constexpr int32_t kScores = 100;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    if (children[c] == 0) {
      {
        auto hiscores = std::make_unique<THvHiscores>(true);
        hiscores->SetContextValue(1, c == 0 ? "Ann" : "Bob");
        hiscores->SetContextValue(2, "m");
        for (int32_t score = 1; score <= kScores; ++score) hiscores->LogScore(score, false, "");
        // A save that found the other copy saving left its score pending
        // for the next one, the last for the exit.
        TExitSaves exitSaves;
        hiscores.reset();
      }
      _exit(0);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  THvHiscores hiscores(true);
  hiscores.SetContextValue(2, "m");
  EXPECT_EQ(hiscores.GetTableSize(true), 2 * kScores);
  EXPECT_EQ(mTree.CountLogLines("could not be saved"), 0);
}

// A process killed while it logs score after score: the store holds every
// save that was complete when it died.
TEST_F(HiscoreStoreTest, AProcessKilledWhileSavingLeavesEveryCompletedSave) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    THvHiscores hiscores(true);
    hiscores.SetContextValue(1, "Ann");
    hiscores.SetContextValue(2, "m");
    for (int32_t score = 1;; ++score) {
      hiscores.LogScore(score, false, "");
      const char done = 's';
      if (write(ready[1], &done, 1) != 1) _exit(1);
    }
  }
  close(ready[1]);
  int completed = 0;
  char byte = 0;
  while (completed < 40 && read(ready[0], &byte, 1) == 1) ++completed;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Saves the child finished after the last byte read count too.
  while (read(ready[0], &byte, 1) == 1) ++completed;
  close(ready[0]);
  ASSERT_EQ(completed >= 40, true);
  THvHiscores hiscores(true);
  hiscores.SetContextValue(1, "Ann");
  hiscores.SetContextValue(2, "m");
  EXPECT_GE(hiscores.GetTableSize(true), completed);
  EXPECT_LE(hiscores.GetTableSize(true), completed + 1);
  EXPECT_EQ(mTree.CountLogLines("HiScores:"), 0);
}

// Another copy stalls in its save, holding the lock (a slow disk, a copy
// stopped while it saves), whether it locks as this one does or, older,
// the store alone. This copy's saves meanwhile write nothing past it: they
// wait briefly and keep their changes, and the save after the other copy's
// keeps both copies' scores.
TEST_F(HiscoreStoreTest, ACopyStalledInItsSaveLosesNothingOfAnotherCopys) {
  TSteppedLockClock lockClock;
  for (const auto locks : {TOtherCopySave::TLocks::kLockFileAndFile, TOtherCopySave::TLocks::kFileOnly}) {
    SCOPED_TRACE(locks == TOtherCopySave::TLocks::kFileOnly ? "an older copy" : "a copy of this kind");
    WriteStore(Encoded(AnnsScores({100})));
    THvHiscores hiscores(true);
    hiscores.SetContextValue(2, "m");
    hiscores.SetContextValue(1, "Bob");
    {
      TOtherCopySave other(StorePath(), locks);  // has read Ann's 100
      const std::string before = StoreBytes();
      const uint64_t waitedBefore = lockClock.Now();
      const int deferredBefore = mTree.CountLogLines("changes wait for its next save");
      hiscores.LogScore(200, false, "");
      hiscores.LogScore(300, false, "");
      EXPECT_TRUE(StoreBytes() == before) << "written past the other copy's lock";
      EXPECT_EQ(mTree.CountLogLines("changes wait for its next save"), deferredBefore + 2);
      // Each save waited a moment, not seconds.
      EXPECT_LE(lockClock.Now() - waitedBefore, uint64_t(2 * kPlaySaveWaitMs + 10));
      other.Finish(Encoded(AnnsScores({150, 100})));
    }
    hiscores.LogScore(400, false, "");
    THvHiscores reader(true);
    reader.SetContextValue(2, "m");
    EXPECT_EQ(Table(reader), "1:Bob=400 2:Bob=300 3:Bob=200 4:Ann=150 5:Ann=100 ");
  }
}

// A copy finds the store damaged and moves it aside before it writes the
// new one: meanwhile nothing is at the name, and another copy's save must
// neither make a file there nor write past it.
TEST_F(HiscoreStoreTest, AStoreMovedAsideWhileAnotherCopySavesLosesNothing) {
  TSteppedLockClock lockClock;
  WriteStore("damaged");
  THvHiscores hiscores(true);
  hiscores.SetContextValue(2, "m");
  hiscores.SetContextValue(1, "Bob");
  {
    TOtherCopySave other(StorePath(), TOtherCopySave::TLocks::kLockFileAndFile);
    other.MoveAside(StorePath() + ".bad");
    hiscores.LogScore(200, false, "");
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
    other.Finish(Encoded(AnnsScores({100})));
  }
  hiscores.LogScore(300, false, "");
  THvHiscores reader(true);
  reader.SetContextValue(2, "m");
  EXPECT_EQ(Table(reader), "1:Bob=300 2:Bob=200 3:Ann=100 ");
  EXPECT_EQ(ReadWholeFile(StorePath() + ".bad"), "damaged");
}

// A store name that is a link to nothing: the save puts the store in the
// link's place and makes no file where the link led.
TEST_F(HiscoreStoreTest, ALinkToNothingAtTheStoreNameMakesNoFileWhereItLed) {
  mTree.MakeFolder("elsewhere");
  const std::string target = mTree.Path("elsewhere/scores");
  ASSERT_EQ(symlink(target.c_str(), StorePath().c_str()), 0);
  {
    THvHiscores hiscores(true);
    hiscores.SetContextValue(2, "m");
    hiscores.SetContextValue(1, "Ann");
    hiscores.LogScore(100, false, "");
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
  THvHiscores reader(true);
  reader.SetContextValue(2, "m");
  EXPECT_EQ(Table(reader), "1:Ann=100 ");
}

// A save killed while it wrote leaves its temporary beside the store; a
// later save removes such leftovers (the store's name, a dot and six
// letters or digits, untouched for a minute) and nothing else.
TEST_F(HiscoreStoreTest, ASaveRemovesOnlyStaleTemporariesOfTheStore) {
  struct TCase {
    const char* name;
    bool old;
    bool removed;
  };
  const TCase cases[] = {
      {"hiscore.dat.Ab12Cd", true, true}, {"hiscore.dat.Xy34Zw", false, false}, {"hiscore.dat.bad", true, false},
      {"hiscore.dat.lock", true, false},  {"hiscore.dat.Ab12Cde", true, false}, {"hiscore.dat.Ab-2Cd", true, false},
      {"time.dat.Ab12Cd", true, false},   {"xhiscore.dat.Ab12Cd", true, false},
  };
  const timespec twoMinutesAgo[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
  for (const TCase& c : cases) {
    mTree.Write(std::string("user/") + c.name, "left");
    if (c.old) ASSERT_EQ(utimensat(AT_FDCWD, mTree.Path(std::string("user/") + c.name).c_str(), twoMinutesAgo, 0), 0);
  }
  const std::string link = mTree.Path("user/hiscore.dat.Qw12Er");  // a link is no temporary
  ASSERT_EQ(symlink("hiscore.dat.bad", link.c_str()), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, link.c_str(), twoMinutesAgo, AT_SYMLINK_NOFOLLOW), 0);

  THvHiscores hiscores(true);
  hiscores.SetContextValue(2, "m");
  hiscores.LogScore(1, false, "");
  for (const TCase& c : cases) {
    EXPECT_EQ(std::filesystem::exists(mTree.Path(std::string("user/") + c.name)), !c.removed) << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace TL50
