// Layout coordinates of window styles. Positions below 40000 are absolute;
// 40000 to 119999 are an offset from the centred position plus 80000
// (kCenter); 120000 and above are measured from the parent's far edge plus
// 160000 (kMax). Sizes of 120000 and more reach to the parent's far edge the
// same way; a negative size extends from the position backwards, and one
// below -119999 is the negation of a far-edge size.
#include <cstdint>

#include "core/base/debug_log.h"
#include "core/window/window.h"
#include "core/window/window_style.h"

namespace TL50 {

namespace {

// The arithmetic runs on 64 bits and the results are clamped, so no style
// value, however large, overflows.
using TWide = int64_t;

constexpr TWide kCentredFrom = 40000;
constexpr TWide kFarFrom = 120000;
constexpr TWide kCenterValue = 80000;
constexpr TWide kMaxValue = 160000;

bool IsCentred(TWide p) { return p >= kCentredFrom && p < kFarFrom; }
bool IsAbsolute(TWide p) { return p < kCentredFrom; }

int32_t Clamp(TWide value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

// A coded position alone, for a window of size s in an extent e.
TWide ResolvePositionAlone(TWide p, TWide s, TWide e) {
  if (p >= kFarFrom) return p + e - kMaxValue;
  if (IsCentred(p)) return (e - s) / 2 + (p - kCenterValue);
  return p;
}

// A far-edge size s (at least 120000) with a coded or absolute position.
void ResolveFarEdgeSize(TWide& p, TWide& s, TWide e) {
  if (p >= kFarFrom) {
    p = p + e - kMaxValue;
    s = (s - kMaxValue) + e - p;
  } else if (IsCentred(p)) {
    const TWide d = p - kCenterValue;
    const TWide c = s - kMaxValue;
    if (d >= 0) {
      p = 2 * d - c / 2;
      s = c - 2 * d + e;
    } else {
      p = -(c / 2);
      s = c + 2 * d + e;
    }
  } else {
    s = (s - kMaxValue) + e - p;
  }
}

// ResolvePosition on wide values; false for the case that is refused.
bool Resolve(TWide& p, TWide& s, bool hasParent, TWide e, bool centre, bool far) {
  if (!IsCentred(p) && centre) {
    if (s == 0) return true;
    p -= s / 2;
  } else if (far) {
    if (s == 0) return true;
    p -= s;
  }
  if (!hasParent) return true;
  if (s >= kFarFrom) {
    if (IsAbsolute(p)) {
      s = s + e - p - kMaxValue;
    } else {
      ResolveFarEdgeSize(p, s, e);
    }
    return true;
  }
  if (s >= 0) {
    p = ResolvePositionAlone(p, s, e);
    return true;
  }
  s = -s;
  if (s < kFarFrom) {
    p = ResolvePositionAlone(p, s, e) - s;
    return true;
  }
  // A negated far-edge size from an absolute position says nothing that
  // can be told apart from a mistake.
  if (IsAbsolute(p)) return false;
  ResolveFarEdgeSize(p, s, e);
  return true;
}

}  // namespace

bool TWindow::ResolvePosition(int32_t& position, int32_t& size, bool hasParent, int32_t parentExtent,
                              bool centre, bool far) {
  TWide p = position;
  TWide s = size;
  if (!Resolve(p, s, hasParent, parentExtent, centre, far)) return false;
  position = Clamp(p);
  size = Clamp(s);
  return true;
}

namespace {

struct TAxis {
  const char* positionKey;
  const char* sizeKey;
  int32_t centreBit;
  int32_t farBit;
};

constexpr TAxis kHorizontal = {"x", "w", 1, 2};
constexpr TAxis kVertical = {"y", "h", 4, 8};

}  // namespace

// One axis of the layout pass; the other axis is kept.
static void LayoutAxis(TWindow& window, TWindowStyle& style, bool secondPass, const TAxis& axis,
                       bool horizontal) {
  const TRect rect = window.GetRectRef();
  const int32_t extent = horizontal ? window.GetWidth() : window.GetHeight();
  int32_t p = style.GetInt(axis.positionKey, 0);
  int32_t s = style.GetInt(axis.sizeKey, extent);
  int32_t align = style.GetInt("align", -1);
  if (align == -1) align = 0;
  const bool centre = (align & axis.centreBit) != 0;
  const bool far = (align & axis.farBit) != 0;
  TWindow* parent = window.GetParent();
  const int32_t parentExtent = parent == nullptr ? 0 : horizontal ? parent->GetWidth() : parent->GetHeight();

  // The parent is not laid out yet: the second pass will do it.
  if (parent != nullptr && (s < 0 || s >= 120000 || p >= 40000 || centre || far) &&
      parentExtent == 0) {
    return;
  }
  // Without a size yet, centred and aligned windows wait for the second pass.
  if (!secondPass && s == 0 && ((centre || far) || p >= 40000)) return;

  if (!TWindow::ResolvePosition(p, s, parent != nullptr, parentExtent, centre, far)) {
    WriteLogLine(TString::Format(
        "TWindow[%p:%s]: a negative far-edge size from an absolute position (%s, %s) is not "
        "laid out",
        static_cast<void*>(&window), window.GetName().CStr(), axis.positionKey, axis.sizeKey));
    return;
  }
  const int32_t current = horizontal ? rect.left : rect.top;
  if (current == 0) {
    if (horizontal) {
      window.SetPosition(p, rect.top);
    } else {
      window.SetPosition(rect.left, p);
    }
  }
  if (extent == 0) {
    if (horizontal) {
      window.SetSize(s, window.GetHeight());
    } else {
      window.SetSize(window.GetWidth(), s);
    }
  }
}

void TWindow::LayoutX(TWindowStyle& style, bool secondPass) {
  LayoutAxis(*this, style, secondPass, kHorizontal, true);
}

void TWindow::LayoutY(TWindowStyle& style, bool secondPass) {
  LayoutAxis(*this, style, secondPass, kVertical, false);
}

}  // namespace TL50
