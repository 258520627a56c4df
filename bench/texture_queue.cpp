// 200 textures (photographic 1024 x 768 PNG and JPEG files) queued at once
// load on the loader thread while the main thread keeps drawing frames of
// the textures loaded so far, on the OpenGL device in a window (run it under
// a display, e.g. Xvfb). Goal: no frame waits more than 5 ms on the loader;
// the longest wait is reported ("longest_wait_ms": the longest time a frame
// waited for the renderer mutex, which the loader's device work may hold,
// before its BeginDraw).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/base/mutex.h"
#include "core/render/renderer.h"
#include "core/texture/surface_texture.h"
#include "platform/device/gl/gl_device.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace {

using namespace TL50;
using TClockType = std::chrono::steady_clock;

constexpr int kTextures = 200;
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

// The renderer's view of the benchmark window: its whole client area.
class TWindowDisplay : public IRendererDisplay {
 public:
  TPoint GetDisplayOffset() override { return TPoint(0, 0); }
  bool IsEmbedded() override { return false; }
  float GetDisplayScale() override { return 1.0f; }
  void SetDisplayScale(float) override {}
  void GetClientSize(int32_t* width, int32_t* height) override {
    *width = kWidth;
    *height = kHeight;
  }
  int32_t GetMultisample() override { return 0; }
  TPoint GetPointerPosition() override { return TPoint(0, 0); }
  bool IsFrameworkUp() override { return true; }
};

// A 1024 x 768 window with an OpenGL 3.3 core context (no vsync), the
// OpenGL device on it with device textures installed, and the renderer on
// that device. Lives on the main thread for the length of the benchmark.
class TGlRenderScene {
 public:
  bool Open() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("texture queue", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                               SDL_WINDOW_OPENGL);
    if (mWindow == nullptr) return false;
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext == nullptr) return false;
    SDL_GL_SetSwapInterval(0);
    mDevice = TGlDevice::Create(mWindow);
    if (!mDevice || !mDevice->CreateBackBuffer(kWidth, kHeight, 0)) return false;
    SetGraphicsDevice(mDevice.get());
    SelectTextureFormats(*mDevice, 0, 1, TDeviceFormat::kX8R8G8B8);
    InstallDeviceTextures();
    TRenderer::SetImplFactory([] { return std::make_unique<TDxRendererImpl>(std::make_unique<TWindowDisplay>()); });
    mRenderer = TRenderer::GetInstance();
    TDxRendererImpl::GetInstance()->SetScreenSize(kWidth, kHeight);
    mRenderer->SetOption("width", "1024");
    mRenderer->SetOption("height", "768");
    mRenderer->SetViewport(TRect(0, 0, kWidth, kHeight));
    return true;
  }

  ~TGlRenderScene() {
    if (mRenderer != nullptr) TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
    SetTextureDataFactory(nullptr);
    SetGraphicsDevice(nullptr);
    mDevice.reset();
    if (mContext != nullptr) SDL_GL_DeleteContext(mContext);
    if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
    SDL_Quit();
  }

  TRenderer* GetRenderer() const { return mRenderer; }
  void Present() {
    mDevice->Present(kWidth, kHeight);
    SDL_GL_SwapWindow(mWindow);
  }

 private:
  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  std::unique_ptr<TGlDevice> mDevice;
  TRenderer* mRenderer = nullptr;
};

double Milliseconds(TClockType::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_TwoHundredTexturesWhileDrawing(benchmark::State& state) {
  TGlRenderScene scene;
  if (!scene.Open()) {
    state.SkipWithError("no OpenGL 3.3 window (run under a display)");
    return;
  }
  TRenderer* renderer = scene.GetRenderer();

  TMutex& mutex = TRenderer::GetMutex();
  double longestWait = 0;
  double longestBegin = 0;
  int frames = 0;
  for (auto _ : state) {
    TAssetManager assets;
    assets.ReleaseHeldAssets();
    std::vector<TSurfaceTextureHandle> textures;
    for (int i = 0; i < kTextures; ++i) {
      const std::string file = std::string(TRELLIS_BENCH_IMAGE_DIR) + "/photo" + std::to_string(i % 4) +
                               (i % 2 == 0 ? ".png" : ".jpg") + "?copy" + std::to_string(i);
      textures.push_back(CreateTexture(TString("::").Concat(file.c_str()), false));
    }
    for (;;) {
      // The wait on the loader: taking the renderer mutex, which BeginDraw
      // takes again (it is recursive) and EndDraw gives back.
      TClockType::time_point start = TClockType::now();
      mutex.Lock();
      longestWait = std::max(longestWait, Milliseconds(TClockType::now() - start));
      start = TClockType::now();
      const bool began = renderer->BeginDraw();
      longestBegin = std::max(longestBegin, Milliseconds(TClockType::now() - start));
      int loaded = 0;
      if (began) {
        renderer->Begin2d();
        for (const TSurfaceTextureHandle& texture : textures) {
          if (texture->GetLoadState() == kAssetNotLoaded) continue;
          ++loaded;
          texture->DrawAt(float(loaded % 32) * 32.0f, float(loaded / 32) * 32.0f, 1.0f, 0.03f, 0.0f, 0);
        }
        renderer->End2d();
        renderer->EndDraw(1);
      }
      mutex.Unlock();
      scene.Present();
      ++frames;
      assets.ReleaseHeldAssets();
      if (loaded == kTextures) break;
    }
  }
  state.counters["longest_wait_ms"] = longestWait;
  // BeginDraw with the scene's own upload budget (the device's uploads of
  // what loaded), for comparison.
  state.counters["longest_begin_ms"] = longestBegin;
  state.counters["frames"] = frames;
}

BENCHMARK(BM_TwoHundredTexturesWhileDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
