// The game's room window drawing a generated room on the OpenGL device of
// the drawing benchmarks' shared engine window: a 1024 x 768 background
// and 60 pictures (RGBA, 48 to 200 pixels a side, a fixed seed; six of them
// animations of eight frames), the room's sprite overlay and the software
// cursor, with the game's singletons and window types. Each frame moves the
// clock on 16 ms, routes the pointer's move, runs the window manager's
// Update and DrawWindows, and presents. Frames are timed after a warm-up
// (past the room's fade-in), for at least 20 frames and 2 seconds; the mean
// is printed as "engine room_frame_ms M fps F", the line the LOVE program
// prints too. Then the pick latency: one pick right after the last frame
// (it waits for the device to finish drawing it), then the room's
// HitTestImage at 200 points of a fixed seed, each timed, printed as
// "engine-pick room_pick_ms median M worst W hits H after_frame A".
//
//   bench_engine_room                  the benchmark
//   bench_engine_room --write FOLDER   writes the room's pictures and their
//                                      places (layout.lua) for LOVE, and ends
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/quads/engine_window.h"
#include "bench/quads/frame_timing.h"
#include "bench/room_frame/room_scene.h"
#include "bench/room_frame/room_windows.h"
#include "bench/window_widgets/widget_dialog.h"
#include "core/asset/asset_manager.h"
#include "core/window/null_window_host.h"
#include "core/window/window_manager.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"

using namespace TL50;
using namespace TrellisBench;

namespace {

constexpr int kPicks = 200;

// The room's set-up script: each picture at its place (an animation by its
// registration point, the frame's centre).
std::string SetupScript(const std::vector<TPicture>& pictures) {
  std::string lua;
  for (const TPicture& p : pictures) {
    if (p.animated) {
      lua += "AddAnim('" + p.name + "', '" + kFolder + p.name + ".xml', " + std::to_string(p.x + p.width / 2) + ", " +
             std::to_string(p.y + p.height / 2) + ", " + std::to_string(p.layer) + ", true)\n";
    } else {
      lua += "AddStaticImage('" + p.name + "', " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
             std::to_string(p.layer) + ")\n";
    }
  }
  return lua;
}

// The points picked, the same in both programs.
std::vector<TPoint> PickPoints() {
  TSeeded seeded;
  seeded.state = 777;
  std::vector<TPoint> points;
  for (int i = 0; i < kPicks; ++i) points.emplace_back(seeded.Between(0, kWidth - 1), seeded.Between(0, kHeight - 1));
  return points;
}

// The pictures, the background, the cursor and the places as a Lua table
// (in the room's listing order), and the pick points.
int WriteForLove(const std::filesystem::path& folder, const std::vector<TPicture>& pictures) {
  std::filesystem::create_directories(folder);
  bool ok = WriteFile(folder / "background.png", Background()) &&
            WriteFile(folder / "cursor.png",
                      ReadWholeFile(std::filesystem::path(TRELLIS_DEMO_DIR) / "cursor" / "cursor.png"));
  std::string layout = "return {\n  frames = " + std::to_string(kFrames) + ", frametime = " +
                       std::to_string(kFrameTime) + ", pointer = { " + std::to_string(kPointer.x) + ", " +
                       std::to_string(kPointer.y) + " },\n  images = {\n";
  for (const TPicture& p : pictures) {
    ok = ok && WriteFile(folder / (p.name + ".png"), p.png);
    layout += "    { name = '" + p.name + "', x = " + std::to_string(p.x) + ", y = " + std::to_string(p.y) +
              ", layer = " + std::to_string(p.layer) + ", w = " + std::to_string(p.width) + ", h = " +
              std::to_string(p.height) + ", animated = " + (p.animated ? "true" : "false") + " },\n";
  }
  layout += "  },\n  picks = {\n";
  for (const TPoint& point : PickPoints()) {
    layout += "    { " + std::to_string(point.x) + ", " + std::to_string(point.y) + " },\n";
  }
  layout += "  },\n}\n";
  ok = ok && WriteFile(folder / "layout.lua", layout);
  if (!ok) std::fprintf(stderr, "bench_engine_room: cannot write the room to %s\n", folder.c_str());
  return ok ? 0 : 1;
}

class TRoomFrame {
 public:
  bool Open(const std::vector<TPicture>& pictures) {
    SetTaskPlatformTimer(&BenchTimer);
    std::vector<std::string> textures;
    AddRoomFiles(pictures, mFiles, textures);
    mFiles.push_back({std::string(kFolder) + "setup.lua", SetupScript(pictures)});
    if (!RegisterBenchFiles(mFiles, "bench_engine_room")) return false;
    mAssets = std::make_unique<TAssetManager>();
    if (!LoadBenchTextures(*mAssets, textures, mTextures, "bench_engine_room")) return false;

    mRoom.Start(mHost);
    mManager = &mRoom.Manager();
    mRoom.Script().DoLuaString(TString("gMessageQueue = {} gCommandQueue = {} MakeDialog{ GameWindow{ name = 'bench', "
                                       "setupPath = 'bench/room/', background = 'bench/room/background', "
                                       "x = 0, y = 0, w = 1024, h = 768 } }"));
    TRoomManager* rooms = TRoomManager::GetInstance();
    mNode = rooms->GetCurrentNode();
    if (rooms->GetGameWindow() == nullptr || mNode == nullptr || int(mNode->GetImages().size()) != kImages) {
      std::fprintf(stderr, "bench_engine_room: the room was not built (%zu pictures)\n",
                   mNode != nullptr ? mNode->GetImages().size() : size_t(0));
      return false;
    }
    return true;
  }

  ~TRoomFrame() {
    mRoom.Close();
    ReleaseBenchAssets(mTextures, mAssets, mFiles);
  }

  void Frame() {
    BenchNow() += 16;
    TInputEvent event;
    event.kind = kInputMove;
    event.point = kPointer;
    mManager->HandleInput(event);
    mManager->Update(0.016f);
    mManager->DrawWindows();
  }

  bool Shown() const { return mRoom.Shown(); }

  // The milliseconds of a pick right after a frame (it waits for the
  // device to finish drawing that frame), then of each of the picks.
  std::vector<double> Picks(double& afterFrame) {
    const auto first = std::chrono::steady_clock::now();
    mNode->HitTestImage("img01", PickPoints().front());
    afterFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    std::vector<double> times;
    int hits = 0;
    for (const TPoint& point : PickPoints()) {
      const auto start = std::chrono::steady_clock::now();
      hits += mNode->HitTestImage("img01", point) ? 1 : 0;
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    mHits = hits;
    return times;
  }
  int Hits() const { return mHits; }

 private:
  TNullWindowHost mHost;
  std::vector<TBenchFile> mFiles;
  std::unique_ptr<TAssetManager> mAssets;
  std::vector<TTextureHandle> mTextures;
  TBenchRoomWindows mRoom;
  TWindowManager* mManager = nullptr;
  TMapNode* mNode = nullptr;
  int mHits = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<TPicture> pictures = MakeRoom();
  if (argc == 3 && std::string(argv[1]) == "--write") return WriteForLove(argv[2], pictures);
  TEngineBenchWindow window;
  if (!window.Open("engine room", kWidth, kHeight)) {
    std::fprintf(stderr, "bench_engine_room: no OpenGL window\n");
    return 1;
  }
  int status = 1;
  {
    TRoomFrame room;
    if (room.Open(pictures)) {
      const auto frame = [&] {
        room.Frame();
        window.Present();
        SDL_PumpEvents();
      };
      // Past the fade-in, then timed.
      for (int i = 0; i < 200 && !room.Shown(); ++i) frame();
      const double frameMs = TimeFrames(frame, 120, 2.0);
      std::printf("engine room_frame_ms %.3f fps %.1f\n", frameMs, 1000.0 / frameMs);
      double afterFrame = 0.0;
      std::vector<double> picks = room.Picks(afterFrame);
      std::sort(picks.begin(), picks.end());
      std::printf("engine-pick room_pick_ms median %.4f worst %.4f hits %d after_frame %.4f\n", picks[picks.size() / 2],
                  picks.back(), room.Hits(), afterFrame);
      std::fflush(stdout);
      status = 0;
    }
  }
  return status;
}
