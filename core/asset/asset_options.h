// Options on asset names: the text after a name's first '?' is a list of
// option words ("images/ui/panel?slow,norotate"), separated by ',' or '?'.
// Each kind of asset gives the words their meaning; here they are only
// split, merged and removed. Merged and reduced lists come out sorted and
// without duplicates.
#pragma once

#include <set>

#include "core/base/tstring.h"

namespace TL50 {

using TAssetOptionSet = std::set<TString>;

// The name up to its first '?' (the whole name when it has none).
TString StripAssetOptions(const TString& name);
// Inserts every item after the name's first '?' into the set; an empty item
// between two separators is the empty string, a separator at the very end
// adds nothing.
void ParseAssetOptions(const TString& name, TAssetOptionSet& options);
// "" for an empty set, else "?" and the items in set order joined by ",".
TString JoinAssetOptions(const TAssetOptionSet& options);
// The name without options, then the union of its items and those of the
// list ("a,b", read as if it followed a '?').
TString MergeAssetOptions(const TString& name, const TString& options);
// The name without options, then its items less those in the list.
TString RemoveAssetOptions(const TString& name, const TString& options);

}  // namespace TL50
