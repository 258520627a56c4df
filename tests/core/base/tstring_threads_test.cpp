/*
 * Tests that TString reads from several threads agree with reads on the thread that made the
 * string. A copy on another thread keeps sharing the buffer and must not change the lookup
 * position cached in it. Threads walking one string object at the same time must get the same
 * characters as a single-threaded pass. A later read on another thread sees edits made in between.
 * The last test checks that GetCurrentThreadIndex is 0 on the main thread and distinct and
 * positive on every other thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/base/thread_index.h"
#include "core/base/tstring.h"

namespace TL50 {
namespace {

// Seven characters in 13 bytes. The text ends in ASCII "xyz", so a reverse Find for it returns
// length - 3.
const char* const kText = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80xyz";  // a é € 😀 x y z

TEST(TStringThreadsTest, ReadingAtAnIndexOnAnotherThreadLeavesTheSharedBufferAlone) {
  const TString origin(kText);
  const TString sibling(origin);
  // The buffer pointer is kept before any reads, to prove that no read replaced the buffer.
  const TStringBuffer* shared = origin.GetBuffer();
  uint32_t seen = 0;
  std::thread worker([&] {
    const TString copy(origin);
    // Index 3 is the 4-byte 😀, which the main thread checks after the join.
    seen = copy.CharAt(3);
    EXPECT_EQ(copy.GetBuffer(), shared);
    EXPECT_EQ(copy.CharAt(-1), static_cast<uint32_t>('z'));
    EXPECT_EQ(copy.Substring(1, 2), TString("\xC3\xA9\xE2\x82\xAC"));
  });
  worker.join();
  EXPECT_EQ(seen, 0x1F600u);
  EXPECT_EQ(origin.GetBuffer(), shared);
  EXPECT_EQ(sibling.GetBuffer(), shared);
  // origin and sibling hold the buffer. The worker's copy was released when the worker finished,
  // so the count is back to 2.
  EXPECT_EQ(shared->refCount.load(), 2);
  // The main thread never looked up an index, so the value must still be 0. The worker's lookups
  // must not have been stored in the shared buffer.
  EXPECT_EQ(shared->cachedCharIndex, 0);  // untouched by the other thread
  EXPECT_STREQ(origin.CStr(), kText);
}

// Engine globals and asset names are single string objects that the main
// thread and the loader read at once.
TEST(TStringThreadsTest, ThreadsWalkOneStringObjectWhileTheMakerDoes) {
  std::string text;
  // 200 repetitions give 1400 characters in 2600 bytes, long enough that cached positions matter.
  for (int i = 0; i < 200; ++i) text += kText;
  for (const bool withCopy : {false, true}) {
    SCOPED_TRACE(withCopy ? "shared buffer" : "private buffer");
    const TString origin(text.c_str());
    // With the copy, two objects share the buffer. Without it, origin owns the buffer alone and
    // sibling is null.
    const TString sibling = withCopy ? origin : TString();
    const int32_t length = origin.Length();
    std::vector<uint32_t> expected;
    // The expected characters are read on one thread before any worker starts.
    for (int32_t i = 0; i < length; ++i) expected.push_back(origin.CharAt(i));

    std::vector<int> mismatches(3, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
      workers.emplace_back([&, t] {
        for (int round = 0; round < 40; ++round) {
          // Worker t steps back by 1 + t characters, so each worker pulls the cached position to
          // different places than the main thread's forward walk does.
          for (int32_t i = length - 1; i >= 0; i -= 1 + t) mismatches[t] += origin.CharAt(i) != expected[i];
          // The last "xyz" starts at 1400 - 3 = 1397.
          mismatches[t] += origin.Find("xyz", kFindReverse) != length - 3;
        }
      });
    }
    int mainMismatches = 0;
    for (int round = 0; round < 40; ++round) {
      for (int32_t i = 0; i < length; ++i) mainMismatches += origin.CharAt(i) != expected[i];
    }
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(mainMismatches, 0);
    for (int m : mismatches) EXPECT_EQ(m, 0);
    // Reads caused no copy: with the sibling, origin still shares its buffer.
    EXPECT_EQ(origin.GetBuffer(), withCopy ? sibling.GetBuffer() : origin.GetBuffer());
  }
}

// A thread that read a string and then reads it again after its maker
// changed it in place (or made a new one at the same place) sees the new
// text.
TEST(TStringThreadsTest, AnotherThreadSeesChangesMadeBetweenItsReads) {
  TString text("a\xC3\xA9" "bcdef");
  auto readOnWorker = [&](int32_t index) {
    uint32_t seen = 0;
    // The thread is joined before the lambda returns, so the references to index and seen stay
    // valid.
    std::thread([&] { seen = text.CharAt(index); }).join();
    return seen;
  };
  EXPECT_EQ(readOnWorker(4), static_cast<uint32_t>('d'));
  // Removing 'a' and 'é' leaves "bcdef", so 'd' is at 2.
  text.Erase(0, 2);  // "bcdef", same buffer
  EXPECT_EQ(readOnWorker(2), static_cast<uint32_t>('d'));
  // Two € after 'b' give "b€€cdef", so 'd' moves to 4.
  text.Insert(1, "\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_EQ(readOnWorker(4), static_cast<uint32_t>('d'));
  text = "xyzwvu";
  EXPECT_EQ(readOnWorker(4), static_cast<uint32_t>('v'));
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
    // Each worker owns its own copy, captured by value, which shares origin's buffer while the
    // main thread reads origin.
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
  // A repeated assignment on the main thread keeps index 0.
  AssignThreadIndex();
  EXPECT_EQ(GetCurrentThreadIndex(), 0);

  std::vector<int32_t> indexes(4, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&indexes, i] {
      AssignThreadIndex();
      const int32_t first = GetCurrentThreadIndex();
      // -2 marks a thread whose index changed between two reads.
      indexes[i] = GetCurrentThreadIndex() == first ? first : -2;
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < indexes.size(); ++i) {
    EXPECT_GT(indexes[i], 0);
    // Every pair of thread indexes is compared, so no two threads got the same one.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(indexes[i], indexes[j]);
  }
}

}  // namespace
}  // namespace TL50
