// A temporary folder tree for file-layer tests: made fresh, entered as the
// working folder (as the engine runs from its program folder), and removed
// afterwards. The file layer's process-wide state (asset map, hidden names,
// data folders, log folder) is reset on both ends.
#pragma once

#include <string>

namespace TL50 {

class TFileTestTree {
 public:
  TFileTestTree();
  ~TFileTestTree();
  TFileTestTree(const TFileTestTree&) = delete;
  TFileTestTree& operator=(const TFileTestTree&) = delete;

  const std::string& Root() const { return mRoot; }
  std::string Path(const std::string& relative) const { return mRoot + "/" + relative; }

  // Writes a file below the root, making its folders.
  void Write(const std::string& relative, const std::string& bytes) const;
  void MakeFolder(const std::string& relative) const;

  // Log lines written since the tree was made that contain the text.
  int CountLogLines(const std::string& text) const;

 private:
  std::string mRoot;
  std::string mPreviousFolder;
};

std::string ReadWholeFile(const std::string& path);

}  // namespace TL50
