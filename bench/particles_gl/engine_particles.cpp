// The engine drawing the scene of particle_scene.h: the demo effect (the
// committed fx/demo.lua with the dot the build draws), tuned through its
// globals, stepped by the Lua particle system and drawn by its 2D renderer
// through the renderer front, the renderer implementation and the OpenGL
// device, then presented with the device's one flip.
#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/particles_gl/particle_scene.h"
#include "core/asset/asset_manager.h"
#include "core/base/tstring.h"
#include "core/file/asset_map.h"
#include "core/particle/lua_particle_system.h"
#include "bench/quads/bench_display.h"
#include "core/render/renderer.h"
#include "core/script/script.h"
#include "platform/device/gl/gl_device.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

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
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("engine particles", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) return 1;
  SDL_GL_SetSwapInterval(0);
  int status = 1;
  {
    std::unique_ptr<TGlDevice> device = TGlDevice::Create(window);
    if (!device || !device->CreateBackBuffer(kWindowWidth, kWindowHeight, 0)) return 1;
    SetGraphicsDevice(device.get());
    SelectTextureFormats(*device, 0, 1, TDeviceFormat::kX8R8G8B8);
    InstallDeviceTextures();
    TRenderer::SetImplFactory(
        [] { return std::make_unique<TDxRendererImpl>(std::make_unique<TBenchDisplay>(kWindowWidth, kWindowHeight)); });
    TRenderer* renderer = TRenderer::GetInstance();
    TDxRendererImpl::GetInstance()->SetScreenSize(kWindowWidth, kWindowHeight);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", "1024");
    renderer->SetOption("height", "768");
    renderer->SetViewport(TRect(0, 0, kWindowWidth, kWindowHeight));
    renderer->PushClipRect(TRect(0, 0, kWindowWidth, kWindowHeight));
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
              if (renderer->BeginDraw()) {
                device->Clear(0, nullptr, kDeviceClearTarget, 0xFF000000u, 1.0f, 0);
                if (renderer->Begin2d()) {
                  system.Draw(&offset);
                  renderer->End2d();
                }
                renderer->EndDraw(1);
              }
              device->Present(kWindowWidth, kWindowHeight);
              SDL_GL_SwapWindow(window);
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
    TRenderer::DestroyInstance();
    SetTextureDataFactory(nullptr);
    SetGraphicsDevice(nullptr);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
