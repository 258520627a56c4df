// anim_sheets: draws sheets of numbered frames and writes their animation
// files.
//
//   anim_sheets tests DIR   sheet.png/.xml/.anm (8 frames of 32x32) and
//                           hit.png (8x8, one transparent texel at (2, 3))
//   anim_sheets demo DIR    anims/spinner.png and anims/spinner.xml
//   anim_sheets bench DIR   strip.png/.xml (8 frames of 32x32, 100 ms each)
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/anim_sheets/animation_writer.h"
#include "tools/anim_sheets/png_output.h"
#include "tools/anim_sheets/sheet_image.h"

using namespace AnimSheets;

namespace {

// count frames of size x size in a row, each in its own colour with a darker
// border and its number (from 1) in white.
TImage NumberedSheet(int32_t count, int32_t size) {
  TImage sheet(count * size, size);
  const int32_t scale = size / 10 > 0 ? size / 10 : 1;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t color = FrameColor(i, count);
    const uint32_t border = 0xFF000000u | ((color >> 1) & 0x007F7F7Fu);
    sheet.Fill(i * size, 0, size, size, border);
    sheet.Fill(i * size + 1, 1, size - 2, size - 2, color);
    const int32_t digits = int32_t(std::to_string(i + 1).size());
    const int32_t textWidth = (4 * digits - 1) * scale;
    sheet.DrawNumber(i * size + (size - textWidth) / 2, (size - 5 * scale) / 2, i + 1, scale, 0xFFFFFFFFu);
  }
  return sheet;
}

bool Write(bool ok, const std::string& what) {
  if (!ok) std::fprintf(stderr, "anim_sheets: cannot write %s\n", what.c_str());
  return ok;
}

bool WriteSheet(const std::string& folder, const std::string& name, const TImage& image,
                const TAnimationSpec& spec, bool anm) {
  bool ok = Write(WritePng(folder + "/" + name + ".png", image), name + ".png");
  ok = Write(WriteAnimationXml(folder + "/" + name + ".xml", spec), name + ".xml") && ok;
  if (anm) ok = Write(WriteAnimationAnm(folder + "/" + name + ".anm", spec), name + ".anm") && ok;
  return ok;
}

// Frames 1 to count at the period, looping through a label jump.
TTimelineSpec Loop(const char* name, int32_t count, int32_t period) {
  TTimelineSpec timeline{name, period, {}};
  for (int32_t i = 1; i <= count; ++i) {
    std::string keyFrame = "frame='" + std::to_string(i) + "' time='" + std::to_string(period) + "'";
    if (i == 1) keyFrame += " name='top'";
    timeline.keyFrames.push_back(keyFrame);
  }
  timeline.keyFrames.push_back("jumpto='top'");
  return timeline;
}

bool Tests(const std::string& folder) {
  TAnimationSpec spec{"sheet", "sheet.png", 256, 32, FrameRow(8, 32, 32), {Loop("main", 8, 100)}};
  // Frame 7 is drawn a quarter turn round its registration point, which
  // lies on its top-left corner; frame 8 at half alpha.
  spec.frames[6].xform = "0 1 -1 0 0 0";
  spec.frames[6].regx = 0;
  spec.frames[6].regy = 0;
  spec.frames[7].alpha = 0.5f;
  bool ok = WriteSheet(folder, "sheet", NumberedSheet(8, 32), spec, true);

  TImage hit(8, 8, 0xFF336699u);
  hit.At(2, 3) = 0x00336699u;
  return Write(WritePng(folder + "/hit.png", hit), "hit.png") && ok;
}

bool Demo(const std::string& folder) {
  const int32_t size = 64;
  TImage sheet = NumberedSheet(8, size);
  // A bar from the centre that turns an eighth a frame.
  for (int32_t i = 0; i < 8; ++i) {
    const double angle = i * M_PI / 4;
    for (int32_t r = 12; r < 28; ++r) {
      const int32_t x = i * size + size / 2 + int32_t(std::lround(r * std::cos(angle)));
      const int32_t y = size / 2 + int32_t(std::lround(r * std::sin(angle)));
      sheet.Fill(x - 1, y - 1, 3, 3, 0xFF202020u);
    }
  }
  TTimelineSpec idle{"idle", 300, {"frame='1' time='400'", "frame='2' time='pause'", "frame='3' time='400'",
                                   "frame='4' time='400'", "jumpto='0'"}};
  TTimelineSpec dance{"dance", 80, {"frame='8'", "frame='7'", "frame='6'", "frame='5'", "frame='6'",
                                    "frame='7'", "lua=\"GotoTimeline('main')\""}};
  TAnimationSpec spec{"spinner", "spinner.png", 8 * size, size, FrameRow(8, size, size),
                      {Loop("main", 8, 120), idle, dance}};
  return WriteSheet(folder + "/anims", "spinner", sheet, spec, false);
}

bool Bench(const std::string& folder) {
  TAnimationSpec spec{"strip", "strip.png", 256, 32, FrameRow(8, 32, 32), {Loop("main", 8, 100)}};
  return WriteSheet(folder, "strip", NumberedSheet(8, 32), spec, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: anim_sheets tests|demo|bench FOLDER\n");
    return 2;
  }
  const std::string kind = argv[1];
  const std::string folder = argv[2];
  bool ok;
  if (kind == "tests") {
    ok = Tests(folder);
  } else if (kind == "demo") {
    ok = Demo(folder);
  } else if (kind == "bench") {
    ok = Bench(folder);
  } else {
    std::fprintf(stderr, "anim_sheets: unknown set %s\n", kind.c_str());
    return 2;
  }
  return ok ? 0 : 1;
}
