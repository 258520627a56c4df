// Skinned meshes: blending the joints' matrices into positions and normals,
// the identity for joints that are not there, and what a skin message may
// hold that the records cannot.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/proto/skin.pb.h"
#include "core/model/skeleton.h"
#include "core/model/skin_mesh.h"
#include "tests/core/model/model_test_support.h"

namespace TL50 {
namespace {

// Bone "a" at (10, 0, 0); bone "b" below it turned a quarter about z.
TSkeleton SkinRig(const char* name = "rig") {
  // The rows map column vector (x, y, z) to (-y, x, z), a quarter turn about z. Bone b's world is
  // a's translation times this turn, so p = (1, 2, 3) becomes (-2, 1, 3) + (10, 0, 0) = (8, 1, 3).
  const TMat4 turn(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return TSkeleton(name, {TBone("a", "na", -1, Translation(TVec3(10, 0, 0))), TBone("b", "nb", 0, turn)});
}

// Fills slots 0, 1, … in the order given. Slots past the pairs keep what a fresh TVertexInfluence
// holds.
TVertexInfluence Influence(std::initializer_list<std::pair<uint16_t, float>> pairs) {
  TVertexInfluence influence;
  int slot = 0;
  for (const auto& pair : pairs) {
    influence.joints[slot] = pair.first;
    influence.weights[slot] = pair.second;
    ++slot;
  }
  return influence;
}

// Every vertex is the same and the single index is 0 whatever the count, since only the vertex
// positions are checked.
TMeshImplHandle Points(size_t count, const TVec3& position, const TVec3& normal) {
  std::vector<TLitVertex> vertices(count, TLitVertex{position, normal, TVec2()});
  return std::make_shared<TMeshImpl>("points", std::move(vertices), std::vector<uint16_t>{0}, kPointList);
}

TEST(SkinMesh, BlendsJointsByUnnormalisedWeights) {
  const TVec3 p(1, 2, 3);
  // Joints: 0 "a", 1 "b", 2 "nobody" (no bone of that name).
  const std::vector<TString> joints = {"a", "b", "nobody"};
  struct Case {
    const char* what;
    TVertexInfluence influence;
    TVec3 expected;
  } cases[] = {
      {"one joint", Influence({{0, 1.0f}}), TVec3(11, 2, 3)},
      {"weights 0.5 and 0.25 give three quarters", Influence({{0, 0.5f}, {0, 0.25f}}), TVec3(11, 2, 3) * 0.75f},
      {"a turned bone", Influence({{1, 1.0f}}), TVec3(-2 + 10, 1, 3)},
      {"a first weight of 0 skins to the origin", Influence({{0, 0.0f}, {1, 1.0f}}), TVec3()},
      {"a fresh record keeps the vertex", TVertexInfluence(), p},
      {"a joint outside the joints is the identity", Influence({{7, 0.5f}, {0, 0.5f}}), (p + TVec3(11, 2, 3)) * 0.5f},
      {"a joint naming no bone is the identity", Influence({{2, 1.0f}}), p},
  };
  std::vector<TVertexInfluence> influences;
  for (const Case& c : cases) influences.push_back(c.influence);
  // Every inverse bind is the identity here, so a skinned position is just the bone's world
  // applied to p.
  TSkinMesh skin("skin", Points(influences.size(), p, TVec3(1, 0, 0)), influences,
                 {TMat4::Identity, TMat4::Identity, TMat4::Identity}, joints);
  TSkeleton rig = SkinRig();
  skin.Skin(rig);
  const TLitVertex* skinned = skin.GetVertices();
  for (size_t i = 0; i < influences.size(); ++i) {
    EXPECT_EQ(VectorDifference(skinned[i].position, cases[i].expected), "") << cases[i].what;
  }
  // Vertex 2 used the turned bone, so its normal (1, 0, 0) turns to (0, 1, 0). Vertex 0's bone
  // only translates, and normals ignore translation.
  EXPECT_EQ(VectorDifference(skinned[2].normal, TVec3(0, 1, 0)), "") << "normals turn with the bone";
  EXPECT_EQ(VectorDifference(skinned[0].normal, TVec3(1, 0, 0)), "") << "and are not moved";
  EXPECT_EQ(VectorDifference(skin.GetSource()->GetVertices()[2].position, p), "") << "the source stays";
}

// The skinned position is the bone world times the inverse bind. (11, 0, 0) goes back to (1, 0,
// 0), then out again by (10, 0, 0). After the pose moves the bone to (20, 0, 0), the same vertex
// goes to (21, 0, 0).
TEST(SkinMesh, InverseBindsComeBeforeTheBones) {
  // Joint "a" bound where the bone stands: the vertex keeps its place at the
  // bind pose, and follows the bone when it moves.
  TSkeleton rig = SkinRig();
  TSkinMesh skin("skin", Points(1, TVec3(11, 0, 0), TVec3(0, 0, 1)), {Influence({{0, 1.0f}})},
                 {Translation(TVec3(-10, 0, 0))}, {"a"});
  skin.Skin(rig);
  EXPECT_EQ(VectorDifference(skin.GetVertices()[0].position, TVec3(11, 0, 0)), "");
  // SetPose alone does not change the world matrix, so UpdateWorldMatrices must run before Skin
  // for it to see the move.
  rig.GetBones()[0].SetPose(TVec4(0, 0, 0, 1), TVec3(20, 0, 0), TVec3(1, 1, 1));
  rig.UpdateWorldMatrices();
  skin.Skin(rig);
  EXPECT_EQ(VectorDifference(skin.GetVertices()[0].position, TVec3(21, 0, 0)), "");
}

// Joint names are matched to bones by name on each Skin call, using the skeleton passed in. A
// second skeleton with the same name but bones in another order still finds b at its new index.
// One with no b gives the identity, which leaves the vertex at the origin.
TEST(SkinMesh, JointMapsAreCheckedAgainstTheSkeletonInHand) {
  TSkinMesh skin("skin", Points(1, TVec3(0, 0, 0), TVec3(0, 0, 1)), {Influence({{0, 1.0f}})}, {TMat4::Identity},
                 {"b"});
  TSkeleton first("rig", {TBone("a", "na", -1, Translation(TVec3(1, 0, 0))),
                          TBone("b", "nb", -1, Translation(TVec3(2, 0, 0)))});
  skin.Skin(first);
  EXPECT_EQ(skin.GetVertices()[0].position, TVec3(2, 0, 0));
  // The same skeleton name, bones in another order, and one with fewer.
  TSkeleton reordered("rig", {TBone("b", "nb", -1, Translation(TVec3(3, 0, 0))),
                              TBone("a", "na", -1, Translation(TVec3(4, 0, 0)))});
  skin.Skin(reordered);
  EXPECT_EQ(skin.GetVertices()[0].position, TVec3(3, 0, 0));
  TSkeleton shorter("rig", {TBone("c", "nc", -1, Translation(TVec3(5, 0, 0)))});
  skin.Skin(shorter);
  EXPECT_EQ(skin.GetVertices()[0].position, TVec3(0, 0, 0)) << "no bone b: the identity";
  skin.Skin(first);
  EXPECT_EQ(skin.GetVertices()[0].position, TVec3(2, 0, 0));
}

TEST(SkinMesh, CopiesAreMadeOnceAndDrawnAfterSkinning) {
  // With no records, no inverse binds and no joint names given, each vertex gets a fresh record,
  // so the influence count follows the vertex count.
  TSkinMesh skin("skin", Points(2, TVec3(1, 1, 1), TVec3(0, 0, 1)), {}, {}, {});
  EXPECT_EQ(skin.GetInfluences().size(), 2u) << "missing records are fresh";
  // The copy exists before any Skin call and keeps the same address afterwards, so a pointer taken
  // early stays valid.
  TLitVertex* copy = skin.GetVertices();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, skin.GetSource()->GetVertices());
  EXPECT_EQ(copy[1].position, TVec3(1, 1, 1));
  EXPECT_EQ(skin.GetColorVertices(), nullptr);
  TSkeleton rig = SkinRig();
  skin.Skin(rig);
  EXPECT_EQ(skin.GetVertices(), copy);
  EXPECT_EQ(skin.GetVertexCount(), 2);
  // IsKindOf accepts a base class, while IsA checks the exact class.
  EXPECT_TRUE(skin.IsKindOf(TMesh::GetClassId()));
  EXPECT_TRUE(skin.IsA(TSkinMesh::GetClassId()));
}

// A coloured source yields no lit vertices. Joint a moves the position to (11, 2, 3), while the
// colour is copied unchanged.
TEST(SkinMesh, ColouredVerticesMoveTheirPositionsOnly) {
  std::vector<TColorVertex> vertices(1, TColorVertex{TVec3(1, 2, 3), 0xFF112233u, TVec2(0.5f, 0.5f)});
  auto source = std::make_shared<TMeshImpl>("dots", std::move(vertices), std::vector<uint16_t>{0}, kPointList);
  TSkinMesh skin("skin", source, {Influence({{0, 1.0f}})}, {TMat4::Identity}, {"a"});
  TSkeleton rig = SkinRig();
  skin.Skin(rig);
  EXPECT_EQ(skin.GetVertices(), nullptr);
  ASSERT_NE(skin.GetColorVertices(), nullptr);
  EXPECT_EQ(skin.GetColorVertices()[0].position, TVec3(11, 2, 3));
  EXPECT_EQ(skin.GetColorVertices()[0].color, 0xFF112233u);
}

// Skin messages need the fixture's file tree and asset manager, since the skin and its mesh are
// registered as assets.
class SkinMessageTest : public ModelFileTest {};

// Vertex 0 has five pairs and keeps only the first four. Vertex 1 has two indices but one weight,
// so one whole pair is kept and slot 1 is left as kNoJoint with weight 0. Vertex 2 has no record
// and gets a fresh one.
TEST_F(SkinMessageTest, KeepsWholePairsAndAtMostFour) {
  TlProtoBuf::Skin message;
  message.set_name("skin");
  *message.mutable_mesh() = LitMeshMessage("shape", {TVec3(), TVec3(), TVec3()}, {0, 1, 2});
  TlProtoBuf::Skin_VertexSkinData* five = message.add_vertex_weights();
  for (uint32_t j = 0; j < 5; ++j) {
    five->add_bone_indices(j);
    five->add_weights(0.1f * float(j + 1));
  }
  TlProtoBuf::Skin_VertexSkinData* unpaired = message.add_vertex_weights();
  unpaired->add_bone_indices(1);
  unpaired->add_bone_indices(2);
  unpaired->add_weights(0.5f);
  message.add_joint_names("a");
  message.add_joint_names("b");
  TlProtoBuf::Mat4* inverse = message.add_inverse_bind_matrices();
  inverse->mutable_row0()->set_x(1.0f);
  TSkinMeshHandle skin = CreateSkinMeshFromMessage("models/m", message);
  ASSERT_NE(skin, nullptr);
  const std::vector<TVertexInfluence>& influences = skin->GetInfluences();
  ASSERT_EQ(influences.size(), 3u);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(influences[0].joints[j], j);
    EXPECT_FLOAT_EQ(influences[0].weights[j], 0.1f * float(j + 1));
  }
  EXPECT_EQ(influences[1].joints[0], 1);
  EXPECT_EQ(influences[1].weights[0], 0.5f);
  EXPECT_EQ(influences[1].joints[1], TVertexInfluence::kNoJoint);
  EXPECT_EQ(influences[1].weights[1], 0.0f);
  EXPECT_EQ(influences[2].weights[0], 1.0f) << "the missing record is fresh";
  EXPECT_EQ(influences[2].joints[0], TVertexInfluence::kNoJoint);
  // One inverse bind matrix gives one joint, while both joint names are kept, so the two counts
  // need not agree.
  EXPECT_EQ(skin->GetJoints().size(), 1u);
  EXPECT_EQ(skin->GetJoints()[0].inverseBind[0].x, 1.0f);
  EXPECT_EQ(skin->GetJointNames().size(), 2u);
  EXPECT_EQ(mAssets.FindAsset("models/m<skin>"), skin);
  EXPECT_EQ(mAssets.FindAsset("models/m<shape>"), skin->GetSource());

  // Written back: the pairs up to the first weight of 0.
  TlProtoBuf::Skin written;
  // Writing stops each vertex at its first weight of 0. That gives four pairs for vertex 0 and one
  // for vertex 1, and vertex 2's fresh record is written as the kNoJoint index.
  skin->WriteSkinMessage(&written);
  EXPECT_EQ(written.vertex_weights(0).weights_size(), 4);
  EXPECT_EQ(written.vertex_weights(1).bone_indices_size(), 1);
  EXPECT_EQ(written.vertex_weights(2).bone_indices(0), TVertexInfluence::kNoJoint);
  EXPECT_EQ(written.mesh().name(), "shape");
}

// The mesh has one vertex but an index of 4. The skin is neither returned nor registered, and one
// log line names it.
TEST_F(SkinMessageTest, ASkinWhoseMeshBuildsNothingIsNotMade) {
  TlProtoBuf::Skin message;
  message.set_name("ghost");
  *message.mutable_mesh() = LitMeshMessage("shape", {TVec3()}, {0, 4});
  EXPECT_EQ(CreateSkinMeshFromMessage("models/m", message), nullptr);
  EXPECT_EQ(LogLines("models/m<ghost> left out: its mesh builds nothing"), 1);
  EXPECT_EQ(mAssets.FindAsset("models/m<ghost>"), nullptr);
}

}  // namespace
}  // namespace TL50
