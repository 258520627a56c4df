// The pictures of the demo slice's objects, for room_pictures: the hall's
// key, door, painting, pedestal, clock in its four states and its two
// pieces, the bird; the study's lens, ring, bell and scroll; the HUD's
// inventory slot, item icons, ability icon and mark, the list's strike-out
// and the ability cursor. Each is drawn to be recognised at a glance.
#pragma once

#include <algorithm>
#include <cmath>

#include "tools/widget_pictures/paint.h"

namespace slice {

const TRgb kInk{0, 0, 0};
const TRgb kBrass{205, 160, 60};
const TRgb kDarkBrass{130, 95, 30};
const TRgb kOak{120, 75, 40};
const TRgb kDarkOak{70, 42, 22};

inline TRgb Shade(TRgb c, double x, double y, double size) {
  return Mix(Mix(c, TRgb{255, 250, 230}, 0.35), Mix(c, kInk, 0.45), (x + y) / (2 * size));
}

// ---- The hall ----

// An old brass key lying flat: a ring bow with its hole, the shaft, two
// teeth of the bit.
inline TPicture Key(int width = 64, int height = 28) {
  const double s = width / 64.0;
  return Paint(width, height, [=](double px, double py) {
    const double x = px / s, y = py / s;
    const double bow = Circle(x, y, 13, 14, 11.5) * (1.0 - Circle(x, y, 13, 14, 5.5));
    const double shaft = Box(x, y, 22, 11.5, 60, 16.5);
    const double teeth = std::max(Box(x, y, 46, 16, 50, 25), Box(x, y, 53, 16, 58, 22));
    const double collar = Box(x, y, 24, 9, 27, 19);
    const double a = std::max({bow, shaft, teeth, collar});
    TRgb c = Shade(kBrass, x, y, 64);
    c = Mix(c, kDarkBrass, 0.6 * Cover(std::fabs(std::hypot(x - 13, y - 14) - 9.0) - 0.7) * bow);
    return Argb(a, c);
  });
}

// The door in the hall's doorway (116 x 355): oak panels, brass handle and
// escutcheon with its keyhole.
inline TPicture DoorClosed() {
  return Paint(116, 355, [](double x, double y) {
    TRgb c = Mix(kOak, Mix(kOak, kInk, 0.3), 0.5 + 0.5 * std::sin(x * 0.9 + std::sin(y * 0.03) * 3.0));
    const double panels = std::max({Box(x, y, 14, 20, 102, 150), Box(x, y, 14, 190, 102, 335)});
    const double inset = std::max({Box(x, y, 20, 26, 96, 144), Box(x, y, 20, 196, 96, 329)});
    c = Mix(c, kDarkOak, 0.7 * (panels - inset));
    const double escutcheon = Box(x, y, 84, 160, 100, 196);
    const double keyhole = std::max(Circle(x, y, 92, 174, 3.2), Box(x, y, 90.5, 174, 93.5, 186));
    const double handle = Circle(x, y, 92, 150, 6.5);
    c = Mix(c, Shade(kBrass, x - 80, y - 140, 40), std::max(escutcheon, handle));
    c = Mix(c, kInk, keyhole);
    c = Mix(c, kDarkOak, Cover(std::min({x - 2.5, 113.5 - x, y - 2.5})));
    return Opaque(c);
  });
}
// The same door swung open into the study: a narrow leaf against the left
// jamb, the lit study beyond (warm lamplight, a glimpse of shelves).
inline TPicture DoorOpen() {
  return Paint(116, 355, [](double x, double y) {
    TRgb beyond = Mix(TRgb{90, 70, 45}, TRgb{40, 35, 30}, y / 355);
    beyond = Mix(beyond, TRgb{255, 210, 130}, 0.5 * std::max(0.0, 1.0 - std::hypot(x - 80, y - 140) / 120));
    const double shelf = std::fmod(y, 48.0) < 4 && x > 40 ? 1.0 : 0.0;
    beyond = Mix(beyond, TRgb{60, 38, 20}, shelf);
    const double books = x > 44 && std::fmod(y, 48.0) > 12 && std::fmod(y, 48.0) < 44 ? 1.0 : 0.0;
    beyond = Mix(beyond, Mix(TRgb{140, 40, 30}, TRgb{40, 70, 120}, 0.5 + 0.5 * std::sin(x * 1.7)), 0.6 * books);
    // The leaf, seen edge-on: it narrows towards its top and bottom.
    const double leaf = Box(x, y, 0, 0, 26 - std::fabs(y - 177) * 0.02, 355);
    TRgb c = Mix(beyond, Mix(kOak, kDarkOak, x / 26), leaf);
    c = Mix(c, kBrass, Circle(x, y, 20, 150, 4) * leaf);
    return Opaque(c);
  });
}

// A small landscape in a gilt frame (150 x 110): hills, a lake, a pale sky.
// With secret true the lens shows what was painted over: a compass rose and
// a dotted path to a cross.
inline TPicture Painting(bool secret) {
  return Paint(150, 110, [=](double x, double y) {
    const double inner = Box(x, y, 12, 12, 138, 98);
    TRgb frame = Mix(kBrass, kDarkBrass, 0.5 + 0.5 * std::sin((x - y) / 5.0));
    TRgb c = Mix(TRgb{200, 215, 225}, TRgb{240, 225, 190}, (y - 12) / 40);
    const double hill = y > 60 + 14 * std::sin(x / 22.0) ? 1.0 : 0.0;
    c = Mix(c, Mix(TRgb{90, 120, 60}, TRgb{50, 80, 40}, (y - 55) / 45), hill);
    c = Mix(c, TRgb{90, 130, 170}, Ellipse(x, y, 95, 82, 30, 7));
    c = Mix(c, TRgb{230, 220, 170}, Circle(x, y, 40, 32, 8));
    if (secret) {
      // The hidden layer, drawn in red chalk.
      const TRgb chalk{190, 40, 30};
      const double rose = std::max({Cover(Segment(x, y, 112, 22, 112, 50) - 1.0),
                                    Cover(Segment(x, y, 98, 36, 126, 36) - 1.0),
                                    Cover(std::fabs(std::hypot(x - 112, y - 36) - 7) - 0.8)});
      double dots = 0.0;
      for (int i = 0; i < 8; ++i) {
        dots = std::max(dots, Circle(x, y, 30 + i * 9, 84 - i * 4 + 3 * std::sin(i), 1.6));
      }
      const double cross =
          std::max(Cover(Segment(x, y, 100, 47, 110, 57) - 1.3), Cover(Segment(x, y, 110, 47, 100, 57) - 1.3));
      c = Mix(c, chalk, std::max({rose, dots, cross}));
    }
    return Argb(1.0, Mix(frame, c, inner));
  });
}

// A stone pedestal (90 x 150): a square top, a fluted column, a base.
inline TPicture Pedestal() {
  return Paint(90, 150, [](double x, double y) {
    const double top = Box(x, y, 0, 0, 90, 16);
    const double column = Box(x, y, 12, 16, 78, 132);
    const double base = Box(x, y, 4, 132, 86, 150);
    TRgb c = Mix(TRgb{215, 210, 195}, TRgb{150, 145, 135}, x / 90);
    if (column > 0.5 && top < 0.5 && base < 0.5) {
      c = Mix(c, TRgb{120, 115, 105}, 0.5 * Cover(std::fabs(std::fmod(x - 12, 11.0) - 5.5) - 1.0));
    }
    return Argb(std::max({top, column, base}), c);
  });
}

// The grandfather clock (100 x 300) with or without its dial and its
// pendulum: the empty cabinet shows a dark hole where the dial goes and
// empty glass below.
inline TPicture ClockState(bool face, bool pendulum) {
  return Paint(100, 300, [=](double x, double y) {
    const double cabinet = std::max({Box(x, y, 10, 20, 90, 300), Box(x, y, 0, 0, 100, 24)});
    TRgb c = Mix(kDarkOak, Mix(kDarkOak, kInk, 0.35), 0.5 + 0.5 * std::sin(y * 0.9 + std::sin(x * 0.05) * 2.0));
    const double hole = Circle(x, y, 50, 70, 30);
    c = Mix(c, TRgb{25, 18, 12}, hole);
    if (face) {
      c = Mix(c, TRgb{240, 230, 200}, hole);
      const double ticks = hole * (std::fabs(std::hypot(x - 50, y - 70) - 25) < 2.5 &&
                                           std::fabs(std::sin(std::atan2(y - 70, x - 50) * 6)) < 0.2
                                       ? 1.0
                                       : 0.0);
      const double hands = std::max(Cover(Segment(x, y, 50, 70, 50, 50) - 1.3), Cover(Segment(x, y, 50, 70, 63, 76) - 1.6));
      c = Mix(c, kInk, std::max(ticks, hands) * hole);
    }
    const double glass = Box(x, y, 28, 130, 72, 270);
    c = Mix(c, TRgb{60, 50, 40}, glass * 0.6);
    if (pendulum) c = Mix(c, kBrass, std::max(Box(x, y, 49, 130, 51, 235), Circle(x, y, 50, 240, 11)) * glass);
    return Argb(cabinet, c);
  });
}

// The clock's dial as a loose piece (64 x 64): the face with its numerals'
// ticks and hands, in a brass bezel.
inline TPicture ClockFace(int size = 64) {
  const double s = size / 64.0;
  return Paint(size, size, [=](double px, double py) {
    const double x = px / s, y = py / s;
    const double bezel = Circle(x, y, 32, 32, 31);
    const double dial = Circle(x, y, 32, 32, 26);
    TRgb c = Mix(Shade(kBrass, x, y, 64), TRgb{240, 230, 200}, dial);
    const double r = std::hypot(x - 32, y - 32);
    const double ticks = (std::fabs(r - 22) < 2.5 && std::fabs(std::sin(std::atan2(y - 32, x - 32) * 6)) < 0.2) ? 1 : 0;
    const double hands = std::max(Cover(Segment(x, y, 32, 32, 32, 14) - 1.3), Cover(Segment(x, y, 32, 32, 45, 38) - 1.6));
    c = Mix(c, kInk, std::max(ticks, hands) * dial);
    return Argb(bezel, c);
  });
}

// The pendulum as a loose piece, lying on its side (120 x 30): the rod and
// the bob.
inline TPicture ClockPendulum(int width = 120) {
  const double s = width / 120.0;
  return Paint(width, int(std::lround(30 * s)), [=](double px, double py) {
    const double x = px / s, y = py / s;
    const double rod = Box(x, y, 0, 13.5, 100, 16.5);
    const double bob = Circle(x, y, 104, 15, 13);
    return Argb(std::max(rod, bob), Shade(kBrass, x, y, 120));
  });
}

// A small songbird in flight (44 x 28), wings up.
inline TPicture Bird() {
  return Paint(44, 28, [](double x, double y) {
    const double body = Ellipse(x, y, 22, 17, 11, 5.5);
    const double head = Circle(x, y, 33, 14, 4.5);
    const double beak = Cover(std::max(std::fabs(y - 14) - (42 - x) * 0.35, 37 - x)) * (x < 42 ? 1.0 : 0.0);
    const double wing = Cover(std::max(Segment(x, y, 22, 15, 12, 2), 0.0) - 3.5);
    const double tail = Cover(Segment(x, y, 12, 17, 3, 20) - 2.5);
    TRgb c = Mix(TRgb{90, 70, 55}, TRgb{200, 120, 80}, y > 18 ? 1.0 : 0.0);
    c = beak > 0.5 ? TRgb{230, 180, 60} : c;
    c = Mix(c, kInk, Circle(x, y, 34.5, 13, 1.1));
    return Argb(std::max({body, head, beak, wing, tail}), c);
  });
}

// ---- The study ----

// A reading lens (ability pick-up, 70 x 100): a round glass in a brass rim
// with a turned wooden handle.
inline TPicture Lens(int width = 70) {
  const double s = width / 70.0;
  return Paint(width, int(std::lround(100 * s)), [=](double px, double py) {
    const double x = px / s, y = py / s;
    const double rim = Cover(std::fabs(std::hypot(x - 35, y - 35) - 28) - 4);
    const double glass = Circle(x, y, 35, 35, 25);
    const double handle = std::max(Box(x, y, 30, 64, 40, 98), Box(x, y, 28, 62, 42, 68));
    TRgb c = rim > 0.5 ? Shade(kBrass, x, y, 70) : (handle > 0.5 ? kDarkOak : TRgb{200, 225, 240});
    c = Mix(c, TRgb{255, 255, 255}, 0.7 * Circle(x, y, 26, 26, 6) * glass);
    return Argb(std::max({rim, glass * 0.5, handle}), c);
  });
}

// A gold ring with a red stone (48 x 48).
inline TPicture Ring() {
  return Paint(48, 48, [](double x, double y) {
    const double band = Cover(std::fabs(std::hypot((x - 24) / 1.0, (y - 28) / 0.8) - 15) - 3);
    const double stone = Circle(x, y, 24, 10, 7);
    TRgb c = stone > 0.5 ? Mix(TRgb{230, 40, 50}, TRgb{120, 10, 20}, std::hypot(x - 21, y - 7) / 9)
                         : Shade(TRgb{235, 190, 70}, x, y, 48);
    return Argb(std::max(band, stone), c);
  });
}

// A hand bell (56 x 64): the brass cup, its lip, the wooden handle on top.
inline TPicture Bell() {
  return Paint(56, 64, [](double x, double y) {
    const double half = 8 + 18 * std::pow(std::clamp((y - 18) / 36.0, 0.0, 1.0), 0.7);
    const double cup = Cover(std::fabs(x - 28) - half) * Box(x, y, 0, 16, 56, 56);
    const double lip = Ellipse(x, y, 28, 56, 27, 4);
    const double handle = Box(x, y, 24, 0, 32, 18);
    const double knob = Circle(x, y, 28, 4, 5);
    TRgb c = std::max(handle, knob) > 0.5 && y < 17 ? kDarkOak : Shade(kBrass, x, y, 56);
    c = Mix(c, kInk, 0.6 * Circle(x, y, 28, 59, 3.5) * (y > 56 ? 1.0 : 0.0));
    return Argb(std::max({cup, lip, handle, knob}), c);
  });
}

// A rolled parchment tied with a red ribbon (100 x 44).
inline TPicture Scroll() {
  return Paint(100, 44, [](double x, double y) {
    const double roll = Box(x, y, 8, 8, 92, 36);
    const double ends = std::max(Ellipse(x, y, 8, 22, 6, 14), Ellipse(x, y, 92, 22, 6, 14));
    const double ribbon = Box(x, y, 46, 6, 54, 38);
    TRgb c = Mix(TRgb{240, 225, 180}, TRgb{190, 165, 110}, std::fabs(y - 22) / 14);
    c = Mix(c, TRgb{170, 145, 95}, 0.8 * ends);
    c = Mix(c, TRgb{180, 30, 30}, ribbon);
    return Argb(std::max({roll, ends, ribbon}), c);
  });
}

// A folded letter with a wax seal (64 x 48): the study's reward.
inline TPicture Letter(int width = 64) {
  const double s = width / 64.0;
  return Paint(width, int(std::lround(48 * s)), [=](double px, double py) {
    const double x = px / s, y = py / s;
    const double paper = Box(x, y, 2, 6, 62, 44);
    const double flap = Cover(std::max(std::fabs(x - 32) - (30 - (y - 6) * 1.2), y - 30)) * paper;
    TRgb c = Mix(TRgb{245, 238, 215}, TRgb{210, 198, 170}, flap * 0.6);
    c = Mix(c, TRgb{150, 20, 20}, Circle(x, y, 32, 30, 6));
    return Argb(std::max(paper, Circle(x, y, 32, 30, 6)), c);
  });
}

// ---- The HUD ----

// The picture centred on a 64 x 64 inventory icon (the button shows its
// picture from the top left).
inline TPicture Icon(const TPicture& picture) {
  TPicture icon(64, 64);
  const int left = (64 - picture.width) / 2, top = (64 - picture.height) / 2;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (x + left >= 0 && x + left < 64 && y + top >= 0 && y + top < 64) {
        icon.Set(x + left, y + top, picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)]);
      }
    }
  }
  return icon;
}

// An inventory slot (64 x 64): a sunken leather square.
inline TPicture InventorySlot() {
  return Paint(64, 64, [](double x, double y) {
    const double slot = RoundedCoverage(int(x), int(y), 64, 64, 8);
    TRgb c = Mix(TRgb{70, 50, 35}, TRgb{35, 25, 18}, (x + y) / 128);
    c = Mix(c, kBrass, Cover(std::min({x - 2.0, 62.0 - x, y - 2.0, 62.0 - y})) * 0.7);
    return Argb(slot * 0.9, c);
  });
}

// The ability's icon: the lens, small (56 x 56), and the gold ring that marks
// the selected ability.
inline TPicture AbilityIcon() {
  const TPicture lens = Lens(40);
  return Paint(56, 56, [&](double x, double y) {
    const int lx = int(x) - 8, ly = int(y) - 1;
    if (lx < 0 || ly < 0 || lx >= lens.width || ly >= lens.height) return 0u;
    return lens.pixels[size_t(ly) * size_t(lens.width) + size_t(lx)];
  });
}
inline TPicture AbilityMark() {
  return Paint(64, 64, [](double x, double y) {
    return Argb(Cover(std::fabs(std::hypot(x - 32, y - 32) - 29) - 2.2), TRgb{250, 215, 90});
  });
}
inline TPicture AbilityCursor() {
  return Lens(32);
}

// The cursor over a thing to look at: an open eye (32 x 32).
inline TPicture LookCursor() {
  return Paint(32, 32, [](double x, double y) {
    const double eye = Ellipse(x, y, 16, 16, 14, 8);
    const double rim = eye - Ellipse(x, y, 16, 16, 12, 6.2);
    const double iris = Circle(x, y, 16, 16, 5);
    TRgb c = Mix(TRgb{250, 245, 230}, TRgb{60, 40, 25}, rim);
    c = Mix(c, TRgb{70, 110, 150}, iris);
    c = Mix(c, kInk, Circle(x, y, 16, 16, 2.2));
    return Argb(eye, c);
  });
}

// The frame of the inventory's examine window (260 x 300): parchment in a
// brass border.
inline TPicture ExamineBox() {
  return Paint(260, 300, [](double x, double y) {
    const double box = RoundedCoverage(int(x), int(y), 260, 300, 14);
    const double border = Cover(std::min({x - 6.0, 254.0 - x, y - 6.0, 294.0 - y}));
    TRgb c = Mix(kBrass, TRgb{240, 228, 195}, border);
    return Argb(box, c);
  });
}

// The hidden-object list's panel (440 x 84): dark leather, a thin brass
// edge; the list's cells are laid out over its width.
inline TPicture ListPanel() {
  return Paint(440, 84, [](double x, double y) {
    const double panel = RoundedCoverage(int(x), int(y), 440, 84, 10);
    TRgb c = Mix(TRgb{52, 36, 24}, TRgb{32, 22, 15}, y / 84);
    c = Mix(c, kBrass, 0.6 * Cover(std::min({x - 1.5, 438.5 - x, y - 1.5, 82.5 - y})));
    return Argb(panel * 0.92, c);
  });
}

// The list's strike-out: a hand-drawn red line (120 x 6).
inline TPicture StrikeOut() {
  return Paint(120, 6, [](double x, double y) {
    const double line = Cover(std::fabs(y - 3 - std::sin(x / 17.0)) - 1.3);
    return Argb(line * std::min(1.0, std::min(x, 120 - x) / 4.0), TRgb{200, 30, 25});
  });
}

}  // namespace slice
