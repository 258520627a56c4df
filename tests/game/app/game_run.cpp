/*
 * Runs the game's own start-up, event, draw, update and shut-down callbacks through EngineMain,
 * with test hooks around them. The update counts frame steps and hands each step number to the
 * test's function; a false answer pushes an SDL window-close event, as a close box would.
 * File-level globals carry the state between TGameRun::Run and the callbacks: Run resets them
 * before EngineMain and copies the step count and the shut-down flag out afterwards. The draw can
 * keep one frame on request, and free helpers write assets into the tree's program folder and
 * drive the window manager with Lua, input and lookups.
 */
#include "tests/game/app/game_run.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/image/png_image.h"
#include "core/settings/global_settings.h"
#include "core/window/input_event.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/app/game_entry.h"
#include "game/windows/custom_cursor.h"
#include "platform/engine/platform.h"
#include "platform/main/engine_main.h"
#include "platform/shell/shell.h"

namespace TL50 {

namespace {

std::function<bool(int)> gOnStep;
int gSteps = 0;
bool gShutDown = false;
// Once set, the update stops calling the step function, so the close or forced quit is asked for
// only once while the engine finishes its last frames.
bool gClosing = false;
bool gWindowFocus = true;

bool gCaptureRequested = false;
TGoldenPicture gCaptured;

bool TestInit(const char* commandLine) { return GameInit(commandLine); }

// The game's event handler, without the window's focus changes when the run
// leaves them out.
bool TestHandleEvent(TInputEvent* event) {
  // A dropped focus change answers true, as a handled event, so it goes no further.
  if (!gWindowFocus && event->kind == kInputActivate) return true;
  return GameHandleEvent(event);
}

// The game's draw; a capture asked for reads the frame it drew.
void TestDraw() {
  GameDraw();
  if (!gCaptureRequested) return;
  // The request is cleared before the read, so only this frame is kept; a missing device or a
  // failed read leaves gCaptured empty, with width and height 0.
  gCaptureRequested = false;
  TGlDevice* device = TShell::GetInstance().GetDevice();
  gCaptured = TGoldenPicture();
  if (device == nullptr || !device->ReadBackBuffer(&gCaptured.pixels)) return;
  gCaptured.width = device->GetBackBufferWidth();
  gCaptured.height = device->GetBackBufferHeight();
}

void AskToClose() {
  SDL_Event close;
  SDL_zero(close);
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // The event names the shell's window, so SDL treats it as a close of the game's window.
  close.window.windowID = TShell::GetInstance().GetWindowId();
  SDL_PushEvent(&close);
}

void TestUpdate(float elapsed) {
  // The step count rises after GameUpdate, so step 1 is seen after the first update.
  GameUpdate(elapsed);
  ++gSteps;
  if (gClosing) return;
  if (gSteps > 600) {
    ADD_FAILURE() << "the game did not end";
    // Past the limit the platform quits with exit code 1 directly, rather than through a close
    // request.
    TPlatform::GetInstance()->Quit(1);
    gClosing = true;
    return;
  }
  if (!gOnStep(gSteps)) {
    gClosing = true;
    AskToClose();
  }
}

void TestShutdown() {
  GameShutdown();
  gShutDown = true;
}

}  // namespace

// Each run starts from a settings file with the key, a string table giving the window title, and a
// main script that never ends by itself.
TGameRun::TGameRun() {
  WriteSettings("");
  WriteAsset("strings.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Worksheet><Table>\n"
             "<Row><Cell><Data>windowtitle</Data></Cell><Cell><Data>Ambervale Test Title</Data></Cell></Row>\n"
             "</Table></Worksheet></Workbook>\n");
  // A main script that waits for messages until the test ends the game.
  WriteAsset("scripts/mainloop.lua", "return function() while true do WaitForMessage() end end\n");
}

void TGameRun::WriteSettings(const std::string& extra, bool noKey) const {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n";
  if (!noKey) text += std::string("  <encryptionkey>") + kKey + "</encryptionkey>\n";
  text += "  <fullscreen>0</fullscreen>\n" + extra + "</settings>\n";
  WriteAsset("settings.xml", text);
}

int TGameRun::Run(const std::function<bool(int step)>& onStep) {
  gOnStep = onStep;
  gSteps = 0;
  gShutDown = false;
  gClosing = false;
  gWindowFocus = windowFocus;
  LoadGlobalSettings();
  // The test binary is not in the program folder: the folder facts are the
  // tree's.
  mTree.WriteStartupSettings();
  SetupGameSettings();
  // Windowed: the install-wide "fullscreen" is 1 until a player changes it.
  const int code = EngineMain("", TestInit, TestHandleEvent, TestDraw, TestUpdate, TestShutdown, false);
  // Copied out only after EngineMain returns, when the shut-down callback has had its chance to
  // run.
  steps = gSteps;
  shutDown = gShutDown;
  return code;
}

void RequestFrameCapture() {
  gCaptured = TGoldenPicture();
  gCaptureRequested = true;
}

const TGoldenPicture& CapturedFrame() { return gCaptured; }

TGoldenPicture CropPicture(const TGoldenPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height) {
  TGoldenPicture crop;
  crop.width = width;
  crop.height = height;
  for (int32_t row = y; row < y + height; ++row) {
    // Pixels are appended row by row, top first: x=2, y=1, width=3, height=2 takes columns 2 to 4
    // of row 1, then of row 2.
    for (int32_t column = x; column < x + width; ++column) crop.pixels.push_back(picture.At(column, row));
  }
  return crop;
}

void TGameRun::WriteAsset(const std::string& name, const std::string& bytes) const {
  TEngineTestTree::Write(mTree.ProgramFolder() + "assets/" + name, bytes);
}

void TGameRun::RemoveAsset(const std::string& name) const {
  std::remove((mTree.ProgramFolder() + "assets/" + name).c_str());
}

void TGameRun::WritePng(const std::string& name, int width, int height) const {
  // Every pixel is the same colour with alpha 0xFF, so the image is opaque.
  WritePng(name, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0xFF3060C0u));
}

void TGameRun::WritePng(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) const {
  // The empty write goes through the tree's writer before SavePng writes the image over the same
  // path.
  WriteAsset(name, "");
  // "::" names the file by its path on disk.
  SavePng(("::" + mTree.ProgramFolder() + "assets/" + name).c_str(), pixels.data(), width, height, width * 4);
}

std::string TGameRun::UserFolder() const {
  std::string folder = mTree.UserFolder();
  // Everything from "/Halvorn/" on is replaced by the publisher and game folders, e.g.
  // "/tmp/u/Halvorn/x" becomes "/tmp/u/Tallcedar/ambervale".
  return folder.substr(0, folder.find("/Halvorn/")) + "/Tallcedar/ambervale";
}

std::string TGameRun::ReadLog() const {
  std::ifstream file(UserFolder() + "/logfile.txt");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string RunLua(const std::string& code) {
  TWindowScript* script = GetWindowManager()->GetScript();
  script->DoLuaString(code.c_str());
  // Only the global "result" comes back, so Lua that should answer must assign it.
  return script->GetGlobalString("result").CStr();
}

TWindow* FindUnderTop(const char* name) {
  TModalWindow* top = GetWindowManager()->GetTopModal();
  return top != nullptr ? top->FindWindow(name) : nullptr;
}

std::string TopModalName() {
  TModalWindow* top = GetWindowManager()->GetTopModal();
  return top != nullptr ? top->GetName().CStr() : "";
}

void SendInput(int32_t kind, int32_t code, TPoint point) {
  TInputEvent event;
  event.kind = kind;
  event.code = code;
  event.point = point;
  // Goes straight to the window manager, past GameHandleEvent and the focus filter.
  GetWindowManager()->HandleInput(event);
}

void ClickAt(int32_t x, int32_t y) {
  for (int32_t kind : {kInputMove, kInputLeftDown, kInputLeftUp}) SendInput(kind, 0, TPoint(x, y));
}

void TypeText(const std::string& text) {
  for (char c : text) SendInput(kInputChar, c);
}

std::string DrawnCursor() {
  TCustomCursor* cursor = TGameApp::GetInstance()->GetCustomCursor();
  // Empty when there is no cursor window, as after CloseAll, or when it has no sprite or texture.
  if (cursor == nullptr || !cursor->GetSprite() || !cursor->GetSprite()->GetTexture()) return "";
  return cursor->GetSprite()->GetTexture()->GetFileName().CStr();
}

}  // namespace TL50
