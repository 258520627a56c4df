// The pack file (".hvp"): the magic "HVPK", a 32-bit entry count, then per
// entry a name length byte, the name (an asset key, any letter case), the
// data's offset from the start of the file and its size. All integers are
// little-endian and signed 32-bit; the data lie anywhere in the file.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

class TFile;

constexpr char kPackMagic[] = "HVPK";
constexpr char kPackExtension[] = ".hvp";

struct TPackEntry {
  TString name;
  int32_t offset;
  int32_t size;
};

enum class TPackDirectoryResult {
  kComplete,   // every entry the count announced was read
  kTruncated,  // the file ended inside the directory; the entries before it were kept
  kNotAPack,   // no magic
};

// Reads the directory of the pack open in the file, from its start.
TPackDirectoryResult ReadPackDirectory(TFile& file, std::vector<TPackEntry>* entries);

// True when the entry's data lie within a file of that size.
bool PackEntryFits(const TPackEntry& entry, uint64_t fileSize);

}  // namespace TL50
