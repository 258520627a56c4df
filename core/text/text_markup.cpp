/*
 * Parses inline markup tags out of decoded text and applies them to a TMarkupState.
 * DecodeCodePoints turns UTF-8 into code points, and TTagEnds records every ">" once.
 * ParseMarkupTag then takes the "<" at a given position, collects the tag text and matches it
 * against kTags by prefix. ApplyMarkupTag changes the style and alignment stacks and the flags,
 * reading values through FindAttribute, ReadMarkupNumber and ReadMarkupColour. Both stacks have
 * the fixed depth TMarkupState::kDepth: pushes beyond it are ignored and pops never go below index
 * 0.
 */
#include "core/text/text_markup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/base/tstring.h"

namespace TL50 {

namespace {

// Once this many characters are collected, ParseMarkupTag stops and sets the tag's end there, so
// the rest of the tag is laid out as ordinary text.
constexpr size_t kMaxTagText = 128;

// Entries are tried in order and the first name that is a prefix of the tag text wins, so "br"
// must come before "b" or a break would be read as bold.
const struct {
  const char* name;
  TTagKind kind;
} kTags[] = {
    {"br", TTagKind::kBreak},          {"/p", TTagKind::kEndParagraph}, {"a", TTagKind::kLink},
    {"/a", TTagKind::kEndLink},        {"b", TTagKind::kBold},          {"/b", TTagKind::kEndBold},
    {"i", TTagKind::kItalic},          {"/i", TTagKind::kEndItalic},    {"u", TTagKind::kUnderline},
    {"/u", TTagKind::kEndUnderline},   {"cursor", TTagKind::kCursor},   {"center", TTagKind::kCenter},
    {"left", TTagKind::kLeft},         {"right", TTagKind::kRight},     {"/center", TTagKind::kEndCenter},
    {"/left", TTagKind::kEndLeft},     {"/right", TTagKind::kEndRight}, {"font", TTagKind::kFont},
    {"/font", TTagKind::kEndFont},     {"outline", TTagKind::kOutline}, {"/outline", TTagKind::kEndOutline},
    {"tab", TTagKind::kTab},
};


// Does nothing when the stack is full, so alignments nested deeper than kDepth - 1 levels are
// lost, and their end tags then pop outer entries.
void PushAlignment(TMarkupState* state, int32_t alignment) {
  if (state->alignIndex + 1 >= TMarkupState::kDepth) return;
  state->alignments[++state->alignIndex] = alignment;
}

}  // namespace

// Only the style index is reset; the styles array keeps its contents.
void TMarkupState::Reset() {
  styleIndex = 0;
  bold = italic = underline = false;
  alignIndex = 0;
  alignments[0] = -1;
  linkId = TString();
  linkColour = TColor(0.0f, 0.0f, 0.0f, 0.0f);
  outlineSize = 0.0f;
  outlineColour = TColor(0.0f, 0.0f, 0.0f, 0.0f);
  tracking = 0;
}

// The name is found as a substring anywhere in the collected text, which has no spaces outside
// quotes; e.g. `aid="x1"` gives at 1, open 4, close 7, value "x1". Either quote kind opens or
// closes a value.
bool TMarkupTag::FindAttribute(const char* name, std::string* value) const {
  const size_t at = text.find(name);
  if (at == std::string::npos) return false;
  const size_t open = text.find_first_of("\"'", at + std::strlen(name));
  if (open == std::string::npos) return false;
  const size_t close = text.find_first_of("\"'", open + 1);
  if (close == std::string::npos) return false;
  *value = text.substr(open + 1, close - open - 1);
  return true;
}

// Indexes are pushed in increasing order, which After's binary search relies on.
TTagEnds::TTagEnds(const std::vector<uint32_t>& codes) : mLength(int32_t(codes.size())) {
  for (int32_t i = 0; i < mLength; ++i) {
    if (codes[size_t(i)] == '>') mEnds.push_back(i);
  }
}

// upper_bound finds the first ">" strictly after position; with ends {3, 9} and length 12,
// After(3) is 9 and After(9) is 12.
int32_t TTagEnds::After(int32_t position) const {
  const auto next = std::upper_bound(mEnds.begin(), mEnds.end(), position);
  return next != mEnds.end() ? *next : mLength;
}

bool ParseMarkupTag(const std::vector<uint32_t>& codes, int32_t position, const TTagEnds& ends, TMarkupTag* tag) {
  const int32_t count = int32_t(codes.size());
  const int32_t close = ends.After(position);
  // With no ">" after the "<", the tag is left untouched and the caller treats the "<" as text.
  if (close >= count) return false;

  tag->text.clear();
  bool quoted = false;
  bool value = false;
  size_t collected = 0;
  int32_t at = position + 1;
  for (; at < close && collected < kMaxTagText; ++at) {
    uint32_t c = codes[size_t(at)];
    // Quotes are kept in the text so that FindAttribute can find the value bounds.
    if (c == '"' || c == '\'') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      value = false;
      continue;
    } else if (c == '=' && !quoted) {
      value = true;
    } else if (!value && !quoted && c >= 'A' && c <= 'Z') {
      c += 'a' - 'A';
    }
    AppendUtf8(&tag->text, c);
    ++collected;
  }
  // What did not fit is read as text.
  tag->end = at < close ? at : close + 1;
  tag->kind = TTagKind::kUnknown;
  for (const auto& known : kTags) {
    // A text shorter than the name never matches, so "<>" stays kUnknown; unknown tags still
    // return true and are consumed.
    if (tag->text.compare(0, std::strlen(known.name), known.name) == 0) {
      tag->kind = known.kind;
      break;
    }
  }
  return true;
}

bool ApplyMarkupTag(const TMarkupTag& tag, TMarkupState* state) {
  std::string value;
  // Taken before any push, so a font tag copies the current top style.
  TFontStyle& style = state->styles[state->styleIndex];
  switch (tag.kind) {
    case TTagKind::kLink:
      state->linkId = tag.FindAttribute("id", &value) ? TString(value.c_str()) : TString();
      // Without a color attribute the link takes the current style's colour; link colours are read
      // without alpha.
      state->linkColour = tag.FindAttribute("color", &value) ? ReadMarkupColour(value, false) : style.colour;
      return false;
    case TTagKind::kEndLink:
      state->linkId = TString();
      state->linkColour = style.colour;
      return false;
    case TTagKind::kBold: state->bold = true; return false;
    case TTagKind::kEndBold: state->bold = false; return false;
    case TTagKind::kItalic: state->italic = true; return false;
    case TTagKind::kEndItalic: state->italic = false; return false;
    case TTagKind::kUnderline: state->underline = true; return false;
    case TTagKind::kEndUnderline: state->underline = false; return false;
    // Alignment codes are 1 centre, 0 left and 2 right; true is returned even when a full stack
    // ignored the push.
    case TTagKind::kCenter: PushAlignment(state, 1); return true;
    case TTagKind::kLeft: PushAlignment(state, 0); return true;
    case TTagKind::kRight: PushAlignment(state, 2); return true;
    // Any end-alignment tag pops the top entry, whatever alignment pushed it; the base entry is
    // never popped.
    case TTagKind::kEndCenter:
    case TTagKind::kEndLeft:
    case TTagKind::kEndRight:
      if (state->alignIndex > 0) --state->alignIndex;
      return true;
    case TTagKind::kFont: {
      // On a full stack the font tag is ignored, but a later "/font" still pops one level.
      if (state->styleIndex + 1 >= TMarkupState::kDepth) return false;
      // The pushed style inherits face, size and colour; only the attributes given replace them.
      TFontStyle pushed = style;
      if (tag.FindAttribute("size", &value)) pushed.size = ReadMarkupNumber(value);
      if (tag.FindAttribute("color", &value)) pushed.colour = ReadMarkupColour(value, true);
      if (tag.FindAttribute("face", &value)) pushed.face = TString(value.c_str());
      state->styles[++state->styleIndex] = pushed;
      return false;
    }
    case TTagKind::kEndFont:
      if (state->styleIndex > 0) --state->styleIndex;
      return false;
    case TTagKind::kOutline:
      if (tag.FindAttribute("color", &value)) state->outlineColour = ReadMarkupColour(value, false);
      // A missing track resets tracking, "wide" gives 1, "narrow" gives 0, and any other value
      // leaves it unchanged.
      if (!tag.FindAttribute("track", &value)) {
        state->tracking = 0;
      } else if (value == "wide") {
        state->tracking = 1;
      } else if (value == "narrow") {
        state->tracking = 0;
      }
      // Without a size attribute the outline is 2.
      state->outlineSize = tag.FindAttribute("size", &value) ? float(ReadMarkupNumber(value)) : 2.0f;
      return false;
    case TTagKind::kEndOutline:
      state->outlineSize = 0.0f;
      state->tracking = 0;
      state->outlineColour = TColor(0.0f, 0.0f, 0.0f, 0.0f);
      return false;
    default:
      return false;
  }
}

// strtol reads the leading decimal digits: "250px" gives 250, "" gives 0, and "9999999" is clamped
// to 100000.
int32_t ReadMarkupNumber(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return int32_t(std::clamp<long>(value, -kLargestMarkupNumber, kLargestMarkupNumber));
}

TColor ReadMarkupColour(const std::string& text, bool allowAlpha) {
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  // strtoul stops at the first non-hex character: "#FF8000" gives 0xFF8000, which is red 255,
  // green 128, blue 0 and alpha 255.
  const uint32_t value = uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
  TColor colour;
  // The length test uses the text as given, so "11223344" (8 characters) takes the alpha path.
  if (allowAlpha && text.size() == 8) {
    colour.SetBytes(uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
  } else {
    colour.SetBytes(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
  }
  return colour;
}

std::vector<uint32_t> DecodeCodePoints(const TString& text) {
  std::vector<uint32_t> codes;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.CStr());
  const unsigned char* end = p + text.ByteLength();
  // At most one code point per byte, so the byte count is an upper bound.
  codes.reserve(size_t(end - p));
  while (p < end) {
    const uint32_t lead = *p;
    // Leads F0–F7 take 3 continuation bytes, E0–EF take 2 and C0–DF take 1; leads below C0 or from
    // F8 up take none and are pushed as themselves.
    const int32_t more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? (lead < 0xF0 ? 2 : 0)
                         : lead >= 0xC0 ? 1 : 0;
    // A sequence cut short by the end of the text keeps its lead byte as a code and re-reads the
    // bytes after it.
    if (more == 0 || end - p <= more) {
      codes.push_back(lead);
      ++p;
      continue;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07. For example, C3 A9 gives (3 <<
    // 6) | 0x29 = 0xE9.
    uint32_t code = lead & (0x3Fu >> more);
    bool valid = true;
    for (int32_t i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (p[i] & 0x3Fu);
    }
    // On a bad continuation byte only the lead is consumed, and the following bytes are decoded on
    // their own.
    if (!valid) {
      codes.push_back(lead);
      ++p;
      continue;
    }
    codes.push_back(code);
    p += more + 1;
  }
  return codes;
}

}  // namespace TL50
