/*
 * Tests for TPoint and TRect, whose constructor takes left, top, right and bottom. Contains treats
 * the rectangle as half-open: the left and top edges are inside, the right and bottom edges are
 * outside. Overlaps also counts shared edges and corners. Union and Intersect write their result
 * into the object they are called on, and either input may be that same object. TopLeft and
 * BottomRight return references to the corner coordinates, so assigning through them edits the
 * rectangle.
 */
#include "core/base/rect.h"

#include <gtest/gtest.h>

namespace TL50 {
namespace {

TEST(RectTest, ContainsExcludesRightAndBottomEdges) {
  // Width is 30 - 10 = 20 and height is 40 - 20 = 20. (29, 39) is the last point inside, and (30,
  // 25) lies on the excluded right edge.
  const TRect r(10, 20, 30, 40);
  struct Case {
    TPoint p;
    bool inside;
  } cases[] = {
      {{10, 20}, true}, {{29, 39}, true}, {{30, 25}, false},
      {{15, 40}, false}, {{9, 25}, false}, {{15, 19}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(r.GetWidth(), 20);
  EXPECT_EQ(r.GetHeight(), 20);
}

TEST(RectTest, UnionIntersectAndOverlaps) {
  TRect a(0, 0, 10, 10);
  TRect u;
  // Each edge takes the outer value: left min(0, 5) = 0, top min(0, -5) = -5, right max(10, 20) =
  // 20, bottom max(10, 8) = 10.
  u.Union(a, TRect(5, -5, 20, 8));
  EXPECT_EQ(u.left, 0);
  EXPECT_EQ(u.top, -5);
  EXPECT_EQ(u.right, 20);
  EXPECT_EQ(u.bottom, 10);
  // Either argument may be the rectangle itself.
  TRect grow(0, 0, 1, 1);
  // The rectangle is both the output and the first input. The result is left min(0, -3) = -3 and
  // bottom max(1, 5) = 5.
  grow.Union(grow, TRect(-3, 2, 0, 5));
  EXPECT_EQ(grow.left, -3);
  EXPECT_EQ(grow.bottom, 5);

  TRect i;
  i.Intersect(a, TRect(5, 5, 20, 20));
  EXPECT_EQ(i.left, 5);
  EXPECT_EQ(i.right, 10);
  // Disjoint inputs are not clamped. The left edge becomes max(0, 20) = 20 and the right edge
  // min(10, 40) = 10, leaving the result inverted.
  i.Intersect(a, TRect(20, 30, 40, 50));
  EXPECT_LT(i.right, i.left);
  EXPECT_LT(i.bottom, i.top);

  struct Case {
    TRect other;
    bool overlaps;
  } cases[] = {
      {TRect(5, 5, 6, 6), true},      // inside
      {TRect(10, 0, 20, 10), true},   // touches the right edge
      {TRect(0, 10, 10, 20), true},   // touches the bottom edge
      {TRect(-5, -5, 0, 0), true},    // touches a corner
      {TRect(11, 0, 20, 10), false},  // wholly right
      {TRect(0, -9, 10, -1), false},  // wholly above
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.Overlaps(c.other), c.overlaps) << c.other.left << "," << c.other.top;
    // Each case is also checked the other way round, so Overlaps must give the same answer in both
    // directions.
    EXPECT_EQ(c.other.Overlaps(a), c.overlaps);
  }
}

TEST(RectTest, CornersChangeTheRectangleInPlace) {
  TRect r(1, 2, 3, 4);
  TPoint topLeft = r.TopLeft();
  EXPECT_EQ(topLeft.x, 1);
  EXPECT_EQ(topLeft.y, 2);

  r.TopLeft() = TPoint(-1, -2);
  // The bottom-right corner (3, 4) plus (10, 20) gives (13, 24).
  r.BottomRight() += TPoint(10, 20);
  r.TopLeft().x = 0;
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, -2);
  EXPECT_EQ(r.right, 13);
  EXPECT_EQ(r.bottom, 24);

  // Corner to corner copies coordinates and leaves the source alone.
  r.BottomRight() = r.TopLeft();
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, -2);
  EXPECT_EQ(r.left, 0);

  r.Set(5, 6, 7, 8);
  EXPECT_EQ(r.bottom, 8);
  r.Clear();
  EXPECT_EQ(r.right, 0);
  TPoint p(1, 1);
  p += TPoint(2, 3);
  EXPECT_EQ(p.y, 4);
}

}  // namespace
}  // namespace TL50
