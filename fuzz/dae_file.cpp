// Reads arbitrary bytes as a ".dae" model file (a COLLADA document) through
// the container factory, then poses every model at three times of every
// animation, skins and draws it on the recording renderer, and writes every
// object back into a model-file message. One picture file exists beside it
// ("textures/wood.png", not an image), so that images naming it make
// textures whose load fails, and images naming others take the stand-in's
// way.
#include <cstddef>
#include <cstdint>

#include "core/asset/asset_manager.h"
#include "core/file/asset_map.h"
#include "core/model/container_factory.h"
#include "fuzz/model_fuzz.h"

namespace {

const char kPicture[] = "not a picture";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TL50::TAssetManager assets;
  TL50::RegisterModelAssetKinds();
  TL50::SetUpModelFuzzing();
  TL50::RegisterMemoryFile("fuzz/textures/wood.png", kPicture, sizeof kPicture);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TL50::FuzzModelFile("fuzz/model.dae", data, size);
  return 0;
}
