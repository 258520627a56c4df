// The game on a real window (run under Xvfb) in a fresh program folder and
// user folder: the settings file, the string table, a main script that waits
// for messages until the test ends the game, and any content a test writes, then the game's own start-up settings and callbacks, with the
// test's code run at frame steps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/rect.h"
#include "platform/game_state/game_state.h"
#include "platform/game_state/game_state_handler.h"
#include "tests/platform/engine_test_tree.h"
#include "tests/platform/golden_image.h"

namespace TL50 {

class TWindow;

class TGameRun {
 public:
  // The settings file's "encryptionkey".
  static constexpr const char* kKey = "R2FtZVRlc3RLZXk=";

  TGameRun();

  // Runs the game until it quits; the exit code. onStep runs after each
  // frame step with its number (from 1) and answers whether to go on: false
  // asks the window to close, as its close box does. Past 600 steps the run
  // is cut short with a failure.
  int Run(const std::function<bool(int step)>& onStep);

  // "assets/" + name in the program folder.
  void WriteAsset(const std::string& name, const std::string& bytes) const;
  void RemoveAsset(const std::string& name) const;
  // A small opaque PNG image at "assets/" + name.
  void WritePng(const std::string& name, int width, int height) const;
  // A PNG image of the pixels (0xAARRGGBB, row by row) at "assets/" + name.
  void WritePng(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) const;
  // The settings file with these extra elements (and the key unless noKey).
  void WriteSettings(const std::string& extra, bool noKey = false) const;
  std::string UserFolder() const;
  std::string ReadLog() const;

  // Whether the window's focus changes reach the game. Other tests' windows
  // on the same display take the focus at any moment, and a lost focus
  // pauses a room and commits the preferences: a test that times those
  // leaves them out and hands the game its own (GameHandleEvent).
  bool windowFocus = true;

  // Steps run in the last Run; whether the shutdown callback had run when
  // the run ended.
  int steps = 0;
  bool shutDown = false;

 private:
  TEngineTestTree mTree;
};

// Writes every game-state pair it is told as "key=value;" to the text (which
// must outlive it: the game state deletes its handlers at shut-down).
class TGameStateLog : public TGameStateHandler {
 public:
  explicit TGameStateLog(std::string* log) : mLog(log) {}
  bool HandleMessage(const char* key, const char* value) override {
    *mLog += std::string(key) + "=" + value + ";";
    return false;
  }

 private:
  std::string* mLog;
};

// The engine's side of the game state without a script or a sound manager:
// the master volume is a plain value.
class TQuietGameStateHost : public IGameStateHost {
 public:
  lua_State* GetGameStateScript() override { return nullptr; }
  float GetMasterVolume() override { return volume; }
  void SetMasterVolume(float value) override { volume = value; }
  float volume = 1.0f;
};

// A quiet host installed for the game state for the life of the object,
// with a TGameStateLog writing to the text when one is given (the text must
// outlive the object). On destruction the game state and its handlers are
// destroyed and the host removed.
class TQuietGameStateInstalled {
 public:
  explicit TQuietGameStateInstalled(std::string* log = nullptr) {
    SetGameStateHost(&mHost);
    if (log != nullptr) TGameState::AddHandler(new TGameStateLog(log));
  }
  ~TQuietGameStateInstalled() {
    DestroyGameState();
    SetGameStateHost(nullptr);
  }
  TQuietGameStateInstalled(const TQuietGameStateInstalled&) = delete;
  TQuietGameStateInstalled& operator=(const TQuietGameStateInstalled&) = delete;

 private:
  TQuietGameStateHost mHost;
};

// The next frame drawn is kept; CapturedFrame answers it once drawn (empty
// until then): pixels 0xAARRGGBB (the back buffer keeps no alpha), rows top
// first.
void RequestFrameCapture();
const TGoldenPicture& CapturedFrame();
// The rectangle of a captured frame.
TGoldenPicture CropPicture(const TGoldenPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height);

// Runs Lua in the window script; the global "result" afterwards as text.
std::string RunLua(const std::string& code);

// The window of that name anywhere under the top modal window; null when
// there is none.
TWindow* FindUnderTop(const char* name);
// The top modal window's name; empty without one.
std::string TopModalName();
// Hands the window manager an input event (kInputKeyDown, kInputChar ...).
void SendInput(int32_t kind, int32_t code, TPoint point = TPoint());
// The pointer moved to the point, then the left button pressed and released.
void ClickAt(int32_t x, int32_t y);
// Each character of the text as a kInputChar event.
void TypeText(const std::string& text);
// The picture the game's software cursor draws; empty when it draws none.
std::string DrawnCursor();

}  // namespace TL50
