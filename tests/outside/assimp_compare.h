// What the outside checks share: reading a test file, assimp's matrices as
// ours, comparisons of matrices and vectors with a tolerance, and the name
// of an assimp mesh's material.
#pragma once

#include <assimp/scene.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/base/matrix.h"

namespace TL50 {
namespace assimp_compare {

// The bytes of the file, empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// assimp's skinning of a mesh: per vertex its weights by joint (named from
// assimp's bone name by jointName) and its skinned position in metres, each
// bone at its node's world matrix in worlds (in metres).
struct TAssimpSkin {
  std::vector<std::map<std::string, float>> weights;
  std::vector<TVec3> positions;
};

template <class TJointName>
TAssimpSkin SkinOf(const aiMesh* mesh, std::map<std::string, TMat4>& worlds, float unit, TJointName jointName) {
  TAssimpSkin skin;
  skin.weights.resize(mesh->mNumVertices);
  skin.positions.resize(mesh->mNumVertices);
  for (unsigned b = 0; b < mesh->mNumBones; ++b) {
    const aiBone* bone = mesh->mBones[b];
    const TMat4 matrix = worlds[bone->mName.C_Str()] * FromAssimp(bone->mOffsetMatrix, unit);
    for (unsigned w = 0; w < bone->mNumWeights; ++w) {
      const aiVertexWeight& weight = bone->mWeights[w];
      skin.weights[weight.mVertexId][jointName(bone->mName)] += weight.mWeight;
      const aiVector3D& p = mesh->mVertices[weight.mVertexId];
      skin.positions[weight.mVertexId] +=
          matrix.TransformColumnPoint(TVec3(p.x * unit, p.y * unit, p.z * unit)) * weight.mWeight;
    }
  }
  return skin;
}

}  // namespace assimp_compare
}  // namespace TL50
