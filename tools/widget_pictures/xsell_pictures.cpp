// xsell_pictures: writes the pictures of the demo's cross-sell screen,
// relative to the current folder:
//   xsell/game1_normal, _pressed, _rollover .. game3_*: 160 x 96 logo
//     buttons of three games (a rounded tile in the game's colour with its
//     emblem: a sun, a diamond, a wave), darker when pressed, lighter with
//     a gold rim under the pointer;
//   xsell/sitelogo and xsell/makerlogo: 200 x 60 banners (the studio's
//     site, three bars; the maker's, a ring).
// Every picture is a PNG with an alpha channel, pixels 0xAARRGGBB.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/widget_pictures/colour.h"
#include "tools/widget_pictures/picture.h"

namespace {

// How much of the pixel the emblem covers (0 to 1), around the centre.
using TEmblem = std::function<double(double dx, double dy)>;

double Sun(double dx, double dy) {
  const double r = std::hypot(dx, dy);
  const double angle = std::atan2(dy, dx);
  const double rays = 0.5 + 0.5 * std::cos(angle * 12.0);
  const double disc = std::min(std::max(18.0 - r + 0.5, 0.0), 1.0);
  const double ray = (r > 21.0 && r < 21.0 + 12.0 * rays) ? 1.0 : 0.0;
  return std::max(disc, ray * 0.9);
}

double Diamond(double dx, double dy) { return std::min(std::max(28.0 - (std::fabs(dx) + 1.4 * std::fabs(dy)), 0.0), 1.0); }

double Wave(double dx, double dy) {
  double cover = 0.0;
  for (int band = -1; band <= 1; ++band) {
    const double centre = band * 12.0 + 6.0 * std::sin(dx / 8.0);
    cover = std::max(cover, std::min(std::max(3.5 - std::fabs(dy - centre), 0.0), 1.0));
  }
  return std::fabs(dx) < 48.0 ? cover : 0.0;
}

// A logo tile: gradient in the colour, the emblem in light ink, an optional
// gold rim.
TPicture Tile(int width, int height, TRgb colour, const TEmblem& emblem, double shade, bool rim) {
  TPicture picture(width, height);
  const TRgb ink{250, 245, 230};
  const TRgb gold{245, 200, 90};
  for (int y = 0; y < height; ++y) {
    const TRgb base = Mix(Mix(colour, TRgb{255, 255, 255}, 0.25 * (1.0 - double(y) / height)), TRgb{0, 0, 0}, shade);
    for (int x = 0; x < width; ++x) {
      const double cover = RoundedCoverage(x, y, width, height, 14.0);
      if (cover <= 0.0) continue;
      TRgb c = Mix(base, ink, emblem(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0));
      const double inner = RoundedCoverage(x - 3, y - 3, width - 6, height - 6, 11.0);
      if (rim && inner < 1.0) c = Mix(c, gold, 1.0 - inner);
      picture.Set(x, y, Argb(cover, c));
    }
  }
  return picture;
}

double Bars(double dx, double dy) {
  double cover = 0.0;
  for (int bar = 0; bar < 3; ++bar) {
    const double left = -80.0 + bar * 16.0;
    const double top = 12.0 - bar * 8.0;
    if (dx > left && dx < left + 10.0 && dy > -top && dy < 16.0) cover = 1.0;
  }
  return cover;
}

double Ring(double dx, double dy) {
  const double r = std::hypot(dx + 70.0, dy);
  return std::min(std::max(3.5 - std::fabs(r - 16.0), 0.0), 1.0);
}

bool Write(const std::string& path, const TPicture& picture) { return WritePicture("xsell_pictures", path, picture); }

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: xsell_pictures\n");
    return 2;
  }
  if (!UseCurrentFolderForFiles()) return 1;
  const struct {
    const char* name;
    TRgb colour;
    TEmblem emblem;
  } kGames[] = {
      {"game1", TRgb{200, 110, 40}, Sun},
      {"game2", TRgb{60, 110, 190}, Diamond},
      {"game3", TRgb{40, 150, 120}, Wave},
  };
  bool ok = true;
  for (const auto& game : kGames) {
    const std::string base = std::string("xsell/") + game.name;
    ok = Write(base + "_normal", Tile(160, 96, game.colour, game.emblem, 0.0, false)) && ok;
    ok = Write(base + "_pressed", Tile(160, 96, game.colour, game.emblem, 0.3, false)) && ok;
    ok = Write(base + "_rollover", Tile(160, 96, Mix(game.colour, TRgb{255, 255, 255}, 0.2), game.emblem, 0.0, true)) && ok;
  }
  ok = Write("xsell/sitelogo", Tile(200, 60, TRgb{90, 60, 120}, Bars, 0.0, false)) && ok;
  ok = Write("xsell/makerlogo", Tile(200, 60, TRgb{110, 80, 50}, Ring, 0.0, false)) && ok;
  return ok ? 0 : 1;
}
