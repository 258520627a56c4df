#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/base/thread_index.h"
#include "core/base/tstring.h"

namespace TL50 {
namespace {

const char* const kText = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80xyz";  // a é € 😀 x y z

TEST(TStringThreadsTest, ReadingAtAnIndexOnAnotherThreadTakesAPrivateCopy) {
  const TString origin(kText);
  const TString sibling(origin);
  const TStringBuffer* shared = origin.GetBuffer();
  uint32_t seen = 0;
  const TStringBuffer* copyBuffer = nullptr;
  std::thread worker([&] {
    const TString copy(origin);
    seen = copy.CharAt(3);
    copyBuffer = copy.GetBuffer();
    EXPECT_NE(copyBuffer, shared);
    EXPECT_EQ(copyBuffer->creatingThread, GetCurrentThreadIndex());
    EXPECT_EQ(copy.CharAt(-1), static_cast<uint32_t>('z'));
  });
  worker.join();
  EXPECT_EQ(seen, 0x1F600u);
  EXPECT_EQ(origin.GetBuffer(), shared);
  EXPECT_EQ(sibling.GetBuffer(), shared);
  EXPECT_EQ(shared->refCount.load(), 2);
  EXPECT_EQ(shared->cachedCharIndex, 0);  // untouched by the other thread
  EXPECT_STREQ(origin.CStr(), kText);
}

TEST(TStringThreadsTest, ThreadsWalkSharedCopiesWhileTheMakerDoes) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += kText;
  const TString origin(text.c_str());
  const int32_t length = origin.Length();
  std::vector<uint32_t> expected;
  for (int32_t i = 0; i < length; ++i) expected.push_back(origin.CharAt(i));

  std::vector<std::thread> workers;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t, copy = TString(origin)] {
      for (int round = 0; round < 3; ++round) {
        for (int32_t i = length - 1; i >= 0; --i) mismatches[t] += copy.CharAt(i) != expected[i];
        mismatches[t] += copy.Find("xyz", kFindReverse) != length - 3;
      }
    });
  }
  int mainMismatches = 0;
  for (int round = 0; round < 3; ++round) {
    for (int32_t i = 0; i < length; ++i) mainMismatches += origin.CharAt(i) != expected[i];
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(mainMismatches, 0);
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST(ThreadIndexTest, MainThreadIsZeroAndOthersAreDistinct) {
  EXPECT_EQ(GetCurrentThreadIndex(), 0);
  AssignThreadIndex();
  EXPECT_EQ(GetCurrentThreadIndex(), 0);

  std::vector<int32_t> indexes(4, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&indexes, i] {
      AssignThreadIndex();
      const int32_t first = GetCurrentThreadIndex();
      indexes[i] = GetCurrentThreadIndex() == first ? first : -2;
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < indexes.size(); ++i) {
    EXPECT_GT(indexes[i], 0);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(indexes[i], indexes[j]);
  }
}

}  // namespace
}  // namespace TL50
