/*
 * Reads the directory in file order: magic, count, then each entry. Every field is checked for a
 * full read, so a short file gives kTruncated with the earlier entries already appended.
 */
#include "core/file/pack_format.h"

#include <cstring>

#include "core/file/tfile.h"

namespace TL50 {

namespace {

bool ReadInt32(TFile& file, int32_t* value) {
  uint8_t bytes[4];
  if (file.Read(bytes, 4) != 4) return false;
  // Little-endian: bytes 01 00 00 00 give 1. The top byte is widened before its 24-bit shift.
  uint32_t word = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  *value = static_cast<int32_t>(word);
  return true;
}

}  // namespace

TPackDirectoryResult ReadPackDirectory(TFile& file, std::vector<TPackEntry>* entries) {
  // The buffer is pre-filled, so a short read of the magic still compares against known bytes.
  char magic[5] = "XXXX";
  file.Read(magic, 4);
  if (memcmp(magic, kPackMagic, 4) != 0) return TPackDirectoryResult::kNotAPack;
  int32_t count;
  if (!ReadInt32(file, &count)) return TPackDirectoryResult::kTruncated;
  // A negative count reads no entries and yields kComplete.
  for (int32_t i = 0; i < count; ++i) {
    uint8_t length;
    // 256 bytes hold the longest name a length byte can give, which is 255.
    char name[256];
    TPackEntry entry;
    if (file.Read(&length, 1) != 1 || file.Read(name, length) != length ||
        !ReadInt32(file, &entry.offset) || !ReadInt32(file, &entry.size)) {
      return TPackDirectoryResult::kTruncated;
    }
    entry.name = TString(name, length);
    entries->push_back(entry);
  }
  return TPackDirectoryResult::kComplete;
}

bool PackEntryFits(const TPackEntry& entry, uint64_t fileSize) {
  // Widened to 64 bits so that offset plus size cannot overflow.
  return entry.offset >= 0 && entry.size >= 0 &&
         static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size) <= fileSize;
}

}  // namespace TL50
