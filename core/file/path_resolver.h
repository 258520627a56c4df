// Turns any file name into a disk path or a body locator.
//
// Names compare without ASCII case and use "/" between folders; a
// backslash is a character like any other, except right after the
// "assets" prefix. Name forms:
//   a name held in the asset map  the stored location (a disk path, a pack
//                                 entry "@..." or a memory block "&...")
//   "::" path                     the path as it is, from the working
//                                 folder, when it can be read
//   "user:", "common:",           the data folder (folders.h), "/", the rest
//   "desktop:" name
//   "assets/" or "assets\" name   the rest, looked up again
//   anything else                 nothing
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// The location of a name, or the empty text. With mustExist, hidden names
// do not resolve and a data-folder name resolves only when the file can be
// read and written; without it, a data-folder name is entered in the map as
// it resolves. "::" names must always name a readable file. A data-folder
// name whose folder is not known resolves to nothing.
TString ResolvePath(const TString& name, bool mustExist);

}  // namespace TL50
