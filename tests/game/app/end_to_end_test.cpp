// The game program on the demo tree, played through the X server from a
// fresh user folder: a name typed into the new-player form and Start
// pressed; then every screen of the main menu in turn: the options (the
// music slider dragged to the middle, mute switched on, OK; then letterbox
// and mute switched and Escape, which switches them back), the help (the
// pointer on a hot spot), the credits, the high scores, the HUD demo (the
// pointer on a quill button, Escape back) and More Games; then Play: the
// loading screen, the intro cinematic clicked through to the chapter map,
// Escape back to the menu; Change player, where a second player is made and
// the first chosen again; and Quit. Golden images hold the main menu, the help's hot-spot text,
// the quill's tool tip, the cross-sell screen and the map. The program ends
// with 0, the preferences hold the player and the volumes, the metrics file
// the screens and the session, and the log has no script error, no missing
// text and no missing picture. A second player walks the rooms from the
// map and is killed in one a moment after finding things there; the
// progress and the finds are there when the program starts again on the
// same user folder. A press held on the mended clock while it flies away
// ends the slice with its message and counts no missed click.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/encryption.h"
#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/online/hiscore_store.h"
#include "core/prefs/prefs_db.h"
#include "core/settings/global_settings.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/platform/golden_image.h"
#include "tools/demo_server/fake_hiscore_service.h"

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

// What the user folder's preferences hold, read with the demo tree's key:
// the players ("name" of each, and the current one's), the current player's
// values of the keys and the installation's values of the global keys.
std::string StoredPreferences(const fs::path& userFolder, std::initializer_list<const char*> keys = {},
                              std::initializer_list<const char*> globalKeys = {}) {
  SetDataFolders(userFolder.c_str(), "", "");
  SetGlobalSetting("encryptionkey", "qwmrtzvkLPNB");
  // The players belong to the installation: the program's folder.
  const std::string program = TRELLIS_GAME_PROGRAM;
  SetGlobalSetting("installkey", program.substr(0, program.rfind('/') + 1).c_str());
  std::string stored;
  {
    TPrefsDB prefs(false);
    for (int user = 0; user < prefs.GetUserCount(); ++user) {
      stored += std::string(prefs.GetValue("name", "", user).CStr()) + ";";
    }
    stored += std::string("current=") + prefs.GetValue("name", "", TPrefsDB::kCurrentUser).CStr();
    for (const char* key : keys) {
      stored += std::string(";") + key + "=" + prefs.GetValue(key, "", TPrefsDB::kCurrentUser).CStr();
    }
    for (const char* key : globalKeys) {
      stored += std::string(";") + key + "=" + prefs.GetValue(key, "", TPrefsDB::kGlobalUser).CStr();
    }
  }
  SetDataFolders("", "", "");
  ClearAssetMap();  // names resolved into this user folder
  ClearGlobalSettings();
  return stored;
}

// An X server of the game's own size, 1024 x 768, whatever the display the
// tests run on: its display name, and its process for the caller to end.
std::string StartServer(pid_t& server) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  server = fork();
  if (server == 0) {
    // Ends with the test, even one killed at its time-out.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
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

// The golden images of this test, beside it.
const std::string kGoldenFolder = "../../app/golden/";

// Colours of the demo's pictures that tell its screens apart.
constexpr unsigned long kButton = 0x7C5928;         // a game button's face, left of its caption
constexpr unsigned long kThumb = 0xC8AA6E;          // a slider's thumb
constexpr unsigned long kRail = 0x786E5A;           // a slider's rail
constexpr unsigned long kHintDial = 0x4678A0;       // the hint dial of the help screen's picture
constexpr unsigned long kHiscoreTitle = 0xFFC85A;   // the high scores' title
constexpr unsigned long kMoon = 0xFFE6A0;           // the moon of the intro's first cell
constexpr unsigned long kIntroCorner = 0x19120F;    // the intro's background, top right
constexpr unsigned long kMapButton = 0x89642D;      // the map's Back button, left of its caption
constexpr unsigned long kFirstGameSun = 0xFAF5E6;   // the sun on the first cross-sell game's logo
constexpr unsigned long kHallWall = 0x6D2423;       // the hall's wallpaper, top right
constexpr unsigned long kStudyWall = 0x2A4138;      // the study's wall, at the same point
constexpr unsigned long kDialogRim = 0xD2AA50;      // the top rim of a room's message dialog, at (512, 562)
constexpr unsigned long kHintOn = 0x6B5093;         // the Hint quill's face, enabled, at (850, 712)
constexpr unsigned long kHintOff = 0x787878;        // the same point, disabled
constexpr unsigned long kTick = 0x6EA769;           // the tick of a done objective's box on the map
constexpr unsigned long kPlayerOn = 0xAD7B1F;       // the chosen player's button, right of its caption
constexpr unsigned long kPlayerOff = 0x704F23;      // another player's button at the same point

// The game program on the demo tree, started from a fresh user folder on an
// X server of its own, and played through the server's test extension at
// the points of the game's 1024 x 768 screen.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string displayName = StartServer(mServer);
    ASSERT_FALSE(displayName.empty()) << "no X server";
    WaitFor(10, [&] { return (mDisplay = XOpenDisplay(displayName.c_str())) != nullptr; });
    ASSERT_NE(mDisplay, nullptr) << "no X display";
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(mDisplay, &eventBase, &errorBase, &major, &minor)) << "no XTest";

    char pattern[] = "/tmp/ambervale-e2e-XXXXXX";
    mHome = mkdtemp(pattern);
    mUserFolder = mHome / "share" / "Tallcedar" / "ambervale";
    mDisplayName = displayName;
    PrepareUserFolder();
    if (mStartAtSetUp) StartGame();
  }

  // What the user folder holds before the program first starts.
  virtual void PrepareUserFolder() {}

  // Starts the program (mProgramPath with mArguments, its stderr into
  // mStderrFile when one is named).
  void LaunchGame() {
    mStatus = -1;
    mProgram = fork();
    ASSERT_GE(mProgram, 0);
    if (mProgram == 0) {
      // Ends with the test, even one killed at its time-out.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setenv("HOME", mHome.c_str(), 1);
      setenv("XDG_DATA_HOME", (mHome / "share").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (mHome / "config").c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("DISPLAY", mDisplayName.c_str(), 1);
      if (!mStderrFile.empty()) {
        const int errors = open(mStderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (errors >= 0) dup2(errors, 2);
      }
      std::vector<char*> argv = {const_cast<char*>(mProgramPath.c_str())};
      for (const std::string& argument : mArguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(mProgramPath.c_str(), argv.data());
      _exit(127);
    }
  }

  // Starts the program and waits for its window.
  void StartGame() {
    ASSERT_NO_FATAL_FAILURE(LaunchGame());
    ASSERT_TRUE(WaitFor(60, [&] {
      mWindow = FindWindowOf(mDisplay, mProgram);
      return mWindow != 0 && IsShown(mDisplay, mWindow);
    })) << "the game's window never showed";
  }

  void TearDown() override {
    if (mProgram > 0 && mStatus == -1) {
      kill(mProgram, SIGKILL);
      waitpid(mProgram, nullptr, 0);
    }
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    if (mServer > 0) {
      kill(mServer, SIGTERM);
      waitpid(mServer, nullptr, 0);
    }
    std::error_code ignored;
    if (!mHome.empty()) fs::remove_all(mHome, ignored);
  }

  // The point of the game's screen on the X screen.
  void PointOnScreen(int x, int y, int& rootX, int& rootY) {
    XWindowAttributes attributes;
    XGetWindowAttributes(mDisplay, mWindow, &attributes);
    Window child = 0;
    int originX = 0, originY = 0;
    XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), 0, 0, &originX, &originY, &child);
    rootX = originX + x * attributes.width / 1024;
    rootY = originY + y * attributes.height / 768;
  }

  void MovePointer(int x, int y) {
    int rootX = 0, rootY = 0;
    PointOnScreen(x, y, rootX, rootY);
    XTestFakeMotionEvent(mDisplay, -1, rootX, rootY, CurrentTime);
    XFlush(mDisplay);
  }

  void Click(int x, int y) {
    MovePointer(x, y);
    XTestFakeButtonEvent(mDisplay, 1, True, 20);
    XTestFakeButtonEvent(mDisplay, 1, False, 20);
    XFlush(mDisplay);
  }

  // The button held from one point to the other, through a point between.
  void Drag(int fromX, int fromY, int toX, int toY) {
    MovePointer(fromX, fromY);
    XTestFakeButtonEvent(mDisplay, 1, True, 20);
    int rootX = 0, rootY = 0;
    PointOnScreen((fromX + toX) / 2, (fromY + toY) / 2, rootX, rootY);
    XTestFakeMotionEvent(mDisplay, -1, rootX, rootY, 20);
    PointOnScreen(toX, toY, rootX, rootY);
    XTestFakeMotionEvent(mDisplay, -1, rootX, rootY, 20);
    XTestFakeButtonEvent(mDisplay, 1, False, 20);
    XFlush(mDisplay);
  }

  void PressKey(KeySym symbol, bool shift = false) {
    const KeyCode shiftKey = XKeysymToKeycode(mDisplay, XK_Shift_L);
    const KeyCode key = XKeysymToKeycode(mDisplay, symbol);
    if (shift) XTestFakeKeyEvent(mDisplay, shiftKey, True, 20);
    XTestFakeKeyEvent(mDisplay, key, True, 20);
    XTestFakeKeyEvent(mDisplay, key, False, 20);
    if (shift) XTestFakeKeyEvent(mDisplay, shiftKey, False, 20);
    XFlush(mDisplay);
  }

  void Type(const std::string& text) {
    for (char c : text) {
      const char name[2] = {c, 0};
      PressKey(XStringToKeysym(name), c >= 'A' && c <= 'Z');
    }
  }

  // The colour (0xRRGGBB) of a pixel of the game's screen; 0 when it cannot
  // be read.
  unsigned long PixelAt(int x, int y) {
    int rootX = 0, rootY = 0;
    PointOnScreen(x, y, rootX, rootY);
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
  }

  // A rectangle of the game's screen (the X server's screen is the game's
  // size) as a picture.
  TGoldenPicture Capture(int x, int y, int width, int height) {
    TGoldenPicture picture;
    int rootX = 0, rootY = 0;
    PointOnScreen(x, y, rootX, rootY);
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), rootX, rootY, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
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

  // Waits until the rectangle matches the golden image (the screen may
  // still be fading in or loading); empty when it does, else what differs.
  std::string WaitForGolden(const std::string& name, int x, int y, int width, int height, int tolerance = 8) {
    std::string differs;
    WaitFor(30, [&] {
      differs = CompareWithGolden(name, Capture(x, y, width, height), tolerance);
      return differs.empty();
    });
    return differs;
  }

  // Waits until two captures of the rectangle in a row are alike (the
  // pointer moved, the pictures loaded), at most five seconds; the last
  // capture.
  TGoldenPicture WaitForStillPicture(int x, int y, int width, int height) {
    TGoldenPicture last;
    WaitFor(5, [&] {
      TGoldenPicture now = Capture(x, y, width, height);
      const bool still = now.pixels == last.pixels;
      last = std::move(now);
      return still;
    });
    return last;
  }

  // Waits until the pixel has the colour.
  bool WaitForPixel(int x, int y, unsigned long colour, double seconds = 60) {
    return WaitFor(seconds, [&] { return PixelAt(x, y) == colour; });
  }

  // The main menu, once it shows, matches its golden image (the title, the
  // welcome line and the buttons down to Quit, the pointer moved off them);
  // empty when it does, else what differs.
  std::string WaitForMainMenu() {
    MovePointer(900, 740);
    // "More Games", the last button to show, has its face.
    WaitForPixel(460, 520, kButton, 30);
    return WaitForGolden(kGoldenFolder + "main_menu.png", 292, 40, 440, 600);
  }

  // The pointer rests on the HUD demo's first quill button until its tool
  // tip (centred on the pointer at (100, 60), the software cursor over it)
  // shows.
  void HoverAQuillButton() {
    MovePointer(100, 60);
    // The tip's frame: the parchment above the text.
    EXPECT_TRUE(WaitForPixel(70, 49, 0xFAEECDu)) << "no tool tip under the pointer";
    EXPECT_EQ(WaitForGolden("../../hud/golden/quill_tool_tip.png", 0, 40, 200, 40), "");
  }

  // From Play: the cinematic clicked through a cell at a time (its caption
  // changes) until it closes and the map opens; the clicks it took.
  int PlayThroughTheCinematic() {
    EXPECT_TRUE(WaitForPixel(262, 160, kMoon)) << "no cinematic";
    const auto cinematic = [&] { return PixelAt(1000, 20) == kIntroCorner; };
    const auto map = [&] { return PixelAt(870, 700) == kMapButton; };
    int clicks = 0;
    while (clicks < 10 && WaitFor(60, [&] { return map() || cinematic(); }) && !map()) {
      const TGoldenPicture caption = Capture(112, 500, 800, 110);
      Click(700, 620);
      ++clicks;
      WaitFor(30, [&] { return !cinematic() || Capture(112, 500, 800, 110).pixels != caption.pixels; });
    }
    return clicks;
  }

  // Escape in a room opens the pause screen; its Main menu button leaves
  // the rooms.
  void LeaveTheRoomsForTheMainMenu() {
    PressKey(XK_Escape);
    ASSERT_TRUE(WaitForPixel(460, 460, kButton)) << "Escape did not open the pause screen";
    Click(512, 460);
    ASSERT_EQ(WaitForMainMenu(), "") << "Main menu did not leave the rooms";
  }

  // A new player, Ann, made on the first screen; the main menu then shows.
  void NewPlayerToTheMainMenu() {
    ASSERT_TRUE(WaitFor(60, [&] { return PixelAt(680, 660) != 0; })) << "the first screen was never drawn";
    MovePointer(512, 300);
    Type("Ann");
    Click(512, 359);
    ASSERT_EQ(WaitForMainMenu(), "") << "no main menu after the new-player form";
  }

  // Which room shows, by its wall's colour at a point no object covers.
  bool InHall() { return PixelAt(700, 100) == kHallWall; }
  bool InStudy() { return PixelAt(700, 100) == kStudyWall; }
  // A room's message dialog shows.
  bool MessageShows() { return PixelAt(512, 562) == kDialogRim; }
  // The map's objective row r (from 1) has its tick.
  bool ObjectiveTicked(int row) { return PixelAt(414, 220 + 60 * (row - 1)) == kTick; }
  // Player i's button on the choose-player screen (the pointer moved off it
  // first): on, off, or neither (not drawn yet).
  unsigned long PlayerButton(int i) {
    MovePointer(900, 740);
    return PixelAt(340 + 320 * (i % 2), 210 + 60 * (i / 2));
  }

  // From Play to the chapter map: the intro, when it shows (a player's
  // first Play), clicked through its five cells.
  void PlayToTheMap() {
    const auto map = [&] { return PixelAt(870, 700) == kMapButton; };
    ASSERT_TRUE(WaitFor(60, [&] { return map() || PixelAt(262, 160) == kMoon; })) << "neither the intro nor the map";
    if (map()) return;
    const int clicks = PlayThroughTheCinematic();
    EXPECT_TRUE(clicks == 0 || clicks == 5) << clicks << " clicks through the intro";
  }

  // The click point of a thing of the demo rooms, from the manifest the
  // rooms' pictures were written with ("hud" for the HUD's windows).
  struct TPoint2 {
    int x = 0, y = 0;
  };
  TPoint2 Spot(const std::string& room, const std::string& name) {
    std::ifstream manifest(fs::path(TRELLIS_GAME_PROGRAM).parent_path() / "assets/locations/room_manifest.txt");
    std::string line;
    while (std::getline(manifest, line)) {
      std::istringstream fields(line);
      std::string where, what;
      TPoint2 point;
      if (fields >> where >> what >> point.x >> point.y && where == room && what == name) return point;
    }
    ADD_FAILURE() << "no " << room << " " << name << " in the room manifest";
    return TPoint2();
  }
  void ClickOn(const std::string& room, const std::string& name) {
    const TPoint2 point = Spot(room, name);
    Click(point.x, point.y);
  }
  // A small square of the screen round the thing's click point, the pointer
  // moved off it first.
  TGoldenPicture Look(const std::string& room, const std::string& name, int half = 6, int dy = 0) {
    MovePointer(1010, 400);
    const TPoint2 point = Spot(room, name);
    return Capture(point.x - half, point.y + dy - half, 2 * half, 2 * half);
  }
  // Whether two looks show the same, each channel within the tolerance (a
  // picture drawn again may land half a pixel aside).
  static bool Same(const TGoldenPicture& a, const TGoldenPicture& b, int tolerance = 24) {
    if (a.pixels.size() != b.pixels.size()) return false;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
      for (int shift = 0; shift < 24; shift += 8) {
        const int channelA = int((a.pixels[i] >> shift) & 255), channelB = int((b.pixels[i] >> shift) & 255);
        if (std::abs(channelA - channelB) > tolerance) return false;
      }
    }
    return true;
  }
  // Clicks the thing until the square round it changes.
  bool ClickUntilChanged(const std::string& room, const std::string& name, double seconds = 30) {
    const TGoldenPicture before = Look(room, name);
    const TPoint2 point = Spot(room, name);
    return ClickUntil(point.x, point.y, [&] { return Look(room, name).pixels != before.pixels; }, seconds);
  }
  // In the hall: the key clicked (it goes to the inventory's first slot),
  // taken from the slot and used on the door, which opens.
  void OpenTheHallDoor() {
    const TGoldenPicture emptySlot = Look("hud", "inv_btn_0");
    const TPoint2 key = Spot("hall", "key");
    ASSERT_TRUE(ClickUntil(key.x, key.y, [&] { return Look("hud", "inv_btn_0").pixels != emptySlot.pixels; }))
        << "the key did not reach the inventory";
    const TGoldenPicture closed = Look("hall", "door", 6, -120);
    ClickOn("hud", "inv_btn_0");
    ClickOn("hall", "door");
    ASSERT_TRUE(WaitFor(10, [&] { return Look("hall", "door", 6, -120).pixels != closed.pixels; }))
        << "the key did not open the door";
  }

  // In the hall: the clock's two pieces carried from the floor onto it
  // (again while the room does not take them yet).
  void MendTheClock() {
    const TPoint2 clock = Spot("hall", "clock");
    // Where each piece shows in the clock, below or above its centre.
    for (const auto& piece : {std::make_pair("dial", -80), std::make_pair("pendulum", 90)}) {
      const TGoldenPicture before = Look("hall", "clock", 8, piece.second);
      const TPoint2 from = Spot("hall", piece.first);
      ASSERT_TRUE(WaitFor(30, [&] {
        Drag(from.x, from.y, clock.x, clock.y);
        return WaitFor(5, [&] { return Look("hall", "clock", 8, piece.second).pixels != before.pixels; });
      })) << "the " << piece.first << " did not go into the clock";
    }
  }

  // Clicks the point until the condition holds (a room takes clicks only
  // once it has faded in); false when it never does.
  bool ClickUntil(int x, int y, const std::function<bool()>& condition, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Click(x, y);
      if (WaitFor(3, condition)) return true;
    }
    return false;
  }

  // The program killed where it stands (SIGKILL: nothing of it runs on),
  // then started again on the same user folder.
  void KillAndStartAgain() {
    kill(mProgram, SIGKILL);
    waitpid(mProgram, nullptr, 0);
    mProgram = -1;
    StartGame();
  }

  bool WaitForExit(double seconds) {
    return WaitFor(seconds, [&] {
      int status = 0;
      if (waitpid(mProgram, &status, WNOHANG) != mProgram) return false;
      mStatus = status;
      return true;
    });
  }

  std::string Log() { return ReadWholeFile((mUserFolder / "logfile.txt").string()); }

  // The program, its command-line arguments, and where its stderr goes
  // (nowhere of its own when empty).
  std::string mProgramPath = TRELLIS_GAME_PROGRAM;
  std::vector<std::string> mArguments;
  fs::path mStderrFile;
  // SetUp starts the program (else the test does).
  bool mStartAtSetUp = true;
  std::string mDisplayName;
  pid_t mServer = -1;
  Display* mDisplay = nullptr;
  fs::path mHome;
  fs::path mUserFolder;
  pid_t mProgram = -1;
  Window mWindow = 0;
  int mStatus = -1;
};

TEST_F(EndToEndTest, ANewPlayerGoesThroughEveryMenuScreenAndPlays) {
  // The new-player form is drawn once its Quit button shows; its name field
  // has the focus.
  ASSERT_TRUE(WaitFor(60, [&] { return PixelAt(680, 660) != 0; })) << "the first screen was never drawn";
  MovePointer(512, 300);
  Type("Ann");
  Click(512, 359);
  EXPECT_TRUE(WaitFor(30, [&] { return StoredPreferences(mUserFolder).find("Ann;") != std::string::npos; }));
  ASSERT_EQ(WaitForMainMenu(), "") << "no main menu after the new-player form";

  // Options: the music slider's thumb dragged to the middle of its rail,
  // mute on, OK. The slider (x 440, 300 wide) leaves its 24-pixel thumb 276
  // pixels of room: at the stored 850 the thumb spans x 674 to 698; taken at
  // its middle and let go 138 - 234 = -96 pixels further, it stands at 138,
  // half way.
  Click(512, 269);
  ASSERT_TRUE(WaitForPixel(686, 394, kThumb)) << "no options, or the music slider is not at 850";
  Drag(686, 394, 590, 394);
  EXPECT_TRUE(WaitForPixel(686, 394, kRail)) << "the music slider's thumb did not move";
  Click(764, 240);
  const auto stored = [&](const char* key, const std::string& value) {
    return WaitFor(30, [&] { return StoredPreferences(mUserFolder, {key}).find(value) != std::string::npos; });
  };
  EXPECT_TRUE(stored("soundoff", "soundoff=1")) << "mute was not stored";
  Click(432, 580);
  // The slider's value is stored in thousandths.
  EXPECT_TRUE(stored("musiclevel", "musiclevel=500")) << StoredPreferences(mUserFolder, {"musiclevel"});
  ASSERT_EQ(WaitForMainMenu(), "") << "OK did not close the options";

  // Options again: Letterbox on and mute off switch at once; Escape (Cancel)
  // switches both back.
  Click(512, 269);
  ASSERT_TRUE(WaitForPixel(590, 394, kThumb)) << "no options at the stored volumes";
  Click(280, 284);
  Click(764, 240);
  const auto storedNow = [&](const std::string& values) {
    return WaitFor(30, [&] { return StoredPreferences(mUserFolder, {"soundoff"}, {"letterbox"}) == values; });
  };
  EXPECT_TRUE(storedNow("Ann;current=Ann;soundoff=0;letterbox=1"))
      << StoredPreferences(mUserFolder, {"soundoff"}, {"letterbox"});
  PressKey(XK_Escape);
  ASSERT_EQ(WaitForMainMenu(), "") << "Escape did not close the options";
  EXPECT_TRUE(storedNow("Ann;current=Ann;soundoff=1;letterbox=0"))
      << "Escape kept the switched settings: " << StoredPreferences(mUserFolder, {"soundoff"}, {"letterbox"});

  // Help: the pointer on the hint's hot spot shows its text; Back.
  Click(512, 319);
  ASSERT_TRUE(WaitForPixel(872, 660, kHintDial)) << "no help screen";
  MovePointer(872, 684);
  EXPECT_EQ(WaitForGolden(kGoldenFolder + "help_hint_text.png", 128, 28, 768, 74), "");
  Click(940, 560);
  ASSERT_EQ(WaitForMainMenu(), "") << "Back did not close the help";

  // Credits: Back.
  Click(512, 419);
  ASSERT_TRUE(WaitForPixel(460, 680, kButton)) << "no credits";
  Click(512, 680);
  ASSERT_EQ(WaitForMainMenu(), "") << "Back did not close the credits";

  // High scores (their title): Back.
  Click(512, 369);
  ASSERT_TRUE(WaitForPixel(512, 66, kHiscoreTitle) && WaitForPixel(460, 680, kButton)) << "no high scores";
  Click(512, 680);
  ASSERT_EQ(WaitForMainMenu(), "") << "Back did not close the high scores";

  // The HUD demo: the quill's tool tip; Escape goes back (its Quit is no
  // cancel button).
  Click(512, 469);
  HoverAQuillButton();
  PressKey(XK_Escape);
  ASSERT_EQ(WaitForMainMenu(), "") << "Escape did not go back from the HUD demo";

  // More Games: the demo's three games, each slot's logo placed by its
  // centre; Back.
  Click(512, 519);
  MovePointer(1015, 762);
  ASSERT_TRUE(WaitForPixel(120, 208, kFirstGameSun)) << "no cross-sell screen";
  EXPECT_EQ(WaitForGolden(kGoldenFolder + "more_games.png", 0, 20, 1000, 730), "");
  Click(920, 710);
  ASSERT_EQ(WaitForMainMenu(), "") << "Back did not close More Games";

  // Play: the loading screen (none when the load is nearly done at once),
  // then the cinematic, clicked a cell at a time (its caption changes) until
  // it closes and the map opens.
  Click(512, 219);
  EXPECT_EQ(PlayThroughTheCinematic(), 5) << "the cinematic has five cells";
  MovePointer(600, 740);
  EXPECT_EQ(WaitForGolden(kGoldenFolder + "chapter_map.png", 100, 24, 860, 600), "");
  PressKey(XK_Escape);
  ASSERT_EQ(WaitForMainMenu(), "") << "Escape did not close the map";

  // Change player: a second player, Bob, made with New is the chosen one;
  // choosing Ann switches him off, and OK makes her the player again.
  Click(100, 710);
  ASSERT_TRUE(WaitFor(30, [&] { return PlayerButton(0) == kPlayerOn; })) << "no players to choose";
  Click(452, 580);
  ASSERT_TRUE(WaitForPixel(670, 660, kButton, 30)) << "no new-player form";
  MovePointer(512, 300);
  Type("Bob");
  Click(512, 359);
  ASSERT_TRUE(WaitFor(30, [&] { return PlayerButton(1) == kPlayerOn && PlayerButton(0) == kPlayerOff; }))
      << "Bob is not the chosen player";
  // (While pressed, Ann's button shows the face it would switch to.)
  Click(292, 200);
  EXPECT_TRUE(WaitFor(10, [&] { return PlayerButton(0) == kPlayerOn && PlayerButton(1) == kPlayerOff; }))
      << "choosing Ann did not switch Bob off";
  Click(292, 580);
  ASSERT_EQ(WaitForMainMenu(), "") << "OK did not close the choice";

  Click(512, 619);
  EXPECT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_TRUE(WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0) << "status " << mStatus;
  EXPECT_EQ(StoredPreferences(mUserFolder, {"musiclevel", "soundoff"}), "Ann;Bob;current=Ann;musiclevel=500;soundoff=1");
  // The demo records metrics ("vanguard"): a line per screen, the session's
  // line at the end, then the machine report's lines; the play time kept.
  const std::string metrics = ReadWholeFile((mUserFolder / "metrics.txt").string());
  for (const char* line : {"Screen,", ",\"optionsmenu\",", ",\"xsell\",", "\r\nSessionData,",
                           "\r\nComputerSpecFields,", "\r\nComputerSpecs,"}) {
    EXPECT_NE(metrics.find(line), std::string::npos) << line << " in\n" << metrics;
  }
  EXPECT_EQ(ReadWholeFile((mUserFolder / "time.dat").string()).size(), 4u);
  const std::string log = Log();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_EQ(log.find("#####"), std::string::npos) << log;
  EXPECT_EQ(log.find("Missing picture"), std::string::npos) << log;
}

// The intro is shown once per player: Skip ends it on the first Play, the
// second Play goes straight to the map, and the map's Story button shows it
// again until Escape.
TEST_F(EndToEndTest, TheIntroIsSkippableAndShownOncePerPlayer) {
  ASSERT_NO_FATAL_FAILURE(NewPlayerToTheMainMenu());
  const auto cinematic = [&] { return PixelAt(1000, 20) == kIntroCorner; };
  const auto map = [&] { return PixelAt(870, 700) == kMapButton; };

  // The first Play: the intro's Skip (the quill at the bottom right).
  Click(512, 219);
  ASSERT_TRUE(WaitForPixel(262, 160, kMoon)) << "no cinematic";
  Click(924, 710);
  ASSERT_TRUE(WaitFor(60, map)) << "Skip did not close the intro";
  PressKey(XK_Escape);
  ASSERT_EQ(WaitForMainMenu(), "") << "Escape did not close the map";

  // The second Play: the map without the intro (which would wait for the
  // player); its Story button shows the intro again, Escape closes it.
  Click(512, 219);
  ASSERT_TRUE(WaitFor(60, map)) << "the second Play did not go straight to the map";
  Click(600, 710);
  ASSERT_TRUE(WaitForPixel(262, 160, kMoon)) << "Story did not show the intro";
  ASSERT_TRUE(cinematic());
  PressKey(XK_Escape);
  ASSERT_TRUE(WaitFor(60, map)) << "Escape did not close the intro";
  PressKey(XK_Escape);
  ASSERT_EQ(WaitForMainMenu(), "") << "Escape did not close the map";

  Click(512, 619);
  EXPECT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_TRUE(WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0) << "status " << mStatus;
  EXPECT_EQ(StoredPreferences(mUserFolder, {"introSeen"}), "Ann;current=Ann;introSeen=1");
  const std::string log = Log();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_EQ(log.find("#####"), std::string::npos) << log;
}

// The rooms from the chapter map: the hall (its Hint quill enabled once the
// charge fills there and disabled once used, the painting's message up long
// enough to read), its door to the study (opened with the key), the misclick penalty there (five quick clicks on nothing
// turn the pointer for three seconds, and the study takes no click until
// they pass), back to the hall, Escape and the pause screen's Main menu.
// Then into the study once more, where four things are found and the
// program is killed a moment later: started again, the map shows both
// rooms visited and the hall's first objectives done, and the four things
// are gone from the study.
TEST_F(EndToEndTest, ThePlayerWalksThroughTheRoomsAndKeepsTheProgressWhenKilled) {
  ASSERT_NO_FATAL_FAILURE(NewPlayerToTheMainMenu());
  const auto hall = [&] { return InHall(); };
  const auto study = [&] { return InStudy(); };
  const auto playToTheMap = [&] {
    Click(512, 219);
    PlayToTheMap();
    return WaitForPixel(870, 700, kMapButton);
  };

  // The map's Enter opens the chapter's first room. The door to the study
  // is locked: the key opens it.
  ASSERT_TRUE(playToTheMap()) << "no map";
  Click(760, 710);
  ASSERT_TRUE(WaitFor(30, hall)) << "Enter did not open the hall";

  // The hint charge starts empty with Play: the Hint quill is disabled
  // until it fills in the room, and disabled again once the hint is used.
  EXPECT_EQ(PixelAt(850, 712), kHintOff) << "the Hint quill is enabled with an empty charge";
  EXPECT_TRUE(WaitForPixel(850, 712, kHintOn, 30)) << "the charge filled, but the Hint quill stayed disabled";
  Click(850, 712);
  EXPECT_TRUE(WaitForPixel(850, 712, kHintOff, 10)) << "the Hint quill stayed enabled once the hint was used";
  // A message stays up to be read, then goes.
  const TPoint2 painting = Spot("hall", "painting");
  ASSERT_TRUE(ClickUntil(painting.x, painting.y, [&] { return MessageShows(); })) << "the painting said nothing";
  EXPECT_FALSE(WaitFor(2, [&] { return !MessageShows(); })) << "the message did not stay up";
  EXPECT_TRUE(WaitFor(10, [&] { return !MessageShows(); })) << "the message never went";

  OpenTheHallDoor();
  ASSERT_TRUE(ClickUntil(870, 370, study)) << "the hall's door did not lead to the study";

  // Four misclicks on the wall do nothing; the fifth confuses the pointer:
  // for three seconds the way back takes no click. The first counts once
  // its mark shows (the room takes clicks once it has faded in).
  MovePointer(300, 40);
  const TGoldenPicture wall = WaitForStillPicture(280, 20, 40, 40);
  ASSERT_TRUE(ClickUntil(300, 40, [&] { return Capture(280, 20, 40, 40).pixels != wall.pixels; }))
      << "no misclick mark";
  for (int x = 340; x <= 460; x += 40) Click(x, 40);
  Click(70, 620);
  EXPECT_FALSE(WaitFor(1, hall)) << "the study took a click while the pointer was confused";
  ASSERT_TRUE(ClickUntil(70, 620, hall)) << "the study's way back did not lead to the hall";

  ASSERT_NO_FATAL_FAILURE(LeaveTheRoomsForTheMainMenu());

  // Play again: the map selects the hall, the last room not a
  // hidden-object room; into the study, where four things are found and
  // the program is killed a moment later (the finds reach the file within
  // about a second).
  ASSERT_TRUE(playToTheMap()) << "no map the second time";
  Click(760, 710);
  ASSERT_TRUE(WaitFor(30, hall)) << "Enter did not open the hall the second time";
  ASSERT_TRUE(ClickUntil(870, 370, study)) << "the open door did not lead to the study the second time";
  const char* const found[] = {"book", "cup", "pen", "feather"};
  std::vector<TGoldenPicture> inPlace;
  for (const char* thing : found) {
    inPlace.push_back(Look("study", thing));
    ASSERT_TRUE(ClickUntilChanged("study", thing)) << thing << " was not collected";
  }
  const std::string kept = "Ann;current=Ann;book_Found=1;cup_Found=1;pen_Found=1;feather_Found=1";
  const auto finds = [&] {
    return StoredPreferences(mUserFolder, {"book_Found", "cup_Found", "pen_Found", "feather_Found"});
  };
  EXPECT_TRUE(WaitFor(3, [&] { return finds() == kept; })) << "the finds did not reach the file: " << finds();
  KillAndStartAgain();

  // The player is remembered; the map shows both rooms visited (no
  // padlock) and the hall selected, its objective done; the four things
  // are gone from the study.
  ASSERT_EQ(WaitForMainMenu(), "") << "no main menu after the restart";
  ASSERT_TRUE(playToTheMap()) << "no map after the restart";
  // The pointer rests below the map, clear of its buttons (over one, a
  // button's tool tip would show in the picture).
  MovePointer(300, 740);
  WaitForStillPicture(100, 24, 860, 600);
  EXPECT_EQ(WaitForGolden(kGoldenFolder + "chapter_map_visited.png", 100, 24, 860, 600), "");
  Click(760, 710);
  ASSERT_TRUE(WaitFor(30, hall)) << "Enter did not open the hall after the restart";
  ASSERT_TRUE(ClickUntil(870, 370, study)) << "the open door did not lead to the study after the restart";
  MovePointer(1010, 400);
  WaitForStillPicture(0, 0, 1024, 680);
  for (size_t i = 0; i < inPlace.size(); ++i) {
    EXPECT_FALSE(Same(Look("study", found[i]), inPlace[i])) << found[i] << " is back in its place";
  }
  ASSERT_NO_FATAL_FAILURE(LeaveTheRoomsForTheMainMenu());
  Click(512, 619);
  EXPECT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_TRUE(WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0) << "status " << mStatus;
  const std::string log = Log();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_EQ(log.find("Missing picture"), std::string::npos) << log;
}

// The demo's slice played from the map to its end by the rooms' manifest:
// the key to the inventory and onto the door, the vase onto the pedestal,
// the study's ten things (the lens among them) until it sends the player
// back, the lens on the painting, the clock's dial and pendulum put back,
// the mended clock taken, which ends the slice with a message; the map
// opened from the hall has all its objectives done. Quit and started again: the map shows both rooms
// complete, the door stands open, the vase and the clock are gone, the
// study's lines are struck and the inventory holds the study's letter.
TEST_F(EndToEndTest, ThePlayerPlaysTheSliceToItsEndAndFindsItAsLeft) {
  ASSERT_NO_FATAL_FAILURE(NewPlayerToTheMainMenu());
  const auto hall = [&] { return InHall(); };
  const auto study = [&] { return InStudy(); };
  Click(512, 219);
  PlayToTheMap();
  ASSERT_TRUE(WaitForPixel(870, 700, kMapButton)) << "no map";
  Click(760, 710);
  ASSERT_TRUE(WaitFor(30, hall)) << "Enter did not open the hall";

  // The key, the door; the vase carried onto the pedestal.
  OpenTheHallDoor();
  const TGoldenPicture openDoor = Look("hall", "door", 6, -120);
  const TGoldenPicture pedestal = Look("hall", "pedestal_vase");
  const TPoint2 vase = Spot("hall", "vase"), zone = Spot("hall", "pedestal_zone");
  Drag(vase.x, vase.y, zone.x, zone.y);
  ASSERT_TRUE(WaitFor(10, [&] { return Look("hall", "pedestal_vase").pixels != pedestal.pixels; }))
      << "the vase did not go onto the pedestal";
  const TGoldenPicture emptyTable = Look("hall", "vase");

  // The study: every thing clicked, each until it leaves its place; the
  // last one cleared sends the player back to the hall.
  ASSERT_TRUE(ClickUntil(870, 370, study)) << "the open door did not lead to the study";
  for (const char* thing : {"book", "cup", "pen", "lens", "feather", "coin_a", "coin_b", "ring", "bell", "scroll"}) {
    ASSERT_TRUE(ClickUntilChanged("study", thing)) << thing << " was not collected";
  }
  ASSERT_TRUE(WaitFor(30, hall)) << "the cleared study did not send the player back to the hall";

  // The lens on the painting shows what it hides.
  const TGoldenPicture painting = Look("hall", "painting", 20);
  ASSERT_TRUE(WaitFor(10, [&] {
    ClickOn("hud", "ability_0");
    ClickOn("hall", "painting");
    return WaitFor(2, [&] { return Look("hall", "painting", 20).pixels != painting.pixels; });
  })) << "the lens did not change the painting";

  // The clock's two pieces carried onto it, then the mended clock taken.
  ASSERT_NO_FATAL_FAILURE(MendTheClock());
  const TPoint2 clock = Spot("hall", "clock");
  const TGoldenPicture mended = Look("hall", "clock");
  ASSERT_TRUE(ClickUntil(clock.x, clock.y, [&] { return Look("hall", "clock").pixels != mended.pixels; }))
      << "the mended clock was not taken";
  // The slice's end says so at once.
  EXPECT_TRUE(WaitFor(10, [&] { return MessageShows(); })) << "the end of the slice showed no message";
  // The clock's flight ends: its corner stays as it is.
  TGoldenPicture emptyCorner;
  EXPECT_TRUE(WaitFor(10, [&] {
    const TGoldenPicture now = Look("hall", "clock");
    const bool still = now.pixels == emptyCorner.pixels;
    emptyCorner = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return still;
  })) << "the clock's corner never settled";
  const TGoldenPicture inventory = Look("hud", "inv_btn_0", 24);

  // The map opened from the room has the hall's three objectives done, the
  // clock's among them; Back returns to the hall.
  Click(216, 720);
  ASSERT_TRUE(WaitForPixel(870, 700, kMapButton, 30)) << "the Map quill did not open the map";
  MovePointer(300, 740);
  EXPECT_TRUE(WaitFor(10, [&] { return ObjectiveTicked(1) && ObjectiveTicked(2) && ObjectiveTicked(3); }))
      << "the map's objectives are stale";
  PressKey(XK_Escape);
  ASSERT_TRUE(WaitFor(30, hall)) << "Escape did not close the map over the hall";

  // Quit through the pause screen and the main menu.
  ASSERT_NO_FATAL_FAILURE(LeaveTheRoomsForTheMainMenu());
  Click(512, 619);
  ASSERT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_TRUE(WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0) << "status " << mStatus;

  // Started again: the map, then the hall and the study as they were left.
  StartGame();
  ASSERT_EQ(WaitForMainMenu(), "") << "no main menu after the restart";
  Click(512, 219);
  PlayToTheMap();
  ASSERT_TRUE(WaitForPixel(870, 700, kMapButton)) << "no map after the restart";
  MovePointer(300, 740);
  WaitForStillPicture(100, 24, 860, 600);
  EXPECT_EQ(WaitForGolden(kGoldenFolder + "chapter_map_slice.png", 100, 24, 860, 600), "");
  Click(760, 710);
  ASSERT_TRUE(WaitFor(30, hall)) << "Enter did not open the hall after the restart";
  EXPECT_TRUE(WaitFor(10, [&] { return Same(Look("hall", "door", 6, -120), openDoor); })) << "the door is not open";
  EXPECT_FALSE(Same(Look("hall", "pedestal_vase"), pedestal)) << "the vase is not on the pedestal";
  EXPECT_TRUE(Same(Look("hall", "vase"), emptyTable)) << "the vase is still on the table";
  EXPECT_TRUE(Same(Look("hall", "clock"), emptyCorner)) << "the clock is still there";
  EXPECT_TRUE(Same(Look("hud", "inv_btn_0", 24), inventory)) << "the inventory is not as it was left";
  ASSERT_TRUE(ClickUntil(870, 370, study)) << "the open door did not lead to the study after the restart";
  MovePointer(1010, 400);
  EXPECT_EQ(WaitForGolden(kGoldenFolder + "study_list_searched.png", 290, 684, 440, 84), "")
      << "the study's list is not struck out as it was left";

  ASSERT_NO_FATAL_FAILURE(LeaveTheRoomsForTheMainMenu());
  Click(512, 619);
  ASSERT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_EQ(StoredPreferences(mUserFolder, {"door_StateNum", "hall_vase_placed", "clock_Found", "study_searched",
                                            "NumInventoryItems", "InventoryItem_0_Name", "InventoryItem_0_Count"}),
            "Ann;current=Ann;door_StateNum=2;hall_vase_placed=1;clock_Found=1;study_searched=1;"
            "NumInventoryItems=1;InventoryItem_0_Name=letter;InventoryItem_0_Count=1");
  const std::string log = Log();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_EQ(log.find("#####"), std::string::npos) << log;
  EXPECT_EQ(log.find("Missing picture"), std::string::npos) << log;
}

// A press on the mended clock held half a second, as a slow hand or a
// loaded machine holds a click: the clock is taken on the press and flies
// from under the pointer, yet the release is no missed click, and the end
// message stays up to be read; the map ticks the clock's objective.
TEST_F(EndToEndTest, AHeldPressOnTheMendedClockEndsTheSliceWithItsMessage) {
  ASSERT_NO_FATAL_FAILURE(NewPlayerToTheMainMenu());
  Click(512, 219);
  PlayToTheMap();
  ASSERT_TRUE(WaitForPixel(870, 700, kMapButton)) << "no map";
  Click(760, 710);
  ASSERT_TRUE(WaitFor(30, [&] { return InHall(); })) << "Enter did not open the hall";
  ASSERT_NO_FATAL_FAILURE(MendTheClock());
  // The mended clock's message comes and goes first: a message up after
  // the release is the end's.
  EXPECT_TRUE(WaitFor(10, [&] { return MessageShows(); })) << "the mended clock showed no message";
  ASSERT_TRUE(WaitFor(10, [&] { return !MessageShows(); })) << "the mended clock's message never went";

  const auto missedClicks = [&] {
    const std::string metrics = ReadWholeFile((mUserFolder / "metrics.txt").string());
    size_t count = 0;
    for (size_t at = metrics.find("MissedClick,"); at != std::string::npos; at = metrics.find("MissedClick,", at + 1)) {
      ++count;
    }
    return count;
  };
  const size_t missedBefore = missedClicks();
  // Pressed just inside the clock's top left corner (it is 100 x 300), so
  // that its flight soon takes it from under the pointer, and held half a
  // second, and on until the clock has moved (a slow machine may draw no
  // frame meanwhile).
  const TPoint2 clock = Spot("hall", "clock");
  MovePointer(clock.x - 45, clock.y - 145);
  // The clock's top edge, right of the pointer.
  const auto clockTop = [&] { return Capture(clock.x - 20, clock.y - 152, 60, 14); };
  const TGoldenPicture mended = WaitForStillPicture(clock.x - 20, clock.y - 152, 60, 14);
  XTestFakeButtonEvent(mDisplay, 1, True, 20);
  XFlush(mDisplay);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(WaitFor(10, [&] { return clockTop().pixels != mended.pixels; })) << "the mended clock was not taken";
  XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
  XFlush(mDisplay);
  EXPECT_TRUE(WaitFor(10, [&] { return MessageShows(); })) << "the end of the slice showed no message";
  EXPECT_FALSE(WaitFor(2, [&] { return !MessageShows(); })) << "the end message did not stay up";
  EXPECT_TRUE(WaitFor(10, [&] { return !MessageShows(); })) << "the end message never went";
  EXPECT_EQ(missedClicks(), missedBefore) << "the release after the press on the clock counted as a missed click";

  Click(216, 720);
  ASSERT_TRUE(WaitForPixel(870, 700, kMapButton, 30)) << "the Map quill did not open the map";
  MovePointer(300, 740);
  EXPECT_TRUE(WaitFor(10, [&] { return ObjectiveTicked(3); })) << "the map did not tick the clock";
  PressKey(XK_Escape);
  ASSERT_TRUE(WaitFor(30, [&] { return InHall(); })) << "Escape did not close the map over the hall";
  ASSERT_NO_FATAL_FAILURE(LeaveTheRoomsForTheMainMenu());
  Click(512, 619);
  ASSERT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_EQ(StoredPreferences(mUserFolder, {"clock_Found"}), "Ann;current=Ann;clock_Found=1");
  const std::string log = Log();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
}

// The game started from a copy of its program folder (the program linked,
// the demo tree copied) that the test changes as a modder would; what the
// program writes on stderr is kept.
class ModdedDemoEndToEndTest : public EndToEndTest {
 protected:
  void SetUp() override {
    mStartAtSetUp = false;
    ASSERT_NO_FATAL_FAILURE(EndToEndTest::SetUp());
    const fs::path program = TRELLIS_GAME_PROGRAM;
    const fs::path folder = mHome / "game";
    fs::create_directories(folder);
    std::error_code notLinked;
    fs::create_hard_link(program, folder / "ambervale", notLinked);
    if (notLinked) fs::copy_file(program, folder / "ambervale");
    fs::copy(fs::canonical(program.parent_path() / "assets"), folder / "assets", fs::copy_options::recursive);
    mProgramPath = (folder / "ambervale").string();
    mAssets = folder / "assets";
    mStderrFile = mHome / "stderr.txt";
  }

  // Replaces the first "from" in the tree's file by "to"; the line "from"
  // began on (from 1).
  int Change(const std::string& file, const std::string& from, const std::string& to) {
    const std::string path = (mAssets / file).string();
    std::string text = ReadWholeFile(path);
    const size_t at = text.find(from);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no " << from << " in " << file;
      return 0;
    }
    const int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return line;
  }

  std::string Errors() { return ReadWholeFile(mStderrFile.string()); }

  // Whether the log and stderr both tell the text.
  bool Told(const std::string& text) {
    return Log().find(text) != std::string::npos && Errors().find(text) != std::string::npos;
  }

  fs::path mAssets;
};

// A modder's slips in a copy of the demo tree, each named with its file and
// line in the log and on stderr: a ">" left out of settings.xml (the game
// runs on without the file's settings); a call misspelt in the hall's
// entrance and a brace left out of chapter1.lua (Play goes back to the main
// menu, and the game on to its Quit, with exit code 0); a call misspelt in
// screens.lua, which the main script reads (the game ends with exit code 1,
// the Lua error on stderr).
TEST_F(ModdedDemoEndToEndTest, AModdersSlipIsToldWithItsFileAndLine) {
  const int keyLine = Change("settings.xml", "</encryptionkey>", "</encryptionkey");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  // The parser notices the ">" left out where the next tag begins.
  const std::string settings = "assets/settings.xml is not well-formed XML at line " + std::to_string(keyLine + 1);
  EXPECT_TRUE(WaitFor(30, [&] { return Told(settings); })) << Errors() << Log();
  EXPECT_TRUE(WaitFor(60, [&] { return PixelAt(680, 660) != 0; })) << "the first screen was never drawn";
  kill(mProgram, SIGKILL);
  waitpid(mProgram, nullptr, 0);
  mProgram = -1;
  Change("settings.xml", "</encryptionkey", "</encryptionkey>");

  const int hallLine = Change("scripts/rooms.lua", "onentrance = function()\n",
                              "onentrance = function()\n      ShowMesageDialog(\"HALL_PEDESTAL\")\n");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(NewPlayerToTheMainMenu());
  Click(512, 219);
  PlayToTheMap();
  ASSERT_TRUE(WaitForPixel(870, 700, kMapButton)) << "no map";
  Click(760, 710);
  const std::string hall =
      "scripts/rooms.lua:" + std::to_string(hallLine + 1) + ": attempt to call global 'ShowMesageDialog'";
  EXPECT_TRUE(WaitFor(30, [&] { return Told(hall); })) << Errors() << Log();
  EXPECT_TRUE(Told("; back to the main menu"));
  ASSERT_EQ(WaitForMainMenu(), "") << "the failed room did not lead back to the main menu";
  Click(512, 619);
  ASSERT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_TRUE(WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0) << "status " << mStatus;

  // Lua names the line of the token after the missing brace and the line
  // of the brace it expected to close.
  const int nodesLine = Change("scripts/chapter1.lua", "\"study\" }", "\"study\"");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_EQ(WaitForMainMenu(), "") << "no main menu";
  Click(512, 219);
  const std::string brace = "'}' expected (to close '{' at line " + std::to_string(nodesLine) + ")";
  EXPECT_TRUE(WaitFor(30, [&] { return Told("scripts/chapter1.lua:") && Told(brace); })) << Errors() << Log();
  ASSERT_EQ(WaitForMainMenu(), "") << "the failed Play did not lead back to the main menu";
  Click(512, 619);
  ASSERT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_TRUE(WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0) << "status " << mStatus;

  const int screensLine =
      Change("scripts/screens.lua", "function ScreenExists(name)\n", "function ScreenExists(name)\n  RepotScreen()\n");
  ASSERT_NO_FATAL_FAILURE(LaunchGame());
  ASSERT_TRUE(WaitForExit(60)) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 1) << "status " << mStatus;
  const std::string errors = Errors();
  EXPECT_NE(errors.find("The main script scripts/mainloop.lua ended in an error"), std::string::npos) << errors;
  EXPECT_NE(errors.find("scripts/screens.lua:" + std::to_string(screensLine + 1) +
                        ": attempt to call global 'RepotScreen'"),
            std::string::npos)
      << errors;
}

// What the user folder's high-score store holds, read with the demo tree's
// key.
THiscoreState StoredHiscores(const fs::path& userFolder) {
  THiscoreState state;
  const std::string bytes = ReadWholeFile((userFolder / "hiscore.dat").string());
  TEncryption cipher("qwmrtzvkLPNB");
  std::string text;
  if (DecodeStore(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), cipher, text) ==
      TStoreDecoding::kGood) {
    ReadStoreText(text, state);
  }
  return state;
}

// The guid of the score the online test's player made before.
constexpr char kEarlierScoreGuid[] = "0123456789abcdef0123456789abcdef";

// The game with online high scores: a fake high-score service on the
// loopback server, named by "hiscoreserver.txt" in a working folder of the
// test's own ("-wd=", with a link to the program's assets), and
// "hiscorelocal" off on the command line. The user folder holds a score
// Ann made on this computer, not sent yet: the high-score store as the game
// writes it, with the demo tree's key.
class OnlineEndToEndTest : public EndToEndTest {
 protected:
  void PrepareUserFolder() override {
    THiscoreState state;
    THiscoreRow row;
    row.score = 1250;
    row.name = "Ann";
    row.guid = kEarlierScoreGuid;
    InsertScore(state, "trellis-sapling_gamemode1", row, true);
    TEncryption cipher("qwmrtzvkLPNB");
    const std::vector<uint8_t> bytes = EncodeStore(BuildStoreText(state), cipher);
    fs::create_directories(mUserFolder);
    std::ofstream(mUserFolder / "hiscore.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  void SetUp() override {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    mService.AddDemoTables();
    mService.AddAccount("annonline", "Pa55word");
    ASSERT_TRUE(mHiscoreServer.Start());
    char pattern[] = "/tmp/ambervale-e2e-wd-XXXXXX";
    mWorkingFolder = mkdtemp(pattern);
    std::ofstream(mWorkingFolder / "hiscoreserver.txt")
        << mHiscoreServer.BaseUrl() << TFakeHiscoreService::kPath << "\n";
    // The game reads its assets from the working folder.
    const std::string program = TRELLIS_GAME_PROGRAM;
    fs::create_directory_symlink(program.substr(0, program.rfind('/') + 1) + "assets", mWorkingFolder / "assets");
    mArguments = {"-wd=" + mWorkingFolder.string(), "options=hiscorelocal=0"};
    EndToEndTest::SetUp();
  }
  void TearDown() override {
    EndToEndTest::TearDown();
    mHiscoreServer.Stop();
    std::error_code ignored;
    fs::remove_all(mWorkingFolder, ignored);
  }

  // The local high-score view's Submit button (its face, left of the
  // caption) and the "not sent yet" note beside the table.
  bool SubmitShows() { return PixelAt(728, 440) == kButton; }
  // The "S" of the local view's title ("Scores on this Computer").
  bool LocalTitleShows() { return WaitForPixel(311, 66, kHiscoreTitle); }
  TGoldenPicture EligibleNote() { return Capture(720, 196, 240, 56); }

  TFakeHiscoreService mService{"qwmrtzvkLPNB"};
  TLoopbackServer mHiscoreServer{mService.Handler()};
  fs::path mWorkingFolder;
};

TEST_F(OnlineEndToEndTest, AScoreGoesToTheServiceWithAnAccountAndStaysSubmitted) {
  ASSERT_TRUE(WaitFor(60, [&] { return PixelAt(680, 660) != 0; })) << "the first screen was never drawn";
  MovePointer(512, 300);
  Type("Ann");
  Click(512, 359);
  ASSERT_EQ(WaitForMainMenu(), "") << "no main menu after the new-player form";

  // The high scores open on this computer's table, with Ann's score to send.
  Click(512, 369);
  ASSERT_TRUE(LocalTitleShows() && WaitFor(30, [&] { return SubmitShows(); }))
      << "no high scores, or nothing to submit";
  const TGoldenPicture eligible = EligibleNote();
  // The world's table: categories, then the first category's rows (its
  // category buttons show with it).
  Click(780, 286);
  ASSERT_TRUE(WaitForPixel(240, 152, kButton)) << "no world table";
  MovePointer(900, 740);
  EXPECT_EQ(WaitForGolden(kGoldenFolder + "hiscores_global.png", 100, 40, 600, 560), "");

  // Submit under an account, remembered.
  Click(780, 440);
  Click(600, 336);
  Type("annonline");
  Click(600, 381);
  Type("Pa55word");
  Click(492, 435);
  Click(492, 520);
  ASSERT_TRUE(WaitFor(60, [&] { return !mService.Submissions().empty(); })) << "nothing was submitted";
  // The dialog closes and the world's table comes again.
  EXPECT_TRUE(WaitFor(60, [&] { return mHiscoreServer.RequestCount() >= 5; })) << mHiscoreServer.RequestCount();
  Click(512, 680);
  ASSERT_EQ(WaitForMainMenu(), "") << "Back did not close the high scores";
  Click(512, 619);
  ASSERT_TRUE(WaitForExit(60)) << "Quit did not end the program";
  EXPECT_TRUE(WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0) << "status " << mStatus;

  // The service holds the score under the local row's guid, and the store
  // keeps the row submitted and the account remembered.
  const auto submissions = mService.Submissions();
  ASSERT_EQ(submissions.size(), 1u);
  EXPECT_EQ(submissions[0].account, "annonline");
  EXPECT_EQ(submissions[0].password, "Pa55word");
  THiscoreState stored = StoredHiscores(mUserFolder);
  const std::vector<THiscoreRow>& rows = stored.tables["trellis-sapling_gamemode1"].rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].submitted);
  EXPECT_STREQ(rows[0].guid.CStr(), kEarlierScoreGuid);
  EXPECT_EQ(submissions[0].guid, rows[0].guid.CStr());
  EXPECT_EQ(submissions[0].score, 1250);
  EXPECT_STREQ(stored.users["Ann"].account.CStr(), "annonline");

  // Started again: nothing is left to send, and the service's row carries
  // the local guid.
  StartGame();
  ASSERT_EQ(WaitForMainMenu(), "") << "no main menu after the restart";
  Click(512, 369);
  ASSERT_TRUE(LocalTitleShows() && WaitForPixel(460, 680, kButton)) << "no high scores";
  EXPECT_FALSE(SubmitShows());
  EXPECT_NE(EligibleNote().pixels, eligible.pixels) << "the not-sent note still shows";
  bool found = false;
  for (const TFakeHiscoreService::TRow& row : mService.Rows("alltime")) {
    found = found || (row.name == "annonline" && row.guid == rows[0].guid.CStr() && !row.anonymous);
  }
  EXPECT_TRUE(found) << "the service's table has no row with the local guid";
  Click(512, 680);
  ASSERT_EQ(WaitForMainMenu(), "");
  Click(512, 619);
  EXPECT_TRUE(WaitForExit(60));
  const std::string log = Log();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_EQ(log.find("Pa55word"), std::string::npos);
}

}  // namespace
}  // namespace TL50
