// widget_pictures FOLDER: writes the demo's widget pictures into the folder
// (relative to the current one):
//   button_normal, button_pressed, button_rollover, button_on_rollover:
//     the state frames of a 120 x 40 button with rounded corners (a push
//     button uses the first three; a toggle or radio button all four, the
//     second being "on");
//   round_normal, round_pressed, round_rollover: a 64 x 64 round button on a
//     dark square, and round_mask: white inside the disc, black outside (the
//     button's holes);
//   rail_top, rail_mid, rail_bot: a slider rail 10 pixels wide (caps 8 long,
//     a middle of 4 that stretches), thumb and thumb_rollover: 24 x 24 knobs;
//   backdrop: a 64 x 48 opaque dark gradient that a screen over another
//     scales to the display, so the one below does not show through;
//   shade: the same gradient at 60% opacity, which dims the screen below
//     (the pause screen's over a room);
//   check_off, check_on, check_off_rollover, check_on_rollover: the four
//     layers of a 160 x 40 check box (a toggle button): the button face with
//     a box at its left end, a check mark in it when on;
//   player_current, player_current_rollover: the "on" faces of a 120 x 40
//     radio button that marks the current player: gold, with a broad rim
//     and a pointer at its left end.
// With a second folder, the game's cursors there: "cursor" (an arrow, its
// tip the hot spot at the top left) and "grab" (a closed hand), each with a
// "_hardware" twin for the system cursor.
// Every picture is a PNG with an alpha channel, pixels 0xAARRGGBB.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/widget_pictures/colour.h"
#include "tools/widget_pictures/paint.h"
#include "tools/widget_pictures/picture.h"

namespace {

uint32_t Argb(double a, int r, int g, int b) {
  const uint32_t alpha = uint32_t(std::lround(std::min(std::max(a, 0.0), 1.0) * 255.0));
  return (alpha << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// A button face: a vertical gradient from the top colour to the bottom one,
// a light rim one pixel inside the edge.
TPicture Button(int width, int height, const int top[3], const int bottom[3], const int rim[3]) {
  TPicture picture(width, height);
  const double radius = height / 4.0;
  for (int y = 0; y < height; ++y) {
    const double t = double(y) / double(height - 1);
    for (int x = 0; x < width; ++x) {
      const double cover = RoundedCoverage(x, y, width, height, radius);
      if (cover <= 0.0) continue;
      const double inner = RoundedCoverage(x - 2, y - 2, width - 4, height - 4, radius - 2.0);
      const bool onRim = x < 2 || y < 2 || x >= width - 2 || y >= height - 2 || inner < 1.0;
      int c[3];
      for (int k = 0; k < 3; ++k) c[k] = onRim ? rim[k] : int(std::lround(top[k] + (bottom[k] - top[k]) * t));
      picture.Set(x, y, Argb(cover, c[0], c[1], c[2]));
    }
  }
  return picture;
}

// The colour laid over the pixel with the coverage; the pixel keeps its
// alpha (the marks lie on the face).
void Blend(TPicture& picture, int x, int y, double cover, const int colour[3]) {
  if (cover <= 0.0) return;
  uint32_t& pixel = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
  const TRgb under = ColourOf(pixel);
  const TRgb over{double(colour[0]), double(colour[1]), double(colour[2])};
  pixel = Argb(AlphaOf(pixel), Mix(under, over, cover));
}

// A check box face: the button face with a light box (a rim of the button's
// rim colour) at its left end, holding a dark check mark when on.
TPicture CheckBox(int width, int height, const int top[3], const int bottom[3], const int rim[3], bool on) {
  TPicture picture = Button(width, height, top, bottom, rim);
  const int paper[3] = {250, 242, 220};
  const int mark[3] = {30, 90, 30};
  const double left = 10.0, upper = (height - 22) / 2.0, size = 22.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double outer = Box(px, py, left, upper, left + size, upper + size);
      const double inner = Box(px, py, left + 2, upper + 2, left + size - 2, upper + size - 2);
      Blend(picture, x, y, outer, rim);
      Blend(picture, x, y, inner, paper);
      if (!on) continue;
      const double stroke = std::min(Segment(px, py, left + 5, upper + 11, left + 9.5, upper + 16),
                                     Segment(px, py, left + 9.5, upper + 16, left + 17.5, upper + 5));
      Blend(picture, x, y, Cover(stroke - 2.0), mark);
    }
  }
  return picture;
}

// The current player's face: the button face in gold with a broad light
// rim and a pointer (a small triangle) at its left end.
TPicture CurrentPlayer(int width, int height, const int top[3], const int bottom[3]) {
  const int rim[3] = {255, 240, 170};
  TPicture picture = Button(width, height, top, bottom, rim);
  const double radius = height / 4.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // The rim two pixels broader than the plain face's.
      const double inside = RoundedCoverage(x - 4, y - 4, width - 8, height - 8, radius - 4.0);
      Blend(picture, x, y, 1.0 - inside, rim);
      // The pointer: a triangle 8 wide and 12 high pointing right, its
      // base at x 8.
      const double pointer = std::max(8.0 - px, std::fabs(py - height / 2.0) - (16.0 - px) * 0.75);
      Blend(picture, x, y, Cover(pointer), rim);
    }
  }
  return picture;
}

// A vertical gradient from the top colour to the bottom one, of one
// opacity (opaque unless given).
TPicture Gradient(int width, int height, const int top[3], const int bottom[3], double alpha = 1.0) {
  TPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const double t = double(y) / double(height - 1);
    int c[3];
    for (int k = 0; k < 3; ++k) c[k] = int(std::lround(top[k] + (bottom[k] - top[k]) * t));
    for (int x = 0; x < width; ++x) picture.Set(x, y, Argb(alpha, c[0], c[1], c[2]));
  }
  return picture;
}

// A disc of the colour centred in a square, with a soft edge, over the
// background: transparent (the edge fades out) or an opaque colour (the
// edge blends into it).
TPicture Disc(int size, double radius, const int colour[3], bool opaqueBackground, const int background[3]) {
  TPicture picture(size, size);
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double cover = std::min(std::max(radius - r + 0.5, 0.0), 1.0);
      // A little shading: lighter towards the top left.
      const double light = 1.0 + 0.25 * ((centre - x) + (centre - y)) / size;
      int c[3];
      for (int k = 0; k < 3; ++k) {
        const double lit = std::min(255.0, colour[k] * light);
        c[k] = int(std::lround(opaqueBackground ? background[k] + (lit - background[k]) * cover : lit));
      }
      picture.Set(x, y, Argb(opaqueBackground ? 1.0 : cover, c[0], c[1], c[2]));
    }
  }
  return picture;
}

// The round mask: white where the disc is, black outside.
TPicture Mask(int size, double radius) {
  TPicture picture(size, size);
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool inside = std::hypot(x + 0.5 - centre, y + 0.5 - centre) <= radius;
      picture.Set(x, y, inside ? 0xFFFFFFFFu : 0xFF000000u);
    }
  }
  return picture;
}

// A piece of the rail: a dark groove with a lighter middle line; the caps
// round off towards their outer end.
TPicture Rail(int width, int length, int capEnd) {
  TPicture picture(width, length);
  for (int y = 0; y < length; ++y) {
    for (int x = 0; x < width; ++x) {
      double cover = 1.0;
      if (capEnd != 0) {
        const double along = capEnd < 0 ? y + 0.5 : length - y - 0.5;  // from the outer end
        const double across = std::fabs(x + 0.5 - width / 2.0);
        const double r = width / 2.0;
        if (along < r) cover = std::min(std::max(r - std::hypot(across, r - along) + 0.5, 0.0), 1.0);
      }
      const bool middle = std::fabs(x + 0.5 - width / 2.0) < 1.5;
      picture.Set(x, y, middle ? Argb(cover, 120, 110, 90) : Argb(cover, 60, 52, 40));
    }
  }
  return picture;
}

// An arrow pointing up and left from the top-left corner: a light body with
// a dark outline.
TPicture Arrow(int size) {
  TPicture picture(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Inside the wedge between the left edge and the diagonal, cut off at
      // three quarters of the height.
      const bool inside = x <= y * 0.6 && y < size * 3 / 4;
      const bool edge = inside && (x == 0 || x + 1 > y * 0.6 - 1 || y + 1 >= size * 3 / 4);
      if (inside) picture.Set(x, y, edge ? Argb(1.0, 20, 20, 20) : Argb(1.0, 250, 240, 215));
    }
  }
  return picture;
}

// A closed hand: a rounded palm with a row of knuckles on top.
TPicture Hand(int size) {
  TPicture picture(size, size);
  const double r = size * 0.3;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double palm = RoundedCoverage(x - size / 6, y - size / 3, size * 2 / 3, size / 2, r / 2);
      double knuckles = 0.0;
      for (int k = 0; k < 4; ++k) {
        const double cx = size / 6.0 + size / 12.0 + k * size / 6.0;
        knuckles = std::max(knuckles, std::min(std::max(size / 12.0 - std::hypot(x + 0.5 - cx, y + 0.5 - size / 3.0) + 0.5, 0.0), 1.0));
      }
      const double cover = std::max(palm, knuckles);
      if (cover > 0.0) picture.Set(x, y, Argb(cover, 240, 220, 180));
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: widget_pictures FOLDER [CURSOR_FOLDER]\n");
    return 2;
  }
  if (!UseCurrentFolderForFiles()) return 1;
  const auto Write = [](const std::string& folder, const char* name, const TPicture& picture) {
    return WritePicture("widget_pictures", folder + "/" + name, picture);
  };
  const std::string folder = argv[1];

  const int rim[3] = {235, 215, 160};
  const int normalTop[3] = {150, 110, 50}, normalBottom[3] = {100, 70, 30};
  const int pressedTop[3] = {80, 55, 25}, pressedBottom[3] = {120, 85, 40};
  const int overTop[3] = {190, 145, 70}, overBottom[3] = {130, 95, 45};
  const int onOverTop[3] = {110, 80, 35}, onOverBottom[3] = {160, 120, 55};
  const int discNormal[3] = {70, 120, 160}, discPressed[3] = {40, 75, 105}, discOver[3] = {100, 160, 205};
  const int thumbColour[3] = {200, 170, 110}, thumbOver[3] = {240, 210, 140};
  const int dark[3] = {32, 32, 32};

  bool ok = true;
  ok = Write(folder, "button_normal", Button(120, 40, normalTop, normalBottom, rim)) && ok;
  ok = Write(folder, "button_pressed", Button(120, 40, pressedTop, pressedBottom, rim)) && ok;
  ok = Write(folder, "button_rollover", Button(120, 40, overTop, overBottom, rim)) && ok;
  ok = Write(folder, "button_on_rollover", Button(120, 40, onOverTop, onOverBottom, rim)) && ok;
  ok = Write(folder, "check_off", CheckBox(160, 40, normalTop, normalBottom, rim, false)) && ok;
  ok = Write(folder, "check_on", CheckBox(160, 40, normalTop, normalBottom, rim, true)) && ok;
  ok = Write(folder, "check_off_rollover", CheckBox(160, 40, overTop, overBottom, rim, false)) && ok;
  ok = Write(folder, "check_on_rollover", CheckBox(160, 40, overTop, overBottom, rim, true)) && ok;
  const int goldTop[3] = {215, 165, 50}, goldBottom[3] = {160, 110, 25};
  const int goldOverTop[3] = {240, 195, 80}, goldOverBottom[3] = {185, 135, 40};
  ok = Write(folder, "player_current", CurrentPlayer(120, 40, goldTop, goldBottom)) && ok;
  ok = Write(folder, "player_current_rollover", CurrentPlayer(120, 40, goldOverTop, goldOverBottom)) && ok;
  // The round button sits on a dark square: only its mask makes the corners
  // holes for the pointer.
  ok = Write(folder, "round_normal", Disc(64, 30.0, discNormal, true, dark)) && ok;
  ok = Write(folder, "round_pressed", Disc(64, 30.0, discPressed, true, dark)) && ok;
  ok = Write(folder, "round_rollover", Disc(64, 30.0, discOver, true, dark)) && ok;
  ok = Write(folder, "round_mask", Mask(64, 30.0)) && ok;
  ok = Write(folder, "rail_top", Rail(10, 8, -1)) && ok;
  ok = Write(folder, "rail_mid", Rail(10, 4, 0)) && ok;
  ok = Write(folder, "rail_bot", Rail(10, 8, 1)) && ok;
  ok = Write(folder, "thumb", Disc(24, 11.0, thumbColour, false, dark)) && ok;
  ok = Write(folder, "thumb_rollover", Disc(24, 11.0, thumbOver, false, dark)) && ok;
  const int backdropTop[3] = {40, 28, 18}, backdropBottom[3] = {12, 8, 6};
  ok = Write(folder, "backdrop", Gradient(64, 48, backdropTop, backdropBottom)) && ok;
  ok = Write(folder, "shade", Gradient(64, 48, backdropTop, backdropBottom, 0.6)) && ok;
  if (argc == 3) {
    const std::string cursors = argv[2];
    for (const char* name : {"cursor", "cursor_hardware"}) ok = Write(cursors, name, Arrow(32)) && ok;
    for (const char* name : {"grab", "grab_hardware"}) ok = Write(cursors, name, Hand(32)) && ok;
  }
  return ok ? 0 : 1;
}
