// Skeletons: the bone hierarchy of an animated model, posed from animation
// instances and turned into world matrices for skinning and for attaching
// meshes to bones.
//
// Bone matrices (world, bind, local pose) act on column vectors: a point p
// goes to M (x, y, z, 1), the translation is column 3, and a child's world
// matrix is its parent's world times its local matrix. The renderer's world
// matrix acts on row vectors, so a bone matrix enters it transposed.
//
// Bones are computed in array order, so a parent listed after its child
// lends the child its world matrix of the previous update. A bone whose
// parent index is outside the bones, or whose parent chain comes back to
// itself, is made a root when the skeleton is built.
//
// Skeletons are not assets: each skinned model owns its copy.
//
// Threads: built on the loader thread; posed and drawn on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/anim/animation.h"
#include "core/base/hv_list.h"
#include "core/base/matrix.h"
#include "core/base/tstring.h"
#include "core/model/mesh.h"

namespace TlProtoBuf {
class Skeleton;
class Skeleton_Bone;
}  // namespace TlProtoBuf

namespace TL50 {

// The "not set" value of a bone's pose components: the most negative float.
constexpr float kPoseNotSet = -3.4028235e38f;

class TBone {
 public:
  // World matrix the identity, pose cleared.
  TBone(TString name, TString nodeName, int32_t parentIndex, const TMat4& bind);

  // world = (parent's world or, for a root, the identity) x local, local
  // being the pose when set, else the bind matrix. A root's pose scale is not
  // applied.
  void UpdateWorldMatrix(const TBone* parent);
  void ClearPose();
  bool IsPoseSet() const { return mPoseTranslation.x != kPoseNotSet; }
  void SetPose(const TVec4& rotation, const TVec3& translation, const TVec3& scale);

  // Writes name, node name, parent (when not 0) and the bind matrix as a
  // rotation and translation.
  void WriteMessage(TlProtoBuf::Skeleton_Bone* message) const;

  const TString& GetName() const { return mName; }
  const TString& GetNodeName() const { return mNodeName; }
  int32_t GetParentIndex() const { return mParentIndex; }
  void SetParentIndex(int32_t index) { mParentIndex = index; }
  const TMat4& GetBindMatrix() const { return mBindMatrix; }
  const TMat4& GetWorldMatrix() const { return mWorldMatrix; }
  const TVec4& GetPoseRotation() const { return mPoseRotation; }
  const TVec3& GetPoseTranslation() const { return mPoseTranslation; }
  const TVec3& GetPoseScale() const { return mPoseScale; }

 private:
  TMat4 mWorldMatrix;
  TVec4 mPoseRotation;
  TVec3 mPoseTranslation;
  TVec3 mPoseScale;
  TMat4 mBindMatrix;
  TString mName;
  TString mNodeName;
  int32_t mParentIndex;
};

class TSkeleton;
using TSkeletonHandle = std::shared_ptr<TSkeleton>;
class TSkeletalAnimation;

// A skeleton's bones by name (or node name): made once when the skeleton is
// built, never changed, shared by its copies.
using TBoneIndex = std::map<TString, int32_t>;

class TSkeleton : public std::enable_shared_from_this<TSkeleton> {
 public:
  // Copies the bones, repairs their parents (see above), maps their names
  // and node names (a later bone wins) and computes the world matrices.
  TSkeleton(TString name, std::vector<TBone> bones);
  TSkeleton(const TSkeleton& other) = default;
  TSkeleton& operator=(const TSkeleton&) = delete;
  virtual ~TSkeleton();

  // Every bone's world matrix, in array order.
  void UpdateWorldMatrices();
  // Blends the samples of the instances' skeletal animations into the bone
  // poses: per bone the weighted sum of the sampled rotations (normalised),
  // translations and scales over the instances that have a channel for it;
  // a bone without one falls back to its bind matrix. Instances whose blend
  // weight is 0 are left out; the others are advanced first.
  void ApplyAnimations(const THvList<TAnimationInstanceHandle>& instances);
  // Draws one mesh entry: attached to the bone of the node name, if any
  // (its world matrix, transposed, before the renderer's), skinned to this
  // skeleton when it is a skinned mesh.
  void DrawMesh(const TMeshHandle& mesh, const TString& nodeName);

  void WriteMessage(TlProtoBuf::Skeleton* message) const;

  const TString& GetName() const { return mName; }
  const std::vector<TBone>& GetBones() const { return mBones; }
  std::vector<TBone>& GetBones() { return mBones; }
  // The index of the bone of that name or node name, or -1.
  int32_t FindBone(const TString& name) const;
  int32_t FindBoneByNodeName(const TString& nodeName) const;
  // The bones by name, shared by every copy of this skeleton: what a
  // skinned mesh's joint map was made from.
  const std::shared_ptr<const TBoneIndex>& GetBoneIndex() const { return mBonesByName; }

 private:
  // An animation's channel of each bone (-1: none), worked out once per
  // animation: the channels are looked up by node name.
  struct TChannelMap {
    std::shared_ptr<const TSkeletalAnimation> animation;
    std::vector<int32_t> channelOfBone;
  };
  // At most this many animations' maps are kept (the oldest goes), or as
  // many as one ApplyAnimations blends.
  static constexpr size_t kChannelMapLimit = 4;

  void RepairParents();
  const std::vector<int32_t>& ChannelMap(const std::shared_ptr<const TSkeletalAnimation>& animation, size_t limit);

  TString mName;
  std::vector<TBone> mBones;
  std::shared_ptr<const TBoneIndex> mBonesByName;
  std::shared_ptr<const TBoneIndex> mBonesByNodeName;
  std::vector<TChannelMap> mChannelMaps;
};

// The bone of a model-file message: its bind matrix from the rotation and
// translation; an absent parent index is 0, the first bone.
TBone CreateBoneFromMessage(const TlProtoBuf::Skeleton_Bone& message);
// The skeleton of a model-file message (not registered: skeletons are no
// assets).
TSkeletonHandle CreateSkeletonFromMessage(const TString& baseName, const TlProtoBuf::Skeleton& message);

}  // namespace TL50
