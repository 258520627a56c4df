// help_pictures: writes the demo help screen's picture, relative to the
// current folder:
//   help/help_screen: 1024 x 768, opaque: a room scene over a HUD bar, each
//     area the help screen explains framed in amber: the object list
//     (24,616 to 344,752), the inventory (360,616 to 824,752), the hint
//     button (a disc in 828,640 to 916,728), the map and menu buttons
//     (936,624 to 1008,672 and 936,696 to 1008,744) and a hidden object in
//     the scene (600,380 to 760,520); a dark panel at the top (112,20 to
//     912,110) under the help text.
// The help script's hot spots lie over these rectangles.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/widget_pictures/picture.h"

namespace {

struct TRgb {
  int r, g, b;
};

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr TRgb kFrame{235, 180, 60};

uint32_t Opaque(TRgb c) { return 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b); }

TRgb Mix(TRgb a, TRgb b, double t) {
  return TRgb{int(std::lround(a.r + (b.r - a.r) * t)), int(std::lround(a.g + (b.g - a.g) * t)),
              int(std::lround(a.b + (b.b - a.b) * t))};
}

void Fill(TPicture& p, int left, int top, int right, int bottom, TRgb c) {
  for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, p.width); ++x) p.Set(x, y, Opaque(c));
  }
}

// A vertical gradient from the top colour to the bottom one.
void Gradient(TPicture& p, int left, int top, int right, int bottom, TRgb from, TRgb to) {
  for (int y = top; y < bottom; ++y) Fill(p, left, y, right, y + 1, Mix(from, to, double(y - top) / (bottom - top - 1)));
}

// A frame of the width just inside the rectangle.
void Frame(TPicture& p, int left, int top, int right, int bottom, int width, TRgb c) {
  Fill(p, left, top, right, top + width, c);
  Fill(p, left, bottom - width, right, bottom, c);
  Fill(p, left, top, left + width, bottom, c);
  Fill(p, right - width, top, right, bottom, c);
}

// A filled disc with a rim, blended over what is there by its coverage.
void Disc(TPicture& p, double cx, double cy, double radius, TRgb inside, TRgb rim, double rimWidth) {
  for (int y = int(cy - radius - 1); y <= int(cy + radius + 1); ++y) {
    for (int x = int(cx - radius - 1); x <= int(cx + radius + 1); ++x) {
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double cover = std::min(std::max(radius - d + 0.5, 0.0), 1.0);
      if (cover <= 0.0) continue;
      const TRgb colour = d > radius - rimWidth ? rim : inside;
      const uint32_t old = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
      const TRgb under{int((old >> 16) & 0xFF), int((old >> 8) & 0xFF), int(old & 0xFF)};
      p.Set(x, y, Opaque(Mix(under, colour, cover)));
    }
  }
}

TPicture HelpScreen() {
  TPicture p(kWidth, kHeight);
  // The room: a wall, a floor, a window with the sky, a table.
  Gradient(p, 0, 0, kWidth, 420, TRgb{92, 70, 52}, TRgb{60, 44, 32});
  Gradient(p, 0, 420, kWidth, 600, TRgb{70, 50, 34}, TRgb{40, 28, 20});
  Gradient(p, 140, 150, 380, 360, TRgb{120, 160, 210}, TRgb{200, 210, 230});
  Frame(p, 140, 150, 380, 360, 10, TRgb{50, 36, 26});
  Fill(p, 255, 150, 265, 360, TRgb{50, 36, 26});
  Fill(p, 300, 430, 560, 450, TRgb{110, 78, 48});
  Fill(p, 320, 450, 336, 560, TRgb{90, 62, 38});
  Fill(p, 524, 450, 540, 560, TRgb{90, 62, 38});
  // The hidden object: a small chest on the floor.
  Gradient(p, 624, 430, 736, 500, TRgb{150, 100, 50}, TRgb{100, 64, 30});
  Fill(p, 624, 456, 736, 462, TRgb{200, 170, 90});
  Fill(p, 674, 462, 686, 476, TRgb{220, 190, 100});
  Frame(p, 600, 380, 760, 520, 3, kFrame);
  // The panel under the help text.
  Fill(p, 112, 20, 912, 110, TRgb{24, 18, 14});
  Frame(p, 112, 20, 912, 110, 2, TRgb{120, 90, 50});

  // The HUD bar.
  Gradient(p, 0, 600, kWidth, kHeight, TRgb{70, 48, 28}, TRgb{36, 24, 14});
  Fill(p, 0, 600, kWidth, 604, TRgb{150, 110, 60});
  // The object list: a parchment with lines for the names.
  Fill(p, 24, 616, 344, 752, TRgb{226, 210, 170});
  for (int row = 0; row < 4; ++row) {
    const int y = 640 + row * 28;
    Fill(p, 44, y, 44 + 140 - row * 20, y + 6, TRgb{110, 90, 60});
    Fill(p, 196, y, 196 + 120 - row * 15, y + 6, TRgb{110, 90, 60});
  }
  Frame(p, 24, 616, 344, 752, 3, kFrame);
  // The inventory: six slots, two of them holding something.
  Fill(p, 360, 616, 824, 752, TRgb{52, 36, 22});
  for (int slot = 0; slot < 6; ++slot) {
    const int left = 372 + slot * 74;
    Fill(p, left, 640, left + 66, 728, TRgb{84, 60, 38});
    Frame(p, left, 640, left + 66, 728, 2, TRgb{130, 96, 58});
  }
  Disc(p, 372 + 33, 684, 22, TRgb{190, 190, 200}, TRgb{120, 120, 130}, 3);
  Gradient(p, 446 + 14, 660, 446 + 52, 708, TRgb{200, 60, 50}, TRgb{130, 30, 30});
  Frame(p, 360, 616, 824, 752, 3, kFrame);
  // The hint button.
  Disc(p, 872, 684, 44, TRgb{70, 120, 160}, kFrame, 3);
  Disc(p, 872, 684, 16, TRgb{240, 230, 150}, TRgb{240, 230, 150}, 0);
  // The map and menu buttons.
  Gradient(p, 936, 624, 1008, 672, TRgb{150, 110, 50}, TRgb{100, 70, 30});
  Frame(p, 936, 624, 1008, 672, 3, kFrame);
  Gradient(p, 936, 696, 1008, 744, TRgb{150, 110, 50}, TRgb{100, 70, 30});
  Frame(p, 936, 696, 1008, 744, 3, kFrame);
  for (int line = 0; line < 3; ++line) Fill(p, 952, 706 + line * 10, 992, 710 + line * 10, TRgb{240, 220, 170});
  // The map button's picture: a folded map.
  for (int fold = 0; fold < 3; ++fold) {
    const int left = 950 + fold * 15;
    Fill(p, left, 634, left + 14, 662, fold % 2 == 0 ? TRgb{226, 210, 170} : TRgb{196, 180, 140});
  }
  return p;
}

}  // namespace

int main(int argc, char** /*argv*/) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: help_pictures\n");
    return 2;
  }
  if (!UseCurrentFolderForFiles()) return 1;
  return WritePicture("help_pictures", "help/help_screen", HelpScreen()) ? 0 : 1;
}
