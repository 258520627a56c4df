/*
 * Builds and holds a TTextGraphic. Create sets every layout input and then lays the text out once.
 * Each setter here lays the text out again only when its value changes; SetText also does so while
 * there are no lines. The queries only read the lines of the last layout: the scroll limit, the
 * bounds, the link under a point and the hovered link, and whether a font has a character. Bounds
 * and link hits start from the first shown line.
 */
#include "core/text/text_graphic.h"

#include <cmath>

#include "core/text/font_cache.h"
#include "core/text/vector_font.h"

namespace TL50 {

std::shared_ptr<TTextGraphic> TTextGraphic::Create(const TString& text, int32_t boxWidth,
                                                   int32_t boxHeight, int32_t flags,
                                                   const TString& fontName, int32_t fontSize,
                                                   const TColor& colour) {
  auto graphic = std::make_shared<TTextGraphic>();
  graphic->mFlags = flags;
  graphic->mFontName = fontName.IsEmpty() ? TString(TFontCache::kBuiltInName) : fontName;
  graphic->mFontSize = fontSize;
  graphic->mColour = colour;
  graphic->mBoxWidth = boxWidth;
  graphic->mBoxHeight = boxHeight;
  graphic->mText = text;
  graphic->Layout();
  return graphic;
}

TTextGraphic::TTextGraphic() : mMarkup(std::make_unique<TMarkupState>()) {}

TTextGraphic::~TTextGraphic() = default;

void TTextGraphic::SetText(const TString& text) {
  // Equal text is skipped only when a layout exists, so text that gives no lines, such as an empty
  // one, is laid out on every call.
  if (text == mText && !mLines.empty()) return;
  mText = text;
  Layout();
}

void TTextGraphic::SetFont(const TString& name) {
  const TString font = name.IsEmpty() ? TString(TFontCache::kBuiltInName) : name;
  if (font == mFontName) return;
  mFontName = font;
  Layout();
}

void TTextGraphic::SetFontSize(int32_t size) {
  if (size == mFontSize) return;
  mFontSize = size;
  Layout();
}

void TTextGraphic::SetFlags(int32_t flags) {
  if (flags == mFlags) return;
  mFlags = flags;
  Layout();
}

void TTextGraphic::SetSize(int32_t width, int32_t height) {
  if (width == mBoxWidth && height == mBoxHeight) return;
  mBoxWidth = width;
  mBoxHeight = height;
  Layout();
}

void TTextGraphic::SetColor(const TColor& colour) {
  if (colour.r == mColour.r && colour.g == mColour.g && colour.b == mColour.b && colour.a == mColour.a) {
    return;
  }
  mColour = colour;
  Layout();
}

void TTextGraphic::SetRotation(float degrees, int32_t originX, int32_t originY) {
  const float radians = degrees * float(M_PI) / 180.0f;
  float cosine = std::cos(radians);
  float sine = std::sin(radians);
  // Angles within rounding of 0 or 360 degrees are snapped to exactly cos 1 and sin 0, the value
  // DrawRun tests to skip turning its points.
  if (std::fabs(cosine - 1.0f) < 0.0001f && std::fabs(sine) < 0.0001f) {
    cosine = 1.0f;
    sine = 0.0f;
  }
  if (cosine == mCos && sine == mSin && originX == mOriginX && originY == mOriginY) return;
  mCos = cosine;
  mSin = sine;
  mOriginX = originX;
  mOriginY = originY;
  Layout();
}

int32_t TTextGraphic::GetBottomScrollLine(float scale) const {
  if (mLines.size() <= 1) return 0;
  float sum = 0.0f;
  for (int32_t i = int32_t(mLines.size()) - 1; i >= 0; --i) {
    sum += scale * float(mLines[size_t(i)]->height + mLineSpacing);
    if (sum > float(mBoxHeight)) return i + 1;
  }
  return 0;
}

// Left and right come from the first and last run of each non-empty shown line, truncated to whole
// pixels. Top and bottom cover the whole laid-out block, whatever the scroll.
void TTextGraphic::GetBounds(TRect* rect, float scale) const {
  bool any = false;
  float left = 0.0f;
  float right = 0.0f;
  const size_t first = size_t(std::max(0.0f, mFirstShownLine));
  for (size_t i = first; i < mLines.size(); ++i) {
    const TTextLine& line = *mLines[i];
    if (line.runs.empty()) continue;
    const float l = float(line.xAnchor) + scale * (float(line.runs.front().xStart) + line.xOffset);
    const float r = float(line.xAnchor) + scale * (float(line.runs.back().xEnd) + line.xOffset);
    left = any ? std::min(left, l) : l;
    right = any ? std::max(right, r) : r;
    any = true;
  }
  rect->left = any ? int32_t(left) : 0;
  rect->right = any ? int32_t(right) : 0;
  rect->top = int32_t(scale * mVerticalOffset) + mTop;
  rect->bottom = int32_t(scale * float(mTotalHeight) + float(rect->top));
}

// Works unscaled. Each line's band reaches from its line spacing above it to its height below it.
// The first band that holds the point decides: the result is empty when no run of that line covers
// x.
TString TTextGraphic::GetLinkAt(const TPoint& point) const {
  float y = float(mTop) + mVerticalOffset;
  const size_t first = size_t(std::max(0.0f, mFirstShownLine));
  for (size_t i = first; i < mLines.size(); ++i) {
    const TTextLine& line = *mLines[i];
    if (float(point.y) >= y - float(mLineSpacing) && float(point.y) < y + float(line.height)) {
      for (const TTextRun& run : line.runs) {
        const float start = float(line.xAnchor) + float(run.xStart) + line.xOffset;
        const float end = float(line.xAnchor) + float(run.xEnd) + line.xOffset;
        if (start <= float(point.x) && float(point.x) < end) return run.linkId;
      }
      return TString();
    }
    y += float(mLineSpacing + line.height);
  }
  return TString();
}

bool TTextGraphic::UpdateHoverLink(const TPoint& point) {
  const TString link = GetLinkAt(point);
  if (link == mHoveredLink) return false;
  mHoveredLink = link;
  return true;
}

// Only the graphic's base font and the default file are checked, not fonts chosen by markup.
bool TTextGraphic::CanDisplayChar(uint32_t code, bool allowFallback) const {
  TFontCache& cache = TFontCache::GetInstance();
  if (TVectorFont* font = cache.GetFont(mFontName)) {
    if (font->FindGlyph(code) >= 0) return true;
  }
  if (!allowFallback) return false;
  TVectorFont* fallback = cache.GetFont(TFontCache::kDefaultFile);
  return fallback != nullptr && fallback->FindGlyph(code) >= 0;
}

}  // namespace TL50
