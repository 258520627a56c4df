// The game program on the demo tree, played through the X server: a fresh
// user folder, a name typed into the new-player form, Start pressed, the main
// menu's HUD demo opened and the pointer rested on its quill button (the tool
// tip matches a golden image), the window closed. The program ends with 0, the preferences hold the player, and the
// log has no script error and no missing text.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "core/file/folders.h"
#include "core/prefs/prefs_db.h"
#include "core/settings/global_settings.h"
#include "tests/platform/golden_image.h"

namespace TL50 {
namespace {

namespace fs = std::filesystem;

// Polls until the condition holds or the seconds have passed.
bool WaitFor(double seconds, const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// The top-level window whose _NET_WM_PID is the process's, or 0.
Window FindWindowOf(Display* display, pid_t pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      if (items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid) found = children[i];
      XFree(data);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool IsShown(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The point of the game's 1024 x 768 screen on the X screen.
void PointOnScreen(Display* display, Window window, int x, int y, int& rootX, int& rootY) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  Window child = 0;
  int originX = 0, originY = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY, &child);
  rootX = originX + x * attributes.width / 1024;
  rootY = originY + y * attributes.height / 768;
}

void Click(Display* display, Window window, int x, int y) {
  int rootX = 0, rootY = 0;
  PointOnScreen(display, window, x, y, rootX, rootY);
  XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, 20);
  XTestFakeButtonEvent(display, 1, False, 20);
  XFlush(display);
}

void Type(Display* display, const std::string& text) {
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  for (char c : text) {
    const char name[2] = {c, 0};
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(name));
    const bool upper = c >= 'A' && c <= 'Z';
    if (upper) XTestFakeKeyEvent(display, shift, True, 20);
    XTestFakeKeyEvent(display, key, True, 20);
    XTestFakeKeyEvent(display, key, False, 20);
    if (upper) XTestFakeKeyEvent(display, shift, False, 20);
  }
  XFlush(display);
}

void Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The players stored in the user folder's preferences ("name" of each, and
// the current one's), read with the demo tree's key.
std::string StoredPlayers(const fs::path& userFolder) {
  SetDataFolders(userFolder.c_str(), "", "");
  SetGlobalSetting("encryptionkey", "qwmrtzvkLPNB");
  // The players belong to the installation: the program's folder.
  const std::string program = TRELLIS_GAME_PROGRAM;
  SetGlobalSetting("installkey", program.substr(0, program.rfind('/') + 1).c_str());
  std::string players;
  {
    TPrefsDB prefs(false);
    for (int user = 0; user < prefs.GetUserCount(); ++user) players += std::string(prefs.GetValue("name", "", user).CStr()) + ";";
    players += std::string("current=") + prefs.GetValue("name", "", TPrefsDB::kCurrentUser).CStr();
  }
  SetDataFolders("", "", "");
  ClearGlobalSettings();
  return players;
}

// An X server of the game's own size, 1024 x 768, whatever the display the
// tests run on: its display name, and its process for the caller to end.
std::string StartServer(pid_t& server) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  server = fork();
  if (server == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

// The colour of a pixel of the window; 0 when it cannot be read.
unsigned long PixelAt(Display* display, Window window, int x, int y) {
  int rootX = 0, rootY = 0;
  PointOnScreen(display, window, x, y, rootX, rootY);
  XImage* image = XGetImage(display, DefaultRootWindow(display), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

// The rectangle of the game's screen (at the game's own size: the X
// server's screen is 1024 x 768) as a picture.
TGoldenPicture Capture(Display* display, Window window, int x, int y, int width, int height) {
  TGoldenPicture picture;
  int rootX = 0, rootY = 0;
  PointOnScreen(display, window, x, y, rootX, rootY);
  XImage* image = XGetImage(display, DefaultRootWindow(display), rootX, rootY, unsigned(width), unsigned(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = width;
  picture.height = height;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      picture.pixels.push_back(0xFF000000u | uint32_t(XGetPixel(image, column, row) & 0xFFFFFFu));
    }
  }
  XDestroyImage(image);
  return picture;
}

void MovePointer(Display* display, Window window, int x, int y) {
  int rootX = 0, rootY = 0;
  PointOnScreen(display, window, x, y, rootX, rootY);
  XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
  XFlush(display);
}

// The pointer rests on the HUD demo's first quill button until its tool
// tip (centred on the pointer at (100, 60), the software cursor over it)
// shows.
void HoverAQuillButton(Display* display, Window window) {
  MovePointer(display, window, 100, 60);
  // The tip's frame: the parchment above the text.
  const auto parchment = [&] { return (PixelAt(display, window, 70, 49) & 0xFFFFFFu) == 0xFAEECDu; };
  EXPECT_TRUE(WaitFor(30, parchment)) << "no tool tip under the pointer";
  std::string differs;
  WaitFor(10, [&] {
    differs = CompareWithGolden("../../hud/golden/quill_tool_tip.png", Capture(display, window, 0, 40, 200, 40), 8);
    return differs.empty();
  });
  EXPECT_EQ(differs, "");
}

TEST(EndToEndTest, ANameTypedAndStartPressedMakesThePlayer) {
  pid_t server = -1;
  const std::string displayName = StartServer(server);
  ASSERT_FALSE(displayName.empty()) << "no X server";
  Display* display = nullptr;
  WaitFor(10, [&] { return (display = XOpenDisplay(displayName.c_str())) != nullptr; });
  ASSERT_NE(display, nullptr) << "no X display";
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) << "no XTest";

  char pattern[] = "/tmp/ambervale-e2e-XXXXXX";
  const fs::path home = mkdtemp(pattern);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("DISPLAY", displayName.c_str(), 1);
    execl(TRELLIS_GAME_PROGRAM, TRELLIS_GAME_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  const fs::path userFolder = home / "share" / "Tallcedar" / "ambervale";
  const fs::path logFile = userFolder / "logfile.txt";

  Window window = 0;
  const bool shown = WaitFor(60, [&] {
    window = FindWindowOf(display, pid);
    return window != 0 && IsShown(display, window);
  });
  int status = -1;
  // The first screen is drawn once its Quit button shows.
  const bool drawn = shown && WaitFor(60, [&] { return PixelAt(display, window, 680, 660) != 0; });
  if (drawn) {
    // The new-player form's name field has the focus.
    MovePointer(display, window, 512, 300);
    Type(display, "Ann");
    Click(display, window, 512, 360);
    EXPECT_TRUE(WaitFor(30, [&] { return StoredPlayers(userFolder).find("Ann;") != std::string::npos; }));
    // The main menu's HUD demo.
    WaitFor(2, [] { return false; });
    Click(display, window, 512, 470);
    HoverAQuillButton(display, window);
    Close(display, window);
    WaitFor(30, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
  }
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  XCloseDisplay(display);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);

  EXPECT_TRUE(shown) << "the game's window never showed";
  EXPECT_TRUE(drawn) << "the first screen was never drawn";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(StoredPlayers(userFolder), "Ann;current=Ann");
  const std::string log = ReadFile(logFile);
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_EQ(log.find("#####"), std::string::npos) << log;
  std::error_code ignored;
  fs::remove_all(home, ignored);
}

}  // namespace
}  // namespace TL50
