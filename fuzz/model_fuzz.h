// What the model-file fuzz targets share: their set-up, and writing every
// effect and object they build back into messages.
#pragma once

#include <google/protobuf/stubs/logging.h>

#include "core/effect/effect.h"
#include "core/model/proto/effect.pb.h"

namespace TL50 {

// Files with missing required fields are refused with a log line of the
// message library's own, thousands of times a second: it is silenced.
inline void SetUpModelFuzzing() { google::protobuf::SetLogHandler(nullptr); }

// The effect written back into a message; its size, so that nothing of it
// is optimised away.
inline size_t WriteEffectBack(const TEffect& effect) {
  TlProtoBuf::Effect written;
  effect.WriteMessage(&written);
  return written.ByteSizeLong();
}

}  // namespace TL50
