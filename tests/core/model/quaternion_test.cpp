// The quaternion operations: the file's form (the matrix rotating row
// vectors), its inverse and the interpolation along the shorter arc.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/model/quaternion.h"
#include "tests/core/model/model_test_support.h"

namespace TL50 {
namespace {

TEST(Quaternion, QuatToMatrixRotatesRowVectors) {
  // 90 degrees about z in the usual form is (0, 0, sin 45, cos 45); the
  // matrix rotating row vectors by it takes the row (1, 0, 0) to (0, 1, 0).
  const float h = std::sqrt(0.5f);
  const TMat4 m = QuatToMatrix(TVec4(0.0f, 0.0f, h, h));
  const TVec4 turned = m.Transform(TVec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(VectorDifference(TVec3(turned), TVec3(0.0f, 1.0f, 0.0f)), "");
  EXPECT_EQ(MatrixDifference(QuatToMatrix(TVec4()), TMat4::Identity), "") << "the zero quaternion";
}

TEST(Quaternion, QuatFromMatrixInvertsQuatToMatrix) {
  std::mt19937 random(37);
  std::normal_distribution<float> gauss;
  for (int i = 0; i < 500; ++i) {
    TVec4 q(gauss(random), gauss(random), gauss(random), gauss(random));
    q.Normalize();
    TMat4 m = QuatToMatrix(q);
    m[0].w = 3.0f;  // a translation column does not count
    m[2].w = -1.0f;
    const TVec4 back = QuatFromMatrix(m);
    EXPECT_EQ(MatrixDifference(QuatToMatrix(back), QuatToMatrix(q), 2e-5f), "") << i;
    EXPECT_NEAR(std::fabs(back.Dot(q)), 1.0f, 1e-4f) << i << ": the quaternion or its negative";
  }
}

TEST(Quaternion, QuatFromMatrixOrthonormalisesAScaledMatrix) {
  const float h = std::sqrt(0.5f);
  TMat4 m = QuatToMatrix(TVec4(h, 0.0f, 0.0f, h));
  for (int r = 0; r < 3; ++r) m[r] = m[r] * 2.0f;
  EXPECT_EQ(MatrixDifference(QuatToMatrix(QuatFromMatrix(m)), QuatToMatrix(TVec4(h, 0.0f, 0.0f, h))), "");
}

TEST(Quaternion, SlerpTakesTheShorterArc) {
  const TVec4 a = QuatFromMatrix(QuatToMatrix(TVec4(0.0f, 0.0f, 0.0f, 1.0f)));
  const float s = std::sin(0.5f);
  const float c = std::cos(0.5f);
  const TVec4 b(0.0f, s, 0.0f, c);  // 1 radian about y
  // b's negative is the same rotation: halfway is half a radian either way.
  const TMat4 expected = QuatToMatrix(TVec4(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)));
  EXPECT_EQ(MatrixDifference(QuatToMatrix(QuatSlerp(a, b, 0.5f)), expected), "");
  EXPECT_EQ(MatrixDifference(QuatToMatrix(QuatSlerp(a, -b, 0.5f)), expected), "");
  // Nearly parallel: blended and normalised.
  const TVec4 near(0.0f, 0.001f, 0.0f, 1.0f);
  EXPECT_NEAR(QuatSlerp(a, near, 0.5f).Length(), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace TL50
