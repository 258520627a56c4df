/*
 * Draws the console panel and holds its text. The constructor makes a text graphic the size of the
 * window, the console reads and replaces that text through GetText and SetText, and Draw paints an
 * untextured black quad over the window's rectangle before drawing the text.
 */
#include "core/console/lua_console_window.h"

#include "core/effect/effect_2d.h"
#include "core/render/quad_vertices.h"
#include "core/render/renderer.h"
#include "core/text/text_graphic.h"

namespace TL50 {

TLuaConsoleWindow::TLuaConsoleWindow(int32_t width, int32_t height)
    : mText(TTextGraphic::Create(TString("Lua Console"), width, height, 0, TString(""), 18,
                                 TColor(1.0f, 1.0f, 1.0f, 1.0f))),
      mWidth(width),
      mHeight(height) {}

TLuaConsoleWindow::~TLuaConsoleWindow() = default;

// The address of this function serves as the class's unique identity for IsKindOf.
const void* TLuaConsoleWindow::GetClassId() {
  return reinterpret_cast<const void*>(&TLuaConsoleWindow::GetClassId);
}

const TString& TLuaConsoleWindow::GetText() const { return mText->GetText(); }

void TLuaConsoleWindow::SetText(const TString& text) { mText->SetText(text); }

void TLuaConsoleWindow::ScrollToBottom() {
  // Scrolls by moving the first shown line to the graphic's bottom scroll line.
  mText->SetFirstShownLine(static_cast<float>(mText->GetBottomScrollLine(1.0f)));
}

void TLuaConsoleWindow::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  T2dDrawScope scope;
  const TVec2 corners[4] = {TVec2(0.0f, 0.0f), TVec2(float(mWidth), 0.0f), TVec2(float(mWidth), float(mHeight)),
                            TVec2(0.0f, float(mHeight))};
  const TVec2 uv[2] = {TVec2(0.0f, 0.0f), TVec2(1.0f, 1.0f)};
  TSpriteVertex vertices[4];
  BuildPlainQuadVertices(vertices, corners, uv, 0.5f, TColor(0.0f, 0.0f, 0.0f, 1.0f));
  // Clears the default effect's texture so the quad is drawn with its vertex colour alone.
  renderer->GetDefaultEffect()->SetTexture(nullptr);
  renderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(vertices, 4));
  mText->Draw(0.0f, 0.0f, mHeight, 1.0f, 1.0f, TTextureHandle());
}

}  // namespace TL50
