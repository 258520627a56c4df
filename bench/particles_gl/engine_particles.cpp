// The engine drawing the scene of particle_scene.h: the demo effect (the
// committed fx/demo.lua with the dot the build draws), tuned through its
// globals, stepped by the Lua particle system and drawn by its 2D renderer
// through the renderer front, the renderer implementation and the OpenGL
// device on the drawing benchmarks' shared engine window.
#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/particles_gl/particle_scene.h"
#include "bench/quads/engine_window.h"
#include "core/asset/asset_manager.h"
#include "core/base/tstring.h"
#include "core/file/asset_map.h"
#include "core/particle/lua_particle_system.h"
#include "core/script/script.h"

using namespace TL50;
using namespace TrellisBench;

namespace {

std::string DemoFile(const char* name) {
  std::ifstream in(std::filesystem::path(TRELLIS_DEMO_DIR) / name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

int main() {
  TEngineBenchWindow window;
  if (!window.Open("engine particles", kWindowWidth, kWindowHeight)) return 1;
  int status = 1;
  auto assets = std::make_unique<TAssetManager>();

  const std::string effect = DemoFile("fx/demo.lua");
  const std::string dot = DemoFile("fx/dot.png");
  RegisterMemoryFile("fx/demo.lua", effect.data(), uint32_t(effect.size()));
  RegisterMemoryFile("fx/dot.png", dot.data(), uint32_t(dot.size()));
  {
    TLuaParticleSystem system;
    system.GetScript()->DoLuaString(TString::Format("DemoParticles = %d DemoRate = %d DemoLife = %g DemoSeconds = 1e9",
                                                    kParticleRoom, kParticlesPerSecond, double(kLifeSeconds)));
    if (!system.Load("fx/demo.lua")) {
      std::fprintf(stderr, "bench_engine_particles: the demo effect did not load\n");
    } else {
      // The effect emits at (400, 300); the draw moves it to the emitter.
      const TVec3 offset(kEmitterX - 400.0f, kEmitterY - 300.0f, 0.0f);
      int liveAfterWarmUp = 0;
      int liveAtEnd = 0;
      const double frameMs = TimeParticleFrames(
          [&] {
            system.Update(kStepMilliseconds);
            window.DrawFrame(0xFF000000u, [&] { system.Draw(&offset); });
            SDL_PumpEvents();
          },
          [&] { return int(system.GetCollection().GetLiveCount()); }, &liveAfterWarmUp, &liveAtEnd);
      ReportParticles("engine", frameMs, liveAfterWarmUp, liveAtEnd);
      status = 0;
    }
  }
  RegisterMemoryFile("fx/demo.lua", nullptr, 0);
  RegisterMemoryFile("fx/dot.png", nullptr, 0);
  assets.reset();
  return status;
}
