// The markup of laid-out text: tags between "<" and ">" that change the
// style of what follows (fonts, bold, italic, underline, links, outlines,
// alignment, tabs, line breaks and the caret), and the parser's state.
//
// A tag's text is collected with spaces outside quotes dropped and letters
// outside values lower-cased, at most 128 characters; the tag is known by
// the start of that text, and attributes are found anywhere in it, their
// values between quotes.
//
// Threads: any; nothing is shared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/color.h"
#include "core/base/tstring.h"

namespace TL50 {

struct TFontStyle {
  TString face;
  int32_t size = 0;
  TColor colour;
};

struct TMarkupState {
  static constexpr int32_t kDepth = 32;

  // Stack indexes 0, flags off, no link or outline; the alignment stack's
  // base entry -1 (the graphic's own flags).
  void Reset();

  TFontStyle styles[kDepth];
  int32_t styleIndex = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int32_t alignments[kDepth] = {-1};
  int32_t alignIndex = 0;
  TString linkId;
  TColor linkColour;
  float outlineSize = 0.0f;
  TColor outlineColour;
  int32_t tracking = 0;  // 1 wide, 0 narrow
};

enum class TTagKind {
  kBreak, kEndParagraph, kLink, kEndLink, kBold, kEndBold, kItalic, kEndItalic,
  kUnderline, kEndUnderline, kCursor, kCenter, kLeft, kRight, kEndCenter, kEndLeft,
  kEndRight, kFont, kEndFont, kOutline, kEndOutline, kTab, kUnknown,
};

struct TMarkupTag {
  TTagKind kind = TTagKind::kUnknown;
  std::string text;  // as collected
  int32_t end = 0;   // the character after the tag (or after what was collected)

  // The value of an attribute (between the quotes after its name); false
  // when the tag has none.
  bool FindAttribute(const char* name, std::string* value) const;
};

// The places of ">" in a text, found once per layout, so that a text of
// many "<" that no ">" closes still lays out in linear time.
class TTagEnds {
 public:
  explicit TTagEnds(const std::vector<uint32_t>& codes);
  // The index of the first ">" after the position; the text's length when
  // there is none.
  int32_t After(int32_t position) const;

 private:
  std::vector<int32_t> mEnds;
  int32_t mLength;
};

// The tag starting at codes[position] (a "<"), ends being the text's ">"
// places; false when no ">" follows, and the "<" is then an ordinary
// character.
bool ParseMarkupTag(const std::vector<uint32_t>& codes, int32_t position, const TTagEnds& ends, TMarkupTag* tag);

// Applies a tag's effect on the markup state (pushes and pops, flags,
// links, outlines); line ends, tabs and the caret are the layout's. Returns
// true when an alignment tag changed the alignment stack.
bool ApplyMarkupTag(const TMarkupTag& tag, TMarkupState* state);

// The largest size, offset or outline a markup number gives (and the
// smallest, negated).
constexpr int32_t kLargestMarkupNumber = 100000;

// A decimal integer at the start of the text (0 when there is none),
// within kLargestMarkupNumber either way.
int32_t ReadMarkupNumber(const std::string& text);
// A colour "RRGGBB" or, when asked and the text is exactly 8 characters,
// "RRGGBBAA", with an optional "#"; alpha 255 otherwise.
TColor ReadMarkupColour(const std::string& text, bool allowAlpha);

// UTF-8 to code points; bytes that are not UTF-8 become themselves.
std::vector<uint32_t> DecodeCodePoints(const TString& text);

}  // namespace TL50
