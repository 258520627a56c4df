// What the outside checks share: assimp's matrices as ours, comparisons of
// matrices and vectors with a tolerance, and the name of an assimp mesh's
// material.
#pragma once

#include <assimp/scene.h>

#include <cmath>
#include <string>

#include "core/base/matrix.h"

namespace TL50 {
namespace assimp_compare {

// assimp's matrix (rows a to d) as ours, the translation in file units
// times the unit.
inline TMat4 FromAssimp(const aiMatrix4x4& m, float unit) {
  return TMat4(m.a1, m.a2, m.a3, m.a4 * unit, m.b1, m.b2, m.b3, m.b4 * unit, m.c1, m.c2, m.c3, m.c4 * unit, m.d1,
               m.d2, m.d3, m.d4);
}

// Empty when every element differs by at most the tolerance, else the first
// difference.
inline std::string MatrixDifference(const TMat4& got, const TMat4& expected, float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!(std::fabs(got[r][c] - expected[r][c]) <= tolerance)) {
        return "[" + std::to_string(r) + "][" + std::to_string(c) + "] " + std::to_string(got[r][c]) + " vs " +
               std::to_string(expected[r][c]);
      }
    }
  }
  return "";
}

inline bool Near(const TVec3& a, const TVec3& b, float tolerance = 1e-5f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

inline std::string MaterialName(const aiScene* scene, const aiMesh* mesh) {
  aiString name;
  scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, name);
  return name.C_Str();
}

}  // namespace assimp_compare
}  // namespace TL50
