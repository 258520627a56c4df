// A fixture for the renderer tests: a renderer over a recording
// implementation with the log in a temporary folder and a settable engine
// clock (the fake textures are in tests/core/texture/fake_texture.h).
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
#include "core/texture/proxy_texture.h"
#include "tests/core/render/recording_renderer_setup.h"
#include "tests/core/texture/fake_texture.h"

namespace TL50 {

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
    mRenderer = StartRecordingRenderer(&mImpl);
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
