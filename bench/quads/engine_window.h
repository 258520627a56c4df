// The engine on a benchmark window: the OpenGL device on it, the platform's
// textures, and the renderer implementation with the renderer front set up
// for the whole window. Each frame is presented with the device's one flip.
// Shared by the quad, sprite, particle and texture queue programs.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/quads/bench_display.h"
#include "bench/quads/quad_window.h"
#include "core/render/renderer.h"
#include "core/texture/surface_texture.h"
#include "platform/device/gl/gl_device.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace TrellisBench {

class TEngineBenchWindow {
 public:
  // False when no window, context or device can be made.
  bool Open(const char* title, int width, int height) {
    using namespace TL50;
    mWidth = width;
    mHeight = height;
    if (!mWindow.Open(title, width, height)) return false;
    mDevice = TGlDevice::Create(mWindow.Get());
    if (!mDevice || !mDevice->CreateBackBuffer(width, height, 0)) return false;
    SetGraphicsDevice(mDevice.get());
    SelectTextureFormats(*mDevice, 0, 1, TDeviceFormat::kX8R8G8B8);
    InstallDeviceTextures();

    TRenderer::SetImplFactory(
        [width, height] { return std::make_unique<TDxRendererImpl>(std::make_unique<TBenchDisplay>(width, height)); });
    renderer = TRenderer::GetInstance();
    TDxRendererImpl::GetInstance()->SetScreenSize(width, height);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", std::to_string(width).c_str());
    renderer->SetOption("height", std::to_string(height).c_str());
    renderer->SetViewport(TRect(0, 0, width, height));
    renderer->PushClipRect(TRect(0, 0, width, height));
    return true;
  }

  TL50::TGlDevice& Device() { return *mDevice; }

  void Present() {
    mDevice->Present(mWidth, mHeight);
    mWindow.Swap();
  }

  // One frame: the back buffer cleared to the background, draw2d (when
  // given) between Begin2d and End2d, then presented.
  void DrawFrame(uint32_t background, const std::function<void()>& draw2d) {
    if (renderer->BeginDraw()) {
      mDevice->Clear(0, nullptr, TL50::kDeviceClearTarget, background, 1.0f, 0);
      if (draw2d && renderer->Begin2d()) {
        draw2d();
        renderer->End2d();
      }
      renderer->EndDraw(1);
    }
    Present();
  }

  // Every engine texture must have gone before.
  ~TEngineBenchWindow() {
    using namespace TL50;
    if (renderer != nullptr) TRenderer::DestroyInstance();
    SetTextureDataFactory(nullptr);
    SetGraphicsDevice(nullptr);
    mDevice.reset();
  }

  TL50::TRenderer* renderer = nullptr;

 private:
  TQuadWindow mWindow;
  std::unique_ptr<TL50::TGlDevice> mDevice;
  int mWidth = 0;
  int mHeight = 0;
};

// A side x side texture made by the engine and filled with pixels through
// its lock; null when there is no texture storage.
inline TL50::TSurfaceTextureHandle MakeBenchTexture(int side, const std::vector<uint32_t>& pixels) {
  using namespace TL50;
  TSurfaceTextureHandle texture = TSurfaceTexture::Create(side, side, true, kSurfacePlain, true, true);
  uint32_t* rows = nullptr;
  int32_t pitch = 0;
  if (!texture || !texture->Lock(&rows, &pitch, kLockWriteOnly)) return nullptr;
  for (int y = 0; y < side; ++y) std::memcpy(rows + y * pitch, pixels.data() + y * side, size_t(side) * 4);
  texture->Unlock();
  return texture;
}

}  // namespace TrellisBench
