// Mounts arbitrary bytes as a pack and reads every entry it enters, in odd
// chunk sizes and with seeks and ungets in between. Every entry must read
// back exactly the file's bytes at its offset.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/file/asset_map.h"
#include "core/file/flat_file_map.h"
#include "core/file/pack_mount.h"

namespace {

const std::string& PackPath() {
  static const std::string path = "/tmp/fuzz_pack_mount." + std::to_string(getpid()) + ".hvp";
  return path;
}

void RemovePack() { unlink(PackPath().c_str()); }

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void ReadEntry(const TL50::TString& locator, const uint8_t* data, size_t size) {
  TL50::TFlatFileMap body;
  if (!body.Open(locator, 0)) return;
  const char* text = locator.CStr();
  long offset = atol(strchr(text, ':') + 1);
  long length = atol(strchr(text, ',') + 1);
  Check(offset >= 0 && length >= 0 && static_cast<size_t>(offset + length) <= size);
  Check(body.GetSize() == static_cast<uint32_t>(length));

  uint8_t chunk[7];
  uint32_t position = 0;
  for (uint32_t got; (got = body.Read(chunk, sizeof chunk)) > 0; position += got) {
    Check(memcmp(chunk, data + offset + position, got) == 0);
  }
  Check(position == static_cast<uint32_t>(length) && body.IsEof());

  body.Unget();
  body.Seek(-3, TL50::kSeekFromCurrent);
  body.Seek(std::numeric_limits<int32_t>::min(), TL50::kSeekFromEnd);
  Check(body.Tell() == 0);
  body.Seek(std::numeric_limits<int32_t>::max(), TL50::kSeekFromCurrent);
  Check(body.Tell() == length);
  body.Seek(length / 2, TL50::kSeekFromStart);
  uint8_t byte;
  if (body.Read(&byte, 1) == 1) Check(byte == data[offset + length / 2]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (atexit(RemovePack), true);
  (void)registered;
  FILE* file = fopen(PackPath().c_str(), "wb");
  if (file == nullptr) return 0;
  fwrite(data, 1, size, file);
  fclose(file);

  TL50::TAssetNameMap map;
  TL50::MountFlatFile(map, TL50::TString("::").Concat(PackPath().c_str()));
  for (const auto& entry : map) ReadEntry(entry.second, data, size);
  return 0;
}
