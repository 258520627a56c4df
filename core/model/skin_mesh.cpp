/*
 * Skins a mesh on the CPU. The constructor fits the influence records to the source's vertex count
 * and gives each inverse bind matrix a joint. The first Skin or vertex request copies the source's
 * vertices of its kind. Skin maps joints to bones through a joint map cached per skeleton, builds
 * each joint's skinning and normal matrices plus a trailing identity, and rewrites the copy as
 * weighted sums. Draw sends the copy once it exists, otherwise the source.
 */
#include "core/model/skin_mesh.h"

#include <algorithm>
#include <cmath>


namespace TL50 {

namespace {

// M (x, y, z, 1) for a matrix acting on column vectors (the same arithmetic
// as TMat4::TransformColumnPoint, inline for the per-vertex loop).
inline TVec3 ColumnPoint(const TMat4& m, const TVec3& p) {
  // Rows 0..2 of a matrix acting on column vectors; the point's implied w of 1 adds column 3.
  return TVec3(m[0].x * p.x + m[0].y * p.y + m[0].z * p.z + m[0].w,
               m[1].x * p.x + m[1].y * p.y + m[1].z * p.z + m[1].w,
               m[2].x * p.x + m[2].y * p.y + m[2].z * p.z + m[2].w);
}

// v scaled to length 1 (a zero vector stays zero), as TVec3::Normalize,
// inline for the per-vertex loop.
inline TVec3 Unit(const TVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length != 0.0f ? TVec3(v.x / length, v.y / length, v.z / length) : v;
}

}  // namespace

TSkinMesh::TSkinMesh(TString name, TMeshImplHandle source, std::vector<TVertexInfluence> influences,
                     const std::vector<TMat4>& inverseBinds, std::vector<TString> jointNames,
                     std::vector<TString> jointNodeNames)
    : TMesh(std::move(name)),
      mSource(std::move(source)),
      mInfluences(std::move(influences)),
      mJointNames(std::move(jointNames)),
      mJointNodeNames(std::move(jointNodeNames)) {
  // One influence record per source vertex, so the vertex loops in Skin can index them by vertex.
  mInfluences.resize(size_t(mSource->GetVertexCount()));
  // Node names are kept only when given, and then one per joint name, so JointMap can index both
  // lists alike.
  if (!mJointNodeNames.empty()) mJointNodeNames.resize(mJointNames.size());
  mJoints.resize(inverseBinds.size());
  for (size_t i = 0; i < inverseBinds.size(); ++i) mJoints[i].inverseBind = inverseBinds[i];
  SetLoadState(kAssetLoaded);
}

TSkinMesh::~TSkinMesh() = default;

const void* TSkinMesh::GetClassId() { return reinterpret_cast<const void*>(&TSkinMesh::GetClassId); }

void TSkinMesh::MakeSkinnedCopies() {
  // The copy is made once, of the source's vertex kind only; later calls return at once.
  if (mCopiesMade) return;
  mCopiesMade = true;
  const int32_t count = mSource->GetVertexCount();
  if (mSource->HasLitVertices()) {
    mSkinnedLit.assign(mSource->GetLitVertexData(), mSource->GetLitVertexData() + count);
  } else {
    mSkinnedColor.assign(mSource->GetColorVertexData(), mSource->GetColorVertexData() + count);
  }
}

TLitVertex* TSkinMesh::GetVertices() {
  MakeSkinnedCopies();
  return mSkinnedLit.empty() ? nullptr : mSkinnedLit.data();
}

TColorVertex* TSkinMesh::GetColorVertices() {
  MakeSkinnedCopies();
  return mSkinnedColor.empty() ? nullptr : mSkinnedColor.data();
}

const std::vector<uint32_t>& TSkinMesh::JointMap(const TSkeleton& skeleton) {
  for (auto it = mJointMaps.begin(); it != mJointMaps.end(); ++it) {
    if (it->skeletonName != skeleton.GetName()) continue;
    // The same name with the same shared bone index means a copy of the same skeleton, so the map
    // is reused. A different index means another skeleton of that name, so the old map is erased
    // and rebuilt.
    if (it->madeFrom == skeleton.GetBoneIndex()) return it->bones;
    mJointMaps.erase(it);
    break;
  }
  if (mJointMaps.size() >= kJointMapLimit) mJointMaps.erase(mJointMaps.begin());
  TJointMap map;
  map.skeletonName = skeleton.GetName();
  map.madeFrom = skeleton.GetBoneIndex();
  map.bones.reserve(mJointNames.size());
  for (size_t i = 0; i < mJointNames.size(); ++i) {
    const int32_t bone = mJointNodeNames.empty() ? skeleton.FindBone(mJointNames[i])
                                                 : skeleton.FindBoneByNodeName(mJointNodeNames[i]);
    map.bones.push_back(bone < 0 ? kNoBone : uint32_t(bone));
  }
  mJointMaps.push_back(std::move(map));
  return mJointMaps.back().bones;
}

void TSkinMesh::Skin(const TSkeleton& skeleton) {
  MakeSkinnedCopies();
  const std::vector<uint32_t>& map = JointMap(skeleton);
  const std::vector<TBone>& bones = skeleton.GetBones();
  // The joints' matrices side by side for the vertex loop, and after them
  // the identity that joints outside the joints use.
  const uint32_t jointCount = uint32_t(mJoints.size());
  mMatrices.resize(size_t(jointCount) + 1);
  for (uint32_t i = 0; i < jointCount; ++i) {
    TJointRecord& joint = mJoints[i];
    // A joint past the map, or whose name names no bone, gets kNoBone; that fails the bound test
    // and takes the identity.
    const uint32_t bone = i < map.size() ? map[i] : kNoBone;
    if (bone >= bones.size()) {
      joint.skinning = TMat4::Identity;
      joint.normal = TMat4::Identity;
    } else {
      joint.skinning = bones[bone].GetWorldMatrix() * joint.inverseBind;
      // Normals take the inverse transpose so they stay perpendicular to surfaces under
      // non-uniform scale.
      joint.normal = joint.skinning.Inverse().Transposed();
    }
    mMatrices[i] = {joint.skinning, joint.normal};
  }
  mMatrices[jointCount] = {TMat4::Identity, TMat4::Identity};

  const int32_t count = mSource->GetVertexCount();
  const TVertexInfluence* influences = mInfluences.data();
  const TSkinMatrices* matrices = mMatrices.data();
  if (mSource->HasLitVertices()) {
    const TLitVertex* source = mSource->GetLitVertexData();
    TLitVertex* target = mSkinnedLit.data();
    for (int32_t v = 0; v < count; ++v) {
      const TVertexInfluence& influence = influences[v];
      TVec3 position;
      TVec3 normal;
      // Stops at the first zero weight. Example: with 3 joints, a fresh record's joint 0xFFFF is
      // clamped to slot 3, the identity, so weight 1 returns the source position unchanged.
      for (int i = 0; i < 4 && influence.weights[i] != 0.0f; ++i) {
        const float weight = influence.weights[i];
        const TSkinMatrices& joint = matrices[std::min<uint32_t>(influence.joints[i], jointCount)];
        position += ColumnPoint(joint.skinning, source[v].position) * weight;
        // Each transformed normal is made unit length before weighting, and the sum is normalised
        // again below.
        normal += Unit(ColumnPoint(joint.normal, source[v].normal)) * weight;
      }
      target[v].position = position;
      target[v].normal = Unit(normal);
    }
  } else {
    const TColorVertex* source = mSource->GetColorVertexData();
    TColorVertex* target = mSkinnedColor.data();
    for (int32_t v = 0; v < count; ++v) {
      const TVertexInfluence& influence = influences[v];
      TVec3 position;
      for (int i = 0; i < 4 && influence.weights[i] != 0.0f; ++i) {
        const TSkinMatrices& joint = matrices[std::min<uint32_t>(influence.joints[i], jointCount)];
        position += ColumnPoint(joint.skinning, source[v].position) * influence.weights[i];
      }
      // Only positions are rewritten for colour vertices; their colours stay as copied.
      target[v].position = position;
    }
  }
}

void TSkinMesh::Draw() {
  // Before the first Skin or vertex request there is no copy, so the source draws itself.
  if (!mCopiesMade) {
    mSource->Draw();
  } else if (mSource->HasLitVertices()) {
    mSource->DrawVertices(TVertexArray::FromLitVertices(mSkinnedLit.data(), int32_t(mSkinnedLit.size())));
  } else {
    mSource->DrawVertices(TVertexArray::FromColorVertices(mSkinnedColor.data(), int32_t(mSkinnedColor.size())));
  }
}

}  // namespace TL50
