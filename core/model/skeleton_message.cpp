// Skeletons and bones from and to model-file messages.
#include "core/model/message_convert.h"
#include "core/model/model_object_key.h"
#include "core/model/proto/skeleton.pb.h"
#include "core/model/quaternion.h"
#include "core/model/skeleton.h"

namespace TL50 {

// The bind matrix is the quaternion's rotation with the translation in column 3 and no scale. The
// parent index passes through unchecked; the TSkeleton constructor repairs it.
TBone CreateBoneFromMessage(const TlProtoBuf::Skeleton_Bone& message) {
  const TVec4 rotation = Vec4FromMessage(message.rotation().value());
  const TVec3 translation = Vec3FromMessage(message.translation());
  TMat4 bind = QuatToMatrix(rotation);
  bind[0].w = translation.x;
  bind[1].w = translation.y;
  bind[2].w = translation.z;
  return TBone(MessageText(message.name()), MessageText(message.node_name()), message.parent_index(), bind);
}

TSkeletonHandle CreateSkeletonFromMessage(const TString& /*baseName*/, const TlProtoBuf::Skeleton& message) {
  std::vector<TBone> bones;
  bones.reserve(size_t(message.bones_size()));
  for (const TlProtoBuf::Skeleton_Bone& bone : message.bones()) bones.push_back(CreateBoneFromMessage(bone));
  return std::make_shared<TSkeleton>(MessageText(message.name()), std::move(bones));
}

void TBone::WriteMessage(TlProtoBuf::Skeleton_Bone* message) const {
  message->set_name(MessageString(mName));
  message->set_node_name(MessageString(mNodeName));
  // A parent of 0 is left out because an absent index reads as 0; a root's -1 is written.
  if (mParentIndex != 0) message->set_parent_index(mParentIndex);
  // The bind matrix goes back out as a rotation and translation. The quaternion read back may be
  // the negation of the one read in, which gives the same matrix.
  Vec4ToMessage(QuatFromMatrix(mBindMatrix), message->mutable_rotation()->mutable_value());
  Vec3ToMessage(TVec3(mBindMatrix[0].w, mBindMatrix[1].w, mBindMatrix[2].w), message->mutable_translation());
}

void TSkeleton::WriteMessage(TlProtoBuf::Skeleton* message) const {
  message->set_name(MessageString(mName));
  for (const TBone& bone : mBones) bone.WriteMessage(message->add_bones());
}

}  // namespace TL50
