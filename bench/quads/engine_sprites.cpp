// The sprite benchmark, engine side: the quads of quad_scene.h as sprites,
// children of one root, at fixed places over the 1024 x 768 window, drawn
// each frame through sprites, textures, the renderer front and the OpenGL
// device.
//   bench_engine_sprites [count] [animated]
// Plain: every sprite shows the checker of quad_scene.h (a texture made in
// memory). Animated: every sprite plays the timeline "main" of the
// generated sheet "strip" (eight 32 x 32 frames, 100 ms each, looping), at
// a phase of its own. Prints the program's line of quad_scene.h; plain, also
// the time of one pixel hit test.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/quads/engine_window.h"
#include "bench/quads/quad_scene.h"
#include "core/asset/asset_manager.h"
#include "core/file/asset_map.h"
#include "core/sprite/animated_sprite.h"
#include "core/texture/animated_texture.h"
#include "core/texture/surface_texture.h"

using namespace TL50;
using namespace TrellisBench;

int main(int argc, char** argv) {
  const TSceneArgs args = ReadSceneArgs(argc, argv);
  bool animated = false;
  for (int i = 1; i < argc; ++i) animated = animated || std::strcmp(argv[i], "animated") == 0;
  // The generated sheet lies in <folder>/assets.
  if (animated && chdir(TRELLIS_BENCH_SPRITE_DIR) != 0) return 1;
  BuildAssetMap();

  TEngineBenchWindow window;
  if (!window.Open("engine sprites", kWindowWidth, kWindowHeight)) return 1;
  auto assets = std::make_unique<TAssetManager>();

  TTextureHandle texture;
  if (animated) {
    texture = GetAnimatedTexture("strip", true);
  } else {
    texture = MakeBenchTexture(kTextureSide, CheckerTexture());
  }
  if (!texture) {
    std::fprintf(stderr, "bench_engine_sprites: no texture\n");
    return 1;
  }

  TSpriteHandle root = TSprite::Create(0);
  root->GetDrawSpec().blendMode = 0;
  for (int i = 0; i < args.count; ++i) {
    float x = 0.0f;
    float y = 0.0f;
    QuadPosition(i, 0, &x, &y);
    // Centred on the middle of the quad.
    const float centreX = x + kQuadSize / 2.0f;
    const float centreY = y + kQuadSize / 2.0f;
    if (animated) {
      TAnimatedSpriteHandle sprite = TAnimatedSprite::Create(0);
      sprite->SetTexture(texture);
      sprite->GetDrawSpec() = TDrawSpec(centreX, centreY, 1.0f, 1.0f, 0);
      sprite->PlayAnimation("main");
      // A phase of its own: the sprite's clock moved on by whole frames.
      const T2dAnimationInstanceHandle& instance = sprite->GetInstance();
      for (int step = 0; instance && step <= i % 8; ++step) {
        instance->GetClock()->SetTime(instance->GetClock()->Now() + 100);
        instance->Update();
      }
      root->AddChild(sprite, true);
    } else {
      TSpriteHandle sprite = TSprite::Create(0, texture);
      sprite->GetDrawSpec() = TDrawSpec(centreX, centreY, 1.0f, 1.0f, 0);
      root->AddChild(sprite, true);
    }
  }
  root->SortChildren();

  const uint32_t background = 0xFF1A334Du;
  const double emptyMs = TimeFrames([&](int) { window.DrawFrame(background, nullptr); });
  const double spritesMs =
      TimeFrames([&](int) { window.DrawFrame(background, [&] { root->Draw(TDrawSpec(), kSpriteWholeTree); }); });
  Report(animated ? "engine-animated" : "engine", emptyMs, spritesMs);
  if (!animated) {
    // A pixel hit test in the middle of the first sprite.
    const TSpriteHandle first = root->GetChildren().front();
    const TDrawSpec& drawState = first->GetDrawSpec();
    const TPoint point(int32_t(drawState.transform[2].x) - 7, int32_t(drawState.transform[2].y) - 7);
    volatile bool hit = false;
    const double hitUs = TimeCalls([&] { hit = first->HitTest(point, TDrawSpec(), 1, 0); });
    ReportHitTest("engine", hitUs);
  }

  root.reset();
  texture.reset();
  assets.reset();
  return 0;
}
