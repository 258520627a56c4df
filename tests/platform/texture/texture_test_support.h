// A texture test bed: a recording device published as the graphics device,
// the selected formats, the platform's texture data and texture makers, an
// asset manager with its loader thread, a renderer over a recording
// implementation, and a file tree with a log and a user folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/asset/asset_manager.h"
#include "core/file/folders.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "core/texture/surface_texture.h"
#include "platform/device/recording/recording_device.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/image/image_fixtures.h"
#include "tests/core/render/recording_renderer_setup.h"

namespace TL50 {

class TextureTestBed : public ::testing::Test {
 protected:
  void SetUp() override {
    mTree.MakeFolder("user");
    SetDataFolders(mTree.Path("user").c_str(), mTree.Path("user").c_str(), mTree.Path("user").c_str());
    SetGraphicsDevice(&mDevice);
    ASSERT_TRUE(SelectTextureFormats(mDevice, 0, 1, TDeviceFormat::kX8R8G8B8));
    InstallDeviceTextures();
    mRenderer = StartRecordingRenderer(&mImpl);
    mAssets = std::make_unique<TAssetManager>();
    ASSERT_EQ(GetAssetManager(), mAssets.get());
  }

  void TearDown() override {
    mAssets.reset();
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
    SetTextureDataFactory(nullptr);
    SetGraphicsDevice(nullptr);
    SetGlobalSetting("autoslow", "");
  }

  // The device texture's level 0 as the recording device keeps it.
  static TRecordingDeviceSurface& Level0(const TTextureHandle& texture) {
    auto* recorded = dynamic_cast<TRecordingDeviceTexture*>(GetDeviceTexture(texture).get());
    EXPECT_NE(recorded, nullptr);
    return *recorded->GetLevel(0);
  }

  // Pixel (x, y) of a 32-bit level 0.
  static uint32_t SurfacePixel(const TTextureHandle& texture, int32_t x, int32_t y) {
    TRecordingDeviceSurface& level = Level0(texture);
    uint32_t value;
    std::memcpy(&value, level.GetPixels().data() + size_t(y) * level.GetPitch() + size_t(x) * 4, 4);
    return value;
  }

  void SetDeviceTextureCaps(uint32_t textureCaps) {
    TDeviceCaps caps;
    mDevice.GetCapabilities(&caps);
    caps.textureCaps = textureCaps;
    mDevice.SetCapabilities(caps);
  }

  TFileTestTree mTree;
  TRecordingDevice mDevice;
  TRenderer* mRenderer = nullptr;
  TRecordingRendererImpl* mImpl = nullptr;
  std::unique_ptr<TAssetManager> mAssets;
};

}  // namespace TL50
