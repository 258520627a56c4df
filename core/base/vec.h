// Float vectors of two, three and four components: positions, sizes,
// directions, homogeneous points and quaternions (x, y, z, w).
//
// Plain values, copied freely; every comparison is exact. Each vector type
// offers only the operators its users need, so TVec4 has no subtraction and
// TVec2 no division.
#pragma once

#include <cmath>

namespace TL50 {

struct TVec3;
struct TVec4;

template <class TVec>
TVec& NormalizeVector(TVec& v) {
  float length = v.Length();
  if (length != 0.0f) v /= length;
  return v;
}

struct TVec2 {
  float x;
  float y;

  constexpr TVec2() : x(0.0f), y(0.0f) {}
  constexpr TVec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr explicit TVec2(const TVec3& v);

  TVec2& operator+=(const TVec2& v) { x += v.x; y += v.y; return *this; }
  TVec2& operator-=(const TVec2& v) { x -= v.x; y -= v.y; return *this; }
  TVec2& operator*=(float s) { x *= s; y *= s; return *this; }

  constexpr TVec2 operator-() const { return TVec2(-x, -y); }
  constexpr TVec2 operator+(const TVec2& v) const { return TVec2(x + v.x, y + v.y); }
  constexpr TVec2 operator-(const TVec2& v) const { return TVec2(x - v.x, y - v.y); }
  constexpr TVec2 operator*(float s) const { return TVec2(x * s, y * s); }

  constexpr bool operator==(const TVec2& v) const { return x == v.x && y == v.y; }
  constexpr bool operator!=(const TVec2& v) const { return !(*this == v); }

  constexpr float Dot(const TVec2& v) const { return x * v.x + y * v.y; }
  constexpr float LengthSquared() const { return Dot(*this); }
  float Length() const { return std::sqrt(LengthSquared()); }
};

struct TVec3 {
  float x;
  float y;
  float z;

  static const TVec3 Zero;  // (0, 0, 0)

  constexpr TVec3() : x(0.0f), y(0.0f), z(0.0f) {}
  constexpr TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr TVec3(const TVec2& v, float z_) : x(v.x), y(v.y), z(z_) {}
  constexpr explicit TVec3(const TVec4& v);

  TVec3& operator+=(const TVec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
  TVec3& operator-=(const TVec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  TVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  TVec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }  // no test for 0

  constexpr TVec3 operator-() const { return TVec3(-x, -y, -z); }
  constexpr TVec3 operator+(const TVec3& v) const { return TVec3(x + v.x, y + v.y, z + v.z); }
  constexpr TVec3 operator-(const TVec3& v) const { return TVec3(x - v.x, y - v.y, z - v.z); }
  constexpr TVec3 operator*(float s) const { return TVec3(x * s, y * s, z * s); }

  constexpr bool operator==(const TVec3& v) const { return x == v.x && y == v.y && z == v.z; }
  constexpr bool operator!=(const TVec3& v) const { return !(*this == v); }

  // Component 0, 1 or 2 (x, y, z); any other index reads z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr const float& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr float Dot(const TVec3& v) const { return x * v.x + y * v.y + z * v.z; }
  static constexpr TVec3 Cross(const TVec3& a, const TVec3& b) {
    return TVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  constexpr float LengthSquared() const { return Dot(*this); }
  float Length() const { return std::sqrt(LengthSquared()); }

  // Scales to length 1; a vector of length 0 is left as it is.
  TVec3& Normalize() { return NormalizeVector(*this); }
};

struct TVec4 {
  float x;
  float y;
  float z;
  float w;

  static const TVec4 Zero;  // (0, 0, 0, 0)

  constexpr TVec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
  constexpr TVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr TVec4(const TVec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  TVec4& operator+=(const TVec4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
  TVec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  TVec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }  // no test for 0

  constexpr TVec4 operator-() const { return TVec4(-x, -y, -z, -w); }
  constexpr TVec4 operator+(const TVec4& v) const { return TVec4(x + v.x, y + v.y, z + v.z, w + v.w); }
  constexpr TVec4 operator*(float s) const { return TVec4(x * s, y * s, z * s, w * s); }
  constexpr TVec4 operator/(float s) const { return TVec4(x / s, y / s, z / s, w / s); }

  constexpr bool operator==(const TVec4& v) const {
    return x == v.x && y == v.y && z == v.z && w == v.w;
  }
  constexpr bool operator!=(const TVec4& v) const { return !(*this == v); }

  // Component 0, 1, 2 or 3 (x, y, z, w); any other index reads w. Gives the
  // matrices their element access m[row][column].
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr const float& operator[](int i) const {
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }

  constexpr float Dot(const TVec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }

  // The vector orthogonal to a, b and c: the cofactors of the 4x3 matrix with
  // rows a, b, c, with alternating signs.
  static constexpr TVec4 Cross(const TVec4& a, const TVec4& b, const TVec4& c) {
    return TVec4(Det3(a.y, a.z, a.w, b.y, b.z, b.w, c.y, c.z, c.w),
                 -Det3(a.x, a.z, a.w, b.x, b.z, b.w, c.x, c.z, c.w),
                 Det3(a.x, a.y, a.w, b.x, b.y, b.w, c.x, c.y, c.w),
                 -Det3(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z));
  }

  constexpr float LengthSquared() const { return Dot(*this); }
  float Length() const { return std::sqrt(LengthSquared()); }

  // Scales to length 1; a vector of length 0 is left as it is.
  TVec4& Normalize() { return NormalizeVector(*this); }

 private:
  // Determinant of the 3x3 matrix given row by row.
  static constexpr float Det3(float a0, float a1, float a2, float b0, float b1, float b2,
                              float c0, float c1, float c2) {
    return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
  }
};

constexpr TVec2::TVec2(const TVec3& v) : x(v.x), y(v.y) {}
constexpr TVec3::TVec3(const TVec4& v) : x(v.x), y(v.y), z(v.z) {}

constexpr TVec2 operator*(float s, const TVec2& v) { return v * s; }
constexpr TVec3 operator*(float s, const TVec3& v) { return v * s; }
constexpr TVec4 operator*(float s, const TVec4& v) { return v * s; }

// Constant-initialised: they hold their values before any code runs.
inline constexpr TVec3 TVec3::Zero{};
inline constexpr TVec4 TVec4::Zero{};

}  // namespace TL50
