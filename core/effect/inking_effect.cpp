/*
 * Draws ink outlines. Apply runs the 3D setup with a material and own ambient made from the ink
 * colour, then forces flat shading and no culling; the false it returns sends drawing to Draw,
 * which builds silhouette strips and queues them in pixel space. Messages add the ink width and
 * colour to the 3D settings.
 */
#include "core/effect/inking_effect.h"

#include <algorithm>
#include <atomic>

#include "core/base/debug_log.h"
#include "core/effect/silhouette.h"
#include "core/model/message_convert.h"
#include "core/model/proto/effect.pb.h"
#include "core/render/draw_cache.h"
#include "core/render/renderer.h"
#include "core/render/renderer_impl.h"
#include "core/render/renderer_state.h"

namespace TL50 {

TInkingEffectHandle TInkingEffect::Create() { return TInkingEffectHandle(new TInkingEffect()); }

TInkingEffect::TInkingEffect() = default;

TInkingEffect::~TInkingEffect() = default;

const void* TInkingEffect::GetClassId() { return reinterpret_cast<const void*>(&TInkingEffect::GetClassId); }

TEffectHandle TInkingEffect::Clone() const { return TEffectHandle(new TInkingEffect(*this)); }

bool TInkingEffect::Apply(TRendererImpl& impl, TRendererState& state) {
  // Rebuilt on every Apply from the ink colour, so a material or ambient colour read from a
  // message is replaced before it reaches the renderer.
  TMaterial ink;
  ink.diffuse = ink.ambient = ink.specular = ink.emissive = mInkColor;
  ink.power = 0.0f;
  SetMaterial(ink);
  SetAmbientColor(mInkColor);
  SetUseOwnAmbient(true);
  T3dEffect::Apply(impl, state);
  // Set after the 3D Apply so that they replace the shading and cull modes it sent.
  impl.SetShadingMode(kShadingFlat);
  impl.SetCullMode(kEffectCullNone);
  return false;
}

void TInkingEffect::Draw(TRendererState& state, int32_t /*primitiveType*/, const TVertexArray& vertices,
                         const uint16_t* indices, int32_t indexCount) {
  // The atomic flag logs this once per process; such a mesh gets no outline at all from this
  // effect.
  if (vertices.GetKind() != kLitVertexKind) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
      WriteLogLine("TInkingEffect::Draw: only meshes of lit vertices (position, normal, texture coordinate) "
                   "have an outline; other meshes are drawn without one");
    }
    return;
  }
  // Built before the matrices change, because its constructor takes the world, view and projection
  // matrices and the viewport from the renderer at this point.
  TSilhouette silhouette(mInkWidth, mInkColor);
  int32_t count = 0;
  TSpriteVertex* strips =
      silhouette.Build(static_cast<const TLitVertex*>(vertices.GetData()), uint32_t(std::max(vertices.GetCount(), 0)),
                       indices, uint32_t(std::max(indexCount, 0)), count);
  if (count == 0) return;

  TRenderer* renderer = TRenderer::GetInstance();
  const TMat4 world = renderer->GetWorldMatrix();
  const TMat4 view = renderer->GetViewMatrix();
  const TMat4 projection = renderer->GetProjectionMatrix();
  // Identity world and view plus an orthographic projection over the viewport's pixel size let the
  // pixel positions from Build pass through as they are; the earlier matrices are put back once
  // the strips are in the draw cache.
  renderer->SetWorldMatrix(TMat4::Identity);
  renderer->SetViewMatrix(TMat4::Identity);
  const TRect viewport = renderer->GetViewport();
  TMat4 screen;
  screen.SetOrtho(0.0f, float(viewport.right - viewport.left), float(viewport.bottom - viewport.top), 0.0f, 0.0f,
                  1.0f);
  renderer->SetProjectionMatrix(screen);
  state.GetDrawCache().Add(kTriangleList, TVertexArray::FromSpriteVertices(strips, count));
  renderer->SetWorldMatrix(world);
  renderer->SetViewMatrix(view);
  renderer->SetProjectionMatrix(projection);
}

void TInkingEffect::WriteMessage(TlProtoBuf::Effect* message) const {
  T3dEffect::WriteMessage(message);
  TlProtoBuf::InkingEffect* settings = message->mutable_inking_effect();
  settings->set_ink_width(mInkWidth);
  ColorToMessage(mInkColor, settings->mutable_ink_color());
}

void TInkingEffect::ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) {
  T3dEffect::ReadMessage(baseName, message);
  // When the message has no inking part, the protobuf accessors give that part's default values.
  SetInkWidth(message.inking_effect().ink_width());
  SetInkColor(ColorFromMessage(message.inking_effect().ink_color()));
}

}  // namespace TL50
