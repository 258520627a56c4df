/*
 * Holds the platform-independent parts of texture data: freeing kept pixels on destruction,
 * refusing PVR files, and a process-wide factory slot that the platform fills. CreateTextureData
 * copies the factory under the mutex and calls it outside the lock, so a factory that installs
 * another one does not deadlock.
 */
#include "core/texture/texture_data.h"

#include <atomic>
#include <mutex>

#include "core/base/debug_log.h"
#include "core/image/image_buffer.h"

namespace TL50 {

namespace {

std::mutex gFactoryMutex;
TTextureDataFactory gFactory;
std::atomic<bool> gMissingFactoryLogged{false};

}  // namespace

int32_t GetMaxTextureSize() { return kMaxTextureSize; }

TTextureData::TTextureData() = default;

TTextureData::~TTextureData() {
  FreeImagePixels(keptPixels, name);
  keptPixels = nullptr;
}

bool TTextureData::LoadPvr(const TString& colorFile, const TString& alphaFile) {
  WriteLogLine(TString::Format(
      "PVR textures can not be loaded on devices other than iPhone. Color = %s\tAlpha = %s",
      colorFile.CStr(), alphaFile.CStr()));
  return false;
}

void SetTextureDataFactory(TTextureDataFactory factory) {
  std::lock_guard<std::mutex> lock(gFactoryMutex);
  gFactory = std::move(factory);
}

std::unique_ptr<TTextureData> CreateTextureData() {
  TTextureDataFactory factory;
  {
    std::lock_guard<std::mutex> lock(gFactoryMutex);
    factory = gFactory;
  }
  if (!factory) {
    // exchange returns the previous value, so only the first caller on any thread sees false and
    // writes the line.
    if (!gMissingFactoryLogged.exchange(true)) {
      WriteLogLine("CreateTextureData: no texture storage is installed; textures have no pixels");
    }
    return nullptr;
  }
  return factory();
}

}  // namespace TL50
