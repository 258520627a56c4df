// Textures for tests of the code that uses them (renderer, draw cache,
// tracker, effects, sprites, fonts, particles): a surface texture with a
// chosen size, surface, source rectangle and flags, which records its draws
// and keeps no device storage; and an animated texture showing a chosen
// frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/texture/animated_texture.h"
#include "core/texture/surface_texture.h"

namespace TL50 {

// What every fake answers, settable by the test.
struct TFakeTextureState {
  int32_t width = 0;
  int32_t height = 0;
  int32_t surfaceWidth = 0;
  int32_t surfaceHeight = 0;
  bool slow = false;
  bool renderTarget = false;
  bool alpha = true;
  bool hasSource = false;
  TTextureSourceRect source;
  TString fileName = "";
  std::vector<TDrawSpec> draws;  // every draw state Draw was given
};

class TFakeTexture : public TSurfaceTexture {
 public:
  // Loaded, width x height on a surface of the same size.
  TFakeTexture(int32_t width, int32_t height) : TSurfaceTexture(std::unique_ptr<TTextureData>()) {
    SetLoadState(kAssetLoaded);
    fake.width = fake.surfaceWidth = width;
    fake.height = fake.surfaceHeight = height;
  }

  void Draw(const TDrawSpec& spec) override { fake.draws.push_back(spec); }
  void CopyPixels(int32_t, int32_t, const TRect*, const TTextureHandle&) override {}
  bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
  void Unlock() override {}
  bool IsLocked() override { return false; }
  int32_t GetWidth() override { return fake.width; }
  int32_t GetHeight() override { return fake.height; }
  TString GetFileName() override { return fake.fileName; }
  bool IsSlow() override { return fake.slow; }
  bool IsRenderTarget() override { return fake.renderTarget; }
  bool HasAlpha() override { return fake.alpha; }
  void Clear() override {}
  bool Save(const TString&, float) override { return false; }
  bool GetSourceRect(TTextureSourceRect& rect, bool& rotated) override {
    rect = fake.source;
    rotated = false;
    return fake.hasSource;
  }
  void GetSurfaceSize(int32_t& width, int32_t& height) override {
    width = fake.surfaceWidth;
    height = fake.surfaceHeight;
  }

  TFakeTextureState fake;
};

class TFakeAnimated : public TAnimatedTexture {
 public:
  TFakeAnimated() { SetLoadState(kAssetLoaded); }

  void Draw(const TDrawSpec& spec) override {
    if (frame) frame->Draw(spec);
  }
  void CopyPixels(int32_t, int32_t, const TRect*, const TTextureHandle&) override {}
  bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
  void Unlock() override {}
  int32_t GetWidth() override { return frame ? frame->GetWidth() : 16; }
  int32_t GetHeight() override { return frame ? frame->GetHeight() : 16; }
  TString GetFileName() override { return TString(""); }
  bool IsSlow() override { return false; }
  bool IsRenderTarget() override { return false; }
  bool HasAlpha() override { return true; }
  void Clear() override {}
  bool Save(const TString&, float) override { return false; }
  bool GetSourceRect(TTextureSourceRect&, bool&) override { return false; }
  TTextureHandle GetCurrentFrame() override { return frame; }

  TTextureHandle frame;
};

}  // namespace TL50
