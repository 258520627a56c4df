// Small queries and changes on disk paths (UTF-8, "/" between folders).
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// Access modes of PathAccessible.
enum : int { kAccessRead = 4, kAccessReadWrite = 6 };

// True when the system grants the access (4 read, 6 read and write; any
// other value asks for existence only) to the path; true for existing
// folders as well.
bool PathAccessible(const TString& path, int accessMode);
bool PathAccessible(const char* path, int accessMode);

// True when the path names an existing folder.
bool IsFolder(const TString& path);

// Creates one folder level; an existing folder is fine.
bool MakeFolder(const TString& path);

// Creates every missing folder of the path before its last "/", level by
// level from the path's own start ("/" for an absolute path, the working
// folder for a relative one).
void MakeParentFolders(const TString& path);

// True when the text begins with the prefix (ASCII letters without case
// when ignoreCase is set).
bool HasPrefix(const TString& text, const char* prefix, bool ignoreCase = false);

// The text with every backslash turned into "/".
TString WithForwardSlashes(const TString& text);

}  // namespace TL50
