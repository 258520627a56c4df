// A block of marked-up text (text_markup.h) laid out in vector fonts, in a
// box, and drawn through the glyph rasteriser. Text windows, text edits,
// text sprites, tool tips and the statistics overlay each hold one.
//
// Every change of text, font, size, colour, flags, box or rotation lays the
// whole text out again at once; drawing and hit tests only read the
// result: lines of runs, each run one style. Layout works in quarter
// pixels and stores extents in whole pixels.
//
// Layout flags: 1 centres lines, 2 aligns them right; 4 centres the block
// vertically, 8 puts it at the bottom; 16 switches wrapping off.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/color.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_markup.h"
#include "core/texture/texture.h"

namespace TL50 {

// The soft hyphen: drawn only where a line breaks after it.
constexpr uint32_t kSoftHyphen = 173;

class TVectorFont;

enum TTextFlags : int32_t {
  kHAlignLeft = 0,
  kHAlignCenter = 1,
  kHAlignRight = 2,
  kVAlignTop = 0,
  kVAlignCenter = 4,
  kVAlignBottom = 8,
  kNoWrap = 16,
};

// One span of text in one style.
struct TTextRun {
  TVectorFont* font = nullptr;       // not owned (the font cache's)
  float scale = 0.0f;                // quarter pixels per font unit
  int32_t size = 0;                  // pixels; 0 for a run without characters
  int32_t ascent = 0;                // quarter pixels; 0 without characters
  TVectorFont* styleFont = nullptr;  // the style's font, when this run uses the fallback
  TColor colour;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool caret = false;
  int32_t first = 0;  // character indexes
  int32_t last = -2;
  int32_t xStart = 0;  // pixels
  int32_t xEnd = 0;
  TString linkId;
  TColor linkColour;
  float outlineSize = 0.0f;
  TColor outlineColour;
  int32_t tracking = 0;     // 1 wide, 0 narrow
  int32_t tabPosition = 0;  // quarter pixels; 0 for none
  int32_t styleDepth = 0;
};

struct TTextLine {
  int32_t height = 0;             // pixels
  float outlineAllowance = 0.0f;  // the widest outline of its wide-tracked runs
  int32_t ascent = 0;             // quarter pixels
  int32_t xAnchor = 0;            // pixels
  float xOffset = 0.0f;           // pixels
  std::vector<TTextRun> runs;
};

// What text drawing asks of the platform: the game area's offset inside the
// back buffer, and the viewport scale of an embedded game (false when not
// embedded).
struct TTextDisplayHooks {
  std::function<TPoint()> displayOffset;
  std::function<bool(float* scale)> viewportScale;
};
void SetTextDisplayHooks(TTextDisplayHooks hooks);

class TTextGraphic {
 public:
  static std::shared_ptr<TTextGraphic> Create(const TString& text, int32_t boxWidth, int32_t boxHeight,
                                              int32_t flags, const TString& fontName, int32_t fontSize,
                                              const TColor& colour);
  TTextGraphic();
  virtual ~TTextGraphic();
  TTextGraphic(const TTextGraphic&) = delete;
  TTextGraphic& operator=(const TTextGraphic&) = delete;

  // Draws at (x, y) pixels: lines while their bottom stays within
  // 0 .. heightLimit, at the scale and alpha, into the target texture or to
  // the screen. Nothing at a scale that is not positive and finite.
  virtual void Draw(float x, float y, int32_t heightLimit, float scale, float alpha,
                    const TTextureHandle& target);
  // The same into pixels in memory (tests, tools, fuzzing), without the
  // screen's offsets.
  void DrawIntoPixels(float x, float y, int32_t heightLimit, float scale, float alpha,
                      const TGlyphPixels& pixels);

  // ---- Layout inputs; each lays the text out again when it changes ----
  void SetText(const TString& text);
  // An empty name is the built-in font "__DEFAULT".
  void SetFont(const TString& name);
  void SetFontSize(int32_t size);
  void SetFlags(int32_t flags);
  void SetSize(int32_t width, int32_t height);
  void SetColor(const TColor& colour);
  // Degrees, about (originX, originY) of the box.
  void SetRotation(float degrees, int32_t originX, int32_t originY);
  // Extra pixels between lines when drawing.
  void SetLineSpacing(int32_t spacing) { mLineSpacing = spacing; }
  void SetReplaceMode(bool on) { mReplace = on; }
  void SetAccumulateMode(bool on) { mAccumulate = on; }
  // Scroll position in lines (may be fractional).
  void SetFirstShownLine(float line) { mFirstShownLine = line; }
  // The vertical offset in unscaled pixels (the default) or scaled.
  void SetOffsetInPixels(bool on) { mOffsetInPixels = on; }
  void SetHoveredLink(const TString& id) { mHoveredLink = id; }

  // ---- Results ----
  int32_t GetLineCount() const { return int32_t(mLines.size()); }
  const std::vector<std::shared_ptr<TTextLine>>& GetLines() const { return mLines; }
  int32_t GetLeft() const { return mLeft; }
  int32_t GetTop() const { return mTop; }
  int32_t GetRight() const { return mRight; }
  int32_t GetTotalHeight() const { return mTotalHeight; }
  float GetVerticalOffset() const { return mVerticalOffset; }
  const TString& GetText() const { return mText; }
  const TString& GetFontName() const { return mFontName; }
  int32_t GetFontSize() const { return mFontSize; }
  int32_t GetFlags() const { return mFlags; }
  const TColor& GetColor() const { return mColour; }
  const TString& GetHoveredLink() const { return mHoveredLink; }
  void GetRotation(float* cosine, float* sine) const {
    *cosine = mCos;
    *sine = mSin;
  }

  // The first line from which the rest fits the box at the scale; 0 when
  // all fit or there is at most one line.
  int32_t GetBottomScrollLine(float scale) const;
  void GetBounds(TRect* rect, float scale) const;
  // The id of the link under the point (box coordinates); empty for none.
  TString GetLinkAt(const TPoint& point) const;
  // The hovered link becomes the one under the point; true when it changed.
  bool UpdateHoverLink(const TPoint& point);
  // The font (or, when allowed, "fonts/default.mvec") has the character.
  bool CanDisplayChar(uint32_t code, bool allowFallback) const;

 private:
  void Layout();
  void DrawLines(float x, float y, int32_t heightLimit, float scale, float alpha,
                 const TTextureHandle& target);
  // A run whose line starts at lineX, baseline (box pixels, before the
  // rotation) in a graphic drawn at (x, y); pen is the distance along the
  // line in pixels.
  void DrawRun(const TTextRun& run, const std::vector<uint32_t>& codes, float x, float y, float lineX,
               float baseline, float* pen, bool* italicState, float scale, float alpha, const TTextureHandle& target);

  TString mText;
  std::unique_ptr<TMarkupState> mMarkup;
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mTotalHeight = 0;
  int32_t mBoxWidth = 0;
  int32_t mBoxHeight = 0;
  float mCos = 1.0f;
  float mSin = 0.0f;
  int32_t mOriginX = 0;
  int32_t mOriginY = 0;
  bool mReplace = false;
  bool mAccumulate = false;
  int32_t mLineSpacing = 0;
  std::vector<std::shared_ptr<TTextLine>> mLines;
  TString mFontName = "__DEFAULT";
  int32_t mFontSize = 10;
  TColor mColour;
  float mFirstShownLine = 0.0f;
  float mVerticalOffset = 0.0f;
  TString mHoveredLink;
  int32_t mFlags = 0;
  bool mOffsetInPixels = true;
  // The text as code points, kept from the last layout for drawing.
  std::vector<uint32_t> mCodes;
  // Set while drawing into pixels in memory.
  const TGlyphPixels* mPixels = nullptr;
};

}  // namespace TL50
