// Skinned meshes: a plain mesh whose vertices follow the bones of a
// skeleton, moved on the CPU before each draw (up to four weighted bones
// per vertex).
//
// Joints find their bones by bone name, or, for a skin that names its
// joints by node (a COLLADA skin's IDREF_array), by node name; the joint
// names stay the bones' names either way, and are what a model file holds.
//
// The skinned copy of the vertices is made once and rewritten by every Skin;
// texture coordinates and colours of the copy never change. Weights are used
// as they are, not renormalised. An influence whose joint is outside the
// joints, and a joint whose name names no bone of the skeleton, move the
// vertex with the identity: such an influence adds its weight times the
// unskinned position and normal.
//
// Threads: built on the loader thread; skinned and drawn on the main thread
// (Skin rewrites the copy and the joint maps).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/matrix.h"
#include "core/base/tstring.h"
#include "core/model/mesh.h"
#include "core/model/skeleton.h"

namespace TlProtoBuf {
class Skin;
}  // namespace TlProtoBuf

namespace TL50 {

// One vertex's influences: the pairs before the first weight of 0, at most
// four. A fresh record has no joint (0xFFFF) and the weights 1, 0, 0, 0, so
// it keeps its vertex where it is.
struct TVertexInfluence {
  static constexpr uint16_t kNoJoint = 0xFFFF;

  uint16_t joints[4] = {kNoJoint, kNoJoint, kNoJoint, kNoJoint};
  float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
};

struct TJointRecord {
  TMat4 inverseBind;
  TMat4 skinning;  // the bone's world matrix times the inverse bind matrix
  TMat4 normal;    // the transpose of the skinning matrix's inverse
};

class TSkinMesh;
using TSkinMeshHandle = std::shared_ptr<TSkinMesh>;

class TSkinMesh : public TMesh {
 public:
  // One joint per inverse bind matrix. Influence records past the source's
  // vertices are dropped, missing ones are fresh. Joint node names, when
  // given (one per joint name), are how the joints find their bones. Load
  // state 1.
  TSkinMesh(TString name, TMeshImplHandle source, std::vector<TVertexInfluence> influences,
            const std::vector<TMat4>& inverseBinds, std::vector<TString> jointNames,
            std::vector<TString> jointNodeNames = {});
  ~TSkinMesh() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TSkinMesh"; }
  bool IsKindOf(const void* classId) const override { return classId == GetClassId() || TMesh::IsKindOf(classId); }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  bool Load() override { return GetLoadState() == kAssetLoaded; }

  // The skinned copy once a Skin has made it, else the source.
  void Draw() override;
  const uint16_t* GetIndices() const override { return mSource->GetIndices(); }
  int32_t GetIndexCount() const override { return mSource->GetIndexCount(); }
  // The skinned copy (made on first call) of the source's kind; null for the
  // other kind.
  TLitVertex* GetVertices() override;
  TColorVertex* GetColorVertices() override;
  int32_t GetVertexCount() const override { return mSource->GetVertexCount(); }

  // Moves the skinned copy to the skeleton's current world matrices.
  void Skin(const TSkeleton& skeleton);
  // Writes the whole skinned mesh (its source mesh included) into a
  // model-file message; WriteMessage writes nothing for a skinned mesh.
  virtual void WriteSkinMessage(TlProtoBuf::Skin* message) const;

  const TMeshImplHandle& GetSource() const { return mSource; }
  const std::vector<TVertexInfluence>& GetInfluences() const { return mInfluences; }
  const std::vector<TJointRecord>& GetJoints() const { return mJoints; }
  const std::vector<TString>& GetJointNames() const { return mJointNames; }
  // Empty when the joints find their bones by name.
  const std::vector<TString>& GetJointNodeNames() const { return mJointNodeNames; }

 private:
  struct TJointMap {
    TString skeletonName;
    std::shared_ptr<const TBoneIndex> madeFrom;  // the skeleton's bones by name
    std::vector<uint32_t> bones;  // per joint; kNoBone when its name names no bone
  };
  static constexpr uint32_t kNoBone = 0xFFFFFFFFu;
  // At most this many skeletons' joint maps are kept (the oldest goes): a
  // skin is drawn by a few skeletons, and the maps of a file cannot grow
  // with the product of its models and joints.
  static constexpr size_t kJointMapLimit = 4;

  void MakeSkinnedCopies();
  // The joint map for the skeleton's name, made again when it was made from
  // another skeleton's bones (one of the same name, but not a copy).
  const std::vector<uint32_t>& JointMap(const TSkeleton& skeleton);

  TMeshImplHandle mSource;
  std::vector<TVertexInfluence> mInfluences;
  std::vector<TLitVertex> mSkinnedLit;
  std::vector<TColorVertex> mSkinnedColor;
  std::vector<TJointRecord> mJoints;
  // Skin's copy of the joints' matrices, and the identity after them.
  struct TSkinMatrices {
    TMat4 skinning;
    TMat4 normal;
  };
  std::vector<TSkinMatrices> mMatrices;
  std::vector<TJointMap> mJointMaps;
  std::vector<TString> mJointNames;
  std::vector<TString> mJointNodeNames;
  bool mCopiesMade = false;
};

// The skinned mesh of a model-file message and its source mesh, both
// registered under the container's keys. Pairs past four, and indices
// without a weight, are dropped. Empty (logged) when the source mesh builds
// nothing.
TSkinMeshHandle CreateSkinMeshFromMessage(const TString& baseName, const TlProtoBuf::Skin& message);

}  // namespace TL50
