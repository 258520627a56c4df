#include "core/base/collate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace TL50 {
namespace {

namespace fs = std::filesystem;

// The collation lookup is made once per process, so each case runs a small
// program copied into a folder of its own, beside the library under test.
class CollateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mRoot = fs::temp_directory_path() / ("collate_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(mRoot / "assets");
    fs::copy_file(TRELLIS_COLLATE_CHILD, mRoot / "child");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
  }

  std::string RunChild(const std::string& arguments = std::string()) {
    const std::string command = (mRoot / "child").string() + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    std::string out;
    std::array<char, 256> buffer;
    while (fgets(buffer.data(), int(buffer.size()), pipe) != nullptr) out += buffer.data();
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
  }

  fs::path mRoot;
};

constexpr char kByteOrder[] = "apple banana cherry -1\n";
constexpr char kReversed[] = "cherry banana apple 1\n";

TEST_F(CollateTest, ALibraryBesideTheProgramOrInItsAssetsOrdersEveryMap) {
  for (const char* place : {"hvlocale.so", "assets/hvlocale.so"}) {
    SCOPED_TRACE(place);
    fs::remove(mRoot / "hvlocale.so");
    fs::remove(mRoot / "assets/hvlocale.so");
    fs::copy_file(TRELLIS_COLLATE_REVERSE, mRoot / place);
    EXPECT_EQ(RunChild(), kReversed);
  }
}

TEST_F(CollateTest, WithoutTheLibraryOrItsEntryTextsKeepByteOrder) {
  fs::copy_file(TRELLIS_COLLATE_NONE, mRoot / "hvlocale.so");
  EXPECT_EQ(RunChild(), kByteOrder);
}

TEST_F(CollateTest, TheLibraryIsLookedUpOnlyOnce) {
  // The library arrives after the first comparison: the order stays.
  const std::string arguments =
      std::string(TRELLIS_COLLATE_REVERSE) + " " + (mRoot / "hvlocale.so").string();
  EXPECT_EQ(RunChild(arguments), std::string(kByteOrder) + kByteOrder);
}

TEST(CollateHandlerTest, AMovedHandlerKeepsTheLibraryAndTheOtherLetsGo) {
  TDllCollateHandler* loaded = LoadCollateDllFrom(
      (fs::path(TRELLIS_COLLATE_REVERSE).parent_path().string() + "/").c_str());
  // The test library's file name is not "hvlocale.so": nothing is found.
  EXPECT_EQ(loaded, nullptr);

  fs::path folder = fs::temp_directory_path() / ("collate_move_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::copy_file(TRELLIS_COLLATE_REVERSE, folder / "hvlocale.so", fs::copy_options::overwrite_existing);
  TDllCollateHandler* handler = LoadCollateDllFrom((folder.string() + "/").c_str());
  ASSERT_NE(handler, nullptr);
  TDllCollateHandler moved(std::move(*handler));
  delete handler;  // holds nothing now: the library stays open
  EXPECT_GT(moved.Collate("a", "b"), 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace TL50
