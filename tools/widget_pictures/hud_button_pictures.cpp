// hud_button_pictures: writes the demo's pictures of the game's buttons and
// tool tips, relative to the current folder:
//   popups/left_tooltip, popups/middle_tooltip, popups/right_tooltip: the
//     tool tip's frame, 10 + 4 + 10 pixels wide and 28 high (the middle
//     stretches): a pale parchment with a brown rim;
//   ui/hud/quill_normal, quill_pressed, quill_rollover, quill_disabled: the
//     state pictures of a 120 x 40 quill button, the last one greyed;
//   ui/hud/skip_bar (the growing bar), skip_bloom (the glow around the full
//     button) and skip_flash (the blink over it) of the skip button.
// Every picture is a PNG with an alpha channel, pixels 0xAARRGGBB.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/widget_pictures/picture.h"

namespace {

struct TRgb {
  int r, g, b;
};

uint32_t Argb(double a, TRgb c) {
  const uint32_t alpha = uint32_t(std::lround(std::min(std::max(a, 0.0), 1.0) * 255.0));
  return (alpha << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

TRgb Mix(TRgb a, TRgb b, double t) {
  return TRgb{int(std::lround(a.r + (b.r - a.r) * t)), int(std::lround(a.g + (b.g - a.g) * t)),
              int(std::lround(a.b + (b.b - a.b) * t))};
}

// Coverage of the pixel by a rectangle with rounded corners.
double RoundedCoverage(double px, double py, double width, double height, double radius) {
  const double cx = std::min(std::max(px, radius), width - radius);
  const double cy = std::min(std::max(py, radius), height - radius);
  return std::min(std::max(radius - std::hypot(px - cx, py - cy) + 0.5, 0.0), 1.0);
}

const TRgb kParchment{250, 238, 205};
const TRgb kRim{120, 80, 40};

// One piece of the tool-tip frame: part -1 the left end, 0 the middle, 1 the
// right end. The ends are the halves of a rounded box; the middle a slice.
TPicture TipPiece(int width, int height, int part) {
  TPicture picture(width, height);
  const double end = 10.0;
  const double radius = 8.0;
  const double whole = 2.0 * end + 4.0;
  const double offset = part < 0 ? 0.0 : (part == 0 ? end : end + 4.0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double px = part == 0 ? whole / 2.0 : offset + x + 0.5;
      const double py = y + 0.5;
      const double outer = RoundedCoverage(px, py, whole, height, radius);
      const double inner = RoundedCoverage(px - 2.0, py - 2.0, whole - 4.0, height - 4.0, radius - 2.0);
      const TRgb colour = Mix(kRim, kParchment, inner);
      picture.Set(x, y, Argb(outer, colour));
    }
  }
  return picture;
}

// A button face with a quill stroke across it.
TPicture Quill(int width, int height, TRgb top, TRgb bottom, TRgb stroke) {
  TPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const TRgb face = Mix(top, bottom, double(y) / double(height - 1));
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double cover = RoundedCoverage(px, py, width, height, 10.0);
      const double rim = 1.0 - RoundedCoverage(px - 2.0, py - 2.0, width - 4.0, height - 4.0, 8.0);
      // The quill: a thin slanted line from the lower left.
      const double line = std::fabs((py - height * 0.8) + (px - 14.0) * 0.45);
      const double feather = px > 12.0 && px < 40.0 ? std::max(0.0, 1.0 - line / 1.5) : 0.0;
      TRgb colour = Mix(face, kRim, std::max(rim, 0.0));
      colour = Mix(colour, stroke, feather);
      picture.Set(x, y, Argb(cover, colour));
    }
  }
  return picture;
}

// A soft glow: full in the middle, fading out over the margin.
TPicture Glow(int width, int height, int margin, TRgb colour, double strength) {
  TPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = std::max({0.0, margin - (x + 0.5), (x + 0.5) - (width - margin)});
      const double dy = std::max({0.0, margin - (y + 0.5), (y + 0.5) - (height - margin)});
      const double fade = std::max(0.0, 1.0 - std::hypot(dx, dy) / margin);
      picture.Set(x, y, Argb(fade * strength, colour));
    }
  }
  return picture;
}

TPicture Bar(int width, int height, TRgb colour) {
  TPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const TRgb shade = Mix(colour, TRgb{255, 255, 255}, 0.4 * (1.0 - double(y) / double(height - 1)));
    for (int x = 0; x < width; ++x) picture.Set(x, y, Argb(1.0, shade));
  }
  return picture;
}

bool Write(const std::string& path, const TPicture& picture) {
  return WritePicture("hud_button_pictures", path, picture);
}

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: hud_button_pictures\n");
    return 2;
  }
  if (!UseCurrentFolderForFiles()) return 1;

  bool ok = true;
  ok = Write("popups/left_tooltip", TipPiece(10, 28, -1)) && ok;
  ok = Write("popups/middle_tooltip", TipPiece(4, 28, 0)) && ok;
  ok = Write("popups/right_tooltip", TipPiece(10, 28, 1)) && ok;
  ok = Write("ui/hud/quill_normal", Quill(120, 40, TRgb{120, 90, 160}, TRgb{70, 50, 110}, TRgb{240, 230, 250})) && ok;
  ok = Write("ui/hud/quill_pressed", Quill(120, 40, TRgb{60, 40, 95}, TRgb{100, 75, 140}, TRgb{240, 230, 250})) && ok;
  ok = Write("ui/hud/quill_rollover", Quill(120, 40, TRgb{160, 125, 205}, TRgb{100, 75, 145}, TRgb{255, 250, 200})) && ok;
  ok = Write("ui/hud/quill_disabled", Quill(120, 40, TRgb{130, 130, 130}, TRgb{90, 90, 90}, TRgb{170, 170, 170})) && ok;
  ok = Write("ui/hud/skip_bar", Bar(120, 6, TRgb{230, 180, 60})) && ok;
  ok = Write("ui/hud/skip_bloom", Glow(140, 60, 12, TRgb{255, 220, 120}, 0.8)) && ok;
  ok = Write("ui/hud/skip_flash", Glow(120, 40, 8, TRgb{255, 255, 255}, 0.6)) && ok;
  return ok ? 0 : 1;
}
