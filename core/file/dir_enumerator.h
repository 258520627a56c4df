// Lists the entries of one folder.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// Walks one folder's files and folders, without "." and "..", in the order
// the system lists them. Only plain files and real folders are listed: a
// symbolic link counts as what it points to, except that a link to a folder
// is left out, so walkers never follow one.
class TDirEnumerator {
 public:
  explicit TDirEnumerator(const TString& folder);
  ~TDirEnumerator();
  TDirEnumerator(const TDirEnumerator&) = delete;
  TDirEnumerator& operator=(const TDirEnumerator&) = delete;

  // Ends a walk in progress and starts one over the folder (a trailing "/"
  // or backslash is allowed); an empty path starts nothing.
  void Open(const TString& folder);

  // True and the next entry's name. With a null isFolder only files are
  // returned; otherwise *isFolder tells the entry's kind. False at the end
  // (the walk is then over) and when no walk was started.
  bool Next(TString* name, bool* isFolder);

 private:
  void End();

  void* mDir;  // the system's folder stream, null while no walk is open
  TString mFolder;
};

}  // namespace TL50
