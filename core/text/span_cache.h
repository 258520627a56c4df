// The glyph rasteriser's memory of rasterised glyphs: for each outline,
// sub-pixel phase and transform, the spans it produced, so that drawing the
// glyph again replays them instead of rasterising.
//
// Spans live in chained blocks of 8192 records; a glyph's spans end with a
// record of level 255. Entries sit in 2039 hash buckets by outline address.
// The key is the address, not the content, so whoever frees outlines must
// have the cache cleared (Clear). Past a cap of blocks the owner clears it
// whole at a safe moment (IsOverCap); storage is kept for reuse.
//
// Threads: the owner's (the rasteriser's main thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace TL50 {

// One horizontal span of one coverage plane, glyph-relative.
struct TSpanRecord {
  int16_t xStart;
  int16_t xEnd;  // exclusive
  int16_t y;     // pixel row
  uint8_t level;  // coverage level 0..31; 255 ends a glyph
  uint8_t plane;
};
static_assert(sizeof(TSpanRecord) == 8, "span records are 8 bytes");

struct TSpanCacheKey {
  const uint8_t* outline = nullptr;
  uint8_t phaseX = 0;
  uint8_t phaseY = 0;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float stroke1 = 0.0f;
  float stroke2 = 0.0f;
  bool italic = false;
  float cosine = 0.0f;
  float sine = 0.0f;

  // Compared bit for bit, as one block of words.
  bool operator==(const TSpanCacheKey& other) const;
};

// Where a cached glyph's spans begin.
struct TSpanCursor {
  int32_t block = 0;
  int32_t index = 0;
};

class TSpanCache {
 public:
  static constexpr int32_t kBlockSpans = 8192;
  static constexpr int32_t kBuckets = 2039;
  // 64 blocks of 64 KB.
  static constexpr int32_t kBlockCap = 64;

  TSpanCache();

  // The cached glyph's first span, or false.
  bool Find(const TSpanCacheKey& key, TSpanCursor* cursor) const;
  // Spans from the cursor on, up to the end record; the cursor moves to the
  // next record.
  const TSpanRecord& Next(TSpanCursor* cursor) const {
    const TSpanRecord& span = mBlocks[size_t(cursor->block)][size_t(cursor->index)];
    if (++cursor->index == kBlockSpans) {
      cursor->index = 0;
      ++cursor->block;
    }
    return span;
  }

  // A new entry for the key whose spans follow; Record adds them, End closes
  // the glyph with its end record.
  void BeginGlyph(const TSpanCacheKey& key);
  void Record(const TSpanRecord& span) {
    if (mRecording) Append(span);
  }
  void EndGlyph();
  bool IsRecording() const { return mRecording; }

  // Forgets every glyph; blocks stay allocated.
  void Clear();
  bool IsOverCap() const { return mUsedBlocks > kBlockCap; }
  int32_t GetUsedBlocks() const { return mUsedBlocks; }

 private:
  struct TEntry {
    TSpanCacheKey key;
    TSpanCursor start;
    int32_t next;  // entry index + 1; 0 ends the bucket
  };

  void Append(const TSpanRecord& span) {
    mBlocks[size_t(mWrite.block)][size_t(mWrite.index)] = span;
    if (++mWrite.index == kBlockSpans) NextBlock();
  }
  void NextBlock();
  static size_t BucketOf(const uint8_t* outline);

  std::vector<int32_t> mBuckets;  // entry index + 1; 0 for an empty bucket
  std::vector<TEntry> mEntries;
  std::vector<std::unique_ptr<TSpanRecord[]>> mBlocks;
  int32_t mUsedBlocks = 1;
  TSpanCursor mWrite;
  bool mRecording = false;
};

}  // namespace TL50
