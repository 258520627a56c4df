// Reads arbitrary bytes as a ".p3d" model file through the container
// factory, then poses every model at three times of every animation, skins
// and draws it on the recording renderer, and writes every object back into
// a model-file message.
#include <cstddef>
#include <cstdint>

#include "core/asset/asset_manager.h"
#include "core/model/container_factory.h"
#include "fuzz/model_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TL50::TAssetManager assets;
  TL50::RegisterModelAssetKinds();
  TL50::SetUpModelFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TL50::FuzzModelFile("fuzz/model.p3d", data, size);
  return 0;
}
