// The room window's drawing: the background, the room's pictures, the
// navigation arrows and the developer aids (the room's name, the outlines
// of its interactive pictures).
#include "core/effect/effect_2d.h"
#include "core/render/quad_vertices.h"
#include "core/render/renderer.h"
#include "core/render/vertex_array.h"
#include "core/text/text_graphic.h"
#include "game/world/cheat_keys.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"

namespace TL50 {

namespace {

// The room's name in magenta over a black shadow, top right.
void DrawRoomName(const TString& name) {
  // Two passes, shadow first: black text one pixel left of and one pixel below the magenta text,
  // so the magenta pass drawn second lands on top of it.
  for (const bool shadow : {true, false}) {
    const TColor colour = shadow ? TColor(0.0f, 0.0f, 0.0f, 1.0f) : TColor(1.0f, 0.0f, 1.0f, 1.0f);
    // A fresh text graphic is built on each pass; if Create returns nothing, that pass draws
    // nothing and the other pass still runs.
    std::shared_ptr<TTextGraphic> text = TTextGraphic::Create(name, 100, 50, 0, TString(""), 20, colour);
    if (text) text->Draw(shadow ? 899.0f : 900.0f, shadow ? 20.0f : 19.0f, 50, 1.0f, 1.0f, TTextureHandle());
  }
}

}  // namespace

// Paints back to front: a transparent clear, the background stretched over the whole room, the
// room node's pictures, its navigation arrows, then the room name when the name flag is on.
// Without a renderer nothing is drawn.
void TGameWindow::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr) return;
  T2dDrawScope scope;
  // Alpha 0: the room area is cleared to fully transparent black before anything is layered on it.
  renderer->FillRect(TRect(0, 0, kRoomWidth, kRoomHeight), TColor(0.0f, 0.0f, 0.0f, 0.0f));
  if (mBackground) {
    if (std::shared_ptr<T2dEffect> effect = renderer->GetDefaultEffect()) {
      // Corners run clockwise from the top left, matching the triangle fan below; the UVs from
      // (0,0) to (1,1) map the whole texture once over the room.
      const TVec2 corners[4] = {TVec2(0.0f, 0.0f), TVec2(float(kRoomWidth), 0.0f),
                                TVec2(float(kRoomWidth), float(kRoomHeight)), TVec2(0.0f, float(kRoomHeight))};
      const TVec2 uv[2] = {TVec2(0.0f, 0.0f), TVec2(1.0f, 1.0f)};
      TSpriteVertex vertices[4];
      BuildPlainQuadVertices(vertices, corners, uv, 1.0f, TColor(1.0f, 1.0f, 1.0f, 1.0f));
      effect->SetTexture(mBackground);
      effect->SetTextureAddress(1, 1);
      effect->SetBlendMode(0);
      renderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(vertices, 4));
      // Leaves the default effect without the background texture for the draws that follow.
      effect->SetTexture(nullptr);
    }
  }
  TMapNode* node = CurrentRoomNode();
  if (node != nullptr) {
    node->DrawImages();
    // Arrows are skipped entirely at alpha 0 rather than drawn invisibly.
    if (mNavArrowAlpha > 0.0f) node->DrawNavZones(mNavArrowAlpha);
  }
  if (GetNameFlag() && node != nullptr) DrawRoomName(node->GetName());
}

// Draws outlines only while the outline flag is on, in a 2D scope of its own, after Draw has
// finished.
void TGameWindow::PostDraw() {
  if (!GetOutlineFlag()) return;
  if (TMapNode* node = CurrentRoomNode()) {
    T2dDrawScope scope;
    node->DrawHitOutlines();
  }
}

}  // namespace TL50
