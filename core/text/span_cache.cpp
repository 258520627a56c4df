/*
 * Keeps the spans of rasterised glyphs, keyed by outline address and transform. BeginGlyph opens
 * an entry at the write cursor and links it at the head of its bucket. Record fills consecutive
 * block slots, and EndGlyph writes the end record; Find then hands out the start cursor for Next
 * to replay. Clear drops every entry and rewinds the cursor.
 */
#include "core/text/span_cache.h"

#include <cstring>

namespace TL50 {

bool TSpanCacheKey::operator==(const TSpanCacheKey& o) const {
  // Floats are compared by their bits, so 0.0 and -0.0 are different keys and a NaN matches an
  // identical NaN. Fields are compared one by one, so padding bytes play no part.
  return outline == o.outline && phaseX == o.phaseX && phaseY == o.phaseY &&
         std::memcmp(&scaleX, &o.scaleX, sizeof scaleX) == 0 &&
         std::memcmp(&scaleY, &o.scaleY, sizeof scaleY) == 0 &&
         std::memcmp(&stroke1, &o.stroke1, sizeof stroke1) == 0 &&
         std::memcmp(&stroke2, &o.stroke2, sizeof stroke2) == 0 && italic == o.italic &&
         std::memcmp(&cosine, &o.cosine, sizeof cosine) == 0 &&
         std::memcmp(&sine, &o.sine, sizeof sine) == 0;
}

TSpanCache::TSpanCache() : mBuckets(kBuckets, 0) {
  mBlocks.push_back(std::make_unique<TSpanRecord[]>(kBlockSpans));
}

size_t TSpanCache::BucketOf(const uint8_t* outline) {
  return size_t(reinterpret_cast<uintptr_t>(outline) % uintptr_t(kBuckets));
}

bool TSpanCache::Find(const TSpanCacheKey& key, TSpanCursor* cursor) const {
  // Indices are stored plus one so that 0 can end the chain; the newest entry for a key is met
  // first.
  for (int32_t e = mBuckets[BucketOf(key.outline)]; e != 0; e = mEntries[size_t(e - 1)].next) {
    const TEntry& entry = mEntries[size_t(e - 1)];
    if (entry.key == key) {
      *cursor = entry.start;
      return true;
    }
  }
  return false;
}

void TSpanCache::BeginGlyph(const TSpanCacheKey& key) {
  const size_t bucket = BucketOf(key.outline);
  mEntries.push_back(TEntry{key, mWrite, mBuckets[bucket]});
  mBuckets[bucket] = int32_t(mEntries.size());
  mRecording = true;
}

void TSpanCache::EndGlyph() {
  if (!mRecording) return;
  Append(TSpanRecord{0, 0, 0, 255, 0});
  mRecording = false;
}

void TSpanCache::NextBlock() {
  mWrite.index = 0;
  ++mWrite.block;
  if (size_t(mWrite.block) == mBlocks.size()) {
    mBlocks.push_back(std::make_unique<TSpanRecord[]>(kBlockSpans));
  }
  mUsedBlocks = mWrite.block + 1;
}

void TSpanCache::Clear() {
  mBuckets.assign(kBuckets, 0);
  mEntries.clear();
  mWrite = TSpanCursor();
  mUsedBlocks = 1;
  mRecording = false;
  // Blocks past the cap are given back; the rest are reused.
  if (mBlocks.size() > size_t(kBlockCap)) mBlocks.resize(size_t(kBlockCap));
}

}  // namespace TL50
