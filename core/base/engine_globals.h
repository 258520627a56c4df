// Fixed values the engine keeps for the whole life of the process. Each is
// made on first use and never destroyed, so it is there from the first line
// of the engine's main entry until after its last.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// "?": starts the option words of an asset name.
const TString& GetAssetOptionSeparator();

// ",?": the separators of option lists.
const TString& GetAssetListOptionSeparators();

// "gfxnull": the asset name that stands for no graphics.
const TString& GetNullGraphicsAssetName();

}  // namespace TL50
