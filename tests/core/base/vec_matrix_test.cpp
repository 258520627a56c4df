/*
 * Tests the small vector and matrix types: vector arithmetic, conversions between sizes, lengths
 * and normalising, and cross products in three and four dimensions. The matrices treat points as
 * row vectors, so a product a * b applies a first and the translation sits in the last row. Matrix
 * checks cover determinants and inverses, including the identity returned for a singular matrix.
 * They also cover transposes, point transforms in row and column form, and an orthographic
 * projection from a screen box.
 */
#include "core/base/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TL50 {
namespace {

// Pi rounded to single precision, the value DegToRad is checked against.
constexpr float kPi = 3.1415927f;

// Element-by-element comparison that reports the row and column of any mismatch.
void ExpectNear(const TMat4& actual, const TMat4& expected, float tolerance) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "element " << r << "," << c;
    }
  }
}

void ExpectNear(const TVec3& actual, const TVec3& expected, float tolerance) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// The fixed values are usable from other translation units' static
// initialisers, so they must be constant-initialised.
static_assert(TVec3::Zero == TVec3(0, 0, 0), "");
static_assert(TVec4::Zero == TVec4(0, 0, 0, 0), "");
static_assert(TMat3::Identity[2][2] == 1.0f && TMat3::Identity[0][1] == 0.0f, "");
static_assert(TMat4::Identity[3][3] == 1.0f && TMat4::Identity[3][0] == 0.0f, "");

TEST(VecTest, ArithmeticConversionsAndLengths) {
  TVec3 v(1, 2, 3);
  v += TVec3(1, 1, 1);
  v -= TVec3(0, 1, 0);
  v *= 2.0f;
  // Trace: (1,2,3) plus (1,1,1) is (2,3,4), minus (0,1,0) is (2,2,4), times 2 is (4,4,8); dividing
  // by 4 then gives (1,1,2).
  EXPECT_EQ(v, TVec3(4, 4, 8));
  v /= 4.0f;
  EXPECT_EQ(v, TVec3(1, 1, 2));
  EXPECT_EQ(-v, TVec3(-1, -1, -2));
  EXPECT_EQ(2.0f * TVec2(1, 2), TVec2(2, 4));
  EXPECT_EQ(TVec2(3, 4) - TVec2(1, 1), TVec2(2, 3));
  EXPECT_EQ(TVec4(2, 4, 6, 8) / 2.0f, TVec4(1, 2, 3, 4));
  // Narrowing drops the trailing components; widening takes a smaller vector plus the extra
  // component.
  EXPECT_EQ(TVec2(TVec3(1, 2, 3)), TVec2(1, 2));
  EXPECT_EQ(TVec3(TVec4(1, 2, 3, 4)), TVec3(1, 2, 3));
  EXPECT_EQ(TVec4(TVec3(TVec2(1, 2), 3), 4), TVec4(1, 2, 3, 4));
  EXPECT_NE(TVec4(1, 2, 3, 4), TVec4(1, 2, 3, 5));
  EXPECT_FLOAT_EQ(TVec2(3, 4).Length(), 5.0f);
  // Four components of 1 give a squared length of 4, so the length is 2.
  EXPECT_FLOAT_EQ(TVec4(1, 1, 1, 1).Length(), 2.0f);
  EXPECT_FLOAT_EQ(TVec3(1, 2, 2).LengthSquared(), 9.0f);

  // Index 1 writes the same component that y reads.
  v[1] = 7.0f;
  EXPECT_EQ(v.y, 7.0f);
}

// Normalize on a zero vector has to leave it zero rather than divide by its zero length.
TEST(VecTest, NormalizeLeavesZeroVectorsAlone) {
  TVec3 zero3;
  zero3.Normalize();
  EXPECT_EQ(zero3, TVec3::Zero);
  TVec4 zero4;
  zero4.Normalize();
  EXPECT_EQ(zero4, TVec4::Zero);
  // (3,0,4) has length 5, so z becomes 4/5; Normalize returns the vector, so a component can be
  // read straight off the call.
  EXPECT_FLOAT_EQ(TVec3(3, 0, 4).Normalize().z, 0.8f);
  EXPECT_FLOAT_EQ(TVec4(0, 0, 0, 5).Normalize().w, 1.0f);
}

TEST(VecTest, CrossProductsAreOrthogonal) {
  EXPECT_EQ(TVec3::Cross(TVec3(1, 0, 0), TVec3(0, 1, 0)), TVec3(0, 0, 1));
  TVec4 a(1, 2, 3, 4), b(-2, 0, 1, 3), c(5, 1, -1, 2);
  // The four-dimensional cross takes three vectors and returns one perpendicular to all three,
  // checked by the zero dot products below.
  TVec4 n = TVec4::Cross(a, b, c);
  EXPECT_NE(n, TVec4::Zero);
  EXPECT_FLOAT_EQ(n.Dot(a), 0.0f);
  EXPECT_FLOAT_EQ(n.Dot(b), 0.0f);
  EXPECT_FLOAT_EQ(n.Dot(c), 0.0f);
  // The basis vectors x, y, z give the w axis (with the sign of the formula).
  EXPECT_EQ(TVec4::Cross(TVec4(1, 0, 0, 0), TVec4(0, 1, 0, 0), TVec4(0, 0, 1, 0)),
            TVec4(0, 0, 0, -1));
}

TEST(MatrixTest, DegToRadUsesSinglePrecisionPi) {
  // Exact equality: the result must match multiplying by the same float pi and dividing by 180.
  EXPECT_EQ(DegToRad(180.0f), 180.0f * 3.1415927f / 180.0f);
  EXPECT_FLOAT_EQ(DegToRad(90.0f), kPi / 2);
}

TEST(MatrixTest, Mat3TransformsAsRowVectors) {
  // x axis (2, 0), y axis (0, 3), translation (5, 7).
  TMat3 m(2, 0, 0, 0, 3, 0, 5, 7, 1);
  // (1,1) maps to 1*(2,0) + 1*(0,3) + (5,7) = (7,10).
  EXPECT_EQ(m.TransformPoint(TVec2(1, 1)), TVec2(7, 10));

  // a * b applies a first: scale by 2, then translate by (1, 0).
  TMat3 scale(2, 0, 0, 0, 2, 0, 0, 0, 1);
  TMat3 shift(1, 0, 0, 0, 1, 0, 1, 0, 1);
  // Scale then shift: (1,1) becomes (2,2), then (3,2); the other order shifts to (2,1) and then
  // scales to (4,2).
  EXPECT_EQ((scale * shift).TransformPoint(TVec2(1, 1)), TVec2(3, 2));
  EXPECT_EQ((shift * scale).TransformPoint(TVec2(1, 1)), TVec2(4, 2));

  TMat3 id;
  // An element is changed first so SetIdentity has something to overwrite.
  id[1][0] = 9.0f;
  id.SetIdentity();
  EXPECT_EQ(id.TransformPoint(TVec2(4, 5)), TVec2(4, 5));
  // A default-constructed matrix is the identity.
  TMat2 m2;
  EXPECT_EQ(m2[0], TVec2(1, 0));
  EXPECT_EQ(m2[1], TVec2(0, 1));
}

TEST(MatrixTest, Mat3RotationAndScaleKeepTranslation) {
  // A quarter turn takes the x axis onto the y axis.
  TVec2 turned = TMat3::Rotation(kPi / 2).TransformPoint(TVec2(1, 0));
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);

  TMat3 m(1, 0, 0, 0, 1, 0, 5, 7, 1);
  // Rotate changes only the axis rows; the translation row stays (5,7,1).
  m.Rotate(kPi / 2);
  EXPECT_EQ(m[2], TVec3(5, 7, 1));
  // (1,0) turns to (0,1) and then moves by (5,7) to (5,8).
  TVec2 p = m.TransformPoint(TVec2(1, 0));
  EXPECT_NEAR(p.x, 5.0f, 1e-6f);
  EXPECT_NEAR(p.y, 8.0f, 1e-6f);

  // Scale multiplies the x components of both axes by sx, the y ones by sy,
  // and zeroes their third components.
  TMat3 s(1, 2, 9, 3, 4, 9, 5, 6, 1);
  s.Scale(10, 100);
  EXPECT_EQ(s[0], TVec3(10, 200, 0));
  EXPECT_EQ(s[1], TVec3(30, 400, 0));
  EXPECT_EQ(s[2], TVec3(5, 6, 1));
  // The one-argument form scales both axes alike: (10,200,0) halves to (5,100,0).
  s.Scale(0.5f);
  EXPECT_EQ(s[0], TVec3(5, 100, 0));
}

TEST(MatrixTest, Mat4ProductDeterminantAndInverse) {
  // Diagonal 2, 3, 4 with a translation in row 3, so the determinant is 2*3*4 = 24.
  TMat4 a(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
  EXPECT_FLOAT_EQ(a.Determinant(), 24.0f);
  ExpectNear(a * a.Inverse(), TMat4::Identity, 1e-6f);
  // The inverse works from either side of the product.
  ExpectNear(a.Inverse() * a, TMat4::Identity, 1e-6f);

  TMat4 general(1, 2, 0, 1, 0, 1, 3, 2, 4, 0, 1, 0, 2, 1, 0, 3);
  ASSERT_NE(general.Determinant(), 0.0f);
  ExpectNear(general * general.Inverse(), TMat4::Identity, 1e-5f);
  // Row 0 of the transpose is column 0 of the original: 1, 0, 4, 2.
  EXPECT_EQ(general.Transposed()[0], TVec4(1, 0, 4, 2));
  EXPECT_EQ(general.Transposed().Transposed()[3], general[3]);

  // Row 3 equals row 0: singular, so the inverse is the identity.
  TMat4 singular(1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 0, 1, 1, 2, 3, 4);
  EXPECT_EQ(singular.Determinant(), 0.0f);
  // Zero tolerance: the identity must come back exactly, and likewise for a default matrix, which
  // is already the identity.
  ExpectNear(singular.Inverse(), TMat4::Identity, 0.0f);
  ExpectNear(TMat4().Inverse(), TMat4::Identity, 0.0f);

  TMat4 halved = a;
  // Dividing scales every element, the 1 at the corner included.
  halved /= 2.0f;
  EXPECT_EQ(halved[3], TVec4(0.5f, 1, 1.5f, 0.5f));
}

TEST(MatrixTest, Mat4PointTransforms) {
  TMat4 m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
  // Row vector: translation in row 3 applies; column form uses column 3.
  EXPECT_EQ(m.TransformPoint(TVec3(1, 2, 3)), TVec3(11, 22, 33));
  // Transposing moves the translation into column 3, where the column form reads it.
  EXPECT_EQ(m.Transposed().TransformColumnPoint(TVec3(1, 2, 3)), TVec3(11, 22, 33));
  // Column 3 of the untransposed matrix is (0,0,0,1), so the column form moves nothing.
  EXPECT_EQ(m.TransformColumnPoint(TVec3(1, 2, 3)), TVec3(1, 2, 3));
  // A w of 0 makes the vector a direction, which the translation row does not affect.
  EXPECT_EQ(m.Transform(TVec4(1, 2, 3, 0)), TVec4(1, 2, 3, 0));
  // w is dropped, not divided by.
  TMat4 scaleW(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
  EXPECT_EQ(scaleW.TransformPoint(TVec3(1, 2, 3)), TVec3(1, 2, 3));
}

TEST(MatrixTest, OrthoMapsScreenBoxToClipSpace) {
  TMat4 m;
  // Left 0, right 800, bottom 600, top 0, near 0, far 1: x 0 maps to -1 and 800 to 1, y 0 maps to
  // 1 and 600 to -1, so screen y runs downward.
  m.SetOrtho(0, 800, 600, 0, 0, 1);
  ExpectNear(m.TransformPoint(TVec3(0, 0, 0)), TVec3(-1, 1, 0), 1e-6f);
  ExpectNear(m.TransformPoint(TVec3(800, 600, 1)), TVec3(1, -1, 1), 1e-6f);
  EXPECT_EQ(m[0][1], 0.0f);
  EXPECT_EQ(m[2][3], 0.0f);
  EXPECT_EQ(m[3][3], 1.0f);
}

}  // namespace
}  // namespace TL50
