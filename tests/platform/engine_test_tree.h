// A program folder for the engine's start-up tests: a fresh temporary tree
// with "program/" (the program folder and working folder, holding
// "assets/") and "home/" (HOME and the XDG folders, so the user data folder
// lands inside the tree). The global settings get the facts the game's
// start-up would give them. Everything process-wide is put back afterwards.
#pragma once

#include <string>

namespace TL50 {

class TEngineTestTree {
 public:
  static constexpr const char* kGameName = "Engine Test";

  TEngineTestTree();
  ~TEngineTestTree();
  TEngineTestTree(const TEngineTestTree&) = delete;
  TEngineTestTree& operator=(const TEngineTestTree&) = delete;

  // The program folder, ending in "/".
  const std::string& ProgramFolder() const { return mProgram; }
  // The game's user data folder (made by the engine at start-up), without
  // a trailing "/".
  std::string UserFolder() const;

  // Writes a file below the given folder, making its folders.
  static void Write(const std::string& path, const std::string& bytes);
  // Copies the test plug-in module to the path.
  static void CopyPlugin(const std::string& path);

  // The settings the game sets before the engine's main entry: the folder
  // facts, "gamename" and "windowtitle".
  void WriteStartupSettings() const;

 private:
  std::string mRoot;
  std::string mProgram;
  std::string mPreviousFolder;
  // HOME, XDG_DATA_HOME, XDG_CONFIG_HOME as they were (null: unset).
  std::string mPreviousEnv[3];
  bool mHadEnv[3] = {false, false, false};
};

}  // namespace TL50
