// The engine on the quad benchmarks' window: the OpenGL device on it, the
// platform's textures, and the renderer implementation with the renderer
// front set up for the whole window. Each frame is presented with the
// device's one flip.
#pragma once

#include <memory>

#include "bench/quads/quad_scene.h"
#include "bench/quads/quad_window.h"
#include "core/render/renderer.h"
#include "platform/device/gl/gl_device.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace TrellisBench {

class TBenchDisplay : public TL50::IRendererDisplay {
 public:
  TL50::TPoint GetDisplayOffset() override { return TL50::TPoint(0, 0); }
  bool IsEmbedded() override { return false; }
  float GetDisplayScale() override { return 1.0f; }
  void SetDisplayScale(float) override {}
  void GetClientSize(int32_t* width, int32_t* height) override {
    *width = kWindowWidth;
    *height = kWindowHeight;
  }
  int32_t GetMultisample() override { return 0; }
  TL50::TPoint GetPointerPosition() override { return TL50::TPoint(0, 0); }
  bool IsFrameworkUp() override { return true; }
};

class TEngineBenchWindow {
 public:
  // False when no window, context or device can be made.
  bool Open(const char* title) {
    using namespace TL50;
    if (!mWindow.Open(title)) return false;
    mDevice = TGlDevice::Create(mWindow.Get());
    if (!mDevice || !mDevice->CreateBackBuffer(kWindowWidth, kWindowHeight, 0)) return false;
    SetGraphicsDevice(mDevice.get());
    SelectTextureFormats(*mDevice, 0, 1, TDeviceFormat::kX8R8G8B8);
    InstallDeviceTextures();

    TRenderer::SetImplFactory(
        [] { return std::make_unique<TDxRendererImpl>(std::make_unique<TBenchDisplay>()); });
    renderer = TRenderer::GetInstance();
    TDxRendererImpl::GetInstance()->SetScreenSize(kWindowWidth, kWindowHeight);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", "1024");
    renderer->SetOption("height", "768");
    renderer->SetViewport(TRect(0, 0, kWindowWidth, kWindowHeight));
    renderer->PushClipRect(TRect(0, 0, kWindowWidth, kWindowHeight));
    return true;
  }

  TL50::TGlDevice& Device() { return *mDevice; }

  void Present() {
    mDevice->Present(kWindowWidth, kWindowHeight);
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
};

}  // namespace TrellisBench
