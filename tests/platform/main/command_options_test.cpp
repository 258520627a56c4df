// The engine's command-line options: the "options=" pairs, "--cheat",
// "-wnd=", the words after "-url=" and "-wd=", and which pairs may become
// settings.
#include <gtest/gtest.h>

#include "core/settings/global_settings.h"
#include "platform/data/setup_folders.h"
#include "platform/main/command_options.h"

namespace TL50 {
namespace {

// Writes each pair as [name=value] in order; an empty list gives an empty string.
std::string Joined(const TSettingPairs& pairs) {
  std::string text;
  for (const auto& pair : pairs) {
    text += std::string("[") + pair.first.CStr() + "=" + pair.second.CStr() + "]";
  }
  return text;
}

TEST(CommandOptionsTest, SettingPairs) {
  struct Case {
    const char* commandLine;
    const char* pairs;
  };
  // As the cases show, "&" separates pairs, and a space separates them only when no "&" follows. A
  // word without "=" gives no pair, a pair with nothing after its "&" ends the list, and the
  // "options=" text is found even inside a longer word.
  const Case kCases[] = {
      {"game.exe options=a=1&b=2", "[a=1][b=2]"},
      {"game.exe options=a=1 b=2", "[a=1][b=2]"},
      {"game.exe options=a=1 b=2&c=3", "[a=1 b=2][c=3]"},
      {"game.exe options=a=1& b=2", "[a=1]"},
      {"game.exe options=x", ""},
      {"game.exe options=", ""},
      {"game.exe", ""},
      // A later word of the form name=value is read on as a pair.
      {"options=a=1 -url=http://x/y", "[a=1][-url=http://x/y]"},
      {"options=a=1 --multiple", "[a=1]"},
      {"options=a=", "[a=]"},
      {"xoptions=k=v", "[k=v]"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Joined(SettingPairsOption(c.commandLine)), c.pairs) << c.commandLine;
  }
}

TEST(CommandOptionsTest, OptionWords) {
  struct Case {
    const char* commandLine;
    const char* cheat;
    const char* url;
    const char* workingFolder;
  };
  // The cheat code is read after "=" or from the next word, and a quoted working folder keeps its
  // spaces.
  const Case kCases[] = {
      {"game --cheat=ABCD rest", "ABCD", "", ""},
      {"game --cheat ABCD", "ABCD", "", ""},
      // The option ending the line (or followed by only its separator)
      // reads nothing past the end.
      {"game --cheat", "", "", ""},
      {"game --cheat=", "", "", ""},
      {"game -url=http://a.example/x?y=1 more", "", "http://a.example/x?y=1", ""},
      {"game -wd=/tmp/plain more", "", "", "/tmp/plain"},
      {"game -wd=\"/tmp/with space\" more", "", "", "/tmp/with space"},
      {"game -wd=\"/tmp/unclosed quote", "", "", "/tmp/unclosed quote"},
  };
  for (const Case& c : kCases) {
    EXPECT_STREQ(CheatCodeOption(c.commandLine).CStr(), c.cheat) << c.commandLine;
    EXPECT_STREQ(OptionWord(c.commandLine, "-url=").CStr(), c.url) << c.commandLine;
    EXPECT_STREQ(WorkingFolderOption(c.commandLine).CStr(), c.workingFolder) << c.commandLine;
  }
}

TEST(CommandOptionsTest, HostWindowHandle) {
  // The handle is hexadecimal in either case, with or without 0x. Text that is not hex, or an
  // empty value, gives 0.
  EXPECT_EQ(HostWindowOption("game -wnd=1a2B rest"), uintptr_t(0x1a2b));
  EXPECT_EQ(HostWindowOption("game -wnd=0x40"), uintptr_t(0x40));
  EXPECT_EQ(HostWindowOption("game -wnd=zz"), uintptr_t(0));
  EXPECT_EQ(HostWindowOption("game -wnd="), uintptr_t(0));
  EXPECT_EQ(HostWindowOption("game"), uintptr_t(0));
}

// The later volume wins. The encryption inputs are never stored, the cheat code is, the machine's
// own computerid and encryptionkey are not replaced, and cheatmode stays off.
TEST(CommandOptionsTest, PairsBecomeSettingsExceptTheCheatAndCipherInputs) {
  // Starts from no settings except computerid, and clears again at the end so the next test sees
  // none of them.
  ClearGlobalSettings();
  SetGlobalSetting("computerid", "MACHINE");
  ApplySettingPairs(
      "game options=volume=3&cheatmode=1&encryptionkey=mine&computerid=OTHER&volume=4&cheatcode=c"
      "&encryptionfiller=AAAAAAAAAAAA&encryption=morethan12");
  EXPECT_STREQ(GetGlobalSetting("volume").CStr(), "4");
  EXPECT_STREQ(GetGlobalSetting("encryptionfiller").CStr(), "");
  EXPECT_STREQ(GetGlobalSetting("encryption").CStr(), "");
  EXPECT_STREQ(GetGlobalSetting("cheatcode").CStr(), "c");
  EXPECT_STREQ(GetGlobalSetting("computerid").CStr(), "MACHINE");
  EXPECT_STRNE(GetGlobalSetting("encryptionkey").CStr(), "mine");
  EXPECT_FALSE(IsEnabled("cheatmode"));
  ClearGlobalSettings();
}

}  // namespace
}  // namespace TL50
