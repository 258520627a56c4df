// Mounts arbitrary bytes as a pack and reads every entry it enters, from
// the mapping and streamed from the file, in odd chunk sizes and with seeks
// and ungets in between. Every entry must read back exactly the file's
// bytes at its offset.
//
// The pack is an anonymous file in memory, reached through its descriptor's
// path: no disk write or flush per input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/file/asset_map.h"
#include "core/file/flat_file_map.h"
#include "core/file/pack_mount.h"

namespace {

// The memory file the input is written to, and the path it opens by.
int PackFile() {
  static const int fd = memfd_create("fuzz_pack_mount.hvp", MFD_CLOEXEC);
  return fd;
}

const std::string& PackPath() {
  static const std::string path = "::/proc/self/fd/" + std::to_string(PackFile());
  return path;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void ReadEntry(const TL50::TString& locator, int32_t mode, const uint8_t* data, size_t size) {
  TL50::TFlatFileMap body;
  if (!body.Open(locator, mode)) return;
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
  const int fd = PackFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

  TL50::TAssetNameMap map;
  TL50::MountFlatFile(map, TL50::TString(PackPath().c_str()));
  for (const auto& entry : map) {
    for (int32_t mode : {TL50::kFileModeRead, TL50::kFileModeStream}) ReadEntry(entry.second, mode, data, size);
  }
  return 0;
}
