// TTextGraphic::Draw: laid-out lines through the glyph rasteriser.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/render/renderer.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/text/vector_font.h"
#include "core/text/vector_font_format.h"

namespace TL50 {

namespace {


// The hooks set by SetTextDisplayHooks. An unset function is never called, so drawing then uses no
// display offset and no viewport scale.
TTextDisplayHooks gDisplayHooks;

// Writes the op byte, then x and y, each times 128, clamped to signed 16 bits and stored low byte
// first. For example, 11 becomes 1408 (bytes 0x80, 0x05), and any value above 255 saturates at
// 32767.
void AppendPoint(std::vector<uint8_t>* program, uint8_t op, int32_t x, int32_t y) {
  program->push_back(op);
  for (int32_t v : {x, y}) {
    const int32_t stored = std::max(-32768, std::min(32767, v * 128));
    program->push_back(uint8_t(stored & 0xFF));
    program->push_back(uint8_t((stored >> 8) & 0xFF));
  }
}

// A filled rectangle from (x0, y0) to (x1, y1) font units in fill colour 1.
std::vector<uint8_t> RectangleProgram(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  std::vector<uint8_t> program = {mvec::kOpLayer, mvec::kOpFillLeft, 1};
  AppendPoint(&program, mvec::kOpMove, x0, y0);
  AppendPoint(&program, mvec::kOpLine, x1, y0);
  AppendPoint(&program, mvec::kOpLine, x1, y1);
  AppendPoint(&program, mvec::kOpLine, x0, y1);
  AppendPoint(&program, mvec::kOpLine, x0, y0);
  program.push_back(mvec::kOpEnd);
  return program;
}

// The rasteriser caches spans by program address, so each program lives as
// long as the process: one underline, and one caret per font extent.
const uint8_t* UnderlineProgram() {
  // The bar is one unit wide and spans 8 to 11 in height. DrawRun stretches it across the run by
  // scaling x by the run's width in quarter pixels.
  static const std::vector<uint8_t> program = RectangleProgram(0, 8, 1, 11);
  return program.data();
}

// Keyed by the font's rounded top and bottom: a top of 7.6 and a bottom of 2.2 give the key (8, 2)
// and a caret from y -8 to 2. std::map never moves existing entries, so pointers handed out
// earlier stay valid.
const uint8_t* CaretProgram(const TVectorFont& font) {
  static std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> programs;
  const int32_t top = int32_t(std::lround(font.GetTop()));
  const int32_t bottom = int32_t(std::lround(font.GetBottom()));
  auto& program = programs[{top, bottom}];
  if (program.empty()) program = RectangleProgram(0, -top, 3, bottom);
  return program.data();
}

}  // namespace

void SetTextDisplayHooks(TTextDisplayHooks hooks) { gDisplayHooks = std::move(hooks); }

// The negated test also rejects a NaN scale. Only drawing to the screen (no target) is shifted:
// first by the display offset when the renderer is drawing to the screen, then by the viewport's
// top-left corner.
void TTextGraphic::Draw(float x, float y, int32_t heightLimit, float scale, float alpha,
                        const TTextureHandle& target) {
  if (!(scale > 0.0f) || !std::isfinite(scale) || !std::isfinite(x) || !std::isfinite(y)) return;
  if (target == nullptr) {
    TRenderer* renderer = TRenderer::GetInstance();
    if (renderer->IsRenderingToScreen() && gDisplayHooks.displayOffset) {
      const TPoint offset = gDisplayHooks.displayOffset();
      x += float(offset.x);
      y += float(offset.y);
    }
    const TRect viewport = renderer->GetViewport();
    x += float(viewport.left);
    y += float(viewport.top);
  }
  DrawLines(x, y, heightLimit, scale, alpha, target);
}

void TTextGraphic::DrawIntoPixels(float x, float y, int32_t heightLimit, float scale, float alpha,
                                  const TGlyphPixels& pixels) {
  if (!(scale > 0.0f) || !std::isfinite(scale) || !std::isfinite(x) || !std::isfinite(y)) return;
  // DrawRun sends runs to these pixels while mPixels is set. Clearing it afterwards sends later
  // draws back to textures or the screen.
  mPixels = &pixels;
  DrawLines(x, y, heightLimit, scale, alpha, TTextureHandle());
  mPixels = nullptr;
}

void TTextGraphic::DrawLines(float x, float y, int32_t heightLimit, float scale, float alpha,
                             const TTextureHandle& target) {
  THvMiniVecDraw* raster = THvMiniVecDraw::GetInstance();
  raster->SetRotation(mCos, mSin);
  raster->SetReplaceMode(mReplace);
  raster->SetAccumulateMode(mAccumulate);
  float viewportScale = 1.0f;
  // A viewport scale multiplies the scale and the position alike. A false return, or a value that
  // is not positive and finite, changes nothing.
  if (gDisplayHooks.viewportScale && gDisplayHooks.viewportScale(&viewportScale) &&
      viewportScale > 0.0f && std::isfinite(viewportScale)) {
    scale *= viewportScale;
    x *= viewportScale;
    y *= viewportScale;
  }

  // lineY is multiplied by scale when the baseline is found, so in the default mode mTop is
  // divided by scale here.
  const float blockY = mOffsetInPixels ? mVerticalOffset + float(mTop) / scale
                                       : scale * mVerticalOffset + float(mTop);
  const float shown = std::max(0.0f, mFirstShownLine);
  const size_t firstLine = size_t(shown);
  float lineY = blockY - float(mFontSize) * (shown - float(firstLine));
  for (size_t i = firstLine; i < mLines.size(); ++i) {
    const TTextLine& line = *mLines[i];
    const float bottom = mOffsetInPixels ? scale * (lineY + float(mFontSize))
                                         : scale * float(line.height) + lineY;
    // Drawing stops at the first line whose bottom leaves 0 .. heightLimit; no line after it is
    // drawn.
    if (bottom < 0.0f || bottom > float(heightLimit)) break;
    const float lineX = float(line.xAnchor) + scale * line.xOffset;
    const float baseline = (float(line.ascent) / 4.0f + lineY) * scale;
    float pen = 0.0f;  // pixels along the line
    // The pen and the slant carry across the runs of a line, so an italic shift is added only
    // where the slant changes, as in Layout.
    bool italicState = false;
    for (const TTextRun& run : line.runs) {
      // Wide-tracked runs are lowered by the line's outline allowance, which Layout adds twice to
      // the line height.
      const float lowered = run.tracking == 1 ? line.outlineAllowance * scale : 0.0f;
      DrawRun(run, mCodes, x, y, lineX, baseline + lowered, &pen, &italicState, scale, alpha, target);
    }
    lineY += float(mLineSpacing + line.height);
  }
  raster->EndRun();
}

void TTextGraphic::DrawRun(const TTextRun& run, const std::vector<uint32_t>& codes, float x, float y,
                           float lineX, float baseline, float* pen, bool* italicState, float scale, float alpha,
                           const TTextureHandle& target) {
  if (run.font == nullptr) return;
  THvMiniVecDraw* raster = THvMiniVecDraw::GetInstance();
  // A tab sets the pen absolutely: 400 quarter pixels at scale 2 put it at 200 pixels.
  if (run.tabPosition != 0) *pen = float(run.tabPosition) / 4.0f * scale;
  if (run.italic != *italicState) {
    *pen += run.scale / 3.0f * (run.italic ? run.font->GetBottom() : run.font->GetTop()) / 4.0f * scale;
    *italicState = run.italic;
  }
  // The run's start on the line, turned with the text about its origin.
  const float originX = float(mOriginX);
  const float originY = float(mOriginY);
  auto place = [&](float px, float py, float* sx, float* sy) {
    if (mSin == 0.0f) {
      *sx = px;
      *sy = py;
      return;
    }
    const float dx = px - originX;
    const float dy = py - originY;
    *sx = originX + dx * mCos - dy * mSin;
    *sy = originY + dx * mSin + dy * mCos;
  };
  float startX, startY;
  place(lineX + *pen, baseline, &startX, &startY);
  startX += x;
  startY += y;

  const TColor& textColour = mHoveredLink.IsNotEmpty() && mHoveredLink == run.linkId ? run.linkColour : run.colour;
  const float glyphScale = run.scale * scale;
  // The stroke width follows the run's pixel size: size 20 at scale 1 with a stroke factor of 1
  // gives 0.25.
  const float bold = run.bold || run.font->IsStroked()
                         ? float(run.size) * scale * 0.0125f * run.font->GetStrokeFactor()
                         : 0.0f;
  const float outline = run.outlineSize * scale;
  // These quarter pixels go before and after each glyph; together they match the 8 × outline
  // quarters that Layout adds to each advance.
  const float wide = run.tracking == 1 ? run.outlineSize * 4.0f * scale : 0.0f;
  float advance = 0.0f;

  // With an outline, pass 0 strokes it in the outline colour with the text slots at zero alpha,
  // and pass 1 then draws the text. Without an outline only pass 1 runs.
  for (int32_t pass = outline > 0.0f ? 0 : 1; pass < 2; ++pass) {
    const bool outlinePass = pass == 0;
    if (mPixels != nullptr) {
      raster->BeginRun(startX, startY, *mPixels);
    } else {
      raster->BeginRun(startX, startY, target);
    }
    raster->SetItalic(run.italic);
    if (outlinePass) {
      raster->SetColour(255, run.outlineColour, alpha);
      raster->SetColour(254, textColour, 0.0f);
      raster->SetColour(1, textColour, 0.0f);
      raster->SetStrokeWidths(outline + bold, bold);
    } else {
      raster->SetColour(255, textColour, alpha);
      raster->SetColour(1, textColour, alpha);
      raster->SetStrokeWidths(bold, 0.0f);
    }
    float q = 0.0f;  // quarter pixels from the run's start
    // As in Layout, a backslash takes the next code literally and a missing glyph takes no space.
    // A soft hyphen is drawn only when it is the run's last code, which is where Layout breaks a
    // line at it.
    for (int32_t c = std::max(0, run.first); c <= run.last && c < int32_t(codes.size()); ++c) {
      uint32_t code = codes[size_t(c)];
      if (code == '\\' && c + 1 < int32_t(codes.size())) code = codes[size_t(++c)];
      if (code == kSoftHyphen && c != run.last) continue;
      const int32_t glyph = run.font->FindGlyph(code);
      if (glyph < 0) continue;
      q += wide;
      raster->SetScale(glyphScale, glyphScale * run.font->GetFitFactor(glyph));
      raster->DrawGlyph(run.font->GetOutline(glyph), int32_t(std::lround(q * mCos)), int32_t(q * mSin));
      q += run.font->GetAdvance(glyph) * glyphScale + wide;
    }
    if (run.caret) {
      raster->SetScale(1.0f, glyphScale);
      raster->DrawGlyph(CaretProgram(*run.font), int32_t(std::lround(q * mCos)), int32_t(q * mSin));
    }
    // Italic and stroke are switched off so that the underline is a plain bar from the run's
    // start.
    if (run.underline && q > 0.0f) {
      raster->SetItalic(false);
      raster->SetStrokeWidths(0.0f, 0.0f);
      raster->SetScale(q, 1.0f);
      raster->DrawGlyph(UnderlineProgram(), 0, 0);
    }
    // Both passes end at the same q, so the pen moves once, by the run's width in pixels.
    advance = q;
  }
  *pen += advance / 4.0f;
}

}  // namespace TL50
