// The engine drawing the scene of quad_scene.h: the OpenGL device on a
// window, the renderer implementation on it, and each frame the renderer
// front with 10,000 sprite quads (triangle fans of four vertices) through its
// default effect, batched by the draw cache, then presented with the
// device's one flip.
#include <cstdio>
#include <cstring>

#include "bench/quads/engine_window.h"
#include "bench/quads/quad_scene.h"
#include "core/effect/effect_2d.h"
#include "core/render/renderer.h"
#include "core/texture/surface_texture.h"

using namespace TL50;
using namespace TrellisBench;

int main() {
  TEngineBenchWindow window;
  if (!window.Open("engine quads", kWindowWidth, kWindowHeight)) return 1;
  TRenderer* renderer = window.renderer;
  TGlDevice* device = &window.Device();

  // The texture, made by the engine and filled through its lock.
  TSurfaceTextureHandle texture =
      TSurfaceTexture::Create(kTextureSide, kTextureSide, true, kSurfacePlain, true, true);
  if (texture) {
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (texture->Lock(&pixels, &pitch, kLockWriteOnly)) {
      const std::vector<uint32_t> image = QuadTexture();
      for (int y = 0; y < kTextureSide; ++y) {
        std::memcpy(pixels + y * pitch, image.data() + y * kTextureSide, kTextureSide * 4);
      }
      texture->Unlock();
    }
  } else {
    std::fprintf(stderr, "bench_engine_quads: no texture storage; the quads draw untextured\n");
  }

  auto present = [&] { window.Present(); };
  const uint32_t background = 0xFF1A334Du;
  const double emptyMs = TimeFrames([&](int) {
    if (renderer->BeginDraw()) {
      device->Clear(0, nullptr, kDeviceClearTarget, background, 1.0f, 0);
      renderer->EndDraw(1);
    }
    present();
  });
  std::shared_ptr<T2dEffect> effect = renderer->GetDefaultEffect();
  const double quadsMs = TimeFrames([&](int frame) {
    if (renderer->BeginDraw()) {
      device->Clear(0, nullptr, kDeviceClearTarget, background, 1.0f, 0);
      if (renderer->Begin2d()) {
        effect->SetTexture(texture);
        TSpriteVertex quad[4];
        for (int i = 0; i < kQuadCount; ++i) {
          float x = 0.0f;
          float y = 0.0f;
          QuadPosition(i, frame, &x, &y);
          const float corners[4][4] = {{x, y, 0, 0},
                                       {x + kQuadSize, y, 1, 0},
                                       {x + kQuadSize, y + kQuadSize, 1, 1},
                                       {x, y + kQuadSize, 0, 1}};
          for (int k = 0; k < 4; ++k) {
            quad[k].position = TVec3(corners[k][0], corners[k][1], 0.0f);
            quad[k].color = 0xFFFFFFFFu;
            quad[k].texCoord = TVec2(corners[k][2], corners[k][3]);
          }
          renderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));
        }
        renderer->End2d();
      }
      renderer->EndDraw(1);
    }
    present();
  });
  Report("engine", emptyMs, quadsMs);

  texture.reset();
  return 0;
}
