/*
 * Draws the demo backdrop: clears to a background colour, then draws 24 rotating, hue-cycling
 * textured quads in one blended triangle-list call. The disc texture is built into device memory
 * on first use and rebuilt whenever the graphics device changes. ReleaseDemoQuads drops it so it
 * does not outlive the device. The quads go straight to the device between Begin2d and End2d, with
 * the renderer's cached state set up before and reset after.
 */
#include "tools/test_game/demo_quads.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/render/renderer.h"
#include "core/render/vertex_array.h"
#include "platform/device/device.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "tools/test_game/demo_layout.h"
#include "tools/test_game/demo_sprites.h"
#include "tools/test_game/test_game.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

constexpr uint32_t kTextureSide = 64;
constexpr int kQuads = 24;

// The texture is tied to the device it was made on, and gTextureDevice records which one that is.
TDeviceTextureHandle gTexture;
TGraphicsDevice* gTextureDevice = nullptr;

// A soft disc with a bright rim: white, its alpha falling off outwards.
TDeviceTextureHandle MakeTexture(TGraphicsDevice& device) {
  TDeviceTextureHandle texture;
  if (device.CreateTexture(kTextureSide, kTextureSide, 1, 0, TDeviceFormat::kA8R8G8B8,
                           TDevicePool::kManaged, &texture) != kDeviceOk) {
    return nullptr;
  }
  TDeviceLockedRect locked;
  // If the lock fails, the texture is dropped and the caller draws no quads.
  if (texture->LockRect(0, &locked, nullptr, 0) != kDeviceOk) return nullptr;
  // For a 64-pixel side the centre is 31.5.
  const float centre = (kTextureSide - 1) / 2.0f;
  for (uint32_t y = 0; y < kTextureSide; ++y) {
    uint8_t* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch);
    for (uint32_t x = 0; x < kTextureSide; ++x) {
      // r is 0 at the centre, 1 at the middle of each edge and above 1 in the corners.
      const float r = std::hypot(float(x) - centre, float(y) - centre) / centre;
      const float body = r < 1.0f ? 1.0f - r * r : 0.0f;
      // A narrow bump that peaks at r = 0.8. There, alpha is min(1, 0.7 × 0.36 + 1) = 1 and the
      // shade is 255; at the centre the rim is almost 0, so alpha is about 0.7 and the shade is
      // 200.
      const float rim = std::exp(-std::pow((r - 0.8f) * 12.0f, 2.0f));
      const float alpha = std::fmin(1.0f, body * 0.7f + rim);
      const uint8_t shade = uint8_t(200 + 55 * rim);
      // Bytes blue, green, red, alpha.
      row[x * 4 + 0] = shade;
      row[x * 4 + 1] = shade;
      row[x * 4 + 2] = shade;
      row[x * 4 + 3] = uint8_t(alpha * 255.0f);
    }
  }
  texture->UnlockRect(0);
  return texture;
}

// Three cosines a third of a turn apart give red, green and blue, packed as ARGB. At turn 0 red is
// 255 and green and blue are each 63, so alpha 0xC0 gives 0xC0FF3F3F.
uint32_t Hue(float turn, uint32_t alpha) {
  auto channel = [&](float offset) {
    const float value = 0.5f + 0.5f * std::cos(6.2831853f * (turn + offset));
    return uint32_t(value * 255.0f);
  };
  return (alpha << 24) | (channel(0.0f) << 16) | (channel(1.0f / 3.0f) << 8) | channel(2.0f / 3.0f);
}

}  // namespace

void DrawDemoQuads(uint32_t background, float seconds, int32_t width, int32_t height) {
  TRenderer* renderer = TRenderer::GetInstance();
  TDxRendererImpl* impl = TDxRendererImpl::GetInstance();
  TGraphicsDevice* device = GetGraphicsDevice();
  if (renderer == nullptr || impl == nullptr || device == nullptr) return;
  if (gTextureDevice != device) {
    gTexture = MakeTexture(*device);
    gTextureDevice = device;
  }
  // The clear runs even when the texture or the 2D block is unavailable.
  device->Clear(0, nullptr, kDeviceClearTarget, background, 1.0f, 0);
  if (gTexture && renderer->Begin2d()) {
    // Blended and linearly filtered, through the renderer's state.
    impl->SetBlendMode(0);
    impl->SetTextureFilter(1);
    // Clearing the renderer's own texture first stops it from rebinding over the texture set
    // directly below.
    impl->SetTexture(nullptr);
    impl->ApplyState();
    impl->SetRenderStateCached(TDeviceRenderState::kLighting, 0);
    impl->SetVertexFormat(kSpriteVertexKind);
    device->SetTexture(0, gTexture);

    std::vector<TSpriteVertex> vertices;
    vertices.reserve(kQuads * 6);
    const TDemoLayout layout = GetDemoLayout(width, height);
    for (int i = 0; i < kQuads; ++i) {
      const float turn = float(i) / float(kQuads);
      const float angle = 6.2831853f * turn + seconds * 0.5f;
      const float x = layout.quadsX + std::cos(angle) * layout.quadsOrbitX * (0.6f + 0.4f * std::sin(seconds + i));
      const float y = layout.quadsY + std::sin(angle) * layout.quadsOrbitY;
      // Half the side swings between 24 and 56 pixels.
      const float half = 40.0f + 16.0f * std::sin(seconds * 1.3f + float(i));
      const float spin = seconds + turn * 3.0f;
      const float c = std::cos(spin) * half;
      const float s = std::sin(spin) * half;
      // The offsets rotate the square by spin; at spin 0 the corners are (±half, ±half), clockwise
      // from top-left.
      const TVec2 corners[4] = {{x - c + s, y - s - c}, {x + c + s, y + s - c},
                                {x + c - s, y + s + c}, {x - c - s, y - s + c}};
      const TVec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      const uint32_t color = Hue(turn + seconds * 0.05f, 0xC0);
      // Two triangles per quad, so 24 quads give 144 vertices and 48 triangles.
      for (int k : {0, 1, 2, 0, 2, 3}) {
        TSpriteVertex vertex;
        vertex.position = TVec3(corners[k].x, corners[k].y, 0.0f);
        vertex.color = color;
        vertex.texCoord = uv[k];
        vertices.push_back(vertex);
      }
    }
    device->DrawPrimitiveUP(kTriangleList, uint32_t(vertices.size() / 3), vertices.data(),
                            sizeof(TSpriteVertex));
    // The renderer binds its own textures again from here on.
    device->SetTexture(0, nullptr);
    // The device was changed behind the renderer, so its record of the applied state must be
    // discarded.
    impl->ResetAppliedState();
    renderer->End2d();
  }
}

void ReleaseDemoQuads() {
  gTexture.reset();
  gTextureDevice = nullptr;
}

TWindow* TDemoQuads::Create() { return new TDemoQuads(); }

const void* TDemoQuads::GetClassId() { return reinterpret_cast<const void*>(&TDemoQuads::Create); }

void TDemoQuads::Draw() {
  // The game's background colour and time fill this window's size, and the sprite tree is drawn
  // over the quads.
  DrawDemoQuads(GetDemoColor(), GetDemoSeconds(), GetWidth(), GetHeight());
  DrawDemoSprites();
}

bool TDemoQuads::OnMouseDown(const TPoint& point) { return ClickDemoSprites(point); }

}  // namespace TrellisDemo
