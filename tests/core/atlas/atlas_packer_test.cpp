// The atlas packer: exact placements of small cases, and a random set that
// must end up inside its page, without overlaps and at its own sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "core/atlas/atlas_packer.h"

namespace TL50 {
namespace {

// An input size; noRotate forbids turning the record on its side.
struct TSize {
  int32_t width;
  int32_t height;
  bool noRotate;
};

// Where a record should end up, and whether it was turned.
struct TPlace {
  TRect rect;
  bool rotated;
};

struct TPackCase {
  const char* what;
  TRect page;
  std::vector<TSize> inputs;
  int32_t placed;
  // The list after packing, placed records first: where each landed (the
  // refused ones keep their input rectangle).
  std::vector<TPlace> expected;
};

TEST(AtlasPackerTest, PlacesRecordsExactly) {
  // A one-pixel gap separates placed records, so in a 100-wide page a second 50-wide square would
  // need x from 51 and does not fit, while a 101-wide page holds it at 51..101.
  const TPackCase cases[] = {
      {"long side over 60% of the page cuts a column first", TRect(0, 0, 32, 32), {{30, 20, false}}, 1,
       {{TRect(0, 0, 30, 20), false}}},
      {"a tall record is turned", TRect(0, 0, 32, 32), {{20, 30, false}}, 1, {{TRect(0, 0, 30, 20), true}}},
      {"no-rotate cuts a row when the height leaves more", TRect(0, 0, 32, 32), {{30, 20, true}}, 1,
       {{TRect(0, 0, 30, 20), false}}},
      {"no-rotate keeps a tall record upright", TRect(0, 0, 32, 32), {{20, 30, true}}, 1,
       {{TRect(0, 0, 20, 30), false}}},
      {"the one-pixel gap leaves no room for a second square", TRect(0, 0, 100, 100),
       {{50, 50, false}, {50, 50, false}}, 1, {{TRect(0, 0, 50, 50), false}, {TRect(0, 0, 50, 50), false}}},
      {"one more column fits both", TRect(0, 0, 101, 50), {{50, 50, false}, {50, 50, false}}, 2,
       {{TRect(0, 0, 50, 50), false}, {TRect(51, 0, 101, 50), false}}},
      {"three records, the first turned", TRect(0, 0, 128, 64), {{60, 30, false}, {20, 50, false}, {10, 10, false}},
       3, {{TRect(0, 0, 30, 60), true}, {TRect(31, 0, 51, 50), false}, {TRect(52, 0, 62, 10), false}}},
      {"a square too tall for the page", TRect(0, 0, 128, 78), {{100, 100, false}}, 0,
       {{TRect(0, 0, 100, 100), false}}},
      {"one pixel too long", TRect(0, 0, 10, 10), {{11, 1, false}}, 0, {{TRect(0, 0, 11, 1), false}}},
      {"an exact fit", TRect(0, 0, 10, 10), {{10, 10, false}}, 1, {{TRect(0, 0, 10, 10), false}}},
      {"empty records still keep a gap", TRect(0, 0, 10, 10), {{0, 0, false}, {0, 0, false}}, 2,
       {{TRect(0, 0, 0, 0), false}, {TRect(0, 1, 0, 1), false}}},
      {"an empty list", TRect(0, 0, 10, 10), {}, 0, {}},
  };
  // SCOPED_TRACE tags each failure with the case's description, and below with the record index.
  for (const TPackCase& c : cases) {
    SCOPED_TRACE(c.what);
    // owned keeps the records alive; list holds raw pointers that the packer reorders in place.
    std::vector<std::unique_ptr<TImageInfo>> owned;
    std::vector<TImageInfo*> list;
    for (const TSize& size : c.inputs) {
      owned.push_back(std::make_unique<TImageInfo>());
      owned.back()->placed.Set(0, 0, size.width, size.height);
      owned.back()->noRotate = size.noRotate;
      list.push_back(owned.back().get());
    }
    // PackRectangles returns how many records it placed and reorders the list so the placed ones
    // come first, which is why the expected list is given in packed order.
    EXPECT_EQ(PackRectangles(c.page, list), c.placed);
    ASSERT_EQ(list.size(), c.expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(i);
      const TRect& r = list[i]->placed;
      const TRect& e = c.expected[i].rect;
      // Fields are compared one by one so that a failure prints the actual rectangle.
      EXPECT_TRUE(r.left == e.left && r.top == e.top && r.right == e.right && r.bottom == e.bottom)
          << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      EXPECT_EQ(list[i]->rotated, c.expected[i].rotated);
    }
  }
}

// Only the 50x50 square fits a 50x50 page; the two refused records then follow by size, 45 before
// 40, whatever their input order.
TEST(AtlasPackerTest, RefusedRecordsFollowThePlacedOnesLargestFirst) {
  TImageInfo small, middle, large;
  small.placed.Set(0, 0, 40, 40);
  middle.placed.Set(0, 0, 45, 45);
  large.placed.Set(0, 0, 50, 50);
  std::vector<TImageInfo*> list = {&small, &large, &middle};
  EXPECT_EQ(PackRectangles(TRect(0, 0, 50, 50), list), 1);
  EXPECT_EQ(list, (std::vector<TImageInfo*>{&large, &middle, &small}));
}

// PackAtlasPage reports the chosen page size through the width and height references, capped here
// at 2048; a record that no page can hold leaves the size at that cap.
TEST(AtlasPackerTest, PageSizesFollowTheAreaAndGrowBySemitones) {
  struct TCase {
    std::vector<TSize> inputs;
    int32_t width;
    int32_t height;
  } cases[] = {
      {{{100, 100, false}}, 128, 105},  // 128x78, then 83, 88, 93, 99, 105
      {{{30, 20, false}}, 32, 32},      // the smallest page
      {{{0, 0, false}}, 32, 32},        // nothing to hold
      {{{5000, 10, false}}, 2048, 2048},  // too long for any page: nothing placed
  };
  for (const TCase& c : cases) {
    std::vector<std::unique_ptr<TImageInfo>> owned;
    std::vector<TImageInfo*> list;
    for (const TSize& size : c.inputs) {
      owned.push_back(std::make_unique<TImageInfo>());
      owned.back()->placed.Set(0, 0, size.width, size.height);
      list.push_back(owned.back().get());
    }
    int32_t width = 0, height = 0;
    PackAtlasPage(list, 2048, width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

TEST(AtlasPackerTest, StopBetweenTriesBuildsNoPage) {
  TImageInfo image;
  image.placed.Set(0, 0, 100, 100);
  std::vector<TImageInfo*> list = {&image};
  int tries = 0;
  int32_t width = 0, height = 0;
  // The stop callback is called between tries; once it returns true, on its third call, the pack
  // gives up with -1.
  EXPECT_EQ(PackAtlasPage(list, 2048, width, height, [&] { return ++tries > 2; }), -1);
  EXPECT_EQ(tries, 3);
}

// Fills pages from 500 random rectangles as the atlas builder does: every
// record ends inside its page, apart from the others by a pixel, at its own
// size (turned or not), and a no-rotate record is never turned.
TEST(AtlasPackerTest, RandomRecordsNeverLeaveThePageOrOverlap) {
  // A fixed seed makes every run pack the same 500 rectangles; every seventh one may not be
  // turned.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int32_t> side(1, 120);
  std::vector<std::unique_ptr<TImageInfo>> owned;
  std::vector<TSize> sizes;
  for (int i = 0; i < 500; ++i) {
    sizes.push_back({side(random), side(random), i % 7 == 0});
    owned.push_back(std::make_unique<TImageInfo>());
    owned.back()->placed.Set(0, 0, sizes.back().width, sizes.back().height);
    owned.back()->noRotate = sizes.back().noRotate;
  }
  std::vector<TImageInfo*> remaining;
  for (auto& record : owned) remaining.push_back(record.get());

  int pages = 0;
  while (!remaining.empty()) {
    // Bounds the number of pages so that a packer which stalls fails the test instead of looping
    // forever.
    ASSERT_LT(++pages, 10);
    int32_t width = 0, height = 0;
    const int32_t placed = PackAtlasPage(remaining, 512, width, height);
    // Each page must place something, or the loop would never empty the list.
    ASSERT_GT(placed, 0);
    for (int32_t i = 0; i < placed; ++i) {
      const TImageInfo* a = remaining[i];
      // The packer reorders remaining, so the original size is found by locating the record among
      // owned.
      const size_t index = size_t(std::find_if(owned.begin(), owned.end(),
                                               [&](const auto& o) { return o.get() == a; }) - owned.begin());
      const TSize& size = sizes[index];
      const TRect& r = a->placed;
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height);
      // A turned record swaps its width and height.
      EXPECT_EQ(r.GetWidth(), a->rotated ? size.height : size.width);
      EXPECT_EQ(r.GetHeight(), a->rotated ? size.width : size.height);
      if (size.noRotate) EXPECT_FALSE(a->rotated);
      for (int32_t j = 0; j < i; ++j) {
        const TRect& o = remaining[j]->placed;
        // Strict comparisons demand at least a pixel between the rectangles; edges that touch
        // count as overlap.
        const bool apart = r.left > o.right || o.left > r.right || r.top > o.bottom || o.top > r.bottom;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    }
    // The placed records sit at the front, so dropping that prefix leaves the refused ones for the
    // next page.
    remaining.erase(remaining.begin(), remaining.begin() + placed);
  }
}

}  // namespace
}  // namespace TL50
