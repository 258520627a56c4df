// room_pictures: writes the demo rooms' pictures, animations and layout,
// relative to the current folder:
//   locations/hall/static/: background (1024 x 768: papered walls, panelling,
//     a floor of boards, the doorway to the study), rug (drawn multiplied:
//     white outside), sunbeam (lightened), shadow (darkening: black outside),
//     table, portrait, candlestick, arrow_study (the doorway's arrow), and the
//     slice's things: vase (and vase_get, carried; pedestal_vase, placed),
//     pedestal, key, the clock in four states (clock, clock_dial,
//     clock_pendulum, clock_whole) with its pieces dial and pendulum (and
//     their _get pictures), door_closed and door_open, painting and
//     painting_secret, bird;
//   locations/study/static/: background (book shelves, a window, the floor),
//     desk, lamp_glow, globe, the hidden objects book, cup, pen, lens,
//     feather, coin_a, coin_b, ring, bell and scroll, and arrow_hall;
//   each room's setup.lua, scripts/room_places.lua and
//     locations/room_manifest.txt (room_layout.h);
//   items/key and items/letter (inventory pictures), ui/hud/inventory_slot,
//     ability_lens, ability_select, strikeout and list_panel, cursor/ability_0 and
//     cursor/look, cursor/key_cur and cursor/letter_cur (held items), each
//     with its _hardware variant, gui/addinventorybox;
//   anim/candle/candle (a flickering flame, 8 frames of 24 x 40, registration
//     point at the wick), anim/misclick/misclick (a red burst, 6 frames of
//     96 x 96) and anim/hintcircle/hintcircle (a golden ring that pulses and
//     fades, 12 frames of 160 x 160), each a frame strip with its animation
//     file, timeline "main";
//   cursor/door and cursor/door_hardware: the cursor over a way out;
//   ui/hud/room_bar: the HUD's bar along the bottom of a room (1024 x 90).
// Every picture is a PNG with an alpha channel, pixels 0xAARRGGBB.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/widget_pictures/paint.h"
#include "tools/widget_pictures/room_layout.h"
#include "tools/widget_pictures/slice_pictures.h"

namespace {

const TRgb kBlack{0, 0, 0};
const TRgb kWood{120, 75, 40};
const TRgb kDarkWood{70, 42, 22};
const TRgb kGold{220, 175, 70};

double Noise(double x, double y) {
  return std::sin(x * 0.37 + std::sin(y * 0.11) * 3.0) * 0.5 + std::sin(y * 0.23 + x * 0.05) * 0.5;
}

// Wood grain along x.
TRgb Grain(TRgb base, double x, double y) {
  return Mix(base, Mix(base, kBlack, 0.35), 0.5 + 0.5 * std::sin(y * 0.9 + std::sin(x * 0.05) * 2.0));
}

// ---- The hall ----

TPicture HallBackground() {
  return Paint(1024, 768, [](double x, double y) {
    TRgb c;
    if (y < 380) {
      // Wallpaper: a warm red with faint gold lozenges.
      const double u = std::fmod(x + 1000, 60.0) - 30, v = std::fmod(y + 1000, 60.0) - 30;
      const double lozenge = Cover(std::fabs(u) + std::fabs(v) - 18) - Cover(std::fabs(u) + std::fabs(v) - 15);
      c = Mix(TRgb{120, 40, 38}, TRgb{80, 25, 25}, y / 380);
      c = Mix(c, kGold, 0.25 * lozenge);
    } else if (y < 560) {
      // Panelling with a rail on top.
      c = Mix(kWood, Mix(kWood, kBlack, 0.2), 0.5 + 0.5 * std::sin(x * 0.08 + std::sin(y * 0.05)));
      const double panel = std::fmod(x, 128.0);
      if (panel < 10 || panel > 118 || y < 400 || y > 545) c = Mix(c, kDarkWood, 0.6);
      if (y < 392) c = Mix(kDarkWood, kGold, 0.3);
    } else {
      // Floor boards running towards a vanishing point above the room.
      const double across = (x - 512) * 360.0 / (y - 200.0);
      const double board = std::fmod(across + 9000.0, 90.0);
      c = Mix(TRgb{150, 100, 55}, TRgb{105, 68, 38}, (y - 560) / 208);
      c = Mix(c, Mix(c, kBlack, 0.25), 0.5 + 0.5 * std::sin(across * 0.35 + std::sin(y * 0.02) * 2.0));
      c = Mix(c, kDarkWood, 0.7 * Cover(board - 2.0));
    }
    // The doorway to the study: a dark opening in a carved frame.
    const double frame = Box(x, y, 790, 180, 950, 560);
    const double opening = Box(x, y, 812, 205, 928, 560);
    c = Mix(c, Grain(kDarkWood, x, y * 0.2), frame);
    c = Mix(c, Mix(TRgb{30, 45, 40}, TRgb{12, 18, 16}, (y - 205) / 355), opening);
    // Light from the window on the left falls on the wall.
    c = Mix(c, TRgb{255, 230, 180}, 0.12 * std::max(0.0, 1.0 - std::hypot(x - 180, y - 260) / 320));
    return Opaque(c);
  });
}

// Drawn multiplied with the floor: white leaves the floor as it is.
TPicture Rug() {
  return Paint(420, 120, [](double x, double y) {
    const double inside = Ellipse(x, y, 210, 60, 205, 56);
    const double border = Ellipse(x, y, 210, 60, 185, 46);
    const double pattern = 0.5 + 0.5 * std::sin(x / 9.0) * std::sin(y / 7.0);
    TRgb c = Mix(TRgb{200, 90, 70}, TRgb{250, 220, 160}, pattern);
    c = Mix(TRgb{120, 60, 110}, c, border);
    return Argb(1.0, Mix(TRgb{255, 255, 255}, c, inside));
  });
}

TPicture Sunbeam() {
  return Paint(260, 420, [](double x, double y) {
    // A slanting band of light from the top left, soft at its edges.
    const double across = (x - 40 - y * 0.45) / 120.0;
    const double strength = std::max(0.0, 1.0 - std::fabs(across - 0.5) * 2.0) * (1.0 - y / 420.0);
    return Argb(strength * 0.8, TRgb{255, 225, 150});
  });
}

// Drawn darkening the floor by its colour: black leaves the floor as it is.
TPicture Shadow() {
  return Paint(300, 70, [](double x, double y) {
    const double strength = std::max(0.0, 1.0 - std::hypot((x - 150) / 150.0, (y - 35) / 35.0));
    return Argb(1.0, Mix(kBlack, TRgb{150, 150, 160}, strength));
  });
}

TPicture Table() {
  return Paint(260, 180, [](double x, double y) {
    const double top = Box(x, y, 0, 20, 260, 40);
    const double apron = Box(x, y, 12, 40, 248, 62);
    const double legs = std::max(Box(x, y, 22, 40, 40, 180), Box(x, y, 220, 40, 238, 180));
    const double alpha = std::max({top, apron, legs});
    TRgb c = Grain(kWood, x, y);
    if (top > 0.5) c = Mix(c, TRgb{180, 120, 70}, 0.4);
    if (apron > 0.5) c = Mix(c, kDarkWood, 0.3);
    return Argb(alpha, c);
  });
}

TPicture Portrait() {
  return Paint(170, 230, [](double x, double y) {
    const double outer = Box(x, y, 0, 0, 170, 200);
    const double inner = Box(x, y, 16, 16, 154, 184);
    TRgb c = Mix(kGold, TRgb{140, 100, 40}, 0.5 + 0.5 * std::sin((x + y) / 6.0));
    // The sitter: a dark coat, a pale face, a dim background.
    TRgb painting = Mix(TRgb{50, 60, 45}, TRgb{25, 30, 25}, y / 200);
    painting = Mix(painting, TRgb{230, 190, 160}, Ellipse(x, y, 85, 75, 24, 30));
    painting = Mix(painting, TRgb{40, 30, 25}, Ellipse(x, y, 85, 55, 26, 16) * (y < 62 ? 1.0 : 0.0));
    painting = Mix(painting, TRgb{30, 30, 50}, Ellipse(x, y, 85, 175, 60, 55));
    c = Mix(c, painting, inner);
    // A brass plaque under the frame for the sitter's name.
    const double plaque = Box(x, y, 25, 204, 145, 228);
    c = Mix(c, Mix(TRgb{200, 170, 90}, TRgb{240, 215, 140}, (y - 204) / 24), plaque);
    return Argb(std::max(outer, plaque), c);
  });
}

TPicture Vase() {
  return Paint(70, 110, [](double x, double y) {
    const double half = 12 + 20 * std::sin(std::min(std::max((y - 10) / 100.0, 0.0), 1.0) * 3.1) + (y < 14 ? 6 : 0);
    const double body = Cover(std::fabs(x - 35) - half) * Box(x, y, 0, 4, 70, 108);
    TRgb c = Mix(TRgb{60, 110, 160}, TRgb{20, 40, 80}, std::fabs(x - 35) / 35);
    c = Mix(c, TRgb{240, 240, 255}, 0.5 * Cover(std::hypot(x - 26, y - 50) - 6));
    c = Mix(c, kGold, Box(x, y, 0, 58, 70, 63));
    return Argb(body, c);
  });
}

TPicture Candlestick() {
  return Paint(40, 90, [](double x, double y) {
    const double candle = Box(x, y, 14, 0, 26, 50);
    const double stick = std::max({Box(x, y, 17, 50, 23, 80), Box(x, y, 6, 46, 34, 52), Box(x, y, 4, 80, 36, 90)});
    TRgb c = candle > 0.5 ? Mix(TRgb{250, 245, 225}, TRgb{210, 200, 170}, x / 40) : Mix(kGold, TRgb{130, 95, 30}, x / 40);
    return Argb(std::max(candle, stick), c);
  });
}

// An arrow in a soft disc pointing right (or left), for the way out.
TPicture WayArrow(bool right) {
  return Paint(80, 80, [=](double x, double y) {
    const double disc = Circle(x, y, 40, 40, 36);
    const double ax = right ? x : 80 - x;
    const double head = Cover(std::max(std::fabs(y - 40) - (62 - ax) * 0.8, 38 - ax));
    const double shaft = Box(ax, y, 18, 33, 42, 47);
    const double arrow = std::max(head * (ax <= 62 ? 1.0 : 0.0), shaft);
    TRgb c = Mix(TRgb{60, 40, 20}, kGold, arrow);
    return Argb(std::max(disc * 0.55, arrow), c);
  });
}

// ---- The study ----

TPicture StudyBackground() {
  return Paint(1024, 768, [](double x, double y) {
    TRgb c = Mix(TRgb{45, 70, 60}, TRgb{25, 40, 35}, y / 600);
    // Shelves along the back wall, with books of many colours.
    if (x > 60 && x < 620 && y > 90 && y < 560) {
      const double shelf = std::fmod(y - 90, 94.0);
      if (shelf > 84) {
        c = Grain(kDarkWood, x, y);
      } else {
        const int book = int((x - 60) / 17.0);
        const double h = 60 + 20 * std::fabs(std::sin(book * 1.7));
        const TRgb colours[] = {{120, 40, 40}, {40, 60, 110}, {150, 120, 50}, {50, 90, 50}, {90, 50, 90}};
        const TRgb spine = colours[book % 5];
        c = shelf > 84 - h ? Mix(spine, kBlack, 0.25 * std::fabs(std::fmod(x - 60, 17.0) - 8.5) / 8.5)
                           : TRgb{20, 25, 22};
      }
      if (x < 72 || x > 608) c = Grain(kDarkWood, x, y);
    }
    // A tall window with the night outside.
    const double window = Box(x, y, 720, 80, 920, 420);
    TRgb night = Mix(TRgb{20, 30, 70}, TRgb{60, 70, 120}, (y - 80) / 340);
    night = Mix(night, TRgb{250, 250, 230}, Circle(x, y, 860, 140, 18));
    c = Mix(c, night, window);
    c = Mix(c, kDarkWood, std::max(Box(x, y, 816, 80, 824, 420), Box(x, y, 720, 246, 920, 254)) * window);
    // The floor.
    if (y > 560) c = Grain(Mix(TRgb{110, 75, 45}, TRgb{60, 40, 25}, (y - 560) / 208), x * 0.3, y * 2);
    return Opaque(c);
  });
}

TPicture Desk() {
  return Paint(420, 200, [](double x, double y) {
    const double top = Box(x, y, 0, 0, 420, 26);
    const double drawers = std::max(Box(x, y, 10, 26, 130, 200), Box(x, y, 290, 26, 410, 200));
    TRgb c = Grain(kWood, x * 0.5, y);
    const double knob = std::max({Circle(x, y, 70, 70, 5), Circle(x, y, 70, 140, 5), Circle(x, y, 350, 70, 5),
                                  Circle(x, y, 350, 140, 5)});
    c = Mix(c, kGold, knob);
    if (drawers > 0.5 && (std::fmod(y - 26, 70.0) < 3)) c = Mix(c, kDarkWood, 0.8);
    return Argb(std::max(top, drawers), c);
  });
}

TPicture LampGlow() {
  return Paint(300, 300, [](double x, double y) {
    const double d = std::hypot(x - 150, y - 150) / 150;
    return Argb(std::max(0.0, 1.0 - d) * 0.9, TRgb{255, 210, 120});
  });
}

TPicture Globe() {
  return Paint(110, 150, [](double x, double y) {
    const double ball = Circle(x, y, 55, 55, 48);
    TRgb c = Mix(TRgb{50, 90, 150}, TRgb{20, 40, 80}, std::hypot(x - 40, y - 40) / 80);
    const double land = Noise(x * 0.8, y * 0.8) > 0.3 ? 1.0 : 0.0;
    c = Mix(c, TRgb{110, 140, 70}, land * 0.8);
    const double stand = std::max(Box(x, y, 50, 100, 60, 140), Box(x, y, 25, 138, 85, 150));
    const double ring = Cover(std::fabs(std::hypot(x - 55, y - 55) - 52) - 2);
    TRgb out = stand > 0.5 || ring > 0.5 ? kGold : c;
    return Argb(std::max({ball, stand, ring}), out);
  });
}

TPicture Book() {
  return Paint(110, 60, [](double x, double y) {
    const double cover = Box(x, y, 4, 8, 106, 56);
    const double pages = Box(x, y, 8, 4, 102, 10);
    TRgb c = pages > 0.5 ? TRgb{240, 230, 200} : Mix(TRgb{130, 30, 30}, TRgb{80, 15, 15}, y / 60);
    c = Mix(c, kGold, Box(x, y, 20, 28, 90, 32) * cover);
    return Argb(std::max(cover, pages), c);
  });
}

TPicture Cup() {
  return Paint(70, 60, [](double x, double y) {
    const double body = Box(x, y, 8, 10, 52, 52) * Cover(std::hypot(std::max(0.0, y - 40), 0) - 14);
    const double handle = Cover(std::fabs(std::hypot(x - 54, y - 28) - 10) - 2.5) * (x > 52 ? 1.0 : 0.0);
    const double saucer = Ellipse(x, y, 32, 54, 30, 5);
    TRgb c = Mix(TRgb{245, 245, 240}, TRgb{190, 190, 200}, x / 70);
    c = Mix(c, TRgb{60, 100, 170}, Box(x, y, 8, 18, 52, 22));
    return Argb(std::max({body, handle, saucer}), c);
  });
}

TPicture Pen() {
  return Paint(120, 30, [](double x, double y) {
    const double along = (x - 10) / 100.0;
    const double half = along < 0.15 ? along / 0.15 * 5 : 5;
    const double body = Cover(std::fabs(y - 15) - half) * Box(x, y, 10, 0, 112, 30);
    TRgb c = along < 0.15 ? TRgb{200, 200, 210} : Mix(TRgb{20, 20, 30}, TRgb{60, 60, 80}, std::fabs(y - 15) / 5);
    c = Mix(c, kGold, Box(x, y, 80, 8, 84, 22));
    return Argb(body, c);
  });
}

TPicture Feather() {
  return Paint(60, 130, [](double x, double y) {
    const double spine = 30 + 8 * std::sin(y / 40.0);
    const double width = 20 * std::sin(std::min(std::max(y / 120.0, 0.0), 1.0) * 3.14);
    const double vane = Cover(std::fabs(x - spine) - width) * Box(x, y, 0, 0, 60, 118);
    const double quill = Cover(std::fabs(x - spine) - 1.5) * Box(x, y, 0, 0, 60, 130);
    TRgb c = Mix(TRgb{235, 235, 225}, TRgb{170, 170, 160}, std::fabs(x - spine) / 20);
    c = Mix(c, TRgb{140, 130, 110}, 0.3 * (0.5 + 0.5 * std::sin(y * 1.3 + x * 0.2)));
    return Argb(std::max(vane, quill), c);
  });
}

TPicture Coin() {
  return Paint(44, 44, [](double x, double y) {
    const double coin = Circle(x, y, 22, 22, 20);
    TRgb c = Mix(TRgb{250, 220, 110}, TRgb{170, 120, 30}, std::hypot(x - 16, y - 16) / 30);
    c = Mix(c, TRgb{150, 100, 20}, Cover(std::fabs(std::hypot(x - 22, y - 22) - 15) - 0.8));
    return Argb(coin, c);
  });
}

// ---- Animations: a strip of frames and its animation file ----

struct TStrip {
  int frameWidth;
  int frameHeight;
  int frames;
  int regX;
  int regY;
  int frameTime;
  bool loop;
};

bool WriteAnimation(const std::string& path, const TStrip& strip,
                    const std::function<uint32_t(int frame, double x, double y)>& painter) {
  TPicture picture(strip.frameWidth * strip.frames, strip.frameHeight);
  for (int f = 0; f < strip.frames; ++f) {
    for (int y = 0; y < strip.frameHeight; ++y) {
      for (int x = 0; x < strip.frameWidth; ++x) {
        picture.Set(f * strip.frameWidth + x, y, painter(f, x + 0.5, y + 0.5));
      }
    }
  }
  if (!WritePicture("room_pictures", path, picture)) return false;
  const std::string name = path.substr(path.rfind('/') + 1);
  std::ofstream xml(path + ".xml");
  xml << "<sequence name='" << name << "' source='room_pictures'>\n";
  xml << "  <img name='" << name << ".png' w='" << picture.width << "' h='" << picture.height << "'/>\n";
  xml << "  <framelist>\n";
  for (int f = 0; f < strip.frames; ++f) {
    xml << "    <frame name='f" << f + 1 << "' x='" << f * strip.frameWidth << "' y='0' w='" << strip.frameWidth
        << "' h='" << strip.frameHeight << "' regx='" << strip.regX << "' regy='" << strip.regY << "'/>\n";
  }
  xml << "  </framelist>\n";
  xml << "  <timeline name='main' frametime='" << strip.frameTime << "'>\n";
  for (int f = 0; f < strip.frames; ++f) {
    xml << "    <keyframe frame='" << f + 1 << "'" << (f == 0 && strip.loop ? " name='top'" : "") << "/>\n";
  }
  if (strip.loop) xml << "    <keyframe jumpto='top'/>\n";
  xml << "  </timeline>\n</sequence>\n";
  if (xml.flush()) return true;
  std::fprintf(stderr, "room_pictures: cannot write %s.xml\n", path.c_str());
  return false;
}

uint32_t CandleFlame(int frame, double x, double y) {
  // A teardrop over the wick at (12, 38) that sways and breathes.
  const double sway = 2.0 * std::sin(frame * 0.8);
  const double height = 30 + 4 * std::sin(frame * 1.3);
  const double t = (38 - y) / height;
  if (t < 0 || t > 1) return 0;
  const double half = 7.5 * std::sin(std::sqrt(t) * 3.1) * (1.0 - t * 0.3);
  const double cx = 12 + sway * t;
  const double flame = Cover(std::fabs(x - cx) - half);
  const TRgb c = Mix(TRgb{255, 250, 200}, TRgb{250, 140, 30}, std::fabs(x - cx) / 7.5 + t * 0.6);
  return Argb(flame * (0.95 - 0.3 * t), c);
}

uint32_t MisclickBurst(int frame, double x, double y) {
  const double t = frame / 5.0;
  const double r = std::hypot(x - 48, y - 48);
  const double ring = Cover(std::fabs(r - (10 + 30 * t)) - (4 - 2 * t));
  const double cross = std::min(Cover(std::fabs((x - 48) - (y - 48)) / 1.41 - 4), Cover(r - 22)) +
                       std::min(Cover(std::fabs((x - 48) + (y - 48)) / 1.41 - 4), Cover(r - 22));
  const double alpha = std::max(ring, std::min(cross, 1.0) * (1.0 - t)) * (1.0 - 0.6 * t);
  return Argb(alpha, TRgb{230, 40, 30});
}

uint32_t HintRing(int frame, double x, double y) {
  const double t = frame / 11.0;
  const double r = std::hypot(x - 80, y - 80);
  const double radius = 70 - 20 * std::sin(t * 3.14159 * 2) * (1 - t);
  const double ring = Cover(std::fabs(r - radius) - 5);
  const double glow = std::max(0.0, 1.0 - std::fabs(r - radius) / 16.0) * 0.5;
  return Argb(std::max(ring, glow) * (t < 0.8 ? 1.0 : (1.0 - t) * 5.0), Mix(kGold, TRgb{255, 250, 200}, glow));
}

// The cursor over a way out: an arrow pointing right through a doorway.
TPicture DoorCursor() {
  return Paint(32, 32, [](double x, double y) {
    const double frame = Box(x, y, 2, 2, 18, 30) - Box(x, y, 5, 5, 15, 30);
    const double head = Cover(std::max(std::fabs(y - 16) - (30 - x) * 0.8, 20 - x)) * (x <= 30 ? 1.0 : 0.0);
    const double shaft = Box(x, y, 8, 13, 22, 19);
    const double arrow = std::max(head, shaft);
    const TRgb c = arrow > 0.5 ? TRgb{250, 235, 180} : TRgb{90, 60, 30};
    return Argb(std::max(frame, arrow), c);
  });
}

TPicture RoomBar() {
  return Paint(1024, 90, [](double x, double y) {
    const double bevel = std::min(y / 6.0, 1.0);
    TRgb c = Mix(TRgb{60, 40, 25}, TRgb{30, 20, 12}, y / 90);
    c = Mix(kGold, c, bevel);
    c = Mix(c, Grain(kDarkWood, x, y), 0.3);
    return Argb(0.92, c);
  });
}

bool Write(const std::string& path, const TPicture& picture) { return WritePicture("room_pictures", path, picture); }

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: room_pictures\n");
    return 2;
  }
  if (!UseCurrentFolderForFiles()) return 1;

  TRoomLayout hall("hall",
                   "-- The hall: light from the window on the left, the founder's portrait (her name\n"
                   "-- goes on its plaque at each entrance), a grandfather clock missing its dial and\n"
                   "-- pendulum (both lie on the floor), a table with a candle, a vase and a key, a\n"
                   "-- pedestal waiting for the vase, a rug and the table's shadow on the boards.\n"
                   "-- The door to the study, the painting and the bird are the room table's windows.\n");
  bool ok = Write("locations/hall/static/background", HallBackground());
  ok = hall.Image("AddStaticImage", "sunbeam", Sunbeam(), 60, 20, 5) && ok;
  hall.Line("SetSpriteBlendMode(\"sunbeam\", \"lighten\")");
  ok = hall.Image("AddStaticImage", "portrait", Portrait(), 330, 90, 2) && ok;
  ok = hall.Image("AddStaticImage", "rug", Rug(), 290, 560, 1) && ok;
  hall.Line("SetSpriteBlendMode(\"rug\", \"multiply\")");
  ok = hall.Image("AddStaticImage", "shadow", Shadow(), 420, 548, 3) && ok;
  hall.Line("SetSpriteBlendMode(\"shadow\", \"darken\")");
  ok = hall.Image("AddStaticImage", "table", Table(), 440, 400, 4) && ok;
  ok = hall.Image("AddStaticImage", "candlestick", Candlestick(), 520, 330, 6) && ok;
  hall.Line("-- The flame's registration point is its wick, on the candle's top.");
  hall.Line("AddAnim(\"candle\", \"anim/candle/candle.xml\", 528, 292, 7, true)");
  ok = hall.Image("AddStaticImage", "pedestal", slice::Pedestal(), 200, 470, 3) && ok;
  // The vase once it stands on the pedestal (shown by the room's entrance).
  ok = hall.Image("AddStaticImage", "pedestal_vase", Vase(), 210, 362, 4) && ok;
  ok = hall.Image("AddDragableImage", "vase", Vase(), 620, 310, 6) && ok;
  ok = hall.Picture("vase_get", Vase()) && ok;
  ok = hall.Image("AddGetImage", "key", slice::Key(), 462, 398, 7) && ok;
  // The clock: the base, its states' pictures, and the two pieces.
  ok = hall.Image("AddAssemblyBaseImage", "clock", slice::ClockState(false, false), 40, 270, 2) && ok;
  ok = hall.Image("AddStaticImage", "clock_dial", slice::ClockState(true, false), 40, 270, 2) && ok;
  ok = hall.Image("AddStaticImage", "clock_pendulum", slice::ClockState(false, true), 40, 270, 2) && ok;
  ok = hall.Image("AddStaticImage", "clock_whole", slice::ClockState(true, true), 40, 270, 2) && ok;
  ok = hall.Image("AddAssemblyPieceImage", "dial", slice::ClockFace(), 560, 600, 3) && ok;
  ok = hall.Picture("dial_get", slice::ClockFace()) && ok;
  ok = hall.Image("AddAssemblyPieceImage", "pendulum", slice::ClockPendulum(), 330, 616, 3) && ok;
  ok = hall.Picture("pendulum_get", slice::ClockPendulum()) && ok;
  ok = hall.Picture("door_closed", slice::DoorClosed()) && ok;
  ok = hall.Picture("door_open", slice::DoorOpen()) && ok;
  ok = hall.Picture("painting", slice::Painting(false)) && ok;
  ok = hall.Picture("painting_secret", slice::Painting(true)) && ok;
  ok = hall.Picture("bird", slice::Bird()) && ok;
  ok = Write("locations/hall/static/arrow_study", WayArrow(true)) && ok;
  hall.Place("door", 812, 205, 116, 355);
  hall.Place("door_study", 830, 330, 80, 80);
  hall.Place("painting", 580, 140, 150, 110);
  hall.Place("pedestal_zone", 190, 380, 110, 130);

  TRoomLayout study("study",
                    "-- The study, a hidden-object room: shelves and a night window behind a desk\n"
                    "-- lit by its lamp, a globe, and ten small things hidden about the room (two\n"
                    "-- coins share a line of the list, the pen is picked by its pixels, the lens\n"
                    "-- is the ability). The way back to the hall is the arrow at the bottom left.\n");
  ok = study.Image("AddStaticImage", "lamp_glow", LampGlow(), 640, 240, 1) && ok;
  study.Line("SetSpriteBlendMode(\"lamp_glow\", \"lighten\")");
  ok = study.Image("AddStaticImage", "desk", Desk(), 560, 440, 2) && ok;
  ok = study.Image("AddStaticImage", "globe", Globe(), 880, 470, 2) && ok;
  ok = study.Image("AddGetImage", "book", Book(), 150, 400, 3) && ok;
  ok = study.Image("AddGetImage", "cup", Cup(), 600, 380, 3) && ok;
  ok = study.Image("AddGetImageHitTest", "pen", Pen(), 760, 420, 3) && ok;
  ok = study.Image("AddAbilityGetImage", "lens", slice::Lens(), 300, 536, 3) && ok;
  ok = study.Image("AddGetImage", "feather", Feather(), 470, 150, 3) && ok;
  ok = study.Image("AddGetImage", "coin_a", Coin(), 840, 620, 3) && ok;
  ok = study.Image("AddGetImage", "coin_b", Coin(), 232, 246, 3) && ok;
  ok = study.Image("AddGetImage", "ring", slice::Ring(), 700, 262, 3) && ok;
  ok = study.Image("AddGetImage", "bell", slice::Bell(), 420, 470, 3) && ok;
  ok = study.Image("AddGetImage", "scroll", slice::Scroll(), 160, 490, 3) && ok;
  ok = Write("locations/study/static/background", StudyBackground()) && ok;
  ok = Write("locations/study/static/arrow_hall", WayArrow(false)) && ok;
  study.Place("door_hall", 30, 580, 80, 80);

  // The HUD over every room: the inventory bar's buttons, the abilities
  // panel, the hidden-object list.
  TRoomLayout hud("hud", "");
  hud.Place("inventory", 290, 688, 440, 76);
  for (int k = 0; k < 6; ++k) hud.Place("inv_btn_" + std::to_string(k), 296 + 72 * k, 694, 64, 64);
  hud.Place("abilities", 944, 12, 64, 64);
  hud.Place("ability_0", 948, 16, 56, 56);
  hud.Place("objectlist", 290, 684, 440, 84);
  ok = Write("items/key", slice::Icon(slice::Key(56, 25))) && ok;
  ok = Write("items/letter", slice::Icon(slice::Letter(56))) && ok;
  ok = Write("ui/hud/inventory_slot", slice::InventorySlot()) && ok;
  ok = Write("ui/hud/ability_lens", slice::AbilityIcon()) && ok;
  ok = Write("ui/hud/ability_select", slice::AbilityMark()) && ok;
  ok = Write("ui/hud/strikeout", slice::StrikeOut()) && ok;
  ok = Write("ui/hud/list_panel", slice::ListPanel()) && ok;
  ok = Write("cursor/ability_0", slice::AbilityCursor()) && ok;
  ok = Write("cursor/ability_0_hardware", slice::AbilityCursor()) && ok;
  // The cursors of held items: the item itself, small.
  ok = Write("cursor/key_cur", slice::Key(40, 18)) && ok;
  ok = Write("cursor/key_cur_hardware", slice::Key(40, 18)) && ok;
  ok = Write("cursor/letter_cur", slice::Letter(40)) && ok;
  ok = Write("cursor/letter_cur_hardware", slice::Letter(40)) && ok;
  ok = Write("cursor/look", slice::LookCursor()) && ok;
  ok = Write("cursor/look_hardware", slice::LookCursor()) && ok;
  ok = Write("gui/addinventorybox", slice::ExamineBox()) && ok;

  ok = hall.WriteSetup() && study.WriteSetup() && ok;
  ok = TRoomLayout::WritePlaces({&hall, &study, &hud}) && ok;
  ok = TRoomLayout::WriteManifest({&hall, &study, &hud}) && ok;

  ok = WriteAnimation("anim/candle/candle", TStrip{24, 40, 8, 12, 38, 90, true}, CandleFlame) && ok;
  ok = WriteAnimation("anim/misclick/misclick", TStrip{96, 96, 6, 48, 48, 60, false}, MisclickBurst) && ok;
  // The hint circle is placed 2 pixels left of and 100 above the centre of
  // what it points at: its registration point lies as far from the ring's
  // centre, so the ring rings the thing. It shows for 1.7 seconds.
  ok = WriteAnimation("anim/hintcircle/hintcircle", TStrip{160, 160, 12, 78, -20, 140, false}, HintRing) && ok;

  ok = Write("cursor/door", DoorCursor()) && ok;
  ok = Write("cursor/door_hardware", DoorCursor()) && ok;
  ok = Write("ui/hud/room_bar", RoomBar()) && ok;
  return ok ? 0 : 1;
}
