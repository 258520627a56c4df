/*
 * Splits, joins, merges and removes the option items that follow a name's first '?'. Merging and
 * removing parse those items into a sorted set, edit the set, and rebuild the name from its bare
 * part.
 */
#include "core/asset/asset_options.h"

#include "core/base/engine_globals.h"

namespace TL50 {

namespace {

// The items of an option list that begins at character `start`.
void SplitOptionItems(const TString& text, int32_t start, TAssetOptionSet& options) {
  const int32_t length = text.Length();
  int32_t i = start;
  while (i < length) {
    int32_t end = text.FindFirstOf(GetAssetListOptionSeparators(), i);
    if (end < 0) end = length;
    // Example: "a,,b" yields "a", "" and "b". After a trailing separator, i reaches the length and
    // nothing more is added.
    options.insert(text.Substring(i, end - i));
    i = end + 1;
  }
}

TAssetOptionSet OptionListItems(const TString& list) {
  TAssetOptionSet items;
  SplitOptionItems(list, 0, items);
  return items;
}

}  // namespace

TString StripAssetOptions(const TString& name) {
  const int32_t mark = name.FindChar('?');
  return mark < 0 ? name : name.Substring(0, mark);
}

void ParseAssetOptions(const TString& name, TAssetOptionSet& options) {
  const int32_t mark = name.FindChar('?');
  if (mark >= 0) SplitOptionItems(name, mark + 1, options);
}

TString JoinAssetOptions(const TAssetOptionSet& options) {
  TString joined;
  bool first = true;
  for (const TString& item : options) {
    // Example: {"norotate","slow"} becomes "?norotate,slow".
    joined.Append(first ? GetAssetOptionSeparator() : TString(","));
    joined.Append(item);
    first = false;
  }
  return joined;
}

TString MergeAssetOptions(const TString& name, const TString& options) {
  TAssetOptionSet items;
  ParseAssetOptions(name, items);
  SplitOptionItems(options, 0, items);
  // Example: "panel?slow" merged with "norotate,slow" gives "panel?norotate,slow", since the set
  // keeps only one "slow".
  return StripAssetOptions(name).Concat(JoinAssetOptions(items));
}

TString RemoveAssetOptions(const TString& name, const TString& options) {
  TAssetOptionSet items;
  ParseAssetOptions(name, items);
  for (const TString& item : OptionListItems(options)) items.erase(item);
  // Removing every item leaves the bare name without a '?'.
  return StripAssetOptions(name).Concat(JoinAssetOptions(items));
}

}  // namespace TL50
