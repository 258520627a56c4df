/*
 * Builds, draws and hit-tests the demo sprite tree. All of its state lives in one TScene that
 * InitDemoSprites replaces and ReleaseDemoSprites drops. The root sits at the ring's centre, so
 * every child position is an offset from it. Six ring spinners each carry a small spinner, and a
 * larger centre spinner sits among them. The clickable list gives 13 sprites in a fixed order; the
 * first hit toggles its animation pause.
 */
#include "tools/test_game/demo_sprites.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/sprite/animated_sprite.h"
#include "core/texture/animated_texture.h"
#include "tools/test_game/demo_layout.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

constexpr int kRing = 6;
// Spinner i plays timeline i % 3, and its small child plays the next one.
const char* const kTimelines[] = {"main", "idle", "dance"};

struct TScene {
  TAnimatedTextureHandle texture;
  TSpriteHandle root;
  // Front first: the order clicks are tested in.
  std::vector<TAnimatedSpriteHandle> clickable;
};

std::unique_ptr<TScene> gScene;

TAnimatedSpriteHandle MakeSpinner(const TAnimatedTextureHandle& texture, int32_t layer, float x, float y,
                                  float scale, const char* timeline) {
  TAnimatedSpriteHandle sprite = TAnimatedSprite::Create(layer);
  sprite->SetTexture(texture);
  TDrawSpec& spec = sprite->GetDrawSpec();
  spec = TDrawSpec(x, y, 1.0f, scale, 0);
  sprite->PlayAnimation(timeline);
  return sprite;
}

}  // namespace

bool InitDemoSprites(int32_t width, int32_t height) {
  // Calling again drops the previous scene first, so a failed rebuild leaves no sprites.
  ReleaseDemoSprites();
  auto scene = std::make_unique<TScene>();
  scene->texture = GetAnimatedTexture("anims/spinner", true);
  // A texture with no frames counts as missing too.
  if (!scene->texture || scene->texture->GetFrameCount() == 0) {
    WriteLogLine("trellis-demo: the animation anims/spinner is missing; no sprites");
    return false;
  }
  scene->root = TSprite::Create(0);
  const TDemoLayout layout = GetDemoLayout(width, height);
  scene->root->GetDrawSpec() = TDrawSpec(layout.ringX, layout.ringY, 1.0f, 1.0f, 0);

  const float radius = layout.ringRadius;
  // In the middle of the ring, in front of it.
  TAnimatedSpriteHandle centre = MakeSpinner(scene->texture, 5, 0.0f, 0.0f, 1.5f, "main");
  std::vector<TAnimatedSpriteHandle> ring;
  for (int i = 0; i < kRing; ++i) {
    const float angle = 6.2831853f * float(i) / float(kRing);
    // Even spinners draw on layer 0 and odd ones on layer -1.
    TAnimatedSpriteHandle spinner = MakeSpinner(scene->texture, i % 2 == 0 ? 0 : -1,
                                                std::cos(angle) * radius, std::sin(angle) * radius, 1.0f,
                                                kTimelines[i % 3]);
    // Alternate spinners are mirrored and faded; their children inherit it.
    if (i % 2 == 1) {
      spinner->GetDrawSpec().flags |= kDrawFlipHorizontal;
      spinner->GetDrawSpec().alpha = 0.7f;
    }
    // Each small spinner sits 28 pixels right of and above its parent, at half scale.
    TAnimatedSpriteHandle small = MakeSpinner(scene->texture, 1, 28.0f, -28.0f, 0.5f, kTimelines[(i + 1) % 3]);
    scene->clickable.push_back(small);
    spinner->AddChild(small);
    ring.push_back(spinner);
    scene->root->AddChild(spinner);
  }
  // Order: the six small spinners, then the centre, then the six ring spinners.
  scene->clickable.push_back(centre);
  scene->root->AddChild(centre);
  for (const TAnimatedSpriteHandle& spinner : ring) scene->clickable.push_back(spinner);
  gScene = std::move(scene);
  return true;
}

void DrawDemoSprites() {
  if (!gScene) return;
  T2dDrawScope scope;
  if (scope.IsBegun()) gScene->root->Draw(TDrawSpec(), kSpriteWholeTree);
}

bool ClickDemoSprites(const TPoint& point) {
  if (!gScene) return false;
  for (const TAnimatedSpriteHandle& sprite : gScene->clickable) {
    // The spinner with its parents' specs: the hit test runs on the sprite
    // alone, drawn where the tree draws it.
    TDrawSpec spec;
    // The specs are combined from the nearest parent up to the root.
    for (TSprite* parent = sprite->GetParent(); parent != nullptr; parent = parent->GetParent()) {
      spec = TDrawSpec::Combine(spec, parent->GetDrawSpec());
    }
    if (!sprite->HitTest(point, spec, 1, 0)) continue;
    const T2dAnimationInstanceHandle& instance = sprite->GetInstance();
    // A sprite with no animation instance counts as running, so a click pauses it.
    const bool paused = instance && instance->IsPaused();
    sprite->SetPaused(!paused, 0);
    return true;
  }
  return false;
}

void ReleaseDemoSprites() {
  gScene.reset();
}

}  // namespace TrellisDemo
