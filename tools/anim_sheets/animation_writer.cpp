/*
 * Turns a TAnimationSpec into an XML text file or into a binary chunked file made of little-endian
 * ints, raw float bits and length-prefixed strings. Each writer builds the whole file in memory
 * and returns WriteFile's result. FrameRow supplies the evenly spaced frames a spec usually holds.
 */
#include "tools/anim_sheets/animation_writer.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace AnimSheets {

namespace {

// The least significant byte goes first: 258 is written as 02 01 00 00.
void PutInt(std::string& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(char((uint32_t(value) >> (8 * i)) & 0xFF));
}

// The float's bit pattern goes through PutInt, so 1.0f is written as 00 00 80 3F.
void PutFloat(std::string& out, float value) {
  int32_t bits;
  std::memcpy(&bits, &value, 4);
  PutInt(out, bits);
}

// An empty string is just four zero bytes, and no terminator follows the text.
void PutString(std::string& out, const std::string& text) {
  PutInt(out, int32_t(text.size()));
  out += text;
}

// False if the file failed to open or any byte failed to reach it.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  return bool(file.flush());
}

}  // namespace

// Frame i starts at x = i * width and y stays 0. The registration point is the centre by integer
// division, so a width of 33 gives regx 16.
std::vector<TFrameSpec> FrameRow(int32_t count, int32_t width, int32_t height) {
  std::vector<TFrameSpec> frames(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    frames[size_t(i)].x = i * width;
    frames[size_t(i)].w = width;
    frames[size_t(i)].h = height;
    frames[size_t(i)].regx = width / 2;
    frames[size_t(i)].regy = height / 2;
    frames[size_t(i)].name = "frame" + std::to_string(i + 1);
  }
  return frames;
}

bool WriteAnimationXml(const std::string& path, const TAnimationSpec& spec) {
  std::ostringstream xml;
  xml << "<sequence name='" << spec.name << "' source='anim_sheets'>\n";
  xml << "  <img name='" << spec.image << "' w='" << spec.imageWidth << "' h='" << spec.imageHeight << "'/>\n";
  xml << "  <framelist>\n";
  for (const TFrameSpec& frame : spec.frames) {
    xml << "    <frame name='" << frame.name << "' x='" << frame.x << "' y='" << frame.y << "' w='" << frame.w
        << "' h='" << frame.h << "' regx='" << frame.regx << "' regy='" << frame.regy << "' alpha='"
        << frame.alpha << "'";
    // A frame without a transform gets no xform attribute.
    if (!frame.xform.empty()) xml << " xform='" << frame.xform << "'";
    xml << "/>\n";
  }
  xml << "  </framelist>\n";
  for (const TTimelineSpec& timeline : spec.timelines) {
    xml << "  <timeline name='" << timeline.name << "' frametime='" << timeline.frameTime << "'>\n";
    for (const std::string& keyFrame : timeline.keyFrames) xml << "    <keyframe " << keyFrame << "/>\n";
    xml << "  </timeline>\n";
  }
  xml << "</sequence>\n";
  return WriteFile(path, xml.str());
}

bool WriteAnimationAnm(const std::string& path, const TAnimationSpec& spec) {
  std::string out = "ANIM";
  PutInt(out, 0);
  PutInt(out, 2);
  PutString(out, spec.name);
  PutString(out, "anim_sheets");
  out += "IMGN";
  for (int32_t value : {0, 0, spec.imageWidth, spec.imageHeight}) PutInt(out, value);
  PutString(out, spec.image);
  PutString(out, "");
  out += "FRMS";
  PutInt(out, int32_t(spec.frames.size()));
  // The XML form lets a frame without a transform take the previous one's;
  // the chunked form spells every frame's out.
  float transform[6] = {-10000000.0f, 0, 0, 0, 0, 0};
  for (const TFrameSpec& frame : spec.frames) {
    // The ints go out as regx, regy, x, y, w, h, which is not the XML attribute order.
    for (int32_t value : {frame.regx, frame.regy, frame.x, frame.y, frame.w, frame.h}) PutInt(out, value);
    PutFloat(out, frame.alpha);
    // An empty xform keeps the last parsed transform, or the initial values if no earlier frame
    // had one.
    if (!frame.xform.empty()) {
      std::istringstream numbers(frame.xform);
      for (float& value : transform) numbers >> value;
    }
    for (float value : transform) PutFloat(out, value);
    PutString(out, frame.name);
    PutInt(out, 0);  // no anchors
  }
  return WriteFile(path, out);
}

}  // namespace AnimSheets
