/*
 * Converts between unit quaternions (x, y, z, w) and rotation matrices, and interpolates between
 * quaternions.
 */
#include "core/model/quaternion.h"

#include <algorithm>
#include <cmath>

namespace TL50 {

TMat4 QuatToMatrix(const TVec4& q) {
  const float x = q.x;
  const float y = q.y;
  const float z = q.z;
  const float w = q.w;
  // The rows transform row vectors and assume a unit quaternion. For example, q = (0, 0, 0.7071,
  // 0.7071), a quarter turn about z, gives row 0 = (0, 1, 0).
  return TMat4(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y, 0.0f,
               2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x, 0.0f,
               2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f,
               0.0f, 0.0f, 0.0f, 1.0f);
}

TVec4 QuatFromMatrix(const TMat4& matrix) {
  TMat4 m = matrix;
  // Rows 0..2 lose their fourth element. If the determinant then differs from 1 by more than 0.01,
  // the rows are rebuilt orthonormal from rows 0 and 1, which drops scale.
  m[0][3] = 0.0f;
  m[1][3] = 0.0f;
  m[2][3] = 0.0f;
  if (std::fabs(m.Determinant() - 1.0f) > 0.01f) {
    TVec3 r0(m[0]);
    r0.Normalize();
    TVec3 r2 = TVec3::Cross(r0, TVec3(m[1]));
    r2.Normalize();
    const TVec3 r1 = TVec3::Cross(r2, r0);
    const TVec3 rows[3] = {r0, r1, r2};
    for (int r = 0; r < 3; ++r) m[r] = TVec4(rows[r], m[r].w);
  }
  TVec4 q;
  const float trace = m[0][0] + m[1][1] + m[2][2];
  // For a non-positive trace, the largest diagonal element picks the branch, which keeps s away
  // from zero. The identity takes the first branch with s = 4 and gives (0, 0, 0, 1).
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    q.w = s / 4.0f;
    q.x = (m[1][2] - m[2][1]) / s;
    q.y = (m[2][0] - m[0][2]) / s;
    q.z = (m[0][1] - m[1][0]) / s;
  } else if (m[1][1] < m[0][0] && m[0][0] > m[2][2]) {
    const float s = 2.0f * std::sqrt(m[0][0] + 1.0f - m[1][1] - m[2][2]);
    q.x = s / 4.0f;
    q.w = (m[1][2] - m[2][1]) / s;
    q.y = (m[1][0] + m[0][1]) / s;
    q.z = (m[2][0] + m[0][2]) / s;
  } else if (m[1][1] > m[2][2]) {
    const float s = 2.0f * std::sqrt(m[1][1] + 1.0f - m[0][0] - m[2][2]);
    q.y = s / 4.0f;
    q.w = (m[2][0] - m[0][2]) / s;
    q.x = (m[1][0] + m[0][1]) / s;
    q.z = (m[2][1] + m[1][2]) / s;
  } else {
    const float s = 2.0f * std::sqrt(m[2][2] + 1.0f - m[0][0] - m[1][1]);
    q.z = s / 4.0f;
    q.w = (m[0][1] - m[1][0]) / s;
    q.x = (m[2][0] + m[0][2]) / s;
    q.y = (m[2][1] + m[1][2]) / s;
  }
  return q;
}

TVec4 QuatSlerp(const TVec4& q0, const TVec4& q1, float t) {
  const float d = std::clamp(q0.Dot(q1), -1.0f, 1.0f);
  // A negative dot product flips q1 to take the shorter arc. Near-parallel inputs make sinTheta
  // tiny, so a normalised linear blend is used instead.
  const float sign = d < 0.0f ? -1.0f : 1.0f;
  const float a = std::fabs(d);
  if (a < 0.99f) {
    const float theta = std::acos(a);
    const float sinTheta = std::sin(theta);
    return q0 * (std::sin((1.0f - t) * theta) / sinTheta) + q1 * (sign * std::sin(t * theta) / sinTheta);
  }
  TVec4 blend = q0 * (1.0f - t) + q1 * (t * sign);
  return blend.Normalize();
}

}  // namespace TL50
