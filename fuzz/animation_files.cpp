// Reads arbitrary bytes as an animation XML file and as an old chunked
// animation file (".anm"), both from memory files, then walks what was read
// and cuts the frames out of a sheet of 64 x 48 pixels, as loading does.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/anim/animation_file.h"
#include "core/file/asset_map.h"
#include "core/texture/null_texture.h"

namespace {

using namespace TL50;

volatile int64_t gSink;

// The picture the frames are cut from.
class TSheet : public TNullTexture {
 public:
  int32_t GetWidth() override { return 64; }
  int32_t GetHeight() override { return 48; }
};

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
  if (read) {
    Walk(animation);
    animation.surface = std::make_shared<TSheet>();
    animation.ClipFramesToSheet();
    animation.BuildFrameTextures();
    int64_t sum = 0;
    for (const TTextureHandle& frame : animation.frameTextures) {
      if (!frame) continue;
      const int32_t width = frame->GetWidth();
      const int32_t height = frame->GetHeight();
      if (width < 0 || height < 0 || width > 64 || height > 48) __builtin_trap();
      sum += int64_t{width} + height;
    }
    gSink = sum;
  }
  RegisterMemoryFile(name, nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAs("fuzz/animation.xml", data, size, true);
  ReadAs("fuzz/animation.anm", data, size, false);
  return 0;
}
