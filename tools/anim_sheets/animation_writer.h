// Animation files of a sheet: the XML form and the old chunked form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AnimSheets {

struct TFrameSpec {
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t regx = 0, regy = 0;
  float alpha = 1.0f;
  // Six numbers a b c d e f, or empty for none.
  std::string xform;
  std::string name;
};

struct TTimelineSpec {
  std::string name;
  int32_t frameTime = 0;
  // Each keyframe's attributes as XML text ("frame='1' time='100'").
  std::vector<std::string> keyFrames;
};

struct TAnimationSpec {
  std::string name;
  std::string image;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  std::vector<TFrameSpec> frames;
  std::vector<TTimelineSpec> timelines;
};

// A row of equal frames across a sheet, each centred on its registration
// point.
std::vector<TFrameSpec> FrameRow(int32_t count, int32_t width, int32_t height);

bool WriteAnimationXml(const std::string& path, const TAnimationSpec& spec);
// Version 2 of the chunked form; timelines are not part of it.
bool WriteAnimationAnm(const std::string& path, const TAnimationSpec& spec);

}  // namespace AnimSheets
