// The demo's rooms played in process on the real display, on a stepped
// clock: the hall as drawn (golden images: its blend modes over the known
// background, the candle, the way-out arrow at half alpha, the name on the
// portrait's plaque, the hint circle, the outlines and the room's name, the
// open door), the study's list and a found object's flight half way to the
// HUD, the bar with a held item, the study shut from the map until the
// hall's door is opened, and twenty round trips between the hall and the
// study by clicks on their ways out (the hall's door opened first), which
// leave the modal stack, the windows, the sprites and the script's memory
// where they were.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/particle/particle_random.h"
#include "core/sprite/sprite.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/input_event.h"
#include "core/window/window_flags.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "game/windows/custom_cursor.h"
#include "game/world/cheat_keys.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"
#include "platform/shell/shell.h"
#include "tests/game/app/demo_content.h"
#include "tests/game/app/game_run.h"
#include "tests/platform/fake_platform_clock.h"

namespace TL50 {
namespace {

const std::string kGoldenFolder = "../../world/golden/";

TGameWindow* Room() {
  TRoomManager* rooms = TRoomManager::GetInstance();
  return rooms != nullptr ? rooms->GetGameWindow() : nullptr;
}

// The room's window is open and has faded in, and (when asked) every
// picture of it has loaded.
bool RoomReady(const char* name, bool pictures = true) {
  TGameWindow* room = Room();
  TMapNode* node = TRoomManager::GetInstance()->GetCurrentNode();
  if (room == nullptr || node == nullptr || node->GetName() != TString(name)) return false;
  if ((room->GetFlags() & kWindowEnabled) == 0) return false;
  if (!pictures) return true;
  for (const auto& image : node->GetImages()) {
    if (!image->sprite || image->sprite->GetRect(TDrawSpec(), 0).GetWidth() <= 0) return false;
  }
  return true;
}

// Another test's window on the same display may take the focus, and a room
// that loses it opens the pause screen: it is closed again, and the step
// skipped (true) while it goes.
bool ResumedFromPause() {
  TModalWindow* top = GetWindowManager()->GetTopModal();
  if (top == nullptr || top->GetName() != TString("pausemenu")) return false;
  RunLua("PauseWindowAnimation(false) DoPopModal('pausemenu')");
  return true;
}

void CopyRooms(const TGameRun& game) {
  CopyDemoContent(game, {"scripts", "locations", "anim", "ui", "fonts", "fx", "cursor", "items", "gui"});
}

// Every window under the screen and the overlays.
int CountWindows(TWindow* window) {
  int count = 1;
  for (TWindow* child : window->GetChildren()) count += CountWindows(child);
  return count;
}

int WindowCount() {
  TWindowManager* manager = GetWindowManager();
  return CountWindows(manager->GetScreen()) + int(manager->GetOverlays().size());
}

// Opens the demo room in process and, once it has faded in with all its
// pictures, runs the steps given: each gets the frames since the room was
// ready and answers whether more frames are needed; when the last is done
// the frame is captured and the crops are compared with their golden
// images. What differs, by crop.
struct TCrop {
  const char* name;
  int x, y, width, height;
};
std::vector<std::string> PlayAndCompare(const char* roomName, const std::function<bool(int)>& steps,
                                        std::initializer_list<TCrop> crops) {
  TFakePlatformClock clock(1000);
  TGameRun game;
  CopyRooms(game);
  int stage = 0;
  int frames = 0;
  std::vector<std::string> differs;
  game.Run([&](int) {
    clock.Advance(16);
    if (ResumedFromPause()) return true;
    switch (stage) {
      case 0:
        RunLua(std::string("ReadFile('scripts/rooms.lua') gRoomName = '") + roomName +
               "' PushModal('room') ReadFile('scripts/room.lua')");
        ++stage;
        return true;
      case 1:
        if (!RoomReady(roomName)) return true;
        ++stage;
        return true;
      case 2:
        if (steps(frames++)) return true;
        // The software cursor follows the X server's pointer, which other
        // tests on the same server move: it stays out of the pictures.
        if (TCustomCursor* cursor = TGameApp::GetInstance()->GetCustomCursor()) cursor->SetVisible(false);
        RequestFrameCapture();
        ++stage;
        return true;
      default:
        if (CapturedFrame().width == 0) return true;
        for (const TCrop& crop : crops) {
          const std::string result =
              CompareWithGolden(kGoldenFolder + crop.name,
                                CropPicture(CapturedFrame(), crop.x, crop.y, crop.width, crop.height), 8);
          if (!result.empty()) differs.push_back(std::string(crop.name) + ": " + result);
        }
        return false;
    }
  });
  const std::string log = game.ReadLog();
  if (log.find("Lua error") != std::string::npos) differs.push_back(log);
  return differs;
}

TEST(RoomDemoTest, TheHallAsDrawn) {
  const std::vector<std::string> differs = PlayAndCompare(
      "hall",
      [](int frame) {
        if (frame == 0) {
          // The aids of the developer cheats, the hint circle on the vase
          // (placed as the list places it, 2 left of and 100 above the
          // centre), and the ways out fading in over a second, caught half
          // way. The door stands open, so that its way shows; the bird,
          // whose place depends on how long the pictures took to load, is
          // hidden.
          SetOutlineFlag(true);
          SetNameFlag(true);
          Room()->ShowHintCircle(653, 265, "");
          RunLua("SetInteractiveObjectState('door', 2) ShowAnimPath('bird', false) "
                 "FadeInNavArrows(1000, 60000, 1000)");
        }
        // The software cursor away from the pictures.
        if (frame == 31) SendInput(kInputMove, 0, TPoint(1010, 760));
        return frame < 31;
      },
      {{"hall_portrait.png", 40, 20, 480, 300}, {"hall_table.png", 280, 280, 460, 400},
       {"hall_door.png", 780, 0, 244, 420}});
  SetOutlineFlag(false);
  SetNameFlag(false);
  EXPECT_TRUE(differs.empty()) << ::testing::PrintToString(differs);
}

// The study's list: "(2) Coins" in orange-red for the pair, the other
// things in white, the book struck out once found by a click.
TEST(RoomDemoTest, TheStudysListAsDrawn) {
  const std::vector<std::string> differs = PlayAndCompare(
      "study",
      [](int frame) {
        if (frame == 0) ClickAt(205, 430);
        if (frame == 1) SendInput(kInputMove, 0, TPoint(1010, 600));
        return frame < 68;
      },
      {{"study_list.png", 290, 684, 440, 84}});
  EXPECT_TRUE(differs.empty()) << ::testing::PrintToString(differs);
}

// The window loses the focus, as when another program's window opens over
// it: the game opens its pause screen. The focus is given first, as the
// window may have lost it already to another test's window on the display
// (a second loss in a row changes nothing).
void LoseFocus() {
  for (const SDL_WindowEventID change : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.event = uint8_t(change);
    event.window.windowID = TShell::GetInstance().GetWindowId();
    SDL_PushEvent(&event);
  }
}

// The book found and flying to the bottom of the screen, caught half way
// there and half faded. A pause screen opened and closed on the way leaves
// the picture as it would be without: the flight keeps the room's time. The
// pick-up sparks draw from the particles' shared generator, which a fixed
// seed makes repeat.
TEST(RoomDemoTest, AFlightHalfWayAsDrawn) {
  // How far the room's clock is behind the platform timer: it grows while
  // the room stands still.
  const auto roomLag = [] { return GetTaskPlatformTime() - Room()->GetModalParent()->GetClock()->Now(); };
  uint32_t lagAtClick = 0;
  uint32_t lagAtEnd = 0;
  const std::vector<std::string> differs = PlayAndCompare(
      "study",
      [&](int frame) {
        if (frame == 0) {
          SeedParticleRandomForTests(33);
          ClickAt(205, 430);
          lagAtClick = roomLag();
        }
        if (frame == 1) SendInput(kInputMove, 0, TPoint(1010, 600));
        if (frame == 20) LoseFocus();
        lagAtEnd = roomLag();
        return frame < 46;
      },
      {{"study_flight.png", 140, 370, 340, 300}});
  ClearParticleRandomSeed();
  EXPECT_GT(lagAtEnd, lagAtClick) << "the pause screen did not open";
  EXPECT_TRUE(differs.empty()) << ::testing::PrintToString(differs);
}

// The inventory bar with the key taken up: the slot empty under the cursor
// that shows the key.
TEST(RoomDemoTest, TheBarWithAHeldItemAsDrawn) {
  const std::vector<std::string> differs = PlayAndCompare(
      "hall",
      [](int frame) {
        if (frame == 0) {
          RunLua("ShowAnimPath('bird', false) AddItemToInventory('key_item') InventoryUseItem('inv_btn_0')");
          SendInput(kInputMove, 0, TPoint(880, 620));
        }
        return frame < 5;
      },
      {{"hall_bar_held.png", 280, 600, 740, 168}});
  EXPECT_TRUE(differs.empty()) << ::testing::PrintToString(differs);
}

// Entering the hall the first time makes the rooms its ways lead to
// reachable from the map, but the study behind the locked door stays shut
// until the key opens the door.
TEST(RoomDemoTest, TheStudyIsReachedFromTheMapOnlyOnceTheKeyOpensTheDoor) {
  TFakePlatformClock clock(1000);
  TGameRun game;
  CopyRooms(game);
  int stage = 0;
  std::string locked, opened;
  // The door's state and whether the map's Enter takes the player to the
  // study.
  const char* const reachable =
      "result = GetPrefInt('door_StateNum') .. ' ' .. tostring(GetPrefBool('study_Accessible'))";
  game.Run([&](int) {
    clock.Advance(16);
    if (ResumedFromPause()) return true;
    switch (stage) {
      case 0:
        RunLua("ReadFile('scripts/rooms.lua') gRoomName = 'hall' PushModal('room') ReadFile('scripts/room.lua')");
        ++stage;
        return true;
      case 1:
        if (!RoomReady("hall", false)) return true;
        locked = RunLua(reachable);
        // The key taken from the bar and used on the door, below its way
        // (the pointer there first: the X server's pointer may rest on the
        // vase).
        SendInput(kInputMove, 0, TPoint(870, 480));
        RunLua("AddItemToInventory('key_item') InventoryUseItem('inv_btn_0')");
        ClickAt(870, 480);
        ++stage;
        return true;
      default:
        opened = RunLua(reachable);
        return false;
    }
  });
  EXPECT_EQ(locked, "1 false");
  EXPECT_EQ(opened, "2 true");
  const std::string log = game.ReadLog();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
}

// The first round trip goes by clicks on the ways out, once each room has
// faded in; the next twenty leave each room as soon as it is open.
TEST(RoomDemoTest, TwentyRoundTripsLeaveTheGameAsItWas) {
  TFakePlatformClock clock(1000);
  TGameRun game;
  CopyRooms(game);
  game.WriteAsset("scripts/mainloop.lua", "return function() ReadFile('scripts/rooms.lua') PlayRooms('hall') end\n");
  int trips = 0;
  bool inHall = true;
  uint32_t left = 0;  // the serial of the room window last left
  bool doorOpened = false;
  int modals = 0, windows = 0, sprites = 0;
  double memory = 0.0;
  std::vector<std::string> grown;
  const auto scriptMemory = [] {
    return std::stod(RunLua("collectgarbage() collectgarbage() result = collectgarbage('count')"));
  };
  game.Run([&](int) {
    // Long steps: the rooms' delays pass in a step.
    clock.Advance(1000);
    if (ResumedFromPause()) return true;
    const char* here = inHall ? "hall" : "study";
    if (trips == 0) {
      if (!RoomReady(here, false)) return true;
      // The door to the study opens first (the key's work in the game).
      if (inHall && !doorOpened) RunLua("SetInteractiveObjectState('door', 2) SetWindowVisible('door_study', true)");
      doorOpened = true;
      // The way out takes its size from its picture: a click before the
      // picture has loaded misses, and the next step clicks again.
      ClickAt(inHall ? 870 : 70, inHall ? 370 : 620);
      if (Room()->GetPendingRoom().IsEmpty()) return true;
    } else {
      // A new room window of the room, not yet leaving.
      TGameWindow* room = Room();
      if (room == nullptr || room->GetSerial() == left || !room->GetPendingRoom().IsEmpty() ||
          TRoomManager::GetInstance()->GetCurrentNode()->GetName() != TString(here)) {
        return true;
      }
      if (inHall && trips == 1) {
        modals = int(GetWindowManager()->GetModalStack().size());
        windows = WindowCount();
        sprites = TSprite::GetLiveCount();
        memory = scriptMemory();
      }
      if (inHall && trips == 21) {
        const double now = scriptMemory();
        if (int(GetWindowManager()->GetModalStack().size()) != modals) grown.push_back("modal stack");
        if (WindowCount() != windows) grown.push_back("windows " + std::to_string(windows) + " -> " + std::to_string(WindowCount()));
        if (TSprite::GetLiveCount() != sprites) grown.push_back("sprites " + std::to_string(sprites) + " -> " + std::to_string(TSprite::GetLiveCount()));
        if (now > memory * 1.2 + 64) grown.push_back("script memory " + std::to_string(memory) + " -> " + std::to_string(now));
        return false;
      }
      left = room->GetSerial();
      RunLua(inHall ? "NavigateToRoom('study', true)" : "NavigateToRoom('hall', true)");
    }
    if (!inHall) ++trips;
    inHall = !inHall;
    return true;
  });
  EXPECT_EQ(trips, 21);
  EXPECT_TRUE(grown.empty()) << ::testing::PrintToString(grown);
  const std::string log = game.ReadLog();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
}

}  // namespace
}  // namespace TL50
