// A 1024 x 768 renderer on the recording renderer implementation and
// device, with device textures installed, for benchmarks that load textures
// on the loader thread while the main thread draws frames. Lives on the
// main thread for the length of one benchmark.
#pragma once

#include <memory>

#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "platform/device/recording/recording_device.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace TL50 {

class TRecordingRenderScene {
 public:
  TRecordingRenderScene() {
    SetGraphicsDevice(&mDevice);
    SelectTextureFormats(mDevice, 0, 1, TDeviceFormat::kX8R8G8B8);
    InstallDeviceTextures();
    TRenderer::SetImplFactory([] { return std::make_unique<TRecordingRendererImpl>(false); });
    mRenderer = TRenderer::GetInstance();
    mRenderer->SetOption("width", "1024");
    mRenderer->SetOption("height", "768");
    mRenderer->SetViewport(TRect(0, 0, 1024, 768));
  }
  ~TRecordingRenderScene() {
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
    SetTextureDataFactory(nullptr);
    SetGraphicsDevice(nullptr);
  }
  TRecordingRenderScene(const TRecordingRenderScene&) = delete;
  TRecordingRenderScene& operator=(const TRecordingRenderScene&) = delete;

  TRenderer* GetRenderer() const { return mRenderer; }

 private:
  TRecordingDevice mDevice;
  TRenderer* mRenderer = nullptr;
};

}  // namespace TL50
