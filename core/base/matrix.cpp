/*
 * Implements the row-vector matrices: one generic product serves both TMat3 and TMat4, and the 2D
 * Rotate and Scale build a small matrix and apply it through MultiplyAxes, so only the two axis
 * rows change. TMat4 adds a transpose, a cofactor-based inverse, transforms of row and column
 * points and an orthographic projection that overwrites the whole matrix.
 */
#include "core/base/matrix.h"

#include <cmath>

namespace TL50 {

namespace {

// The product a b of two square matrices of row vectors, each element summed
// in the order k = 0, 1, ...
template <class TMat, int kSize>
TMat Product(const TMat& a, const TMat& b) {
  TMat result;
  for (int r = 0; r < kSize; ++r) {
    for (int c = 0; c < kSize; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < kSize; ++k) sum += a.rows[r][k] * b.rows[k][c];
      result.rows[r][c] = sum;
    }
  }
  return result;
}

}  // namespace

float DegToRad(float degrees) { return degrees * 3.1415927f / 180.0f; }

// ---------------------------------------------------------------------------
// TMat3

TVec2 TMat3::TransformPoint(const TVec2& p) const {
  // Example: with axes (2, 0) and (0, 3) and translation (10, 20), the point (1, 1) maps to (12,
  // 23).
  return TVec2(p.x * rows[0].x + p.y * rows[1].x + rows[2].x,
               p.x * rows[0].y + p.y * rows[1].y + rows[2].y);
}

TMat3 TMat3::operator*(const TMat3& b) const { return Product<TMat3, 3>(*this, b); }

TMat3 TMat3::MultiplyAxes(const TMat3& b) const {
  TMat3 result;
  // Only rows 0 and 1 are touched, and only the upper-left 2x2 of b is read, so the third column
  // and the translation row of b have no effect.
  for (int r = 0; r < 2; ++r) {
    const TVec3& axis = rows[r];
    result.rows[r] = TVec3(axis.x * b.rows[0].x + axis.y * b.rows[1].x,
                           axis.x * b.rows[0].y + axis.y * b.rows[1].y, 0.0f);
  }
  result.rows[2] = rows[2];
  return result;
}

TMat3 TMat3::Rotation(float radians) {
  float c = std::cos(radians);
  float s = std::sin(radians);
  // Example: radians = pi/2 gives c = 0 and s = 1, rows (0, 1, 0) and (-1, 0, 0), so the point (1,
  // 0) maps to (0, 1).
  return TMat3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// This matrix comes first and the rotation second, so existing axes are turned while the
// translation row is copied unchanged.
void TMat3::Rotate(float radians) { *this = MultiplyAxes(Rotation(radians)); }

void TMat3::Scale(float sx, float sy) {
  *this = MultiplyAxes(TMat3(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 1.0f));
}

void TMat3::Scale(float s) { Scale(s, s); }

// ---------------------------------------------------------------------------
// TMat4

TMat4& TMat4::operator/=(float s) {
  for (TVec4& row : rows) row /= s;
  return *this;
}

TMat4 TMat4::operator*(const TMat4& b) const { return Product<TMat4, 4>(*this, b); }

TMat4 TMat4::Transposed() const {
  TMat4 result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) result.rows[r][c] = rows[c][r];
  }
  return result;
}

float TMat4::Determinant() const {
  return rows[0].Dot(TVec4::Cross(rows[1], rows[2], rows[3]));
}

TMat4 TMat4::Cofactors() const {
  return TMat4(TVec4::Cross(rows[1], rows[2], rows[3]), -TVec4::Cross(rows[0], rows[2], rows[3]),
               TVec4::Cross(rows[0], rows[1], rows[3]), -TVec4::Cross(rows[0], rows[1], rows[2]));
}

TMat4 TMat4::Inverse() const {
  TMat4 cofactors = Cofactors();
  // Row 0 of the cofactors is Cross(rows[1], rows[2], rows[3]), the same vector Determinant()
  // uses, so this is the determinant without computing the cross product twice.
  float determinant = rows[0].Dot(cofactors.rows[0]);
  // Only an exact zero is caught; a nearly singular matrix still divides by a tiny value.
  if (determinant == 0.0f) return TMat4();
  TMat4 result = cofactors.Transposed();
  result /= determinant;
  return result;
}

TVec4 TMat4::Transform(const TVec4& v) const {
  TVec4 result;
  for (int c = 0; c < 4; ++c) {
    result[c] = v.x * rows[0][c] + v.y * rows[1][c] + v.z * rows[2][c] + v.w * rows[3][c];
  }
  return result;
}

TVec3 TMat4::TransformPoint(const TVec3& p) const {
  return TVec3(Transform(TVec4(p, 1.0f)));
}

// Applies the matrix to the column on its right (M p), unlike TransformPoint's p M; both skip the
// w row.
TVec3 TMat4::TransformColumnPoint(const TVec3& p) const {
  TVec4 column(p, 1.0f);
  return TVec3(rows[0].Dot(column), rows[1].Dot(column), rows[2].Dot(column));
}

// Example: l = 0 and r = 640 give x' = x / 320 - 1, so 0 maps to -1 and 640 to 1; depth becomes (z
// - n) / (f - n), 0 at n and 1 at f.
void TMat4::SetOrtho(float l, float r, float b, float t, float n, float f) {
  *this = TMat4(2.0f / (r - l), 0.0f, 0.0f, 0.0f,
                0.0f, 2.0f / (t - b), 0.0f, 0.0f,
                0.0f, 0.0f, 1.0f / (f - n), 0.0f,
                (l + r) / (l - r), (t + b) / (b - t), n / (n - f), 1.0f);
}

}  // namespace TL50
