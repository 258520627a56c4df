/*
 * Table tests of the option suffix after "?": parsing it into an ordered set, and stripping,
 * merging and removing options in a name.
 */
#include <gtest/gtest.h>

#include "core/asset/asset_options.h"

namespace TL50 {
namespace {

// The set keeps items sorted and once each, so "b,a,b" gives "a,b"; an empty item between commas
// survives, but a trailing comma adds none, and a second "?" splits like a comma.
TEST(AssetOptionsTest, ParseSplitsAtCommaAndQuestionMark) {
  struct Case {
    const char* name;
    std::vector<const char*> items;  // in set order
  } cases[] = {
      {"a/b", {}},
      {"a/b?", {}},
      {"a/b?slow", {"slow"}},
      {"x?a,,b", {"", "a", "b"}},
      {"x?a?b", {"a", "b"}},
      {"x?a,", {"a"}},
      {"x?mask=images/m.png,group=0", {"group=0", "mask=images/m.png"}},
      {"x?b,a,b", {"a", "b"}},
  };
  for (const Case& c : cases) {
    TAssetOptionSet set;
    ParseAssetOptions(c.name, set);
    std::vector<std::string> got;
    for (const TString& item : set) got.push_back(item.CStr());
    std::vector<std::string> want(c.items.begin(), c.items.end());
    EXPECT_EQ(got, want) << c.name;
  }
}

// Merging writes the sorted union, so an empty item leads in "x?,a,b"; removing the last option
// drops the "?" too, and options after a "<" object name stay after it.
TEST(AssetOptionsTest, StripMergeAndRemove) {
  enum Op { kStrip, kMerge, kRemove };
  struct Case {
    Op op;
    const char* name;
    const char* options;
    const char* result;
  } cases[] = {
      {kStrip, "a/b?slow,alpha", "", "a/b"},
      {kStrip, "a/b", "", "a/b"},
      {kMerge, "a/b?slow", "alpha,slow", "a/b?alpha,slow"},
      {kMerge, "a", "", "a"},
      {kMerge, "a", "slow", "a?slow"},
      {kMerge, "a?slow,alpha", "alpha", "a?alpha,slow"},
      {kMerge, "x?a,,b", "", "x?,a,b"},
      {kMerge, "m.p3d<door?x", "y", "m.p3d<door?x,y"},
      {kRemove, "a/b?proxyload,alpha,slow", "slow,proxyload", "a/b?alpha"},
      {kRemove, "a/b?slow", "slow", "a/b"},
      {kRemove, "a/b?slow", "fast", "a/b?slow"},
      {kRemove, "a/b", "slow", "a/b"},
  };
  for (const Case& c : cases) {
    TString got = c.op == kStrip   ? StripAssetOptions(c.name)
                  : c.op == kMerge ? MergeAssetOptions(c.name, c.options)
                                   : RemoveAssetOptions(c.name, c.options);
    EXPECT_STREQ(got.CStr(), c.result) << c.name << " / " << c.options;
  }
}

}  // namespace
}  // namespace TL50
