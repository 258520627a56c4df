// story_pictures: writes the demo's pictures of the intro cinematic and the
// chapter map, relative to the current folder:
//   cinematics/intro/background: the 1024 x 768 page behind the cells;
//   cinematics/intro/intro_p01_c01 .. c03 (300 x 420) and intro_p02_c01,
//     c02 (460 x 420): small painted scenes (a house at dusk, a letter, a
//     road to a tower, a map, an opening door), with "_out" twins, faded
//     to sepia, for the cells a page has moved past;
//   map/static/map_background (1024 x 768), map_text_panel_incomplete and
//     map_text_panel_complete (28 x 28 check boxes), node_frame and
//     node_frame_selected (136 x 106, the second in gold),
//     node_lock (28 x 34), lock (80 x 96), node_button_normal, _pressed,
//     _rollover (120 x 90: clear, and two glows), arrow_up_ and
//     arrow_down_normal, _pressed, _rollover, _disabled (48 x 32);
//   map/nodes/<room> and <room>_complete (120 x 90) for the rooms hall,
//     study, library, garden, tower and cellar, the second with a gold
//     check.
// Every picture is a PNG with an alpha channel, pixels 0xAARRGGBB.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/widget_pictures/paint.h"

namespace {

// A painted cell: the scene inside a dark ink frame with rounded corners.
TPicture Cell(int width, int height, const std::function<TRgb(double x, double y)>& scene) {
  const TRgb ink{40, 28, 20};
  return Paint(width, height, [&](double x, double y) {
    // Clamping the point into the rectangle inset by 12 makes edge 0 on the picture's border, with
    // corners rounded to radius 12, and -12 anywhere at least 12 pixels in; e.g. at x = 4 on a
    // straight side cx = 12, so edge = 8 - 12 = -4.
    const double cx = std::min(std::max(x, 12.0), width - 12.0);
    const double cy = std::min(std::max(y, 12.0), height - 12.0);
    const double edge = std::hypot(x - cx, y - cy) - 12.0;
    const double outer = Cover(edge);
    // Shifting edge by 4 moves the scene's outline 4 pixels inward, so the ink shows only in the
    // outer band where edge lies between -4 and 0.
    const double inner = Cover(edge + 4.0);
    return Argb(outer, Mix(ink, scene(x, y), inner));
  });
}

// The faded twin of a cell: sepia and darker.
TPicture Faded(const TPicture& cell) {
  TPicture out(cell.width, cell.height);
  for (size_t i = 0; i < cell.pixels.size(); ++i) {
    const TRgb c = ColourOf(cell.pixels[i]);
    // Luma weights 0.3, 0.59 and 0.11 reduce the colour to one grey level; the sepia tint scales
    // red, green and blue by falling factors and adds small offsets, so light tones come out
    // cream.
    const double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    const TRgb sepia{grey * 0.9 + 30, grey * 0.75 + 18, grey * 0.55 + 8};
    // The alpha is copied unchanged, so the twin keeps the cell's rounded outline and matches it
    // pixel for pixel; every pixel is pulled 35% toward a dark brown.
    out.pixels[i] = Argb(AlphaOf(cell.pixels[i]), Mix(sepia, TRgb{60, 45, 30}, 0.35));
  }
  return out;
}

// HouseAtDusk and RoadToTower pass their horizon's row as height, not the cell's, so the gradient
// ends about where their ground begins.
TRgb Sky(double y, double height, TRgb top, TRgb bottom) { return Mix(top, bottom, y / height); }

// A house on a hill at dusk, its window lit.
TRgb HouseAtDusk(double x, double y) {
  TRgb c = Sky(y, 300, TRgb{40, 50, 110}, TRgb{240, 150, 90});
  c = Mix(c, TRgb{255, 230, 160}, Circle(x, y, 220, 110, 26));
  // The horizon swings 40 pixels either side of y = 300 with a period of 2π·70, about 440 pixels;
  // below it the ground darkens over 140 rows.
  const double hill = 300 - 40 * std::sin(x / 70.0);
  if (y > hill) c = Mix(TRgb{50, 80, 50}, TRgb{20, 35, 25}, (y - hill) / 140);
  const double house = Box(x, y, 70, 230, 170, 310);
  // The roof's half-width grows 1.2 per row from 0 at the apex (120, 180) to about 62 at y = 232,
  // wider than the house's half-width of 50, so it overhangs; the y test clips the triangle to
  // that band.
  const double roof = y >= 180 && y <= 232 ? Cover(std::fabs(x - 120) - (y - 180) * 1.2) : 0.0;
  c = Mix(c, TRgb{35, 25, 30}, std::max(house, roof));
  c = Mix(c, TRgb{255, 210, 110}, Box(x, y, 95, 250, 120, 275));
  return c;
}

// A sealed letter on a table.
TRgb Letter(double x, double y) {
  TRgb c = Mix(TRgb{110, 70, 40}, TRgb{70, 40, 25}, y / 420 + 0.1 * std::sin(x / 9.0 + y / 40.0));
  const double paper = Box(x, y, 40, 80, 260, 340);
  c = Mix(c, TRgb{245, 232, 200}, paper);
  for (int line = 0; line < 9; ++line) {
    const double ly = 120 + line * 22;
    c = Mix(c, TRgb{70, 60, 90}, paper * Box(x, y, 60, ly, 240 - (line % 3) * 30, ly + 2));
  }
  return Mix(c, TRgb{170, 30, 35}, Circle(x, y, 200, 310, 18));
}

// A road winding to a tower under the moon.
TRgb RoadToTower(double x, double y) {
  TRgb c = Sky(y, 260, TRgb{10, 15, 45}, TRgb{60, 70, 120});
  c = Mix(c, TRgb{235, 235, 210}, Circle(x, y, 80, 80, 22));
  if (y > 260) c = Mix(TRgb{40, 55, 45}, TRgb{15, 25, 20}, (y - 260) / 160);
  // The centre wanders along 150 + 60·sin(y/40) and the half-width grows 0.35 per row below y =
  // 240, e.g. 7 at y = 260 and 63 at the cell's bottom row 420, which reads as perspective; it is
  // applied only below y = 250.
  const double road = Cover(std::fabs(x - (150 + 60 * std::sin(y / 40.0)) * 1.0) - (y - 240) * 0.35);
  if (y > 250) c = Mix(c, TRgb{150, 130, 100}, road);
  // The tower's shaft, then a top 6 pixels wider on each side, then its lit window.
  c = Mix(c, TRgb{30, 30, 45}, Box(x, y, 190, 120, 225, 262));
  c = Mix(c, TRgb{30, 30, 45}, Box(x, y, 184, 110, 231, 126));
  return Mix(c, TRgb{255, 220, 120}, Box(x, y, 203, 140, 212, 152));
}

// A map with a dotted path between two marks.
TRgb OldMap(double x, double y) {
  TRgb c = Mix(TRgb{225, 200, 150}, TRgb{190, 160, 110}, std::hypot(x - 230, y - 210) / 300);
  const double path = 210 + 80 * std::sin(x / 70.0);
  // Dashes are 10 pixels on and 8 off along x; the path is drawn only between x = 60 and 400, 2
  // pixels either side of its sine curve.
  const bool dash = std::fmod(x, 18.0) < 10.0;
  if (x > 60 && x < 400 && dash) c = Mix(c, TRgb{140, 40, 30}, Cover(std::fabs(y - path) - 2.0));
  c = Mix(c, TRgb{60, 90, 60}, Circle(x, y, 60, 210, 12));
  // |x - 400| equal to |y - 188| traces both diagonals through (400, 188); the 28-pixel box around
  // that point cuts them down to a cross.
  c = Mix(c, TRgb{140, 40, 30}, Cover(std::fabs(std::fabs(x - 400) - std::fabs(y - 188)) - 2.0) *
                                    Box(x, y, 386, 174, 414, 202));
  return c;
}

// A door opening on light.
TRgb OpeningDoor(double x, double y) {
  TRgb c = Mix(TRgb{60, 45, 40}, TRgb{30, 22, 20}, y / 420);
  const double opening = Box(x, y, 170, 70, 290, 380);
  c = Mix(c, Mix(TRgb{255, 245, 200}, TRgb{255, 200, 120}, (y - 70) / 310), opening);
  const double door = Box(x, y, 170, 70, 215, 380);
  c = Mix(c, TRgb{95, 60, 35}, door);
  // A spill of light on the floor: an ellipse centred at (230, 400) with radii 200 and 60, adding
  // 60% at its centre and nothing at its edge.
  const double glow = std::max(0.0, 1.0 - std::hypot((x - 230) / 200, (y - 400) / 60));
  return Mix(c, TRgb{255, 230, 160}, 0.6 * glow);
}

TPicture Parchment(int width, int height, TRgb light, TRgb dark) {
  return Paint(width, height, [&](double x, double y) {
    // Offsets are fractions of width and height, so the vignette follows the picture's shape: a
    // corner sits at hypot(0.5, 0.5) ≈ 0.71, times 1.6 ≈ 1.13 toward dark, while the centre stays
    // light, give or take the grain's ±0.04.
    const double dx = (x - width / 2.0) / width;
    const double dy = (y - height / 2.0) / height;
    const double grain = 0.04 * std::sin(x / 13.0 + std::sin(y / 29.0) * 3.0);
    return Argb(1.0, Mix(light, dark, std::hypot(dx, dy) * 1.6 + grain));
  });
}

TPicture CheckBox(bool checked) {
  return Paint(28, 28, [checked](double x, double y) {
    // The box is 22 pixels square; its outer 2 pixels on each side stay brown as the border, and
    // the inside is cream.
    const double box = Box(x, y, 3, 3, 25, 25);
    const double inside = Box(x, y, 5, 5, 23, 23);
    TRgb c = Mix(TRgb{90, 60, 35}, TRgb{250, 240, 215}, inside);
    double alpha = box;
    if (checked) {
      // A tick from (7, 14) down to (12, 20) and up to (23, 6).
      const double a = std::fabs((y - 14) - (x - 7) * 1.2) / 1.56;
      // 1.56 and 1.62 are about √(1 + 1.2²) and √(1 + 1.27²), turning each vertical offset into a
      // distance from its stroke, so both strokes have the same 1.6-pixel half-width.
      const double b = std::fabs((y - 20) + (x - 12) * 1.27) / 1.62;
      // Each stroke is kept to its own x range, the two overlapping from 11 to 13 at the joint, so
      // the unbounded lines stop at the tick's ends.
      const double tick = std::max(x >= 6 && x <= 13 ? Cover(a - 1.6) : 0.0, x >= 11 && x <= 25 ? Cover(b - 1.6) : 0.0);
      c = Mix(c, TRgb{40, 130, 50}, tick);
      alpha = std::max(alpha, tick);
    }
    return Argb(alpha, c);
  });
}

TPicture Padlock(int width, int height) {
  const double w = width, h = height;
  return Paint(width, height, [w, h](double x, double y) {
    // Every size is a fraction of width and height, so the 28 × 34 and 80 × 96 locks share one
    // drawing; the body fills the lower part, from 0.45·height to 0.97·height, across 80% of the
    // width.
    const double body = Box(x, y, w * 0.1, h * 0.45, w * 0.9, h * 0.97);
    // The shackle is a ring of radius 0.28·width and half-thickness 0.07·width centred on the
    // body's top edge; keeping only y < 0.47·height leaves its upper half as the arch.
    const double ring = Cover(std::fabs(std::hypot(x - w / 2, y - h * 0.45) - w * 0.28) - w * 0.07) *
                        (y < h * 0.47 ? 1.0 : 0.0);
    const double hole = Circle(x, y, w / 2, h * 0.68, w * 0.08);
    TRgb c = Mix(TRgb{200, 160, 60}, TRgb{120, 90, 30}, (y - h * 0.45) / (h * 0.5));
    c = Mix(c, TRgb{50, 35, 15}, hole);
    return Argb(std::max(body, ring), ring > body ? TRgb{150, 150, 160} : c);
  });
}

TPicture Frame(int width, int height) {
  const double w = width, h = height;
  return Paint(width, height, [w, h](double x, double y) {
    // The band is inside the box inset by half a pixel but outside the one inset by 8: an 8-pixel
    // border with a transparent middle.
    const double outer = Box(x, y, 0.5, 0.5, w - 0.5, h - 0.5);
    const double inner = Box(x, y, 8, 8, w - 8, h - 8);
    // bevel runs from 0 at the border to 1 at the band's inner edge, so sin(bevel·π) is 0 at both
    // edges and 1 at 4 pixels in: a light ridge along the band's middle.
    const double bevel = std::min({x, y, w - x, h - y}) / 8.0;
    return Argb(outer * (1.0 - inner), Mix(TRgb{90, 55, 25}, TRgb{200, 150, 80}, std::sin(bevel * 3.14159)));
  });
}

// The frame of the selected room: the same band in bright gold, with a
// light line along its inside.
TPicture SelectedFrame(int width, int height) {
  const double w = width, h = height;
  return Paint(width, height, [w, h](double x, double y) {
    const double outer = Box(x, y, 0.5, 0.5, w - 0.5, h - 0.5);
    const double inner = Box(x, y, 8, 8, w - 8, h - 8);
    // line is the band's innermost 2 pixels, 6 to 8 in from the border, lightened toward pale
    // cream.
    const double line = Box(x, y, 6, 6, w - 6, h - 6) * (1.0 - inner);
    const double bevel = std::min({x, y, w - x, h - y}) / 8.0;
    const TRgb gold = Mix(TRgb{190, 120, 20}, TRgb{255, 225, 110}, std::sin(bevel * 3.14159));
    return Argb(outer * (1.0 - inner), Mix(gold, TRgb{255, 250, 220}, line));
  });
}

TPicture Glow(int width, int height, double strength) {
  const double w = width, h = height;
  return Paint(width, height, [=](double x, double y) {
    // Alpha falls linearly from strength at the border to 0 at 14 pixels in, e.g. strength 0.9
    // gives 0.45 at 7 pixels; strength 0 leaves the picture fully transparent.
    const double edge = std::min({x, y, w - x, h - y});
    return Argb(strength * std::max(0.0, 1.0 - edge / 14.0), TRgb{255, 230, 150});
  });
}

TPicture Arrow(bool up, TRgb face, TRgb mark) {
  return Paint(48, 32, [=](double x, double y) {
    // Clamping to [8, 40] × [8, 24] makes a 48 × 32 rounded rectangle with corner radius 8; the
    // face darkens in its outer 1.5 pixels, where the distance passes 6.5.
    const double cx = std::min(std::max(x, 8.0), 40.0);
    const double cy = std::min(std::max(y, 8.0), 24.0);
    const double button = Cover(std::hypot(x - cx, y - cy) - 8.0);
    const double ty = up ? y : 32 - y;
    // ty flips y for the down arrow; the triangle spans ty 8 to 24 with half-width 0.8·(ty - 8), a
    // point at ty = 8 and a base 25.6 pixels wide, centred on x = 24.
    const double triangle = Cover(std::max({8.0 - ty, ty - 24.0, std::fabs(x - 24) - (ty - 8) * 0.8}));
    return Argb(button, Mix(Mix(face, TRgb{40, 25, 15}, 1.0 - Cover(std::hypot(x - cx, y - cy) - 6.5)), mark, triangle));
  });
}

// One map room: the file name for its node, its base colour, and the mark Node draws.
struct TRoom {
  const char* name;
  TRgb colour;
  // The room's mark: 0 a door, 1 books, 2 a tree, 3 a tower, 4 stairs.
  int mark;
};

TPicture Node(const TRoom& room, bool complete) {
  return Cell(120, 90, [&](double x, double y) {
    // The room's colour darkens toward 60% of a near-black from top to bottom; Cell adds the ink
    // frame around it.
    TRgb c = Mix(room.colour, Mix(room.colour, TRgb{20, 15, 10}, 0.6), y / 90);
    double shape = 0.0;
    switch (room.mark) {
      case 0: shape = Box(x, y, 45, 25, 75, 75) * (1.0 - Circle(x, y, 69, 52, 2.5)); break;
      case 1:
        // Five spines 8 pixels wide at 12-pixel steps, every other one starting 6 pixels lower.
        for (int i = 0; i < 5; ++i) shape = std::max(shape, Box(x, y, 32 + i * 12, 28 + (i % 2) * 6, 40 + i * 12, 72));
        break;
      case 2: shape = std::max(Circle(x, y, 60, 40, 20), Box(x, y, 56, 50, 64, 75)); break;
      case 3: shape = std::max(Box(x, y, 50, 25, 70, 75), Box(x, y, 45, 18, 75, 28)); break;
      default:
        // Any other mark value gives four steps, each 12 pixels higher and starting 15 pixels
        // further right, all ending at x = 90.
        for (int i = 0; i < 4; ++i) shape = std::max(shape, Box(x, y, 30 + i * 15, 60 - i * 12, 90, 72 - i * 12));
    }
    c = Mix(c, TRgb{245, 230, 190}, shape * 0.85);
    if (complete) {
      const double badge = Circle(x, y, 98, 22, 13);
      c = Mix(c, TRgb{230, 180, 40}, badge);
      // The strokes' offsets are divided by √2 ≈ 1.41 and √(1 + 1.4²) ≈ 1.72 to get distances,
      // each stroke is kept to its own x range, and multiplying by badge keeps the tick inside the
      // gold disc.
      const double tick = std::max(Cover(std::fabs((y - 22) - (x - 91) * 1.0) / 1.41 - 1.4) * (x > 90 && x < 97 ? 1 : 0),
                                   Cover(std::fabs((y - 28) + (x - 96) * 1.4) / 1.72 - 1.4) * (x > 95 && x < 106 ? 1 : 0));
      c = Mix(c, TRgb{60, 40, 10}, tick * badge);
    }
    return c;
  });
}

bool Write(const std::string& path, const TPicture& picture) {
  return WritePicture("story_pictures", path, picture);
}

bool WriteCell(const std::string& name, const TPicture& cell, bool withOut) {
  const std::string path = "cinematics/intro/" + name;
  // && stops after a failed first write, so no _out twin is attempted then; with withOut false
  // Faded is never run.
  return Write(path, cell) && (!withOut || Write(path + "_out", Faded(cell)));
}

}  // namespace

int main(int argc, char**) {
  // Any argument at all is a usage error, exit code 2.
  if (argc != 1) {
    std::fprintf(stderr, "usage: story_pictures\n");
    return 2;
  }
  // Every path below is relative to the current folder, so nothing is written when that cannot be
  // set up.
  if (!UseCurrentFolderForFiles()) return 1;

  bool ok = Write("cinematics/intro/background", Parchment(1024, 768, TRgb{70, 50, 40}, TRgb{25, 18, 15}));
  // Write sits before && ok so that each later picture is still written after a failure; ok only
  // remembers one, and main then returns 1.
  ok = WriteCell("intro_p01_c01", Cell(300, 420, HouseAtDusk), true) && ok;
  ok = WriteCell("intro_p01_c02", Cell(300, 420, Letter), true) && ok;
  ok = WriteCell("intro_p01_c03", Cell(300, 420, RoadToTower), false) && ok;
  ok = WriteCell("intro_p02_c01", Cell(460, 420, OldMap), true) && ok;
  ok = WriteCell("intro_p02_c02", Cell(460, 420, OpeningDoor), false) && ok;

  const std::string map = "map/static/";
  ok = Write(map + "map_background", Parchment(1024, 768, TRgb{235, 215, 170}, TRgb{160, 120, 75})) && ok;
  ok = Write(map + "map_text_panel_incomplete", CheckBox(false)) && ok;
  ok = Write(map + "map_text_panel_complete", CheckBox(true)) && ok;
  ok = Write(map + "node_frame", Frame(136, 106)) && ok;
  ok = Write(map + "node_frame_selected", SelectedFrame(136, 106)) && ok;
  ok = Write(map + "node_lock", Padlock(28, 34)) && ok;
  ok = Write(map + "lock", Padlock(80, 96)) && ok;
  ok = Write(map + "node_button_normal", Glow(120, 90, 0.0)) && ok;
  ok = Write(map + "node_button_pressed", Glow(120, 90, 0.9)) && ok;
  ok = Write(map + "node_button_rollover", Glow(120, 90, 0.6)) && ok;
  const TRgb wood{150, 100, 55};
  for (bool up : {true, false}) {
    const std::string arrow = map + (up ? "arrow_up_" : "arrow_down_");
    ok = Write(arrow + "normal", Arrow(up, wood, TRgb{250, 235, 200})) && ok;
    ok = Write(arrow + "pressed", Arrow(up, Mix(wood, TRgb{0, 0, 0}, 0.3), TRgb{250, 235, 200})) && ok;
    ok = Write(arrow + "rollover", Arrow(up, Mix(wood, TRgb{255, 230, 150}, 0.35), TRgb{255, 255, 230})) && ok;
    ok = Write(arrow + "disabled", Arrow(up, TRgb{130, 125, 120}, TRgb{175, 170, 165})) && ok;
  }
  // study and library share mark 1, the books, and differ only in colour; each room gives a plain
  // node and a _complete one with the gold check.
  const TRoom rooms[] = {{"hall", TRgb{150, 60, 50}, 0},
                         {"study", TRgb{50, 100, 90}, 1},
                         {"library", TRgb{70, 60, 130}, 1},
                         {"garden", TRgb{60, 120, 60}, 2},
                         {"tower", TRgb{90, 90, 110}, 3},
                         {"cellar", TRgb{110, 80, 50}, 4}};
  for (const TRoom& room : rooms) {
    ok = Write(std::string("map/nodes/") + room.name, Node(room, false)) && ok;
    ok = Write(std::string("map/nodes/") + room.name + "_complete", Node(room, true)) && ok;
  }
  return ok ? 0 : 1;
}
