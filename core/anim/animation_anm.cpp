// The chunked animation file (".anm"): 32-bit little-endian integers and
// IEEE floats; a string is a 32-bit length and that many bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/anim/animation_file.h"
#include "core/base/debug_log.h"
#include "core/file/tfile.h"

namespace TL50 {

namespace {

// The smallest encoding of a frame and of an anchor, to check counts against
// the bytes left before anything is allocated.
constexpr uint32_t kMinFrameBytes = 6 * 4 + 6 * 4 + 4 + 4;  // no alpha, empty name, no anchors
// Two integers plus the length prefix of an empty name.
constexpr uint32_t kMinAnchorBytes = 4 + 4 + 4;

// Reads the buffer front to back and does not own it. Once a read fails, every later read does
// nothing and answers zero, empty or -1. Callers can therefore read a run of fields and check
// once.
class TChunkReader {
 public:
  TChunkReader(const std::vector<uint8_t>& bytes, const TString& fileName)
      : mBytes(bytes), mFileName(fileName) {}

  // The position cannot pass the size, because every advance is first checked against Left.
  uint32_t Left() const { return static_cast<uint32_t>(mBytes.size() - mPosition); }
  bool Failed() const { return mFailed; }

  // False (logged) when the next four bytes are not the tag.
  bool Tag(const char* tag) {
    if (mFailed) return false;
    if (Left() < 4 || std::memcmp(&mBytes[mPosition], tag, 4) != 0) {
      return Fail(TString::Format("the chunk %s is missing", tag));
    }
    mPosition += 4;
    return true;
  }
  // True and consumed when the next four bytes are the tag.
  bool OptionalTag(const char* tag) {
    // Unlike Tag, a mismatch is not a failure, and the position stays where it was.
    if (mFailed || Left() < 4 || std::memcmp(&mBytes[mPosition], tag, 4) != 0) return false;
    mPosition += 4;
    return true;
  }

  int32_t Int() {
    uint32_t value = 0;
    if (Take(4, "an integer")) {
      // Little-endian assembly of the four bytes just taken: the bytes 01 02 00 00 give 0x0201,
      // which is 513.
      for (int i = 3; i >= 0; --i) value = (value << 8) | mBytes[mPosition - 4 + i];
    }
    return static_cast<int32_t>(value);
  }
  float Float() {
    const uint32_t bits = static_cast<uint32_t>(Int());
    float value;
    // Copies the bits rather than converting the number; bits 0x3F800000 give 1.0f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  TString String() {
    const int32_t length = Int();
    if (mFailed) return TString();
    // The length is checked before the TString is built, so a corrupt length causes neither a
    // large allocation nor a read past the buffer.
    if (length < 0 || static_cast<uint32_t>(length) > Left()) {
      Fail(TString::Format("a string length of %d is out of range", length));
      return TString();
    }
    TString text(reinterpret_cast<const char*>(mBytes.data() + mPosition), static_cast<unsigned>(length));
    mPosition += static_cast<uint32_t>(length);
    return text;
  }
  // A count of items of at least itemBytes each; -1 (logged) when negative
  // or when the items could not fit in what is left.
  int32_t Count(uint32_t itemBytes, const char* what) {
    const int32_t count = Int();
    if (mFailed) return -1;
    // The product is taken in 64 bits, so a huge count cannot wrap below Left. For example, 10
    // frames of 56 bytes need 560 bytes left.
    if (count < 0 || static_cast<uint64_t>(count) * itemBytes > Left()) {
      Fail(TString::Format("a count of %d %s is out of range", count, what));
      return -1;
    }
    return count;
  }

  // Only the first reason is logged; later calls just keep the flag set.
  bool Fail(const TString& why) {
    if (!mFailed) {
      WriteLogLine(TString::Format("Animation %s could not be read: %s", mFileName.CStr(), why.CStr()));
    }
    mFailed = true;
    return false;
  }

 private:
  bool Take(uint32_t count, const char* what) {
    if (mFailed) return false;
    if (Left() < count) return Fail(TString::Format("the file ends inside %s", what));
    mPosition += count;
    return true;
  }

  const std::vector<uint8_t>& mBytes;
  const TString& mFileName;
  size_t mPosition = 0;
  bool mFailed = false;
};

// Reads in 64 KiB chunks until Read answers 0. It answers false only when the file cannot be
// opened.
bool ReadWholeFile(const TString& fileName, std::vector<uint8_t>& bytes) {
  TFile file;
  if (!file.Open(fileName, kFileModeRead)) return false;
  uint8_t chunk[65536];
  for (uint32_t got; (got = file.Read(chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  return true;
}

}  // namespace

// Reads in file order: the ANIM header, the IMGN image block, the FRMS frames with their anchors,
// then SCRP or a default timeline. Single reads are not checked; the next Tag or Count sees the
// failure, because it persists.
bool ReadAnimationBinary(TAnimatedTextureData& data, const TString& fileName) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(fileName, bytes)) {
    WriteLogLine(TString::Format("Animation %s could not be read: no such file", fileName.CStr()));
    return false;
  }
  TChunkReader in(bytes, fileName);

  if (!in.Tag("ANIM")) return false;
  in.Int();  // not used
  const int32_t version = in.Int();
  data.name = in.String();
  data.source = in.String();

  if (!in.Tag("IMGN")) return false;
  data.imageRegX = in.Int();
  data.imageRegY = in.Int();
  data.imageWidth = in.Int();
  data.imageHeight = in.Int();
  // Reading these floats only for version 1 keeps the position on the image and mask names.
  if (version == 1) {
    for (int i = 0; i < 4; ++i) in.Float();  // not used
  }
  data.imageName = in.String();
  data.maskName = in.String();

  if (!in.Tag("FRMS")) return false;
  // Version 2 and later carry a four-byte alpha per frame, so the minimum frame grows from 56 to
  // 60 bytes.
  const uint32_t frameBytes = kMinFrameBytes + (version >= 2 ? 4 : 0);
  const int32_t frameCount = in.Count(frameBytes, "frames");
  if (frameCount < 0) return false;
  // The frames are allocated only after Count has checked that the count times the minimum size
  // fits in what is left.
  data.frames.assign(static_cast<size_t>(frameCount), TAnimationFrame());
  data.maxFrameWidth = 0;
  data.maxFrameHeight = 0;
  for (TAnimationFrame& frame : data.frames) {
    frame.regx = in.Int();
    frame.regy = in.Int();
    frame.x = in.Int();
    frame.y = in.Int();
    frame.w = in.Int();
    frame.h = in.Int();
    if (version >= 2) frame.alpha = in.Float();
    for (float& value : frame.transform) value = in.Float();
    frame.name = in.String();
    // The anchor count is checked against the bytes left after this frame's own fields.
    const int32_t anchorCount = in.Count(kMinAnchorBytes, "anchors");
    if (anchorCount < 0) return false;
    frame.anchors.resize(static_cast<size_t>(anchorCount));
    for (TAnimationAnchor& anchor : frame.anchors) {
      anchor.x = in.Int();
      anchor.y = in.Int();
      anchor.name = in.String();
    }
    // Stops at the first frame with a failed read, before that frame counts toward the maximum
    // sizes.
    if (in.Failed()) return false;
    if (frame.ReachesPast32Bits()) {
      return in.Fail(TString::Format("frame %d reaches past the 32-bit range (x %d, y %d, w %d, h %d)",
                                     int(&frame - data.frames.data()), frame.x, frame.y, frame.w, frame.h));
    }
    data.maxFrameWidth = std::max(data.maxFrameWidth, frame.w);
    data.maxFrameHeight = std::max(data.maxFrameHeight, frame.h);
  }

  // The timelines are emptied only here, so a failure earlier in the file leaves the previous
  // timelines in data.
  data.timelines.clear();
  // With SCRP only the script text is stored and no timeline is made here; without it, the file
  // still gets a playable timeline.
  if (in.OptionalTag("SCRP")) {
    data.scriptText = in.String();
  } else {
    CreateDefaultTimeline(data);
  }
  // Covers a failed read of the script text. Bytes after the last chunk are ignored.
  return !in.Failed();
}

}  // namespace TL50
