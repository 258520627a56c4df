// Skeletons: world matrices from bind matrices and poses, the blending of
// animation instances, parents that cannot be, and meshes attached to
// bones.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/hv_link_list.h"
#include "core/model/proto/skeleton.pb.h"
#include "core/model/quaternion.h"
#include "core/model/skeletal_animation.h"
#include "core/model/skeleton.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "tests/core/model/model_test_support.h"
#include "tests/core/render/recording_renderer_setup.h"

namespace TL50 {
namespace {

// Builds a bind matrix: the quaternion's rotation with the translation stored in element w of rows
// 0 to 2, the same column the Translation helper uses.
TMat4 Bind(const TVec4& rotation, const TVec3& translation) {
  TMat4 m = QuatToMatrix(rotation);
  m[0].w = translation.x;
  m[1].w = translation.y;
  m[2].w = translation.z;
  return m;
}

// Makes the unit quaternion (x, y, z, w) for a turn about a unit axis. For example, Turn(0.5, z)
// is (0, 0, sin 0.25, cos 0.25).
TVec4 Turn(float radians, const TVec3& axis) {
  const float s = std::sin(radians / 2.0f);
  return TVec4(axis.x * s, axis.y * s, axis.z * s, std::cos(radians / 2.0f));
}

// root -> child -> grandchild, each turned and moved.
std::vector<TBone> Chain() {
  // Each bone's parent comes before it: parents -1, 0 and 1.
  return {TBone("root", "nroot", -1, Bind(Turn(0.3f, TVec3(0, 1, 0)), TVec3(1, 2, 3))),
          TBone("child", "nchild", 0, Bind(Turn(-0.7f, TVec3(1, 0, 0)), TVec3(0, 1, 0))),
          TBone("grandchild", "ngrandchild", 1, Bind(Turn(1.1f, TVec3(0, 0, 1)), TVec3(0.5f, 0, 0)))};
}

// An animation of one key per channel.
TAnimationHandle Still(const char* node, const TVec4& rotation, const TVec3& translation, const TVec3& scale) {
  TBoneChannel channel;
  channel.nodeName = node;
  channel.rotations = {rotation};
  channel.translations = {translation};
  channel.scales = {scale};
  // With one key, every sample time answers that key, so the instance's clock does not matter.
  return std::make_shared<TSkeletalAnimation>("still", std::vector<TBoneChannel>{channel}, 1.0f);
}

// Each instance gets a fresh clock of its own. The weight defaults to 1, the weight that counts in
// full.
TAnimationInstanceHandle Instance(const TAnimationHandle& animation, float weight = 1.0f) {
  auto instance = std::make_shared<TAnimationInstance>(animation, TClock::Create());
  instance->SetBlendWeight(weight);
  return instance;
}

// An animation that only holds another (as an animated texture's timeline
// holds its frames).
class TWrapperAnimation : public TAnimation {
 public:
  // Holds an inner skeletal animation without being one. ApplyAnimations reaches the inner one
  // through GetInner, which the opposite-quaternion case below depends on.
  explicit TWrapperAnimation(TAnimationHandle inner) : TAnimation("wrapper"), mInner(std::move(inner)) {}
  TAssetHandle GetInner() const override { return mInner; }
  float GetDuration() const override { return 1.0f; }

 private:
  TAnimationHandle mInner;
};

// Each bone's world is the product of the bind matrices from the root down, with the parent on the
// left: for the grandchild, root times child times grandchild.
TEST(Skeleton, BindPoseIsTheProductOfTheBindMatrices) {
  const std::vector<TBone> bones = Chain();
  TSkeleton skeleton("s", bones);
  const TMat4 expected[3] = {bones[0].GetBindMatrix(), bones[0].GetBindMatrix() * bones[1].GetBindMatrix(),
                             bones[0].GetBindMatrix() * bones[1].GetBindMatrix() * bones[2].GetBindMatrix()};
  THvLinkList<TAnimationInstanceHandle> none;
  // A weight of 0 counts as no instance, and a bone without a channel keeps
  // its bind matrix.
  THvLinkList<TAnimationInstanceHandle> unweighted;
  unweighted.PushBack(Instance(Still("nroot", TVec4(0, 0, 0, 1), TVec3(9, 9, 9), TVec3(1, 1, 1)), 0.0f));
  THvLinkList<TAnimationInstanceHandle> elsewhere;
  elsewhere.PushBack(Instance(Still("nobody", TVec4(0, 0, 0, 1), TVec3(9, 9, 9), TVec3(1, 1, 1))));
  // The three lists are cast to the common base so one loop can pass each to ApplyAnimations.
  for (const THvList<TAnimationInstanceHandle>* instances :
       {static_cast<THvList<TAnimationInstanceHandle>*>(&none), static_cast<THvList<TAnimationInstanceHandle>*>(&unweighted),
        static_cast<THvList<TAnimationInstanceHandle>*>(&elsewhere)}) {
    // ApplyAnimations only sets the poses; UpdateWorldMatrices must follow before the world
    // matrices reflect them.
    skeleton.ApplyAnimations(*instances);
    skeleton.UpdateWorldMatrices();
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(MatrixDifference(skeleton.GetBones()[size_t(b)].GetWorldMatrix(), expected[b]), "") << b;
    }
  }
}

// Both channels scale by 2. The root's world keeps only its translation (1, 0, 0) and no scale.
// The child's world has 2 on the diagonal and translation (1, 1, 0), the two pose translations
// added unscaled.
TEST(Skeleton, PoseScaleAppliesToChildrenNotToTheRoot) {
  TSkeleton skeleton("s", {TBone("root", "nroot", -1, TMat4::Identity), TBone("child", "nchild", 0, TMat4::Identity)});
  TBoneChannel root;
  root.nodeName = "nroot";
  root.rotations = {TVec4(0, 0, 0, 1)};
  root.translations = {TVec3(1, 0, 0)};
  root.scales = {TVec3(2, 2, 2)};
  TBoneChannel child = root;
  child.nodeName = "nchild";
  child.translations = {TVec3(0, 1, 0)};
  THvLinkList<TAnimationInstanceHandle> instances;
  instances.PushBack(Instance(std::make_shared<TSkeletalAnimation>("a", std::vector<TBoneChannel>{root, child}, 1.0f)));
  skeleton.ApplyAnimations(instances);
  skeleton.UpdateWorldMatrices();
  EXPECT_EQ(MatrixDifference(skeleton.GetBones()[0].GetWorldMatrix(),
                             TMat4(1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)),
            "");
  EXPECT_EQ(MatrixDifference(skeleton.GetBones()[1].GetWorldMatrix(),
                             TMat4(2, 0, 0, 1, 0, 2, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1)),
            "");
}

// The blended pose is the weighted mean over the total weight of 4. Translation: (0·1 + 4·1 + 4·2)
// / 4 = 3. Scale: (1·1 + 3·1 + 1·2) / 4 = 1.5. The first two rotations cancel, leaving 2·(0, 0, 0,
// 1), which normalises to the identity. The weight-0 wrapper adds nothing.
TEST(Skeleton, InstancesBlendByTheirWeights) {
  TSkeleton skeleton("s", {TBone("root", "nroot", -1, TMat4::Identity), TBone("b", "nb", 0, TMat4::Identity)});
  const float s = std::sqrt(0.5f);
  // Translations (0, 0, 0) and (4, 0, 0) with weights 1 and 3; opposite
  // quaternions of one turn with equal weights sum to zero: the identity.
  THvLinkList<TAnimationInstanceHandle> instances;
  instances.PushBack(Instance(Still("nb", TVec4(0, 0, s, s), TVec3(0, 0, 0), TVec3(1, 1, 1)), 1.0f));
  instances.PushBack(Instance(Still("nb", TVec4(0, 0, -s, -s), TVec3(4, 0, 0), TVec3(3, 3, 3)), 1.0f));
  instances.PushBack(Instance(Still("nb", TVec4(0, 0, 0, 1), TVec3(4, 0, 0), TVec3(1, 1, 1)), 2.0f));
  instances.PushBack(Instance(std::make_shared<TWrapperAnimation>(Still("nb", TVec4(), TVec3(), TVec3())), 0.0f));
  skeleton.ApplyAnimations(instances);
  const TBone& bone = skeleton.GetBones()[1];
  EXPECT_EQ(VectorDifference(bone.GetPoseTranslation(), TVec3(3, 0, 0)), "");
  EXPECT_EQ(VectorDifference(bone.GetPoseScale(), TVec3(1.5f, 1.5f, 1.5f)), "");
  EXPECT_EQ(bone.GetPoseRotation(), TVec4(0, 0, 0, 1));

  // With equal weights the two opposite quaternions sum to the zero vector, which is kept as the
  // pose rotation. It still yields an identity world, because QuatToMatrix maps the zero
  // quaternion to the identity.
  THvLinkList<TAnimationInstanceHandle> opposite;
  opposite.PushBack(Instance(Still("nb", TVec4(0, 0, s, s), TVec3(), TVec3(1, 1, 1))));
  opposite.PushBack(Instance(std::make_shared<TWrapperAnimation>(Still("nb", TVec4(0, 0, -s, -s), TVec3(), TVec3(1, 1, 1)))));
  skeleton.ApplyAnimations(opposite);
  skeleton.UpdateWorldMatrices();
  EXPECT_EQ(skeleton.GetBones()[1].GetPoseRotation(), TVec4()) << "the inner skeletal animation counts";
  EXPECT_EQ(MatrixDifference(skeleton.GetBones()[1].GetWorldMatrix(), TMat4::Identity), "");
}

// Seven equal-weight instances at x = 0 to 6 average to 3.
TEST(Skeleton, ManyAnimationsBlendInOneCall) {
  TSkeleton skeleton("s", {TBone("b", "nb", -1, TMat4::Identity)});
  THvLinkList<TAnimationInstanceHandle> instances;
  for (int k = 0; k < 7; ++k) {
    instances.PushBack(Instance(Still("nb", TVec4(0, 0, 0, 1), TVec3(float(k), 0, 0), TVec3(1, 1, 1))));
  }
  // Applying the same list a second time gives 3 again, so a call does not build on the previous
  // pose.
  for (int round = 0; round < 2; ++round) {
    skeleton.ApplyAnimations(instances);
    EXPECT_EQ(VectorDifference(skeleton.GetBones()[0].GetPoseTranslation(), TVec3(3, 0, 0)), "") << round;
  }
}

// Ten keys over one second put key 5.5 at time 0.55, so the expected 5.5 shows that the clock
// value of 550 is read as 0.55.
TEST(Skeleton, SamplesEachInstanceAtItsOwnTime) {
  TBoneChannel channel;
  channel.nodeName = "nb";
  for (int k = 0; k < 10; ++k) {
    channel.rotations.push_back(TVec4(0, 0, 0, 1));
    channel.translations.push_back(TVec3(float(k), 0, 0));
    channel.scales.push_back(TVec3(1, 1, 1));
  }
  auto animation = std::make_shared<TSkeletalAnimation>("a", std::vector<TBoneChannel>{channel}, 1.0f);
  TClockHandle clock = TClock::Create();
  auto instance = std::make_shared<TAnimationInstance>(animation, clock);
  clock->SetTime(550);
  THvLinkList<TAnimationInstanceHandle> instances;
  instances.PushBack(instance);
  TSkeleton skeleton("s", {TBone("b", "nb", -1, TMat4::Identity)});
  skeleton.ApplyAnimations(instances);
  EXPECT_NEAR(skeleton.GetBones()[0].GetPoseTranslation().x, 5.5f, 1e-4f);
}

// In the repaired parents, an index past the bones or below -1 becomes -1, and bone 0 naming
// itself becomes -1. Every bone on a cycle becomes a root while its tail keeps its parents. In {2,
// 0, 1, 2, 3}, bones 0, 1 and 2 form a cycle; 3 and 4 keep their parents. A parent listed later is
// kept.
TEST(Skeleton, ParentsThatCannotBeBecomeRoots) {
  struct Case {
    const char* what;
    std::vector<int32_t> parents;
    std::vector<int32_t> repaired;
  } cases[] = {
      {"a tree", {-1, 0, 1, 0}, {-1, 0, 1, 0}},
      {"past the bones", {-1, 7, 0}, {-1, -1, 0}},
      {"below -1", {-1, -5}, {-1, -1}},
      {"an absent parent on bone 0", {0, 0, 1}, {-1, 0, 1}},
      {"two naming each other", {1, 0, 0}, {-1, -1, 0}},
      {"a longer cycle with a tail", {2, 0, 1, 2, 3}, {-1, -1, -1, 2, 3}},
      {"a forward parent", {-1, 2, 0}, {-1, 2, 0}},
  };
  for (const Case& c : cases) {
    std::vector<TBone> bones;
    for (size_t i = 0; i < c.parents.size(); ++i) {
      bones.emplace_back(TString::Format("b%zu", i), TString::Format("n%zu", i), c.parents[i],
                         Bind(TVec4(0, 0, 0, 1), TVec3(1, 0, 0)));
    }
    TSkeleton skeleton("s", bones);
    for (size_t i = 0; i < c.parents.size(); ++i) {
      EXPECT_EQ(skeleton.GetBones()[i].GetParentIndex(), c.repaired[i]) << c.what << ", bone " << i;
    }
    // World matrices stay bounded however often they are updated.
    for (int update = 0; update < 50; ++update) skeleton.UpdateWorldMatrices();
    // Each bone moves 1 along x from its parent, so no chain can reach past the bone count. A
    // leftover cycle would keep growing over the 50 updates.
    for (const TBone& bone : skeleton.GetBones()) EXPECT_LE(bone.GetWorldMatrix()[0].w, float(c.parents.size()));
  }
}

TEST(Skeleton, AForwardParentLendsItsPreviousWorldMatrix) {
  // Bone 1's parent is bone 2, listed after it.
  TSkeleton skeleton("s", {TBone("a", "na", -1, Bind(TVec4(0, 0, 0, 1), TVec3(1, 0, 0))),
                           TBone("b", "nb", 2, Bind(TVec4(0, 0, 0, 1), TVec3(0, 1, 0))),
                           TBone("c", "nc", 0, Bind(TVec4(0, 0, 0, 1), TVec3(0, 0, 1)))});
  // Built: one update, in which b saw c's identity.
  EXPECT_EQ(VectorDifference(TVec3(skeleton.GetBones()[1].GetWorldMatrix().TransformColumnPoint(TVec3())), TVec3(0, 1, 0)),
            "");
  // In the second update, c already holds the world (1, 0, 1) from the first pass, so b becomes
  // (1, 0, 1) plus (0, 1, 0), which is (1, 1, 1).
  skeleton.UpdateWorldMatrices();
  EXPECT_EQ(VectorDifference(skeleton.GetBones()[1].GetWorldMatrix().TransformColumnPoint(TVec3()), TVec3(1, 1, 1)), "");
}

TEST(Skeleton, BonesFromMessages) {
  // The root sets every field. The child sets only its names, which shows what the missing fields
  // become.
  TlProtoBuf::Skeleton message;
  message.set_name("rig");
  TlProtoBuf::Skeleton_Bone* root = message.add_bones();
  root->set_name("root");
  root->set_node_name("nroot");
  root->set_parent_index(-1);
  root->mutable_translation()->set_x(1.0f);
  root->mutable_translation()->set_y(2.0f);
  root->mutable_translation()->set_z(3.0f);
  const TVec4 q = Turn(0.5f, TVec3(0, 0, 1));
  TlProtoBuf::Vec4* value = root->mutable_rotation()->mutable_value();
  value->set_x(q.x);
  value->set_y(q.y);
  value->set_z(q.z);
  value->set_w(q.w);
  TlProtoBuf::Skeleton_Bone* child = message.add_bones();
  child->set_name("child");
  child->set_node_name("nchild");
  TSkeletonHandle skeleton = CreateSkeletonFromMessage("models/m", message);
  ASSERT_EQ(skeleton->GetBones().size(), 2u);
  EXPECT_EQ(skeleton->GetName(), "rig");
  EXPECT_EQ(MatrixDifference(skeleton->GetBones()[0].GetBindMatrix(), Bind(q, TVec3(1, 2, 3))), "");
  EXPECT_EQ(skeleton->GetBones()[1].GetParentIndex(), 0) << "an absent parent index is the first bone";
  EXPECT_EQ(MatrixDifference(skeleton->GetBones()[1].GetBindMatrix(), TMat4::Identity), "")
      << "absent rotation and translation";
  // FindBone matches bone names and FindBoneByNodeName matches node names; neither falls back to
  // the other.
  EXPECT_EQ(skeleton->FindBone("child"), 1);
  EXPECT_EQ(skeleton->FindBoneByNodeName("nchild"), 1);
  EXPECT_EQ(skeleton->FindBone("nchild"), -1);
}

// The model matrix is in the renderer's row form, with translation (5, 6, 7) in row 3 and scale 2.
TEST(Skeleton, DrawMeshAttachesToTheBoneOfTheNodeName) {
  TRecordingRendererImpl* impl = nullptr;
  TRenderer* renderer = StartRecordingRenderer(&impl);
  TSkeleton skeleton("s", {TBone("root", "nroot", -1, Bind(Turn(0.4f, TVec3(0, 1, 0)), TVec3(1, 2, 3)))});
  const TMat4 model(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1);
  renderer->SetWorldMatrix(model);
  auto mesh = std::make_shared<TProbeMesh>("m");
  // A node name that matches a bone draws at that bone's world, transposed and applied before the
  // renderer's world. A bone name or an empty name finds no bone and draws at the renderer's world
  // unchanged.
  skeleton.DrawMesh(mesh, "nroot");
  skeleton.DrawMesh(mesh, "root");  // a bone name, not a node name
  skeleton.DrawMesh(mesh, "");
  ASSERT_EQ(mesh->worlds.size(), 3u);
  EXPECT_EQ(MatrixDifference(mesh->worlds[0], skeleton.GetBones()[0].GetWorldMatrix().Transposed() * model), "");
  EXPECT_EQ(MatrixDifference(mesh->worlds[1], model), "");
  EXPECT_EQ(MatrixDifference(mesh->worlds[2], model), "");
  EXPECT_EQ(MatrixDifference(renderer->GetWorldMatrix(), model), "") << "restored";
  // The renderer is torn down here as the model fixture's TearDown does, since this test has no
  // fixture.
  TRenderer::DestroyInstance();
  TRenderer::SetImplFactory(nullptr);
}

}  // namespace
}  // namespace TL50
