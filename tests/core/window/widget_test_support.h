// The widget tests' fixture: the window fixture with the process's asset
// manager, so that textures of the tests' own are found by name, and a
// texture whose pixels can be locked (button masks).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/window/window_script.h"
#include "tests/core/texture/fake_texture.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {

// A fake texture with pixels behind Lock (0xAARRGGBB, pitch = width).
class TPixelTexture : public TFakeTexture {
 public:
  TPixelTexture(int32_t width, int32_t height) : TFakeTexture(width, height), pixels(size_t(width) * height) {}
  bool Lock(uint32_t** out, int32_t* pitch, int32_t) override {
    if (!lockable) return false;
    *out = pixels.data();
    *pitch = fake.width;
    return true;
  }
  void SetPixel(int32_t x, int32_t y, uint32_t argb) { pixels[size_t(y) * fake.width + x] = argb; }

  std::vector<uint32_t> pixels;
  bool lockable = true;
};

inline TWindow* CreateProbeWindow() { return new TProbeWindow(); }

// The window script knows "Probe": a TProbeWindow.
class WidgetFixture : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    assets_ = std::make_unique<TAssetManager>();
    MakeScript();
    script_->RegisterWindowType("Probe", &CreateProbeWindow);
  }
  void TearDown() override {
    WindowFixture::TearDown();
    textures_.clear();
    assets_.reset();
  }

  // A fake texture cached under the name (the test keeps it alive).
  template <class T = TFakeTexture>
  std::shared_ptr<T> AddTexture(const char* name, int32_t width, int32_t height, bool alpha = false) {
    auto texture = std::make_shared<T>(width, height);
    texture->fake.alpha = alpha;
    texture->fake.fileName = name;
    assets_->AddAsset(name, texture);
    textures_.push_back(texture);
    return texture;
  }

  // Builds the description inside a new dialog that covers the screen and
  // answers the window of that name.
  template <class T>
  T* Build(const std::string& description, const char* name) {
    if (dialog_ == nullptr) dialog_ = Push("dialog", TRect(0, 0, 640, 480));
    Run("MakeDialog{ " + description + " }");
    TWindow* window = dialog_->FindWindow(name, -1);
    EXPECT_NE(window, nullptr) << name;
    T* cast = WindowCast<T>(window);
    EXPECT_NE(cast, nullptr) << name << " is a " << (window ? window->GetClassName() : "nothing");
    return cast;
  }

  std::unique_ptr<TAssetManager> assets_;
  std::vector<TTextureHandle> textures_;
  TModalWindow* dialog_ = nullptr;
};

}  // namespace TL50
