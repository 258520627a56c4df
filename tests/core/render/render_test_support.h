// Fakes and a fixture for the renderer tests: textures with a chosen size,
// surface, source rectangle and slowness; proxies into them; animated
// textures with a chosen frame; a renderer over a recording implementation
// with the log in a temporary folder and a settable engine clock.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/debug_log.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "core/task/task.h"
#include "core/texture/animated_texture.h"
#include "core/texture/proxy_texture.h"
#include "core/texture/surface_texture.h"

namespace TL50 {

class TFakeTexture : public TSurfaceTexture {
 public:
  TFakeTexture(int32_t width, int32_t height) : mWidth(width), mHeight(height) {
    SetLoadState(kAssetLoaded);
  }

  int32_t GetWidth() override { return mWidth; }
  int32_t GetHeight() override { return mHeight; }
  bool IsSlow() override { return slow; }
  bool IsRenderTarget() override { return renderTarget; }
  bool GetSourceRect(TTextureSourceRect& rect, bool& rotated) override {
    rect = source;
    rotated = false;
    return hasSource;
  }
  void GetSurfaceSize(int32_t& width, int32_t& height) override {
    width = mWidth;
    height = mHeight;
  }

  bool slow = false;
  bool renderTarget = false;
  bool hasSource = false;
  TTextureSourceRect source;

 private:
  int32_t mWidth;
  int32_t mHeight;
};

class TFakeProxy : public TProxyTexture {
 public:
  TFakeProxy(TTextureHandle page, TTextureSourceRect source)
      : TProxyTexture(std::move(page)), mSource(source) {
    SetLoadState(kAssetLoaded);
  }

  int32_t GetWidth() override { return 16; }
  int32_t GetHeight() override { return 16; }
  bool IsSlow() override { return false; }
  bool IsRenderTarget() override { return false; }
  bool GetSourceRect(TTextureSourceRect& rect, bool& rotated) override {
    rect = mSource;
    rotated = false;
    return true;
  }

 private:
  TTextureSourceRect mSource;
};

class TFakeAnimated : public TAnimatedTexture {
 public:
  TFakeAnimated() { SetLoadState(kAssetLoaded); }
  int32_t GetWidth() override { return 16; }
  int32_t GetHeight() override { return 16; }
  bool IsSlow() override { return false; }
  bool IsRenderTarget() override { return false; }
  bool GetSourceRect(TTextureSourceRect&, bool&) override { return false; }
  TTextureHandle GetCurrentFrame() override { return frame; }

  TTextureHandle frame;
};

// Four sprite vertices of an axis-aligned quad with texture coordinates
// (0, 0) to (1, 1).
inline void MakeSpriteQuad(TSpriteVertex quad[4], float x, float y, float size) {
  const float corners[4][4] = {{x, y, 0, 0},
                               {x + size, y, 1, 0},
                               {x + size, y + size, 1, 1},
                               {x, y + size, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    quad[k] = TSpriteVertex();
    quad[k].position = TVec3(corners[k][0], corners[k][1], 0.1f);
    quad[k].color = 0xFFFFFFFFu;
    quad[k].texCoord = TVec2(corners[k][2], corners[k][3]);
  }
}

// The engine clock the renderer's statistics read.
inline uint32_t gRenderTestNow = 0;
inline uint32_t RenderTestTime() { return gRenderTestNow; }

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = std::filesystem::temp_directory_path() /
              ("renderer_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SetLogDirectory(mFolder.c_str());
    gRenderTestNow = 100000;
    SetTaskPlatformTimer(&RenderTestTime);
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory([this] {
      auto impl = std::make_unique<TRecordingRendererImpl>();
      mImpl = impl.get();
      return impl;
    });
    mRenderer = TRenderer::GetInstance();
    mRenderer->SetOption("initcache", "1");
    mRenderer->SetOption("width", "640");
    mRenderer->SetOption("height", "480");
    mRenderer->SetViewport(TRect(0, 0, 640, 480));
    mRenderer->PushClipRect(TRect(0, 0, 640, 480));
    mImpl->ClearCalls();
  }

  void TearDown() override {
    // Close whatever a test left open, so the renderer mutex is free when it
    // is destroyed.
    TRenderer* renderer = TRenderer::GetInstance();
    if (renderer->IsIn2d()) renderer->End2d();
    if (renderer->IsIn3d()) renderer->End3d();
    if (!renderer->IsRenderingToScreen()) {
      renderer->EndRenderTarget();
    } else if (renderer->IsDrawing()) {
      renderer->EndDraw(1);
    }
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
    SetTaskPlatformTimer(nullptr);
    SetLogDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // The log's text since the last call (the log starts afresh).
  std::string TakeLog() {
    std::ifstream in(mFolder / "logfile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SetLogDirectory(mFolder.c_str());
    return text.str();
  }

  void DrawQuad(float x, float y) {
    TSpriteVertex quad[4];
    MakeSpriteQuad(quad, x, y, 8.0f);
    mRenderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));
  }

  std::filesystem::path mFolder;
  TRenderer* mRenderer = nullptr;
  TRecordingRendererImpl* mImpl = nullptr;
};

}  // namespace TL50
