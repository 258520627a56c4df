// TTextGraphic::Layout: marked-up text into lines of runs.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/base/debug_log.h"
#include "core/text/font_cache.h"
#include "core/text/text_markup.h"
#include "core/text/text_graphic.h"
#include "core/text/vector_font.h"

namespace TL50 {

namespace {


// Quarter pixels to the nearest integer, halves away from zero.
int32_t RoundQuarters(float v) {
  // Callers divide the result by 4 to get pixels, which truncates toward zero: 39 quarters give 9.
  // Non-finite input gives 0, and the clamp keeps the conversion in range.
  if (!std::isfinite(v)) return 0;
  v = std::max(-1.0e9f, std::min(1.0e9f, v));
  return int32_t(std::lround(v));
}

// The markup state that a wrap back to a space or soft hyphen restores.
struct TSavedMarkup {
  int32_t styleIndex = 0;
  TFontStyle style;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  TString linkId;
  TColor linkColour;
  float outlineSize = 0.0f;
  TColor outlineColour;
  int32_t tracking = 0;

  // Only the entry at the current style index is copied. Restore writes it back there and resets
  // the index, leaving the other entries as they are.
  void Save(const TMarkupState& s) {
    styleIndex = s.styleIndex;
    style = s.styles[s.styleIndex];
    bold = s.bold;
    italic = s.italic;
    underline = s.underline;
    linkId = s.linkId;
    linkColour = s.linkColour;
    outlineSize = s.outlineSize;
    outlineColour = s.outlineColour;
    tracking = s.tracking;
  }
  void Restore(TMarkupState* s) const {
    s->styleIndex = styleIndex;
    s->styles[styleIndex] = style;
    s->bold = bold;
    s->italic = italic;
    s->underline = underline;
    s->linkId = linkId;
    s->linkColour = linkColour;
    s->outlineSize = outlineSize;
    s->outlineColour = outlineColour;
    s->tracking = tracking;
  }
};

TTextRun MakeRun(const TMarkupState& state, int32_t position, TVectorFont* fallback) {
  TTextRun run;
  const TFontStyle& style = state.styles[state.styleIndex];
  TVectorFont* font = TFontCache::GetInstance().GetFont(style.face);
  run.font = font;
  // With a fallback, the run draws in the fallback font and keeps the style's font in styleFont,
  // which Layout checks for each character so it can switch back. A run without a font keeps
  // scale, size and ascent at 0.
  if (fallback != nullptr) {
    run.font = fallback;
    run.styleFont = font;
  }
  if (run.font != nullptr) {
    // A script's size may be any whole number; a tag's stops at the largest
    // markup number, and so does this one.
    run.size = std::clamp(style.size, 0, kLargestMarkupNumber);
    const float extent = run.font->GetTop() + run.font->GetBottom();
    // The scale makes the font's top plus bottom span cellFill × size pixels. A top of 8, bottom
    // of 2, fill of 1 and size of 10 give 4 quarters per unit, so the extent spans 40 quarters.
    run.scale = extent > 0.0f ? run.font->GetCellFill() * float(run.size) * 4.0f / extent : 0.0f;
    run.ascent = int32_t((run.font->GetTop() + run.font->GetCellMargin(true)) * run.scale);
  }
  run.colour = style.colour;
  run.bold = state.bold;
  run.italic = state.italic;
  run.underline = state.underline;
  run.first = position;
  run.last = -2;
  run.linkId = state.linkId;
  run.linkColour = state.linkColour;
  run.outlineSize = state.outlineSize;
  run.outlineColour = state.outlineColour;
  run.tracking = state.tracking;
  run.styleDepth = state.styleIndex;
  return run;
}

}  // namespace

void TTextGraphic::Layout() {
  mLines.clear();
  mMarkup->Reset();
  mMarkup->styles[0] = TFontStyle{mFontName, mFontSize, mColour};
  mLeft = INT_MAX;
  mRight = 0;
  mTotalHeight = 0;
  int32_t alignmentOverride = -1;
  TVectorFont* const fallback = TFontCache::GetInstance().GetFont(TFontCache::kDefaultFile);
  bool fallbackInUse = false;
  // The code points are kept in mCodes because runs store indexes into them, which DrawRun reads.
  mCodes = DecodeCodePoints(mText);
  const std::vector<uint32_t>& codes = mCodes;
  const int32_t count = int32_t(codes.size());
  const TTagEnds tagEnds(codes);
  TMarkupState& markup = *mMarkup;
  int32_t position = 0;
  int32_t pendingTab = 0;

  // Each pass of this loop makes one line and the next loop makes one run. The innermost loop
  // reads characters until a tag, a font change, a newline, the end of the text or a wrap closes
  // the run.
  while (position < count) {
    auto line = std::make_shared<TTextLine>();
    std::vector<TTextRun>& runs = line->runs;
    float shift = 0.0f;
    float pen = 0.0f;
    float carry = 0.0f;
    float spacePen = 0.0f;
    float hyphenPen = 0.0f;
    float hyphenWidth = 0.0f;
    bool italicState = false;
    bool firstGlyph = true;
    bool lineHasCharacter = false;
    bool lineDone = false;
    int32_t padding = 0;
    bool alignmentChanged = false;
    // The last space and soft hyphen on the line are kept with the pen, run index and markup state
    // at each, so a wrap can go back to them.
    int32_t spacePosition = -1;
    size_t spaceRun = 0;
    int32_t hyphenPosition = -1;
    size_t hyphenRun = 0;
    TSavedMarkup atSpace;
    TSavedMarkup atHyphen;

    while (!lineDone && position < count) {
      TTextRun run = MakeRun(markup, position, fallbackInUse ? fallback : nullptr);
      int32_t glyphs = 0;
      bool keepRun = true;
      // A tab tag ends the run before it, so its position goes to this new run, where DrawRun
      // resets the pen.
      run.tabPosition = pendingTab;
      pendingTab = 0;
      run.xStart = RoundQuarters(pen) / 4;
      float italicShift = 0.0f;
      if (run.italic != italicState && run.font != nullptr) {
        italicShift = run.scale / 3.0f * (run.italic ? run.font->GetBottom() : run.font->GetTop());
        pen += italicShift;
        italicState = run.italic;
      }

      for (bool open = true; open;) {
        // A tag closes the run before it.
        TMarkupTag tag;
        // When ApplyMarkupTag returns true the line ends; the new alignment is read at the line's
        // end and applies from the next line.
        if (codes[size_t(position)] == '<' && ParseMarkupTag(codes, position, tagEnds, &tag)) {
          if (ApplyMarkupTag(tag, &markup)) {
            alignmentChanged = true;
            lineDone = true;
          }
          std::string value;
          switch (tag.kind) {
            case TTagKind::kCursor:
              // A caret takes back this run's italic shift and counts as a glyph, so its run keeps
              // a height even with no characters.
              pen -= italicShift;
              ++glyphs;
              run.caret = true;
              break;
            case TTagKind::kBreak:
              if (tag.FindAttribute("pad", &value)) padding += ReadMarkupNumber(value);
              ++glyphs;
              lineDone = true;
              break;
            case TTagKind::kEndParagraph:
              ++glyphs;
              lineDone = true;
              break;
            case TTagKind::kTab:
              if (tag.FindAttribute("pos", &value)) {
                pendingTab = std::max(0, ReadMarkupNumber(value)) * 4;
                pen = float(pendingTab);
                carry = 0.0f;
              }
              break;
            default:
              break;
          }
          run.last = position - 1;
          position = tag.end;
          break;
        }

        // A character; a backslash takes the next one literally.
        uint32_t code = codes[size_t(position)];
        const bool escaped = code == '\\' && position + 1 < count;
        if (escaped) code = codes[size_t(position) + 1];
        const int32_t next = position + (escaped ? 2 : 1);
        // The glyph is counted before the newline test, so an empty line still gets the style's
        // height.
        ++glyphs;
        if (code == '\n' && !escaped) {
          run.last = position - 1;
          position = next;
          lineDone = true;
          break;
        }
        if (code == ' ' && !escaped) {
          spacePen = pen;
          spacePosition = position;
          spaceRun = runs.size();
          // A space cancels any earlier soft hyphen as a break point. Its pen is taken before its
          // own advance, so a wrap here drops the space.
          hyphenPosition = -1;
          atSpace.Save(markup);
        }
        const float penBefore = pen;
        const float carryBefore = carry;
        if (run.font != nullptr) {
          // The run goes back to the style's font as soon as that font has the character: the run
          // ends before it and the next run reads it again. The switch to the fallback below works
          // the same way.
          if (run.styleFont != nullptr && run.styleFont->FindGlyph(code) >= 0) {
            // Back to the style's own font; the character is read again.
            --glyphs;
            run.last = position - 1;
            fallbackInUse = false;
            break;
          }
          const int32_t glyph = run.font->FindGlyph(code);
          if (glyph < 0) {
            if (run.styleFont == nullptr && fallback != nullptr && fallback != run.font &&
                fallback->FindGlyph(code) >= 0) {
              --glyphs;
              run.last = position - 1;
              fallbackInUse = true;
              break;
            }
            // Neither font has it: it takes no space.
          } else {
            // When a glyph's ink reaches past its advance, the pen moves to the ink's right edge
            // and carry holds the difference, which is taken off before the next glyph, so the
            // width test sees the ink. An advance of 5, right edge of 6 and scale of 4 add 24 now
            // and -4 later.
            pen += carry;
            float advance = run.font->GetAdvance(glyph);
            if (run.tracking == 1 && run.scale > 0.0f) advance += run.outlineSize * 8.0f / run.scale;
            const float right = run.font->GetRight(glyph);
            if (advance < right) {
              pen += right * run.scale;
              carry = (advance - right) * run.scale;
            } else {
              pen += advance * run.scale;
              carry = 0.0f;
            }
            if (code == kSoftHyphen) hyphenWidth = std::max(advance, right) * run.scale;
            // The line's first glyph is shifted so that its left edge sits at 4 quarters. The same
            // shift, in pixels, goes into the line's xOffset.
            if (firstGlyph) {
              shift = 4.0f - run.font->GetLeft(glyph) * run.scale;
              pen += shift;
              firstGlyph = false;
            }
          }
        } else {
          WriteLogLine(TString::Format(
              "ERROR: FONT missing in text when attempting to render string %s.", mText.CStr()));
        }

        // A character fits while the pen plus one pixel stays within the box. A box of 100 allows
        // 400 quarters, so a pen at 397 (401 with the pixel) does not fit.
        const bool fits = (mFlags & kNoWrap) != 0 || float(mBoxWidth) * 4.0f >= float(RoundQuarters(pen + 4.0f));
        if (fits) {
          if (code == kSoftHyphen && !escaped) {
            // Invisible unless the line breaks here.
            run.last = position - 1;
            hyphenPen = pen;
            hyphenPosition = position;
            hyphenRun = runs.size();
            atHyphen.Save(markup);
            pen -= hyphenWidth;
            position = next;
            break;
          }
        } else if (hyphenPosition >= 0 && hyphenRun < runs.size()) {
          // Break at the soft hyphen, which is drawn at the line's end.
          pen = hyphenPen;
          // The hyphen's run is the one that ended at it, and moving its last to the hyphen makes
          // DrawRun draw it. The runs after it and the current run are dropped, and the markup
          // returns to its state at the hyphen.
          runs.resize(hyphenRun + 1);
          runs[hyphenRun].last = hyphenPosition;
          runs[hyphenRun].xEnd = RoundQuarters(hyphenPen) / 4;
          keepRun = false;
          position = hyphenPosition + 1;
          atHyphen.Restore(&markup);
          lineDone = true;
          break;
        } else if (spacePosition >= 0) {
          // Back to the last space; the next line starts after it.
          pen = spacePen;
          // When the space lies in an earlier run, the runs after it are dropped, and a run left
          // with neither characters nor a caret loses its height. Otherwise the current run ends
          // before the space.
          if (spaceRun < runs.size()) {
            runs.resize(spaceRun + 1);
            runs[spaceRun].last = spacePosition - 1;
            runs[spaceRun].xEnd = RoundQuarters(spacePen) / 4;
            if (runs[spaceRun].last < runs[spaceRun].first && !runs[spaceRun].caret) {
              runs[spaceRun].size = 0;
              runs[spaceRun].ascent = 0;
            }
            keepRun = false;
          } else {
            run.last = spacePosition - 1;
            if (run.last < run.first) glyphs = 0;
          }
          position = spacePosition + 1;
          atSpace.Restore(&markup);
          lineDone = true;
          break;
        } else if (lineHasCharacter) {
          // A word longer than the line breaks before the character that
          // overflowed.
          pen = penBefore;
          carry = carryBefore;
          run.last = position - 1;
          --glyphs;
          lineDone = true;
          break;
        }
        lineHasCharacter = true;
        position = next;
        if (position >= count) {
          run.last = count - 1;
          break;
        }
      }

      if (!keepRun) break;
      run.xEnd = RoundQuarters(pen) / 4;
      // A run of only tags, or one ended by a font switch, adds no height to the line.
      if (glyphs <= 0) {
        run.size = 0;
        run.ascent = 0;
      }
      runs.push_back(run);
    }

    // The line's extent and alignment.
    for (const TTextRun& run : runs) {
      line->height = std::max(line->height, run.size);
      line->ascent = std::max(line->ascent, run.ascent);
      if (run.tracking == 1) line->outlineAllowance = std::max(line->outlineAllowance, run.outlineSize);
    }
    line->height += padding + int32_t(2.0f * line->outlineAllowance);
    // An alignment tag's override holds from the line after it until another tag changes it. Only
    // the horizontal bits are read here.
    const int32_t flags = alignmentOverride != -1 ? alignmentOverride : mFlags;
    const int32_t width = RoundQuarters(pen);
    if ((flags & kHAlignCenter) != 0) {
      // A centred line starts half its width, in whole pixels, left of the box's middle: 203
      // quarters give 50 pixels and an offset of -25. A right-aligned line ends at the box's last
      // pixel.
      line->xAnchor = mBoxWidth / 2;
      line->xOffset = -float(width / 4) * 0.5f;
    } else if ((flags & kHAlignRight) != 0) {
      line->xAnchor = mBoxWidth - 1;
      line->xOffset = -float(width / 4);
    }
    line->xOffset += shift * 0.25f + 0.5f;
    if (alignmentChanged) alignmentOverride = markup.alignments[markup.alignIndex];
    mLeft = std::min(mLeft, line->xAnchor);
    mRight = std::max(mRight, line->xAnchor + width);
    mTotalHeight += line->height;
    mLines.push_back(std::move(line));
  }

  // Vertical placement uses only the graphic's own flags: mTop sets the anchor, and a negative
  // offset of half or all of the total height places the block from it.
  if ((mFlags & kVAlignCenter) != 0) {
    mTop = mBoxHeight / 2;
    mVerticalOffset = -float(mTotalHeight) / 2.0f;
  } else if ((mFlags & kVAlignBottom) != 0) {
    mTop = mBoxHeight;
    mVerticalOffset = -float(mTotalHeight);
  } else {
    mTop = 0;
    mVerticalOffset = 0.0f;
  }
  if (mLeft == INT_MAX) mLeft = 0;
}

}  // namespace TL50
