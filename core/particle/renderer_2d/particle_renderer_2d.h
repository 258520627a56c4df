// The 2D particle renderer: every particle a textured, coloured quad, drawn
// through the renderer's default effect as indexed triangle lists.
//
// Attributes (floats 0-9 of every record): pPosition (2, the quad's centre
// relative to the draw offset), pUp (2, the quad's up direction; its length
// scales it, (0, -1) is upright), pScale (1, times the texture's size),
// pColor (4, red, green, blue, alpha in 0..1) and pFrame (1, the frame of an
// animated texture, truncated). With an animated texture every particle
// shows its frame, at the frame's size, moved so that its registration point
// lies where frame 0's would; each run of particles showing one frame is one
// draw.
//
// All 2D particle renderers share one vertex buffer and one index buffer,
// grown by doubling; the last renderer destroyed frees them. One draw holds
// at most kMaxQuadsPerDraw quads, so its indices fit 16 bits and its lists
// fit the renderer's draw cache; more live particles are drawn in several.
// With the global setting "brokenindexedverts" every quad is written as six
// vertices and drawn without indices.
//
// Main thread, inside a 2D drawing block.
#pragma once

#include <cstdint>

#include "core/base/vec.h"
#include "core/particle/particle_renderer.h"

namespace TL50 {

class T2dParticleRenderer : public TParticleRenderer {
 public:
  static constexpr int32_t kAttributeCount = 10;
  static constexpr int32_t kMaxQuadsPerDraw = 0xFFFF / 6;

  T2dParticleRenderer();
  ~T2dParticleRenderer() override;

  // Nothing is drawn without a texture.
  void Draw(const TVec3* offset, float opacity, TParticleList* live, int32_t capacity) override;
  // The frame size becomes the texture's size.
  void SetTexture(const TTextureHandle& texture) override;
  // "blendmode": values[0] truncated is the blend mode handed to the
  // effect. Other names are ignored.
  void SetOption(const TString& name, const float* values) override;
  const float* GetDefaults() const override { return mDefaults; }
  int32_t GetAttributeCount() const override { return kAttributeCount; }
  TString GetAttributeScript() const override;

  int32_t GetBlendMode() const { return mBlendMode; }
  const TVec2& GetFrameSize() const { return mFrameSize; }
  const TTextureHandle& GetTexture() const { return mTexture; }

 protected:
  // Draws the first quadCount quads of the shared buffer.
  virtual void DrawQuads(int32_t quadCount);

 private:
  void EnsureCapacity(int32_t quads);
  void WriteQuad(const float* record, const TVec3& centre, float opacity, int32_t slot);

  int32_t mBlendMode = 0;
  TVec2 mFrameSize{1.0f, 1.0f};
  float mDefaults[kAttributeCount] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
  TTextureHandle mTexture;
  bool mUnindexed = false;
};

}  // namespace TL50
