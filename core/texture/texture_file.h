// Finding a texture's image file by name.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// The image file of a texture name ("base" or "base?options"): the name
// itself when its base is a file ending in ".pvr", ".jpg", ".png" or
// ".jp2"; else base + the first of those extensions that exists, with the
// options after it; empty when there is none (or the base is a file of
// another kind).
TString FindTextureFile(const TString& name);

}  // namespace TL50
