// hud_pictures: writes the demo's pictures of the hint charge and the
// message dialog, relative to the current folder:
//   ui/hud/hint_charge0 ... hint_charge9: a 64 x 64 glass orb, empty at 0
//     and filled with golden light from the bottom in nine equal steps (9:
//     full, with a bright core);
//   ui/hud/hint_glow: the soft halo around the full orb (96 x 96);
//   ui/hud/hint_indicator: the flashing arrow above it that points down at
//     the orb (32 x 24);
//   ui/hud/dialog_panel: the message dialog's dark, translucent panel with a
//     gold rim (800 x 100).
// Every picture is a PNG with an alpha channel, pixels 0xAARRGGBB.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/widget_pictures/picture.h"

namespace {

struct TRgb {
  double r, g, b;
};

TRgb Mix(TRgb a, TRgb b, double t) { return TRgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

double Clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }

uint32_t Argb(double a, TRgb c) {
  auto byte = [](double v) { return uint32_t(std::lround(Clamp01(v / 255.0) * 255.0)); };
  return (uint32_t(std::lround(Clamp01(a) * 255.0)) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

constexpr int kOrb = 64;
const TRgb kGlass{70, 80, 110};
const TRgb kRim{200, 210, 235};
const TRgb kLight{255, 200, 70};
const TRgb kCore{255, 250, 210};

// The orb filled to the step (0 to 9) of 9.
TPicture Orb(int step) {
  TPicture picture(kOrb, kOrb);
  const double centre = kOrb / 2.0;
  const double radius = centre - 2.0;
  // The light's surface rises from the orb's bottom to its top.
  const double level = (centre + radius) - 2.0 * radius * step / 9.0;
  for (int y = 0; y < kOrb; ++y) {
    for (int x = 0; x < kOrb; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double d = std::hypot(px - centre, py - centre);
      const double cover = Clamp01(radius - d + 0.5);
      if (cover <= 0.0) continue;
      TRgb colour = Mix(kGlass, TRgb{30, 35, 55}, d / radius);
      double alpha = 0.75;
      const double lit = step == 0 ? 0.0 : Clamp01(py - level + 0.5);
      if (lit > 0.0) {
        const TRgb light = step == 9 ? Mix(kCore, kLight, Clamp01(d / radius)) : Mix(kLight, TRgb{200, 120, 30}, d / radius);
        colour = Mix(colour, light, lit);
        alpha = 0.75 + 0.25 * lit;
      }
      // A pale rim and a highlight at the upper left.
      colour = Mix(colour, kRim, Clamp01(d - (radius - 2.5)));
      const double shine = std::hypot(px - centre * 0.7, py - centre * 0.6);
      colour = Mix(colour, TRgb{255, 255, 255}, 0.6 * Clamp01(1.0 - shine / 7.0));
      picture.Set(x, y, Argb(alpha * cover, colour));
    }
  }
  return picture;
}

TPicture Glow(int side, TRgb colour) {
  TPicture picture(side, side);
  const double centre = side / 2.0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Strong out to two thirds of the radius (the orb's rim), then fading.
      const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
      const double t = Clamp01((1.0 - d) / 0.4);
      picture.Set(x, y, Argb(0.9 * t * t * (3.0 - 2.0 * t), colour));
    }
  }
  return picture;
}

// A downward arrow: a stem and a head, dark-edged gold.
TPicture Indicator(int width, int height) {
  TPicture picture(width, height);
  const double middle = width / 2.0;
  const double headTop = height * 0.45;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      double inside;
      if (py < headTop) {
        inside = 4.0 - std::fabs(px - middle);
      } else {
        // The head narrows from the full width to a point at the bottom.
        const double half = middle * (height - py) / (height - headTop);
        inside = half - std::fabs(px - middle);
      }
      const double cover = Clamp01(inside + 0.5);
      if (cover <= 0.0) continue;
      picture.Set(x, y, Argb(cover, Mix(TRgb{120, 70, 10}, kLight, Clamp01(inside / 2.0))));
    }
  }
  return picture;
}

TPicture Panel(int width, int height) {
  TPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double cx = std::min(std::max(px, 16.0), width - 16.0);
      const double cy = std::min(std::max(py, 16.0), height - 16.0);
      const double d = std::hypot(px - cx, py - cy);
      const double cover = Clamp01(16.0 - d + 0.5);
      if (cover <= 0.0) continue;
      const double rim = Clamp01(d - 12.5);
      const TRgb face = Mix(TRgb{40, 30, 60}, TRgb{15, 10, 25}, py / height);
      picture.Set(x, y, Argb(cover * (0.8 + 0.2 * rim), Mix(face, TRgb{210, 170, 80}, rim)));
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: hud_pictures\n");
    return 2;
  }
  if (!UseCurrentFolderForFiles()) return 1;

  bool ok = true;
  for (int step = 0; step <= 9; ++step) ok = WritePicture("hud_pictures", "ui/hud/hint_charge" + std::to_string(step), Orb(step)) && ok;
  ok = WritePicture("hud_pictures", "ui/hud/hint_glow", Glow(96, kLight)) && ok;
  ok = WritePicture("hud_pictures", "ui/hud/hint_indicator", Indicator(32, 24)) && ok;
  ok = WritePicture("hud_pictures", "ui/hud/dialog_panel", Panel(800, 100)) && ok;
  return ok ? 0 : 1;
}
