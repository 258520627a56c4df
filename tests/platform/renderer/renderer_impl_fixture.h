// A renderer whose implementation is the device renderer on a published
// device (a recording one by default), a display the test controls, and the
// log in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "platform/device/recording/recording_device.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace TL50 {

// Every answer the renderer asks of this display comes from a public field the test can set, and
// SetDisplayScale writes back into its field. The defaults are a 640 x 480 client area, scale 1,
// no multisampling, not embedded and the framework up.
class TFakeRendererDisplay : public IRendererDisplay {
 public:
  TPoint GetDisplayOffset() override { return offset; }
  bool IsEmbedded() override { return embedded; }
  float GetDisplayScale() override { return scale; }
  void SetDisplayScale(float value) override { scale = value; }
  // Both outputs are written without a null check, so callers must pass two valid pointers.
  void GetClientSize(int32_t* width, int32_t* height) override {
    *width = clientWidth;
    *height = clientHeight;
  }
  int32_t GetMultisample() override { return multisample; }
  TPoint GetPointerPosition() override { return pointer; }
  bool IsFrameworkUp() override { return frameworkUp; }

  TPoint offset;
  bool embedded = false;
  float scale = 1.0f;
  int32_t clientWidth = 640;
  int32_t clientHeight = 480;
  int32_t multisample = 0;
  TPoint pointer;
  bool frameworkUp = true;
};

class RendererImplTest : public ::testing::Test {
 protected:
  // The device the renderer draws on; the recording one unless a test
  // publishes another before Start.
  void Start(TGraphicsDevice* device, int32_t width = 640, int32_t height = 480) {
    // The process id and the test's name make each test's log folder its own; TearDown removes the
    // folder again.
    mFolder = std::filesystem::temp_directory_path() /
              ("renderer_impl_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SetLogDirectory(mFolder.c_str());
    SetGraphicsDevice(device);
    // The old instance is destroyed before the factory is replaced, so the GetInstance below
    // builds a renderer whose implementation uses this test's display and the newly published
    // device.
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory([this] {
      auto display = std::make_unique<TFakeRendererDisplay>();
      // The implementation owns the display after the move, so mDisplay stays valid only until
      // TearDown destroys the renderer.
      mDisplay = display.get();
      return std::make_unique<TDxRendererImpl>(std::move(display));
    });
    mRenderer = TRenderer::GetInstance();
    mImpl = TDxRendererImpl::GetInstance();
    mImpl->SetScreenSize(width, height);
    // The screen size is given twice: to the implementation directly and as "width" and "height"
    // options, both as decimal strings.
    mRenderer->SetOption("initcache", "1");
    mRenderer->SetOption("width", std::to_string(width).c_str());
    mRenderer->SetOption("height", std::to_string(height).c_str());
    mRenderer->SetViewport(TRect(0, 0, width, height));
    // A clip rectangle the size of the screen lets draws reach every pixel.
    mRenderer->PushClipRect(TRect(0, 0, width, height));
  }

  // By default the renderer draws on the recording device at 640 x 480; a subclass that overrides
  // SetUp must call Start itself.
  void SetUp() override { Start(&mDevice); }

  // The platform's texture data on the published device.
  void InstallTextures() {
    // The formats must be chosen on the published device before the device textures are installed.
    ASSERT_TRUE(SelectTextureFormats(*GetGraphicsDevice(), 0, 1, TDeviceFormat::kX8R8G8B8));
    InstallDeviceTextures();
  }

  // Open blocks are closed innermost first (2D, then 3D, then the render target or the frame), so
  // the renderer is destroyed with no pass still open.
  void TearDown() override {
    TRenderer* renderer = TRenderer::GetInstance();
    if (renderer->IsIn2d()) renderer->End2d();
    if (renderer->IsIn3d()) renderer->End3d();
    // While a render target is bound the target pass is ended instead of the frame.
    if (!renderer->IsRenderingToScreen()) {
      renderer->EndRenderTarget();
    } else if (renderer->IsDrawing()) {
      renderer->EndDraw(1);
    }
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
    // The global factories, device, settings and log folder are reset, so the next test starts
    // from a fresh state.
    SetTextureDataFactory(nullptr);
    SetGraphicsDevice(nullptr);
    ClearGlobalSettings();
    SetLogDirectory(nullptr);
    std::error_code ignored;
    // The error_code form reports a missing folder through the code instead of throwing.
    std::filesystem::remove_all(mFolder, ignored);
  }

  // The log's text since the last call.
  std::string TakeLog() {
    // The log is read whole in binary form; setting the same log directory again is what limits
    // the next call to newer text.
    std::ifstream in(mFolder / "logfile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SetLogDirectory(mFolder.c_str());
    return text.str();
  }

  // Set by Start for each test.
  std::filesystem::path mFolder;
  TRecordingDevice mDevice;
  // These stay null until Start runs.
  TRenderer* mRenderer = nullptr;
  TDxRendererImpl* mImpl = nullptr;
  TFakeRendererDisplay* mDisplay = nullptr;
};

}  // namespace TL50
