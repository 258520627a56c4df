// 2x2, 3x3 and 4x4 float matrices of row vectors.
//
// Points are row vectors multiplied on the left, p' = p M, so the product
// a * b applies a first, then b. Element m[r][c] is row r, column c.
//
// A TMat3 is the 2D affine transform of sprites and textured quads: row 0 is
// the x axis, row 1 the y axis and row 2 the translation, so (x, y) maps to
// (x m00 + y m10 + m20, x m01 + y m11 + m21). A TMat4 keeps its translation
// in row 3.
#pragma once

#include "core/base/vec.h"

namespace TL50 {

// Degrees to radians with the single-precision pi: x * 3.1415927 / 180.
float DegToRad(float degrees);

struct TMat2 {
  TVec2 rows[2];

  constexpr TMat2() : rows{TVec2(1.0f, 0.0f), TVec2(0.0f, 1.0f)} {}
  void SetIdentity() { *this = TMat2(); }

  TVec2& operator[](int row) { return rows[row]; }
  constexpr const TVec2& operator[](int row) const { return rows[row]; }
};

struct TMat3 {
  TVec3 rows[3];

  static const TMat3 Identity;

  constexpr TMat3() : rows{TVec3(1.0f, 0.0f, 0.0f), TVec3(0.0f, 1.0f, 0.0f), TVec3(0.0f, 0.0f, 1.0f)} {}
  // The nine elements in row order.
  constexpr TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                  float m21, float m22)
      : rows{TVec3(m00, m01, m02), TVec3(m10, m11, m12), TVec3(m20, m21, m22)} {}

  void SetIdentity() { *this = TMat3(); }

  TVec3& operator[](int row) { return rows[row]; }
  constexpr const TVec3& operator[](int row) const { return rows[row]; }

  // The 2D mapping of the point (row 2 is the translation).
  TVec2 TransformPoint(const TVec2& p) const;

  // The full product: this first, then b.
  TMat3 operator*(const TMat3& b) const;

  // The axis rows (x and y components) times the 2x2 part of b, with a third
  // component of 0; the translation row is kept from this matrix.
  TMat3 MultiplyAxes(const TMat3& b) const;

  // Rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1) for an angle in radians.
  static TMat3 Rotation(float radians);

  // Turn or scale the axes in place; the translation stays.
  void Rotate(float radians);
  void Scale(float sx, float sy);
  void Scale(float s);
};

struct TMat4 {
  TVec4 rows[4];

  static const TMat4 Identity;

  constexpr TMat4()
      : rows{TVec4(1.0f, 0.0f, 0.0f, 0.0f), TVec4(0.0f, 1.0f, 0.0f, 0.0f),
             TVec4(0.0f, 0.0f, 1.0f, 0.0f), TVec4(0.0f, 0.0f, 0.0f, 1.0f)} {}
  // The sixteen elements in row order.
  constexpr TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                  float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                  float m32, float m33)
      : rows{TVec4(m00, m01, m02, m03), TVec4(m10, m11, m12, m13), TVec4(m20, m21, m22, m23),
             TVec4(m30, m31, m32, m33)} {}
  constexpr TMat4(const TVec4& r0, const TVec4& r1, const TVec4& r2, const TVec4& r3)
      : rows{r0, r1, r2, r3} {}

  TVec4& operator[](int row) { return rows[row]; }
  constexpr const TVec4& operator[](int row) const { return rows[row]; }

  TMat4& operator/=(float s);
  TMat4 operator*(const TMat4& b) const;

  TMat4 Transposed() const;
  float Determinant() const;
  TMat4 Cofactors() const;
  // Transposed cofactors over the determinant, without pivoting; the identity
  // when the determinant is exactly 0.
  TMat4 Inverse() const;

  // The row vector v times the matrix.
  TVec4 Transform(const TVec4& v) const;
  // (x, y, z, 1) times the matrix; the resulting w is dropped, not divided by.
  TVec3 TransformPoint(const TVec3& p) const;
  // The matrix times the column (x, y, z, 1): rows 0 to 2 dotted with it.
  TVec3 TransformColumnPoint(const TVec3& p) const;

  // Orthographic projection from the box (l..r, b..t, n..f) to x and y in
  // -1..1 and depth in 0..1; every element not set here is 0.
  void SetOrtho(float l, float r, float b, float t, float n, float f);
};

// Constant-initialised: they hold their values before any code runs.
inline constexpr TMat3 TMat3::Identity{};
inline constexpr TMat4 TMat4::Identity{};

}  // namespace TL50
