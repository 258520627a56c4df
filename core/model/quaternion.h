// The quaternion operations of the model subsystem. Quaternions are TVec4
// (x, y, z, w), w the scalar part.
//
// QuatToMatrix gives the matrix that rotates row vectors by the quaternion,
// the transpose of the usual column-vector form; bone matrices use it as it
// is, with column vectors, so a file's quaternion is the conjugate of the
// usual one for the same bone matrix. Compare matrices, not quaternions.
//
// Any thread.
#pragma once

#include "core/base/matrix.h"
#include "core/base/vec.h"

namespace TL50 {

// The rotation in rows and columns 0..2, the rest of the identity; the
// quaternion is not normalised first, and (0, 0, 0, 0) gives the identity.
TMat4 QuatToMatrix(const TVec4& q);

// The inverse of QuatToMatrix for a rotation matrix: the translation column
// is ignored, and a matrix whose determinant is off 1 by more than 0.01 is
// made orthonormal from its first two rows first.
TVec4 QuatFromMatrix(const TMat4& m);

// Spherical interpolation along the shorter arc (q1 flipped when the dot
// product is negative); nearly parallel quaternions are blended linearly and
// normalised. Not normalised otherwise.
TVec4 QuatSlerp(const TVec4& q0, const TVec4& q1, float t);

}  // namespace TL50
