// The engine on a benchmark window: the OpenGL device on it, the platform's
// textures, and the renderer implementation with the renderer front set up
// for the whole window. Each frame is presented with the device's one flip.
// Shared by the quad, sprite and particle programs.
#pragma once

#include <memory>
#include <string>

#include "bench/quads/bench_display.h"
#include "bench/quads/quad_window.h"
#include "core/render/renderer.h"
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

}  // namespace TrellisBench
