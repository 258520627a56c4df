/*
 * Poses a bone hierarchy and turns it into world matrices. The constructor repairs parent indices,
 * builds the shared name and node-name indices and computes the first world matrices.
 * ApplyAnimations samples animation instances into each bone's pose through cached per-animation
 * channel maps. UpdateWorldMatrices composes local and parent matrices in array order, and
 * DrawMesh uses the results to attach or skin a mesh.
 */
#include "core/model/skeleton.h"

#include <algorithm>

#include "core/asset/kind_cast.h"
#include "core/model/quaternion.h"
#include "core/model/skeletal_animation.h"
#include "core/model/skin_mesh.h"
#include "core/render/renderer.h"

namespace TL50 {

TBone::TBone(TString name, TString nodeName, int32_t parentIndex, const TMat4& bind)
    : mBindMatrix(bind), mName(std::move(name)), mNodeName(std::move(nodeName)), mParentIndex(parentIndex) {
  // Marks the pose unset, so the first update uses the bind matrix as the local matrix.
  ClearPose();
}

void TBone::ClearPose() {
  mPoseRotation = TVec4(kPoseNotSet, kPoseNotSet, kPoseNotSet, kPoseNotSet);
  mPoseTranslation = TVec3(kPoseNotSet, kPoseNotSet, kPoseNotSet);
  mPoseScale = TVec3(kPoseNotSet, kPoseNotSet, kPoseNotSet);
}

void TBone::SetPose(const TVec4& rotation, const TVec3& translation, const TVec3& scale) {
  mPoseRotation = rotation;
  mPoseTranslation = translation;
  mPoseScale = scale;
}

void TBone::UpdateWorldMatrix(const TBone* parent) {
  if (!IsPoseSet()) {
    mWorldMatrix = parent != nullptr ? parent->mWorldMatrix * mBindMatrix : mBindMatrix;
    return;
  }
  TMat4 local = QuatToMatrix(mPoseRotation);
  if (parent != nullptr) {
    // Multiplying entry j of each of the first three rows by scale j scales column j, giving R·S
    // for column vectors. The translation then goes into column 3, so local = T·R·S.
    for (int row = 0; row < 3; ++row) {
      local[row].x *= mPoseScale.x;
      local[row].y *= mPoseScale.y;
      local[row].z *= mPoseScale.z;
    }
  }
  local[0].w = mPoseTranslation.x;
  local[1].w = mPoseTranslation.y;
  local[2].w = mPoseTranslation.z;
  mWorldMatrix = parent != nullptr ? parent->mWorldMatrix * local : local;
}

TSkeleton::TSkeleton(TString name, std::vector<TBone> bones) : mName(std::move(name)), mBones(std::move(bones)) {
  RepairParents();
  auto byName = std::make_shared<TBoneIndex>();
  auto byNodeName = std::make_shared<TBoneIndex>();
  for (size_t i = 0; i < mBones.size(); ++i) {
    (*byName)[mBones[i].GetName()] = int32_t(i);
    (*byNodeName)[mBones[i].GetNodeName()] = int32_t(i);
  }
  mBonesByName = std::move(byName);
  mBonesByNodeName = std::move(byNodeName);
  UpdateWorldMatrices();
}

TSkeleton::~TSkeleton() = default;

void TSkeleton::RepairParents() {
  const int32_t count = int32_t(mBones.size());
  for (TBone& bone : mBones) {
    if (bone.GetParentIndex() < -1 || bone.GetParentIndex() >= count) bone.SetParentIndex(-1);
  }
  // Walks each chain once; a chain that meets a bone of its own walk has
  // found a cycle, whose bones all become roots.
  enum : uint8_t { kUnseen, kOnWalk, kDone };
  // A bone goes from unseen to on-walk while its chain is followed, then to done, so each bone is
  // walked at most once. A chain that reaches a done bone stops without finding a cycle.
  std::vector<uint8_t> state(mBones.size(), kUnseen);
  std::vector<int32_t> walk;
  for (int32_t start = 0; start < count; ++start) {
    walk.clear();
    int32_t bone = start;
    while (bone >= 0 && state[size_t(bone)] == kUnseen) {
      state[size_t(bone)] = kOnWalk;
      walk.push_back(bone);
      bone = mBones[size_t(bone)].GetParentIndex();
    }
    if (bone >= 0 && state[size_t(bone)] == kOnWalk) {
      // Example: parents 0→1, 1→2 and 2→1 walk 0, 1, 2 and stop at 1, which is still on the walk.
      // Going back from 2 makes 2 and 1 roots and stops at 1, so bone 0 keeps parent 1.
      for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        mBones[size_t(*it)].SetParentIndex(-1);
        if (*it == bone) break;
      }
    }
    for (int32_t walked : walk) state[size_t(walked)] = kDone;
  }
}

int32_t TSkeleton::FindBone(const TString& name) const {
  auto found = mBonesByName->find(name);
  return found == mBonesByName->end() ? -1 : found->second;
}

int32_t TSkeleton::FindBoneByNodeName(const TString& nodeName) const {
  auto found = mBonesByNodeName->find(nodeName);
  return found == mBonesByNodeName->end() ? -1 : found->second;
}

void TSkeleton::UpdateWorldMatrices() {
  for (TBone& bone : mBones) {
    const int32_t parent = bone.GetParentIndex();
    // Every parent index is -1 or in range here, because RepairParents ran in the constructor.
    bone.UpdateWorldMatrix(parent >= 0 ? &mBones[size_t(parent)] : nullptr);
  }
}

namespace {

struct TWeightedSample {
  TSkeletalAnimationHandle animation;
  float weight;
  float time;
};

}  // namespace

// Looks an animation's map up by pointer identity. When the cache is full, the oldest map is
// erased before a new one is appended. The returned reference points into mChannelMaps, which a
// later call that erases or appends can move.
const std::vector<int32_t>& TSkeleton::ChannelMap(const std::shared_ptr<const TSkeletalAnimation>& animation,
                                                  size_t limit) {
  for (const TChannelMap& map : mChannelMaps) {
    if (map.animation == animation) return map.channelOfBone;
  }
  if (mChannelMaps.size() >= limit) mChannelMaps.erase(mChannelMaps.begin());
  TChannelMap map;
  map.animation = animation;
  map.channelOfBone.reserve(mBones.size());
  for (const TBone& bone : mBones) map.channelOfBone.push_back(animation->FindChannel(bone.GetNodeName()));
  mChannelMaps.push_back(std::move(map));
  return mChannelMaps.back().channelOfBone;
}

void TSkeleton::ApplyAnimations(const THvList<TAnimationInstanceHandle>& instances) {
  struct TWeightedSample {
    std::shared_ptr<const TSkeletalAnimation> animation;
    const std::vector<int32_t>* channels;
    float weight;
    float time;
  };
  std::vector<TWeightedSample> samples;
  for (auto it = instances.Begin(), end = instances.End(); !it->Equals(*end); it->Next()) {
    const TAnimationInstanceHandle& instance = it->Get();
    // A zero weight skips the instance before Update, so that instance is not advanced.
    if (!instance || !instance->GetAnimation() || instance->GetBlendWeight() == 0.0f) continue;
    instance->Update();
    std::shared_ptr<const TSkeletalAnimation> animation =
        FindAnimationOfKind<TSkeletalAnimation>(instance->GetAnimation());
    if (animation) samples.push_back({std::move(animation), nullptr, instance->GetBlendWeight(), instance->GetClampedTime()});
  }
  // Every animation of this call gets its map first, so that none is
  // dropped while the others are read.
  const size_t limit = std::max(kChannelMapLimit, samples.size());
  for (const TWeightedSample& sample : samples) ChannelMap(sample.animation, limit);
  for (TWeightedSample& sample : samples) sample.channels = &ChannelMap(sample.animation, limit);

  for (size_t b = 0; b < mBones.size(); ++b) {
    TBone& bone = mBones[b];
    TVec4 rotationSum;
    TVec3 translationSum;
    TVec3 scaleSum;
    float weightSum = 0.0f;
    for (const TWeightedSample& sample : samples) {
      const int32_t channel = (*sample.channels)[b];
      if (channel < 0) continue;
      TVec4 rotation;
      TVec3 translation;
      TVec3 scale;
      sample.animation->SampleChannelAt(size_t(channel), sample.time, rotation, translation, scale);
      weightSum += sample.weight;
      rotationSum += rotation * sample.weight;
      translationSum += translation * sample.weight;
      scaleSum += scale * sample.weight;
    }
    // Example: weights 0.25 and 0.75 on translations (0, 0, 0) and (4, 0, 0) give (3, 0, 0);
    // rotations are normalised rather than divided. A weight sum of 0, whether from no channel or
    // from cancelling weights, clears the pose.
    if (weightSum != 0.0f) {
      translationSum /= weightSum;
      scaleSum /= weightSum;
      bone.SetPose(rotationSum.Normalize(), translationSum, scaleSum);
    } else {
      bone.ClearPose();
    }
  }
}

void TSkeleton::DrawMesh(const TMeshHandle& mesh, const TString& nodeName) {
  if (!mesh) return;
  TRenderer* renderer = TRenderer::GetInstance();
  const int32_t bone = nodeName.IsNotEmpty() ? FindBoneByNodeName(nodeName) : -1;
  TMat4 saved;
  if (bone >= 0) {
    saved = renderer->GetWorldMatrix();
    // Bone matrices act on column vectors and the renderer's on row vectors, hence the transpose
    // before the saved matrix. An unknown node name leaves the renderer's matrix as it is.
    renderer->SetWorldMatrix(mBones[size_t(bone)].GetWorldMatrix().Transposed() * saved);
  }
  if (auto skin = KindCast<TSkinMesh>(mesh)) skin->Skin(*this);
  mesh->Draw();
  // Restores the saved matrix, so later draws are not attached to this bone.
  if (bone >= 0) renderer->SetWorldMatrix(saved);
}

}  // namespace TL50
