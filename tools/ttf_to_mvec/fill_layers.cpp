#include "tools/ttf_to_mvec/fill_layers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include FT_OUTLINE_H

#include "core/text/vector_font_format.h"

namespace ttf_to_mvec {

namespace {

// Fills are compared as anti-aliased renders at 512 pixels per em, each
// pixel taken as inside when at least half covered. Where layers meet, a
// pixel may be inside the whole glyph's render but in neither layer's, so
// only whole areas count as different or overlapping: pixels that are so
// together with their four neighbours.
constexpr double kPixelsPerEm = 512.0;

// The sample grid shared by every render of one glyph.
struct TGrid {
  double scale = 0;  // 26.6 units per font unit
  long offsetX = 0;  // 26.6 units added after scaling
  long offsetY = 0;
  int width = 0;
  int height = 0;
};

using TBits = std::vector<uint8_t>;

class TFillSampler {
 public:
  TFillSampler(FT_Library library, const FT_Outline& outline, long unitsPerEm)
      : mLibrary(library), mOutline(outline) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    mGrid.scale = kPixelsPerEm * 64.0 / double(unitsPerEm);
    const long left = long(std::floor(box.xMin * mGrid.scale / 64.0)) - 1;
    const long bottom = long(std::floor(box.yMin * mGrid.scale / 64.0)) - 1;
    const long right = long(std::ceil(box.xMax * mGrid.scale / 64.0)) + 1;
    const long top = long(std::ceil(box.yMax * mGrid.scale / 64.0)) + 1;
    mGrid.offsetX = -left * 64;
    mGrid.offsetY = -bottom * 64;
    mGrid.width = int(right - left);
    mGrid.height = int(top - bottom);
  }

  int Width() const { return mGrid.width; }
  int Height() const { return mGrid.height; }

  // The render of the chosen contours, even-odd or non-zero.
  TBits Render(const std::vector<int>& contours, bool evenOdd) const {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    for (int c : contours) {
      const int first = c == 0 ? 0 : mOutline.contours[c - 1] + 1;
      const int last = mOutline.contours[c];
      for (int p = first; p <= last; ++p) {
        FT_Vector v;
        v.x = FT_Pos(std::lround(mOutline.points[p].x * mGrid.scale)) + mGrid.offsetX;
        v.y = FT_Pos(std::lround(mOutline.points[p].y * mGrid.scale)) + mGrid.offsetY;
        points.push_back(v);
        tags.push_back(mOutline.tags[p]);
      }
      ends.push_back(short(points.size() - 1));
    }
    TBits bits(size_t(mGrid.width) * size_t(mGrid.height), 0);
    if (points.empty()) return bits;
    FT_Outline part = {};
    part.n_contours = short(ends.size());
    part.n_points = short(points.size());
    part.points = points.data();
    part.tags = tags.data();
    part.contours = ends.data();
    part.flags = evenOdd ? FT_OUTLINE_EVEN_ODD_FILL : 0;
    FT_Bitmap bitmap = {};
    bitmap.rows = unsigned(mGrid.height);
    bitmap.width = unsigned(mGrid.width);
    bitmap.pitch = mGrid.width;
    bitmap.buffer = bits.data();
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    FT_Outline_Get_Bitmap(mLibrary, &part, &bitmap);
    for (uint8_t& b : bits) b = b >= 128 ? 1 : 0;
    return bits;
  }

 private:
  FT_Library mLibrary;
  const FT_Outline& mOutline;
  TGrid mGrid;
};

long CountBits(const TBits& bits) {
  long n = 0;
  for (uint8_t b : bits) n += b;
  return n;
}

// Pixels set in the mask together with their four neighbours.
long CountAreaPixels(const TBits& mask, int width, int height) {
  long n = 0;
  for (int y = 1; y + 1 < height; ++y) {
    for (int x = 1; x + 1 < width; ++x) {
      const size_t i = size_t(y) * size_t(width) + size_t(x);
      n += mask[i] & mask[i - 1] & mask[i + 1] & mask[i - size_t(width)] & mask[i + size_t(width)];
    }
  }
  return n;
}

long CountCommon(const TBits& a, const TBits& b, int width, int height) {
  TBits both(a.size());
  for (size_t i = 0; i < a.size(); ++i) both[i] = a[i] & b[i];
  return CountAreaPixels(both, width, height);
}

long CountDifferent(const TBits& a, const TBits& b, int width, int height) {
  TBits differ(a.size());
  for (size_t i = 0; i < a.size(); ++i) differ[i] = a[i] ^ b[i];
  return CountAreaPixels(differ, width, height);
}

void OrInto(TBits& into, const TBits& bits) {
  for (size_t i = 0; i < into.size(); ++i) into[i] |= bits[i];
}

// Twice the signed area of the contour's polygon of on- and off-curve
// points: close enough to the curve's to tell the turning direction.
double SignedArea(const FT_Outline& outline, int contour) {
  const int first = contour == 0 ? 0 : outline.contours[contour - 1] + 1;
  const int last = outline.contours[contour];
  double area = 0;
  for (int p = first; p <= last; ++p) {
    const FT_Vector& a = outline.points[p];
    const FT_Vector& b = outline.points[p == last ? first : p + 1];
    area += double(a.x) * double(b.y) - double(b.x) * double(a.y);
  }
  return area;
}

}  // namespace

bool SplitFillLayers(FT_Library library, const FT_Outline& outline, long unitsPerEm,
                     std::vector<std::vector<int>>* layers, std::string* report) {
  layers->clear();
  report->clear();
  std::vector<int> all;
  for (int c = 0; c < outline.n_contours; ++c) all.push_back(c);
  if (all.empty()) {
    layers->push_back(all);
    return true;
  }
  TFillSampler renderer(library, outline, unitsPerEm);
  const int w = renderer.Width();
  const int h = renderer.Height();
  const TBits nonZero = renderer.Render(all, false);
  if (CountDifferent(nonZero, renderer.Render(all, true), w, h) == 0) {
    layers->push_back(all);
    return true;
  }

  // Outer contours turn the way the largest contour turns; a contour turning
  // the other way is a hole of the outer contour it overlaps most.
  const int count = int(all.size());
  std::vector<TBits> alone(count);
  std::vector<double> area(count);
  int largest = 0;
  long largestPixels = -1;
  for (int c = 0; c < count; ++c) {
    alone[c] = renderer.Render({c}, true);
    area[c] = SignedArea(outline, c);
    const long pixels = CountBits(alone[c]);
    if (pixels > largestPixels) {
      largestPixels = pixels;
      largest = c;
    }
  }
  const bool outerPositive = area[largest] > 0;
  std::vector<std::vector<int>> groups;
  std::vector<int> groupOf(count, -1);
  for (int c = 0; c < count; ++c) {
    if ((area[c] > 0) == outerPositive) {
      groupOf[c] = int(groups.size());
      groups.push_back({c});
    }
  }
  for (int c = 0; c < count; ++c) {
    if (groupOf[c] >= 0) continue;
    int best = -1;
    long bestCommon = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      const long common = CountCommon(alone[c], alone[groups[g][0]], w, h);
      if (common > bestCommon) {
        bestCommon = common;
        best = int(g);
      }
    }
    if (best < 0) {
      groupOf[c] = int(groups.size());
      groups.push_back({c});
    } else {
      groupOf[c] = best;
      groups[best].push_back(c);
    }
  }

  // Each group goes to the first layer it does not overlap.
  std::vector<TBits> layerBits;
  for (std::vector<int>& group : groups) {
    std::sort(group.begin(), group.end());
    const TBits bits = renderer.Render(group, true);
    size_t layer = 0;
    while (layer < layerBits.size() && CountCommon(layerBits[layer], bits, w, h) != 0) ++layer;
    if (layer == layerBits.size()) {
      layerBits.push_back(TBits(bits.size(), 0));
      layers->push_back({});
    }
    OrInto(layerBits[layer], bits);
    (*layers)[layer].insert((*layers)[layer].end(), group.begin(), group.end());
  }
  for (std::vector<int>& layer : *layers) std::sort(layer.begin(), layer.end());

  TBits joined(nonZero.size(), 0);
  for (const std::vector<int>& layer : *layers) OrInto(joined, renderer.Render(layer, true));
  const long different = CountDifferent(joined, nonZero, w, h);
  char text[160];
  snprintf(text, sizeof text, "overlapping contours: %d contours in %zu groups on %zu layers", count,
           groups.size(), layers->size());
  *report = text;
  if (layers->size() > size_t(TL50::mvec::kMaxLayerOpcodes)) {
    *report += " (too many layers)";
    return false;
  }
  if (different != 0) {
    snprintf(text, sizeof text, "; %ld pixels at 512 per em still differ from the font's fill", different);
    *report += text;
    return false;
  }
  return true;
}

}  // namespace ttf_to_mvec
