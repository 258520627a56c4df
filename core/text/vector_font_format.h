// The layout of a vector font file (".mvec"), shared by the font reader and
// our converter. All integers are little-endian.
//
//   offset 0   "MVC4"
//   offset 4   glyph count N (unsigned 16-bit)
//   offset 6   six bytes, unused (written as zero)
//   offset 12  N glyph records of 18 bytes, sorted by character code
//   then       the outline programs, at the offsets the records give
//
// Metric and outline coordinates are signed 16-bit in 1/128 of a font unit,
// y growing downwards (a glyph rising above the baseline has a negative top).
//
// Header-only: the converter in tools/ includes it without linking the
// engine.
#pragma once

#include <cstdint>

namespace TL50 {
namespace mvec {

constexpr char kMagic[4] = {'M', 'V', 'C', '4'};
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kRecordSize = 18;

// Byte offsets inside a glyph record.
constexpr uint32_t kRecordCode = 0;     // unsigned 32-bit character code
constexpr uint32_t kRecordLeft = 4;     // smallest x of the outline
constexpr uint32_t kRecordRight = 6;    // largest x of the outline
constexpr uint32_t kRecordTop = 8;      // smallest y of the outline
constexpr uint32_t kRecordBottom = 10;  // largest y of the outline
constexpr uint32_t kRecordAdvance = 12;
constexpr uint32_t kRecordOutline = 14;  // unsigned 32-bit offset from the file start

// Stored values per font unit.
constexpr float kUnitsPerStored = 1.0f / 128.0f;

// Outline opcodes; each is followed by its operands.
enum TOpcode : uint8_t {
  kOpLayer = 1,      // new layer; both fills become 0
  kOpFillLeft = 2,   // + fill index (8-bit)
  kOpFillRight = 3,  // + fill index (8-bit)
  kOpMove = 4,       // + x, y (signed 16-bit)
  kOpLine = 5,       // + x, y
  kOpCurve = 6,      // + control x, y, end x, y (quadratic)
  kOpColour = 7,     // + red, green, blue (8-bit)
  kOpEnd = 8,
};

// Bytes taken by an opcode with its operands; 0 for a byte that is no
// opcode.
constexpr uint32_t OpcodeSize(uint8_t op) {
  switch (op) {
    case kOpLayer: return 1;
    case kOpFillLeft:
    case kOpFillRight: return 2;
    case kOpMove:
    case kOpLine: return 5;
    case kOpCurve: return 9;
    case kOpColour: return 4;
    case kOpEnd: return 1;
    default: return 0;
  }
}

// Fill layers a glyph may open with kOpLayer. The rasteriser starts a glyph
// at layer 2 and each kOpLayer moves one up, so its layer slots run 0..9:
// 0 and 1 for the two outline strokes, 2..9 for fills.
constexpr int kMaxLayerOpcodes = 7;
constexpr int kLayerSlots = 10;

inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t ReadI16(const uint8_t* p) { return int16_t(ReadU16(p)); }
inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace mvec
}  // namespace TL50
