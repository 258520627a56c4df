// Integer points and rectangles: window placement, hit tests, viewports and
// source rectangles. A rectangle's right and bottom edges are exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

namespace TL50 {

struct TPoint {
  int32_t x;
  int32_t y;

  constexpr TPoint() : x(0), y(0) {}
  constexpr TPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}

  TPoint& operator+=(const TPoint& p) {
    x += p.x;
    y += p.y;
    return *this;
  }
};

// One corner of a TRect seen as a point that writes through to the two edges
// it is made of: rect.TopLeft() = p, rect.BottomRight() += delta and
// rect.TopLeft().x = 5 all change the rectangle. Read it as a TPoint to keep a
// copy. Only valid while its rectangle lives.
class TRectCorner {
 public:
  int32_t& x;
  int32_t& y;

  TRectCorner(int32_t& x_, int32_t& y_) : x(x_), y(y_) {}
  TRectCorner(const TRectCorner&) = default;

  // Assignment copies coordinates; the corner stays bound to its rectangle.
  TRectCorner& operator=(const TRectCorner& other) { return *this = TPoint(other); }
  TRectCorner& operator=(const TPoint& p) {
    x = p.x;
    y = p.y;
    return *this;
  }
  TRectCorner& operator+=(const TPoint& p) {
    x += p.x;
    y += p.y;
    return *this;
  }

  operator TPoint() const { return TPoint(x, y); }
};

struct TRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;

  constexpr TRect() : left(0), top(0), right(0), bottom(0) {}
  TRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {
    Validate();
  }

  void Set(int32_t l, int32_t t, int32_t r, int32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void Clear() { Set(0, 0, 0, 0); }

  // Called after a rectangle has been filled in; nothing to check at present.
  void Validate() {}

  int32_t GetWidth() const { return right - left; }
  int32_t GetHeight() const { return bottom - top; }

  TRectCorner TopLeft() { return TRectCorner(left, top); }
  TRectCorner BottomRight() { return TRectCorner(right, bottom); }
  TPoint TopLeft() const { return TPoint(left, top); }
  TPoint BottomRight() const { return TPoint(right, bottom); }

  // True when left <= x < right and top <= y < bottom.
  bool Contains(const TPoint& p) const {
    return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
  }

  // True when other lies wholly inside this rectangle (edges may coincide).
  bool Contains(const TRect& other) const {
    return left <= other.left && top <= other.top && other.right <= right && other.bottom <= bottom;
  }

  // This rectangle becomes the bounding box of a and b (either may be this).
  TRect& Union(const TRect& a, const TRect& b) {
    Set(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom));
    return *this;
  }

  // This rectangle becomes the overlap of a and b (either may be this). When
  // they do not overlap the result is empty or inverted (right < left or
  // bottom < top); callers test for that.
  TRect& Intersect(const TRect& a, const TRect& b) {
    Set(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom));
    return *this;
  }

  // True unless one rectangle lies wholly to the right of, left of, above or
  // below the other; rectangles whose edges touch count as overlapping.
  bool Overlaps(const TRect& other) const {
    return !(other.left > right || other.right < left || other.top > bottom ||
             other.bottom < top);
  }
};

}  // namespace TL50
