/*
 * Owns a vector font image and indexes its glyph records. Load checks the magic and that the table
 * fits, then copies the codes into mCodes for FindGlyph's binary search. It marks outlines that
 * fail validation as broken, so they draw nothing, and finally computes the ascent, descent and
 * per-glyph fit factors. Accessors return 0, null or 1 for indexes out of range. The destructor
 * tells the rasteriser that the outline addresses are gone.
 */
#include "core/text/vector_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/vector_font_format.h"

namespace TL50 {

namespace {

// What a broken glyph draws: nothing.
const uint8_t kEmptyOutline[] = {mvec::kOpEnd};

// Cell margins as parts of the glyph cell's height, whose remaining 0.8
// the glyph box fills.
constexpr float kTopMarginPart = 0.15f;
constexpr float kBottomMarginPart = 0.05f;

// Known opcodes with their operands inside the image, at most
// kMaxLayerOpcodes layers and 255 colours, and an end opcode.
bool IsOutlineSound(const uint8_t* image, size_t size, uint32_t offset) {
  int layers = 0;
  int colours = 0;
  size_t at = offset;
  while (at < size) {
    const uint8_t op = image[at];
    const uint32_t length = mvec::OpcodeSize(op);
    // Comparing against size - at, with at below size, keeps the test from overflowing.
    if (length == 0 || length > size - at) return false;
    if (op == mvec::kOpEnd) return true;
    if (op == mvec::kOpLayer && ++layers > mvec::kMaxLayerOpcodes) return false;
    if (op == mvec::kOpColour && ++colours > 255) return false;
    at += length;
  }
  return false;
}

}  // namespace

TVectorFont::TVectorFont(std::unique_ptr<uint8_t[]> image, size_t size, const TString& name)
    : mImage(std::move(image)), mSize(mImage != nullptr ? size : 0), mName(name) {
  Load();
}

TVectorFont::~TVectorFont() {
  // The rasteriser's span cache is keyed by outline addresses.
  THvMiniVecDraw::NoteOutlinesFreed();
}

void TVectorFont::Load() {
  if (mImage == nullptr) return;
  // A short or foreign image is logged and left unloaded.
  if (mSize < mvec::kHeaderSize || std::memcmp(mImage.get(), mvec::kMagic, 4) != 0) {
    WriteLogLine(TString::Format("TVectorFont: %s is not a vector font", mName.CStr()));
    return;
  }
  // The glyph count is the 16-bit field at byte 4.
  const uint32_t count = mvec::ReadU16(mImage.get() + 4);
  if (!CheckTable(count)) {
    WriteLogLine(TString::Format(
        "TVectorFont: %s is broken: %u glyph records do not fit its %u bytes", mName.CStr(),
        count, uint32_t(mSize)));
    return;
  }
  mCount = int32_t(count);
  mCodes.resize(count);
  bool sorted = true;
  for (int32_t i = 0; i < mCount; ++i) {
    mCodes[i] = mvec::ReadU32(Record(i) + mvec::kRecordCode);
    // Unsorted records are only logged, so FindGlyph's binary search may miss some codes.
    if (i > 0 && mCodes[i] < mCodes[i - 1]) sorted = false;
  }
  if (!sorted) {
    WriteLogLine(TString::Format(
        "TVectorFont: %s: glyph records are not in code order; some characters will not be found",
        mName.CStr()));
  }
  const int32_t broken = CheckOutlines();
  if (broken > 0) {
    WriteLogLine(TString::Format("TVectorFont: %s: %d glyph outlines are broken and draw nothing",
                                 mName.CStr(), broken));
  }
  ComputeExtent();
}

bool TVectorFont::CheckTable(uint32_t count) {
  return mvec::kHeaderSize + uint64_t(mvec::kRecordSize) * count <= mSize;
}

int32_t TVectorFont::CheckOutlines() {
  int32_t broken = 0;
  for (int32_t i = 0; i < mCount; ++i) {
    const uint32_t offset = mvec::ReadU32(Record(i) + mvec::kRecordOutline);
    if (IsOutlineSound(mImage.get(), mSize, offset)) continue;
    // mBroken is allocated at the first broken outline; while it is empty, every outline is sound.
    if (mBroken.empty()) mBroken.assign(size_t(mCount), false);
    mBroken[size_t(i)] = true;
    ++broken;
  }
  return broken;
}

void TVectorFont::ComputeExtent() {
  const int32_t w = FindGlyph('W');
  if (w >= 0) {
    // Tops are stored negative above the baseline, so negating gives the ascent.
    mTop = -mvec::ReadI16(Record(w) + mvec::kRecordTop) * mvec::kUnitsPerStored;
  } else {
    // Without a 'W' the tallest ASCII glyph gives the ascent.
    for (int32_t i = 0; i < mCount; ++i) {
      if (mCodes[i] > 127) continue;
      mTop = std::max(mTop, -mvec::ReadI16(Record(i) + mvec::kRecordTop) * mvec::kUnitsPerStored);
    }
  }
  for (int32_t i = 0; i < mCount; ++i) {
    // Descent comes from ASCII glyphs only, and '_' is left out.
    if (mCodes[i] > 127 || mCodes[i] == '_') continue;
    mBottom =
        std::max(mBottom, mvec::ReadI16(Record(i) + mvec::kRecordBottom) * mvec::kUnitsPerStored);
  }

  mFitFactors.assign(size_t(mCount), 1.0f);
  // GetCellMargin reads mTop and mBottom, so they must be set first.
  const float a = mTop + GetCellMargin(true);
  const float b = mBottom + GetCellMargin(false);
  // A font without height (no glyphs above or below the baseline) leaves
  // every glyph unscaled.
  if (!(a > 0.0f) || !(b > 0.0f)) return;
  for (int32_t i = 0; i < mCount; ++i) {
    const float up = -mvec::ReadI16(Record(i) + mvec::kRecordTop) * mvec::kUnitsPerStored / a;
    const float down = mvec::ReadI16(Record(i) + mvec::kRecordBottom) * mvec::kUnitsPerStored / b;
    // A glyph reaching 1.25 times the room above gets factor 0.8.
    if (up > 1.0f || down > 1.0f) mFitFactors[size_t(i)] = 1.0f / std::max(up, down);
  }
}

const uint8_t* TVectorFont::Record(int32_t index) const {
  return mImage.get() + mvec::kHeaderSize + size_t(mvec::kRecordSize) * size_t(index);
}

int32_t TVectorFont::FindGlyph(uint32_t code) const {
  int32_t low = 0;
  int32_t high = mCount - 1;
  while (low <= high) {
    // mCount is at most 65535, so the sum cannot overflow.
    const int32_t middle = (low + high) / 2;
    const uint32_t found = mCodes[size_t(middle)];
    if (found == code) return middle;
    if (found < code) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

float TVectorFont::GetLeft(int32_t index) const {
  if (index < 0 || index >= mCount) return 0.0f;
  return mvec::ReadI16(Record(index) + mvec::kRecordLeft) * mvec::kUnitsPerStored;
}

float TVectorFont::GetRight(int32_t index) const {
  if (index < 0 || index >= mCount) return 0.0f;
  return mvec::ReadI16(Record(index) + mvec::kRecordRight) * mvec::kUnitsPerStored;
}

float TVectorFont::GetAdvance(int32_t index) const {
  if (index < 0 || index >= mCount) return 0.0f;
  return mvec::ReadI16(Record(index) + mvec::kRecordAdvance) * mvec::kUnitsPerStored;
}

const uint8_t* TVectorFont::GetOutline(int32_t index) const {
  if (index < 0 || index >= mCount) return nullptr;
  if (!mBroken.empty() && mBroken[size_t(index)]) return kEmptyOutline;
  // CheckOutlines has already walked the outline at this offset.
  return mImage.get() + mvec::ReadU32(Record(index) + mvec::kRecordOutline);
}

float TVectorFont::GetFitFactor(int32_t index) const {
  if (index < 0 || index >= mCount) return 1.0f;
  return mFitFactors[size_t(index)];
}

float TVectorFont::GetCellMargin(bool topSide) const {
  // With a fill of 0.8 and a top plus bottom of 80, the cell is 100 high, giving a top margin of
  // 15 and a bottom margin of 5.
  const float cellHeight = (mTop + mBottom) / GetCellFill();
  return (topSide ? kTopMarginPart : kBottomMarginPart) * cellHeight;
}

}  // namespace TL50
