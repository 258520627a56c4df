#include "core/image/image_buffer.h"

#include <atomic>
#include <cstdlib>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

std::atomic<int64_t> gMaxImagePixels{kDefaultMaxImagePixels};

}  // namespace

int64_t GetMaxImagePixels() { return gMaxImagePixels.load(); }

void SetMaxImagePixels(int64_t pixels) { gMaxImagePixels.store(pixels); }

bool CheckImageSize(const char* reader, const TString& fileName, int64_t width, int64_t height) {
  if (width > 0 && height > 0 && width <= GetMaxImagePixels() / height) return true;
  WriteLogLine(TString::Format("%s: %s claims a %lldx%lld image, which is not loaded", reader,
                               fileName.CStr(), static_cast<long long>(width),
                               static_cast<long long>(height)));
  return false;
}

uint32_t* AllocateImagePixels(int32_t width, int32_t height) {
  // calloc of a large block maps zero pages without touching them, so a
  // file that fails early costs no more than its header.
  return static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), sizeof(uint32_t)));
}

void FreeImagePixels(void* pixels, const TString& /*fileName*/) {
  // Every reader allocates with AllocateImagePixels, so one release fits
  // them all whatever the name says.
  std::free(pixels);
}

}  // namespace TL50
