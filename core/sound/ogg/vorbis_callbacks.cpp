/*
 * Adapts two byte stores to the Vorbis reader's read, seek, close and tell callbacks: an engine
 * file read as the sound plays, or a TVorbisMemoryBlock holding a whole file. Each set casts the
 * reader's opaque source pointer back to its own type, and each close deletes that source, so once
 * opened the reader owns it.
 */
#include "core/sound/ogg/vorbis_callbacks.h"

#include <cstdio>
#include <cstring>

#include "core/file/file_api.h"

namespace TL50 {

namespace {

// ---- An engine file ----

size_t FileReadItems(void* destination, size_t size, size_t count, void* source) {
  TFile* file = static_cast<TFile*>(source);
  if (size == 0 || count == 0) return 0;
  const uint64_t wanted = uint64_t(size) * count;
  // Requests over 0x7FFFFFFF bytes are cut to that many, since engine reads take a 32-bit count.
  const uint32_t ask = wanted > 0x7FFFFFFF ? 0x7FFFFFFF : uint32_t(wanted);
  const uint32_t got = file->Read(destination, ask);
  const uint32_t remainder = uint32_t(got % size);
  // Only whole items count; the piece of a last one is read again later.
  if (remainder != 0) file->Seek(-int32_t(remainder), kSeekFromCurrent);
  // With 4-byte items and 10 bytes read, the seek gives back 2 bytes and 2 items are reported.
  return got / size;
}

int FileSeekTo(void* source, ogg_int64_t offset, int whence) {
  TFile* file = static_cast<TFile*>(source);
  const int32_t origin = whence == SEEK_CUR ? kSeekFromCurrent : whence == SEEK_END ? kSeekFromEnd : kSeekFromStart;
  // Offsets outside the engine's 32-bit signed seek range are refused rather than truncated.
  if (offset > 0x7FFFFFFF || offset < -0x7FFFFFFF) return -1;
  file->Seek(int32_t(offset), origin);
  return 0;
}

int FileClose(void* source) {
  delete static_cast<TFile*>(source);
  return 0;
}

long FileTellPosition(void* source) { return static_cast<TFile*>(source)->Tell(); }

// ---- A memory block ----

size_t BlockReadItems(void* destination, size_t size, size_t count, void* source) {
  TVorbisMemoryBlock* block = static_cast<TVorbisMemoryBlock*>(source);
  const uint64_t wanted = uint64_t(size) * count;
  const uint32_t left = block->size - block->position;
  // Copies at most the bytes left after the position, so a read at the end copies nothing.
  const uint32_t bytes = wanted < left ? uint32_t(wanted) : left;
  std::memcpy(destination, block->bytes.get() + block->position, bytes);
  block->position += bytes;
  return bytes;
}

int BlockSeekTo(void* source, ogg_int64_t offset, int whence) {
  TVorbisMemoryBlock* block = static_cast<TVorbisMemoryBlock*>(source);
  int64_t target;
  switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = int64_t(block->position) + offset; break;
    case SEEK_END: target = int64_t(block->size) + offset; break;
    default: return -1;
  }
  if (target < 0) target = 0;
  // Seeks always land inside the block: with 100 bytes, SEEK_END -150 clamps to 0 and SEEK_SET 200
  // clamps to 100.
  if (target > int64_t(block->size)) target = block->size;
  block->position = uint32_t(target);
  return 0;
}

int BlockClose(void* source) {
  delete static_cast<TVorbisMemoryBlock*>(source);
  return 0;
}

long BlockTellPosition(void* source) { return long(static_cast<TVorbisMemoryBlock*>(source)->position); }

}  // namespace

ov_callbacks EngineFileCallbacks() { return {FileReadItems, FileSeekTo, FileClose, FileTellPosition}; }

ov_callbacks MemoryBlockCallbacks() { return {BlockReadItems, BlockSeekTo, BlockClose, BlockTellPosition}; }

}  // namespace TL50
