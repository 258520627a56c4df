// Models: their entries, drawing with and without a skeleton, the skeleton
// copy each model owns, and writing a model back into a message.
#include <gtest/gtest.h>

#include "core/base/hv_link_list.h"
#include "core/model/model.h"
#include "core/model/proto/model.pb.h"
#include "core/model/quaternion.h"
#include "core/model/skeletal_animation.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "tests/core/model/model_test_support.h"
#include "tests/core/render/recording_renderer_setup.h"

namespace TL50 {
namespace {

// Each call makes a new two-bone skeleton. "root" (node "nroot", no parent) is bound at (1, 0, 0),
// and "arm" (node "narm", parent 0) at (0, 2, 0), so the arm's bind-pose world is a translation by
// (1, 2, 0).
TSkeletonHandle Rig() {
  return std::make_shared<TSkeleton>(
      "rig", std::vector<TBone>{TBone("root", "nroot", -1, Translation(TVec3(1, 0, 0))),
                                TBone("arm", "narm", 0, Translation(TVec3(0, 2, 0)))});
}

// Pushes the entries in the order given, so the first listed becomes the front of the list, the
// first drawn and the first found.
TModel::TMeshList Entries(std::initializer_list<TModel::TModelMeshData> entries) {
  TModel::TMeshList list;
  for (const auto& entry : entries) list.PushBack(entry);
  return list;
}

// The effect defaults to null, and the drawing test later reads that back as the renderer's
// effect.
TModel::TModelMeshData Entry(const TMeshHandle& mesh, const char* node, const TEffectHandle& effect = nullptr) {
  TModel::TModelMeshData entry(mesh);
  entry.nodeName = node;
  entry.effect = effect;
  return entry;
}

// Adds a recording renderer to the model file fixture. TearDown destroys the renderer instance and
// clears the impl factory so that the next test starts a renderer of its own.
class ModelTest : public ModelFileTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the asset manager is checked and the model kinds are
    // registered before the renderer starts.
    ModelFileTest::SetUp();
    mRenderer = StartRecordingRenderer(&mImpl);
  }
  void TearDown() override {
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
  }

  TRecordingRendererImpl* mImpl = nullptr;
  TRenderer* mRenderer = nullptr;
};

TEST_F(ModelTest, AnEntryFromAMeshAlone) {
  auto mesh = std::make_shared<TProbeMesh>("m");
  const TModel::TModelMeshData entry(mesh);
  EXPECT_EQ(entry.mesh, mesh);
  EXPECT_EQ(entry.nodeName, "");
  EXPECT_EQ(entry.effect, nullptr);
  EXPECT_TRUE(entry.flag);
}

// The body entry has an empty node name and is drawn at the world matrix alone. The hat entry
// hangs on "narm" and is drawn at the arm's bind world: translation (1, 2, 0), transposed into the
// renderer's row form and applied before the world matrix.
TEST_F(ModelTest, DrawsEachEntryAtItsBoneWithItsEffect) {
  auto body = std::make_shared<TProbeMesh>("body");
  auto hat = std::make_shared<TProbeMesh>("hat");
  const TEffectHandle effect = TEffect::Create();
  TSkinnedModel model("walker", Rig(), Entries({Entry(body, ""), Entry(hat, "narm", effect)}), TMat4::Identity);
  EXPECT_EQ(model.GetLoadState(), kAssetLoaded);
  const TMat4 world = Translation(TVec3(0, 0, 5)).Transposed();  // the renderer's rows
  const TMat4 before = Translation(TVec3(7, 7, 7)).Transposed();
  // A different world matrix is set beforehand, so the check after Draw shows that Draw put it
  // back rather than leaving the last entry's matrix in place.
  mRenderer->SetWorldMatrix(before);
  // With no animation instances the skeleton stays in its bind pose.
  THvLinkList<TAnimationInstanceHandle> none;
  model.Draw(model.GetMeshList(), none, world);
  ASSERT_EQ(body->worlds.size(), 1u);
  EXPECT_EQ(MatrixDifference(body->worlds[0], world), "");
  // The bind pose: the arm's world is its parent's bind times its own.
  ASSERT_EQ(hat->worlds.size(), 1u);
  EXPECT_EQ(MatrixDifference(hat->worlds[0], Translation(TVec3(1, 2, 0)).Transposed() * world), "");
  EXPECT_EQ(MatrixDifference(mRenderer->GetWorldMatrix(), before), "") << "restored";
  EXPECT_EQ(mRenderer->GetEffect(), effect) << "the last entry's effect";

  // Any list of entries may be drawn; a model without skeleton draws them at
  // the world matrix alone.
  TSkinnedModel still("still", nullptr, Entries({Entry(hat, "narm")}), TMat4::Identity);
  // Draw uses the list passed to it, not the model's own: the body is drawn here, not the hat. Its
  // entry has no effect, so the renderer's effect ends up null.
  still.Draw(Entries({Entry(body, "narm")}), none, world);
  ASSERT_EQ(body->worlds.size(), 2u);
  EXPECT_EQ(MatrixDifference(body->worlds[1], world), "");
  EXPECT_EQ(mRenderer->GetEffect(), nullptr);
}

// Both models get the same rig handle, yet each holds a skeleton of its own, so posing one leaves
// the other model and the rig untouched.
TEST_F(ModelTest, EachModelPosesItsOwnSkeleton) {
  TSkeletonHandle rig = Rig();
  auto hat = std::make_shared<TProbeMesh>("hat");
  TSkinnedModel first("first", rig, Entries({Entry(hat, "narm")}), TMat4::Identity);
  TSkinnedModel second("second", rig, Entries({Entry(hat, "narm")}), TMat4::Identity);
  EXPECT_NE(first.GetSkeleton(), rig);
  EXPECT_NE(first.GetSkeleton(), second.GetSkeleton());
  TBoneChannel lift;
  lift.nodeName = "narm";
  lift.rotations = {TVec4(0, 0, 0, 1)};
  lift.translations = {TVec3(0, 5, 0)};
  lift.scales = {TVec3(1, 1, 1)};
  THvLinkList<TAnimationInstanceHandle> instances;
  // There is one key per channel, so at any clock time the arm's pose translation is (0, 5, 0).
  instances.PushBack(std::make_shared<TAnimationInstance>(
      std::make_shared<TSkeletalAnimation>("lift", std::vector<TBoneChannel>{lift}, 1.0f), TClock::Create()));
  // Draw poses the model's skeleton from the instances before drawing the entries.
  first.Draw(first.GetMeshList(), instances, TMat4::Identity);
  // Row 1, element w is the world's y translation. The root at (1, 0, 0) plus the arm's pose (0,
  // 5, 0) gives 5, while the other model and the rig keep the bind-pose value of 2.
  EXPECT_EQ(first.GetSkeleton()->GetBones()[1].GetWorldMatrix()[1].w, 5.0f);
  EXPECT_EQ(second.GetSkeleton()->GetBones()[1].GetWorldMatrix()[1].w, 2.0f);
  EXPECT_EQ(rig->GetBones()[1].GetWorldMatrix()[1].w, 2.0f);
}

// Both meshes are named "x". FindMeshData matches on the mesh's name and answers the first entry,
// whose node is "first".
TEST_F(ModelTest, FindsEntriesAndAnswersIdentityBones) {
  auto a = std::make_shared<TProbeMesh>("x");
  auto b = std::make_shared<TProbeMesh>("x");
  TSkinnedModel model("m", nullptr, Entries({Entry(a, "first"), Entry(b, "second")}), TMat4::Identity);
  TModel::TModelMeshData* found = model.FindMeshData("x");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->nodeName, "first");
  EXPECT_EQ(model.FindMeshData("y"), nullptr);
  // With no skeleton, GetBoneMatrix answers the exact identity (tolerance 0) for any pair of
  // indices, including -1.
  EXPECT_EQ(MatrixDifference(model.GetBoneMatrix(3, 7), TMat4::Identity, 0.0f), "");
  EXPECT_EQ(MatrixDifference(model.GetBoneMatrix(-1, 0), TMat4::Identity, 0.0f), "");
  // A skinned model is a kind of both TModel and TModelImpl, but a plain TModelImpl is not a
  // skinned model.
  EXPECT_TRUE(model.IsKindOf(TModel::GetClassId()));
  EXPECT_TRUE(model.IsKindOf(TModelImpl::GetClassId()));
  EXPECT_FALSE(TModelImpl("plain", Entries({}), TMat4::Identity).IsKindOf(TSkinnedModel::GetClassId()));
}

// The entry carries a node name, an effect and a false flag, and the model carries a non-identity
// transform, so the round trip shows which of these survive.
TEST_F(ModelTest, WrittenAndReadBackLosesNodeNames) {
  TlProtoBuf::Mesh shape = LitMeshMessage("shape", {TVec3(), TVec3(1, 0, 0), TVec3(0, 1, 0)}, {0, 1, 2});
  TMeshImplHandle mesh = CreateMeshFromMessage("models/m", shape);
  TModel::TModelMeshData entry = Entry(mesh, "narm", TEffect::Create());
  entry.flag = false;
  const TMat4 transform = Translation(TVec3(1, 2, 3));
  TSkinnedModel model("walker", Rig(), Entries({entry}), transform);
  TlProtoBuf::Model message;
  model.WriteMessage(&message);
  EXPECT_EQ(message.meshes(0).node_name(), "narm");

  // Reading back registers the model as "models/m<walker>" and hands back the very mesh handle
  // written, not a new mesh.
  TModelHandle back = CreateModelFromMessage("models/m", message);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "walker");
  EXPECT_EQ(MatrixDifference(back->GetTransform(), transform, 0.0f), "");
  EXPECT_EQ(mAssets.FindAsset("models/m<walker>"), back);
  const TModel::TModelMeshData& read = back->GetMeshList().Front();
  EXPECT_EQ(read.mesh, mesh);
  // The node name was written (see above) but comes back empty, while the flag and an effect do
  // come back.
  EXPECT_EQ(read.nodeName, "");
  EXPECT_FALSE(read.flag);
  EXPECT_NE(read.effect, nullptr);
  // The message held a skeleton, so the model read back is a skinned one. Its rebuilt skeleton
  // keeps both bones and the arm's bind translation.
  auto skinned = std::static_pointer_cast<TSkinnedModel>(back);
  ASSERT_EQ(skinned->GetSkeleton()->GetBones().size(), 2u);
  EXPECT_EQ(MatrixDifference(skinned->GetSkeleton()->GetBones()[1].GetBindMatrix(), Translation(TVec3(0, 2, 0))), "");

  // Without a skeleton a model is written but not rebuilt.
  TSkinnedModel still("still", nullptr, Entries({entry}), transform);
  TlProtoBuf::Model stillMessage;
  // Writing still succeeds with no skeleton; it is only reading back that answers null.
  still.WriteMessage(&stillMessage);
  EXPECT_FALSE(stillMessage.has_skeleton());
  EXPECT_EQ(CreateModelFromMessage("models/m", stillMessage), nullptr);
}

}  // namespace
}  // namespace TL50
