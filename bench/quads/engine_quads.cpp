// The engine drawing the scene of quad_scene.h: the OpenGL device on a
// window, the renderer implementation on it, and each frame the renderer
// front with 10,000 sprite quads (triangle fans of four vertices) through its
// default effect, batched by the draw cache, then presented with the
// device's one flip.
#include <cstdio>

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

  // The texture, made by the engine and filled through its lock.
  TSurfaceTextureHandle texture = MakeBenchTexture(kTextureSide, QuadTexture());
  if (!texture) {
    std::fprintf(stderr, "bench_engine_quads: no texture storage; the quads draw untextured\n");
  }

  const uint32_t background = 0xFF1A334Du;
  const double emptyMs = TimeFrames([&](int) { window.DrawFrame(background, nullptr); });
  std::shared_ptr<T2dEffect> effect = renderer->GetDefaultEffect();
  const double quadsMs = TimeFrames([&](int frame) {
    window.DrawFrame(background, [&] {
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
    });
  });
  Report("engine", emptyMs, quadsMs);

  texture.reset();
  return 0;
}
