// The generated room of bench_engine_room as a hidden-object room, on the
// OpenGL device of the drawing benchmarks' shared engine window: its 54
// still pictures are the room's collectable listed objects (every sixth
// picked by its pixels), its six animations stay scenery, and the room's
// hidden-object list shows 20 cells (5 x 4, a text and its shadow each, the
// strike-out marks) over a panel at the bottom. The 54 objects share 20
// names of a string table of the program's (three or two a line). A
// collected object plays its pick-up sound (SDL's audio, the dummy driver
// under the benchmark script), starts the game's pick-up effect and flies
// to the bottom centre. The pick-up sound and the effects' dot picture are
// loaded before the room opens, as the game's loading screen (its play
// asset list) and the HUD's own effects leave them. Each frame moves the
// clock on 16 ms, routes the input of the frame (a pointer move, or clicks:
// move, press, release), runs the effects' shared step task and the window
// manager's Update and DrawWindows, and presents.
//
//   bench_engine_room_objects           ten flights: clicks keep ten
//     collected objects flying (a picture moving and fading with its
//     effect): during the warm-up one is collected every 8 frames until ten
//     fly, then each frame clicks as many objects as flights have reached
//     their target (alpha 0), in the order "--write" gives LOVE. After 100
//     warm-up frames, 240 frames are timed; printed as
//     "engine room_objects_frame_ms M fps F flying_min N collected C".
//   bench_engine_room_objects --clicks  the click frames: 120 frames of the
//     still room (nothing flying) timed one by one, then 60 clicks on
//     objects 10 frames apart, each click's whole frame timed and the nine
//     frames after it (with the flights the clicks started); once every
//     clickable object is collected, the ones whose flights have ended are
//     put back with the room's SetItemFound and clicked again. Printed as
//     "engine-click room_click_ms median M worst W first F later_worst L
//     idle_median I idle_worst J still_median S still_worst T clicks N
//     collected C" (the first click makes the room's first pick-up effect;
//     idle frames are those between clicks).
//   bench_engine_room_objects --write FOLDER   writes the room, the list and
//     the flights' order for LOVE (layout.lua and the pictures), and ends
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/quads/engine_window.h"
#include "bench/room_frame/room_scene.h"
#include "bench/room_frame/room_windows.h"
#include "bench/window_widgets/widget_dialog.h"
#include "core/asset/asset_manager.h"
#include "core/sound/ogg/ogg_data_source.h"
#include "core/sound/sound.h"
#include "core/sound/sound_manager.h"
#include "core/sound/sound_manager_data.h"
#include "core/text/mini_vec_draw.h"
#include "core/window/null_window_host.h"
#include "core/window/window_manager.h"
#include "game/hud/fx_sprite_anim_task.h"
#include "game/world/collectable_object.h"
#include "game/world/game_window.h"
#include "game/world/object_list_window.h"
#include "game/world/room_manager.h"
#include "platform/sound/platform_sound_device.h"

using namespace TL50;
using namespace TrellisBench;

namespace {

constexpr int kLines = 20;
constexpr int kColumns = 5;
constexpr int kRows = 4;
constexpr int kFontSize = 16;
constexpr int kOffsetX = 12;
constexpr int kOffsetTop = 6;
const TRect kListRect(0, 678, kWidth, kHeight);
constexpr int kStrikeWidth = 150;
constexpr int kStrikeHeight = 5;
// Every sixth object is picked by its pixels.
constexpr int kPixelTestEvery = 6;

constexpr int kFlights = 10;
constexpr int kStagger = 8;
constexpr int kWarmUpFrames = 100;
constexpr int kTimedFrames = 240;
constexpr int kStillFrames = 120;
constexpr int kClicks = 60;
constexpr int kClickGap = 10;

constexpr const char* kNouns[kLines] = {"Lamp", "Key",    "Coin",   "Ring",  "Bell",  "Cup",    "Book",
                                        "Pen",  "Quill",  "Scroll", "Lens",  "Globe", "Candle", "Clock",
                                        "Vase", "Letter", "Map",    "Shell", "Stone", "Mask"};

// The still pictures, the room's collectables, with their line of the list
// (the k-th still picture is on line k % 20).
struct TObject {
  int picture = 0;  // index among the room's pictures
  int line = 0;
  bool pixelTest = false;
  // Points a click may take, nearest the blob's centre first, none over the
  // list.
  std::vector<TPoint> points;
};

// Points on a grid inside the opaque middle of the picture's blob (frame 0
// of PaintBlob sits 8% of the height below the middle), off the list.
std::vector<TPoint> ClickPoints(const TPicture& p) {
  const double cx = p.x + p.width / 2.0, cy = p.y + p.height * 0.58;
  const double rx = p.width * 0.48 * 0.6, ry = p.height * 0.48 * 0.6;
  std::vector<std::pair<double, TPoint>> points;
  for (int i = -4; i <= 4; ++i) {
    for (int j = -4; j <= 4; ++j) {
      const double d = std::hypot(i / 4.0, j / 4.0);
      if (d > 1.0) continue;
      const TPoint point(int(cx + rx * i / 4.0), int(cy + ry * j / 4.0));
      if (kListRect.Contains(point)) continue;
      points.emplace_back(d, point);
    }
  }
  std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TPoint> result;
  for (const auto& point : points) result.push_back(point.second);
  return result;
}

std::vector<TObject> Objects(const std::vector<TPicture>& pictures) {
  std::vector<TObject> objects;
  for (int i = 0; i < int(pictures.size()); ++i) {
    if (pictures[i].animated) continue;
    TObject object;
    object.picture = i;
    object.line = int(objects.size()) % kLines;
    object.pixelTest = int(objects.size()) % kPixelTestEvery == kPixelTestEvery - 1;
    object.points = ClickPoints(pictures[i]);
    objects.push_back(object);
  }
  return objects;
}

// The order clicks take the objects: the last listed (the topmost window)
// first, those with a point off the list only.
std::vector<int> ClickOrder(const std::vector<TObject>& objects) {
  std::vector<int> order;
  for (int i = int(objects.size()) - 1; i >= 0; --i) {
    if (!objects[i].points.empty()) order.push_back(i);
  }
  return order;
}

std::string SetupScript(const std::vector<TPicture>& pictures, const std::vector<TObject>& objects) {
  std::string lua;
  size_t next = 0;
  for (int i = 0; i < int(pictures.size()); ++i) {
    const TPicture& p = pictures[i];
    if (p.animated) {
      lua += "AddAnim('" + p.name + "', '" + kFolder + p.name + ".xml', " + std::to_string(p.x + p.width / 2) + ", " +
             std::to_string(p.y + p.height / 2) + ", " + std::to_string(p.layer) + ", true)\n";
      continue;
    }
    const bool pixelTest = next < objects.size() && objects[next++].pixelTest;
    lua += std::string(pixelTest ? "AddGetImageHitTest('" : "AddGetImage('") + p.name + "', " + std::to_string(p.x) +
           ", " + std::to_string(p.y) + ", " + std::to_string(p.layer) + ")\n";
  }
  return lua;
}

// The list's panel: dark wood, a little see-through, a lighter top edge.
std::string ListPanel() {
  const int width = kListRect.GetWidth(), height = kListRect.GetHeight();
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      const bool edge = y < 3;
      p[0] = uint8_t(edge ? 200 : 60 + (x / 7 % 3) * 4);
      p[1] = uint8_t(edge ? 160 : 40);
      p[2] = uint8_t(edge ? 80 : 25);
      p[3] = 230;
    }
  }
  return EncodePng(rgba, width, height);
}

// The strike-out mark: a red stroke with soft ends.
std::string StrikeOut() {
  std::vector<uint8_t> rgba(size_t(kStrikeWidth) * kStrikeHeight * 4);
  for (int y = 0; y < kStrikeHeight; ++y) {
    for (int x = 0; x < kStrikeWidth; ++x) {
      uint8_t* p = &rgba[(size_t(y) * kStrikeWidth + x) * 4];
      const double end = std::min({1.0, x / 8.0, (kStrikeWidth - 1 - x) / 8.0});
      const double middle = 1.0 - std::fabs(y - (kStrikeHeight - 1) / 2.0) / kStrikeHeight;
      p[0] = 190;
      p[1] = 20;
      p[2] = 20;
      p[3] = uint8_t(255 * end * middle);
    }
  }
  return EncodePng(rgba, kStrikeWidth, kStrikeHeight);
}

std::string DemoFile(const char* name) { return ReadWholeFile(std::filesystem::path(TRELLIS_DEMO_DIR) / name); }

// The room, its list and the flights for LOVE: the pictures (the
// collectables with their line), the list's cells and texts, the click
// order and the flights' timing.
int WriteForLove(const std::filesystem::path& folder, const std::vector<TPicture>& pictures) {
  std::filesystem::create_directories(folder);
  const std::vector<TObject> objects = Objects(pictures);
  bool ok = WriteFile(folder / "background.png", Background()) &&
            WriteFile(folder / "cursor.png", DemoFile("cursor/cursor.png")) &&
            WriteFile(folder / "dot.png", DemoFile("fx/dot.png")) &&
            WriteFile(folder / "list_panel.png", ListPanel()) && WriteFile(folder / "strikeout.png", StrikeOut());
  std::map<int, const TObject*> byPicture;
  for (const TObject& object : objects) byPicture[object.picture] = &object;
  std::string layout = "return {\n  frames = " + std::to_string(kFrames) +
                       ", frametime = " + std::to_string(kFrameTime) + ", pointer = { " + std::to_string(kPointer.x) +
                       ", " + std::to_string(kPointer.y) + " },\n  images = {\n";
  for (int i = 0; i < int(pictures.size()); ++i) {
    const TPicture& p = pictures[i];
    ok = ok && WriteFile(folder / (p.name + ".png"), p.png);
    layout += "    { name = '" + p.name + "', x = " + std::to_string(p.x) + ", y = " + std::to_string(p.y) +
              ", layer = " + std::to_string(p.layer) + ", w = " + std::to_string(p.width) +
              ", h = " + std::to_string(p.height) + ", animated = " + (p.animated ? "true" : "false");
    if (byPicture.count(i) != 0) layout += ", line = " + std::to_string(byPicture[i]->line + 1);
    layout += " },\n";
  }
  layout += "  },\n  order = {";
  for (int index : ClickOrder(objects)) layout += " " + std::to_string(objects[index].picture + 1) + ",";
  layout += " },\n  nouns = {";
  for (const char* noun : kNouns) layout += " '" + std::string(noun) + "',";
  layout += " },\n  list = { x = " + std::to_string(kListRect.left) + ", y = " + std::to_string(kListRect.top) +
            ", columns = " + std::to_string(kColumns) + ", rows = " + std::to_string(kRows) +
            ", offsetx = " + std::to_string(kOffsetX) + ", offsettop = " + std::to_string(kOffsetTop) +
            ", size = " + std::to_string(kFontSize) + ", font = '" + TRELLIS_DEJAVU_DIR + "/DejaVuSerif.ttf' },\n";
  // The flight's fade: 1.2 seconds and half a second per screen diagonal
  // of the way, as the collectables fly.
  layout +=
      "  flights = " + std::to_string(kFlights) + ", stagger = " + std::to_string(kStagger) +
      ", warmup = " + std::to_string(kWarmUpFrames) + ", timed = " + std::to_string(kTimedFrames) +
      ",\n  fade = { base = 1.2, perscreen = 0.5, hideafter = " + std::to_string(TCollectableObject::kHideAfterFade) +
      " },\n}\n";
  ok = ok && WriteFile(folder / "layout.lua", layout);
  if (!ok) std::fprintf(stderr, "bench_engine_room_objects: cannot write the room to %s\n", folder.c_str());
  return ok ? 0 : 1;
}

// The string table of the room: each object's name gives its line's noun,
// "<noun>_plural" the noun's plural.
class TListHost : public TNullWindowHost {
 public:
  void Add(const std::string& key, const std::string& text) { mTexts[key] = text; }
  TString GetString(const TString& key, const TString*) override {
    const auto found = mTexts.find(key.CStr());
    return found != mTexts.end() ? TString(found->second.c_str()) : key;
  }

 private:
  std::map<std::string, std::string> mTexts;
};

class TObjectsRoom {
 public:
  bool Open(const std::vector<TPicture>& pictures) {
    mPictures = pictures;
    mObjects = Objects(pictures);
    mOrder = ClickOrder(mObjects);
    for (const TObject& object : mObjects) mHost.Add(pictures[object.picture].name, kNouns[object.line]);
    for (const char* noun : kNouns) mHost.Add(std::string(noun) + "_plural", std::string(noun) + "s");

    SetTaskPlatformTimer(&BenchTimer);
    // The effects' dot by the name the effects ask for it.
    std::vector<std::string> textures = {std::string(kFolder) + "list_panel", std::string(kFolder) + "strikeout",
                                         "fx/dot.png"};
    AddRoomFiles(pictures, mFiles, textures);
    mFiles.push_back({std::string(kFolder) + "list_panel.png", ListPanel()});
    mFiles.push_back({std::string(kFolder) + "strikeout.png", StrikeOut()});
    mFiles.push_back({std::string(kFolder) + "pickup.ogg", DemoFile("audio/sfx/click.ogg")});
    mFiles.push_back({"fx/dot.png", DemoFile("fx/dot.png")});
    mFiles.push_back({TCollectableObject::kPickUpEffect, DemoFile(TCollectableObject::kPickUpEffect)});
    mFiles.push_back({"fonts/century", DemoFile("fonts/century")});
    mFiles.push_back({std::string(kFolder) + "setup.lua", SetupScript(pictures, mObjects)});
    if (!RegisterBenchFiles(mFiles, "bench_engine_room_objects")) return false;
    mAssets = std::make_unique<TAssetManager>();
    if (!LoadBenchTextures(*mAssets, textures, mTextures, "bench_engine_room_objects")) return false;

    RegisterOggBuilder();
    TSoundManagerData::SetDeviceOpener(&OpenPlatformSoundDevice);
    mSound = std::make_unique<TSoundManager>();
    // The game's sounds are loaded behind the loading screen (the play
    // asset list's "audio/*"), the pick-up sound among them, by the name its
    // sound windows play it.
    mPickUpSound = LoadSound(TString(kFolder).Concat("pickup?group=0"), true);

    mRoom.Start(mHost);
    mManager = &mRoom.Manager();
    mManager->RegisterWindowType("ObjectList", &TObjectListWindow::Create);
    const std::string list =
        "ObjectList{ name = 'ObjectList', image = 'bench/room/list_panel', x = " + std::to_string(kListRect.left) +
        ", y = " + std::to_string(kListRect.top) + ", numitems = " + std::to_string(kLines) +
        ", numcols = " + std::to_string(kColumns) + ", numrows = " + std::to_string(kRows) +
        ", offsetx = " + std::to_string(kOffsetX) + ", offsettop = " + std::to_string(kOffsetTop) +
        ", font = { 'fonts/century', " + std::to_string(kFontSize) + " }, strikeoutimage = 'bench/room/strikeout' }";
    mRoom.Script().DoLuaString(TString(("gMessageQueue = {} gCommandQueue = {} gHogObjectSound = 'bench/room/pickup' "
                                        "gInventoryObjectSound = gHogObjectSound gCollectedObjectVolume = 1 "
                                        "MakeDialog{ GameWindow{ name = 'bench', setupPath = 'bench/room/', "
                                        "background = 'bench/room/background', hog = true, "
                                        "x = 0, y = 0, w = 1024, h = 768, " +
                                        list + " } }")
                                           .c_str()));
    TRoomManager* rooms = TRoomManager::GetInstance();
    mNode = rooms->GetCurrentNode();
    TGameWindow* room = rooms->GetGameWindow();
    if (room == nullptr || mNode == nullptr || int(mNode->GetListedObjects().size()) != int(mObjects.size())) {
      std::fprintf(stderr, "bench_engine_room_objects: the room was not built (%zu listed objects)\n",
                   mNode != nullptr ? mNode->GetListedObjects().size() : size_t(0));
      return false;
    }
    for (const TObject& object : mObjects) {
      mWindows.push_back(WindowCast<TCollectableObject>(room->FindWindow(pictures[object.picture].name.c_str())));
      if (mWindows.back() == nullptr) {
        std::fprintf(stderr, "bench_engine_room_objects: %s has no collectable window\n",
                     pictures[object.picture].name.c_str());
        return false;
      }
    }
    return true;
  }

  ~TObjectsRoom() {
    mRoom.Close();
    TFxSpriteAnimTask::DestroyUnlistedInstance();
    mPickUpSound.reset();
    mSound.reset();
    TSoundManagerData::SetDeviceOpener(nullptr);
    ReleaseBenchAssets(mTextures, mAssets, mFiles);
  }

  bool Shown() const { return mRoom.Shown(); }

  // One frame after its input: a pointer move, or the clicks given (each a
  // move, a press and a release).
  void Frame(const std::vector<TPoint>& clicks) {
    BenchNow() += 16;
    if (clicks.empty()) Send(kInputMove, kPointer);
    for (const TPoint& click : clicks) {
      Send(kInputMove, click);
      Send(kInputLeftDown, click);
      Send(kInputLeftUp, click);
    }
    if (TFxSpriteAnimTask* task = TFxSpriteAnimTask::PeekInstance()) task->Animate();
    mManager->Update(0.016f);
    mManager->DrawWindows();
  }

  // Collected objects still moving and fading.
  int Flying() const {
    int flying = 0;
    for (TCollectableObject* window : mWindows) flying += window->IsFlying() && window->GetAlpha() > 0.0f ? 1 : 0;
    return flying;
  }

  // The next object of the click order not yet collected (nor among those
  // skipped) and a point of it where a click reaches it (no flight passing
  // over); false when none.
  bool NextClick(int& object, TPoint& point, const std::vector<int>& skipped = {}) {
    TModalWindow* top = mManager->GetTopModal();
    for (int index : mOrder) {
      if (mWindows[index]->IsCollected()) continue;
      if (std::find(skipped.begin(), skipped.end(), index) != skipped.end()) continue;
      for (const TPoint& candidate : mObjects[index].points) {
        if (top->FindWindowAt(top->ScreenToClient(candidate), -1) != mWindows[index]) continue;
        object = index;
        point = candidate;
        return true;
      }
    }
    return false;
  }

  // Puts back every collected object whose flight has ended.
  int PutBack() {
    int count = 0;
    for (size_t i = 0; i < mWindows.size(); ++i) {
      if (!mWindows[i]->IsCollected() || mWindows[i]->IsVisible()) continue;
      mNode->SetItemFound(TString(mPictures[mObjects[i].picture].name.c_str()), false);
      ++count;
    }
    return count;
  }

  bool IsCollected(int object) const { return mWindows[object]->IsCollected(); }
  int Collected() const {
    int count = 0;
    for (TCollectableObject* window : mWindows) count += window->IsCollected() ? 1 : 0;
    return count;
  }

 private:
  void Send(int32_t kind, const TPoint& point) {
    TInputEvent event;
    event.kind = kind;
    event.point = point;
    mManager->HandleInput(event);
  }

  TListHost mHost;
  std::vector<TBenchFile> mFiles;
  std::unique_ptr<TAssetManager> mAssets;
  std::vector<TTextureHandle> mTextures;
  std::unique_ptr<TSoundManager> mSound;
  TSoundHandle mPickUpSound;
  TBenchRoomWindows mRoom;
  TWindowManager* mManager = nullptr;
  TMapNode* mNode = nullptr;
  std::vector<TPicture> mPictures;
  std::vector<TObject> mObjects;
  std::vector<int> mOrder;
  std::vector<TCollectableObject*> mWindows;
};

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0.0 : times[times.size() / 2];
}

double Worst(const std::vector<double>& times) {
  return times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
}

// Ten flights kept going; the mean frame over the timed frames.
void RunFlights(TObjectsRoom& room, const std::function<void(const std::vector<TPoint>&)>& frame) {
  int flyingMin = kFlights;
  auto timedFrom = std::chrono::steady_clock::now();
  for (int f = 0; f < kWarmUpFrames + kTimedFrames; ++f) {
    if (f == kWarmUpFrames) timedFrom = std::chrono::steady_clock::now();
    // Before the timing one click every few frames; then as many as
    // flights have landed. A click that would miss (a flight passing over
    // every point of the object) waits for the next frame.
    const int wanted = f >= kWarmUpFrames ? kFlights - room.Flying() : f % kStagger == 0 && room.Flying() < kFlights;
    std::vector<int> objects;
    std::vector<TPoint> clicks;
    int object = 0;
    TPoint point;
    while (int(clicks.size()) < wanted && room.NextClick(object, point, objects)) {
      objects.push_back(object);
      clicks.push_back(point);
    }
    // The flights under way as the frame starts: those in the air and those
    // just clicked.
    if (f >= kWarmUpFrames) flyingMin = std::min(flyingMin, room.Flying() + int(clicks.size()));
    frame(clicks);
  }
  const double frameMs = Ms(timedFrom) / kTimedFrames;
  std::printf("engine room_objects_frame_ms %.3f fps %.1f flying_min %d collected %d\n", frameMs, 1000.0 / frameMs,
              flyingMin, room.Collected());
}

// The still room's frames, then 60 click frames and the frames between.
void RunClicks(TObjectsRoom& room, const std::function<void(const std::vector<TPoint>&)>& frame) {
  std::vector<double> still, clicks, idle;
  for (int f = 0; f < kStillFrames; ++f) {
    const auto start = std::chrono::steady_clock::now();
    frame({});
    still.push_back(Ms(start));
  }
  int collected = 0;
  while (int(clicks.size()) < kClicks) {
    int object = 0;
    TPoint point;
    if (!room.NextClick(object, point) && (room.PutBack() == 0 || !room.NextClick(object, point))) {
      // Every object is on its way: a plain frame until one lands.
      const auto start = std::chrono::steady_clock::now();
      frame({});
      idle.push_back(Ms(start));
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    frame({point});
    clicks.push_back(Ms(start));
    collected += room.IsCollected(object) ? 1 : 0;
    for (int f = 1; f < kClickGap; ++f) {
      const auto between = std::chrono::steady_clock::now();
      frame({});
      idle.push_back(Ms(between));
    }
  }
  // The first click also makes the room's first pick-up effect.
  const std::vector<double> later(clicks.begin() + 1, clicks.end());
  std::printf(
      "engine-click room_click_ms median %.3f worst %.3f first %.3f later_worst %.3f idle_median %.3f "
      "idle_worst %.3f still_median %.3f still_worst %.3f clicks %zu collected %d\n",
      Median(clicks), Worst(clicks), clicks.front(), Worst(later), Median(idle), Worst(idle), Median(still),
      Worst(still), clicks.size(), collected);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<TPicture> pictures = MakeRoom();
  if (argc == 3 && std::string(argv[1]) == "--write") return WriteForLove(argv[2], pictures);
  const bool clickFrames = argc == 2 && std::string(argv[1]) == "--clicks";
  if (argc > 1 && !clickFrames) {
    std::fprintf(stderr, "usage: bench_engine_room_objects [--clicks | --write FOLDER]\n");
    return 2;
  }
  TEngineBenchWindow window;
  if (!window.Open("engine room objects", kWidth, kHeight)) {
    std::fprintf(stderr, "bench_engine_room_objects: no OpenGL window\n");
    return 1;
  }
  // The glyph rasteriser calibrates between frames, as the display set-up
  // has it do.
  THvMiniVecDraw::GetInstance();
  int status = 1;
  {
    TObjectsRoom room;
    if (room.Open(pictures)) {
      const auto frame = [&](const std::vector<TPoint>& clicks) {
        room.Frame(clicks);
        window.Present();
        SDL_PumpEvents();
      };
      // Past the fade-in.
      for (int i = 0; i < 200 && !room.Shown(); ++i) frame({});
      if (clickFrames) {
        RunClicks(room, frame);
      } else {
        RunFlights(room, frame);
      }
      std::fflush(stdout);
      status = 0;
    }
  }
  THvMiniVecDraw::DestroyInstance();
  return status;
}
