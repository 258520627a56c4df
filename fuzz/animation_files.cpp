// Reads arbitrary bytes as an animation XML file and as an old chunked
// animation file (".anm"), both from memory files, then walks what was read.
#include <cstddef>
#include <cstdint>

#include "core/anim/animation_file.h"
#include "core/file/asset_map.h"

namespace {

using namespace TL50;

volatile int64_t gSink;

void Walk(const TAnimatedTextureData& data) {
  int64_t sum = int64_t{data.GetFrameCount()} + data.maxFrameWidth + data.maxFrameHeight;
  for (const TAnimationFrame& frame : data.frames) {
    const TRect rect = frame.GetRect();
    sum += int64_t{rect.right} + rect.bottom + static_cast<int64_t>(frame.anchors.size()) + frame.name.Length();
  }
  for (const auto& timeline : data.timelines) {
    for (const T2dKeyFrame& keyFrame : timeline.second->GetKeyFrames()) {
      sum += int64_t{timeline.second->GetKeyFrameDuration(keyFrame, kKeyFrameTimeDefault)} +
             keyFrame.command.Length();
    }
    sum += static_cast<int64_t>(timeline.second->GetDuration());
  }
  gSink = sum;
}

void ReadAs(const char* name, const uint8_t* data, size_t size, bool xml) {
  RegisterMemoryFile(name, data, static_cast<uint32_t>(size));
  TAnimatedTextureData animation(name);
  const bool read = xml ? ReadAnimationXml(animation, name, true) : ReadAnimationBinary(animation, name);
  if (read) Walk(animation);
  RegisterMemoryFile(name, nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAs("fuzz/animation.xml", data, size, true);
  ReadAs("fuzz/animation.anm", data, size, false);
  return 0;
}
