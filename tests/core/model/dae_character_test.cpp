// The walking character's COLLADA copies (metres and centimetres), which
// model_writer writes at build time from the same description as the
// binary copy, load to the binary copy's objects: the same vertices,
// influences and inverse binds, and at a key of the walk the same bone
// world matrices and skinned positions. The hat, which only the COLLADA
// copy wears, rides on the head bone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/effect/effect_3d.h"
#include "core/model/skeletal_animation.h"
#include "core/model/skin_mesh.h"
#include "tests/core/model/model_test_support.h"
#include "tools/model_writer/walking_character.h"

namespace TL50 {
namespace {

// Reads a file that model_writer produced, whole and in binary. A file that cannot be opened
// yields an empty string, which SetUp refuses.
std::string ReadGenerated(const char* name) {
  std::ifstream in(std::string(TRELLIS_MODEL_FILE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A vertex's influences as (joint name, weight), heaviest first.
std::vector<std::pair<std::string, float>> Influences(const TSkinMesh& skin, size_t vertex) {
  // Takes the weights in slot order, up to four, and stops at the first zero weight. Slots after a
  // zero are never looked at.
  std::vector<std::pair<std::string, float>> pairs;
  // The vertex index must be below the influence list's size; the callers pass indices read from
  // the mesh's own index list.
  const TVertexInfluence& influence = skin.GetInfluences()[vertex];
  for (int i = 0; i < 4 && influence.weights[i] != 0.0f; ++i) {
    pairs.emplace_back(skin.GetJointNames()[influence.joints[i]].CStr(), influence.weights[i]);
  }
  // Sorting by joint name makes the two lists comparable pair by pair even when the two meshes
  // number their joints differently.
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return pairs;
}

// The parameter is the COLLADA file's name. SetUp loads it beside character.p3d so that every test
// compares the two.
class DaeCharacterTest : public ModelFileTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    // Both files are copied into the store under models/ before either is loaded.
    for (const char* name : {"character.p3d", GetParam()}) {
      const std::string bytes = ReadGenerated(name);
      ASSERT_FALSE(bytes.empty()) << "model_writer's " << name;
      PutFile(std::string("models/") + name, bytes);
    }
    mP3d = GetContainerFile("models/character.p3d", true);
    mDae = GetContainerFile(TString("models/").Concat(GetParam()), true);
    // Both handles are checked here, but only the COLLADA copy's load state is asserted.
    ASSERT_TRUE(mP3d && mDae);
    ASSERT_EQ(mDae->GetLoadState(), kAssetLoaded);
  }

  // Gives null for a missing model or one that is not a TSkinnedModel.
  std::shared_ptr<TSkinnedModel> Model(const TContainerFileHandle& file, const char* name) {
    return std::dynamic_pointer_cast<TSkinnedModel>(file->FindModel(name));
  }

  // The model's skeleton posed at key k of its file's walk (k < 0: bind).
  TSkeletonHandle Pose(const TContainerFileHandle& file, const char* model, const char* walk, int key) {
    // With key < 0 the list stays empty and no animation is applied.
    THvLinkList<TAnimationInstanceHandle> instances;
    if (key >= 0) {
      TClockHandle clock = TClock::Create();
      instances.PushBack(std::make_shared<TAnimationInstance>(file->FindAnimation(walk), clock));
      // Thirty keys over 1.5 s is 50 per key, so key 10 is set as 500.
      clock->SetTime(uint32_t(key * 50));  // both play 30 keys over 1.5 s
    }
    TSkeletonHandle skeleton = Model(file, model)->GetSkeleton();
    // The animations must be applied before UpdateWorldMatrices; the world matrices the tests
    // compare are only set by the update.
    skeleton->ApplyAnimations(instances);
    skeleton->UpdateWorldMatrices();
    return skeleton;
  }

  // The COLLADA copy's skinned meshes, in the file's order.
  std::vector<std::shared_ptr<TSkinMesh>> DaeSkins() {
    std::vector<std::shared_ptr<TSkinMesh>> skins;
    const TMeshHandleList& meshes = mDae->GetMeshes();
    for (auto it = meshes.Begin(), end = meshes.End(); !it->Equals(*end); it->Next()) {
      if (auto skin = KindCast<TSkinMesh>(it->Get())) skins.push_back(skin);
    }
    return skins;
  }

  // The description that model_writer's files were written from. It gives the bone, mesh and
  // channel lists the tests check against.
  const model_writer::TCharacter mCharacter = model_writer::BuildWalkingCharacter(1);
  TContainerFileHandle mP3d;
  TContainerFileHandle mDae;
};

// The COLLADA copy, read through its scene, gives one model named "Walker" with the character's
// skeleton, meshes, effects and walk.
TEST_P(DaeCharacterTest, HoldsTheModelItsScenesDescribe) {
  // Two geometry meshes of the character, the hat, two skinned meshes.
  EXPECT_EQ(mDae->GetMeshes().Size(), 5);
  EXPECT_EQ(mDae->GetCameras().Size(), 0);
  ASSERT_EQ(mDae->GetModels().Size(), 1);
  std::shared_ptr<TSkinnedModel> model = Model(mDae, "Walker");
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->GetSkeleton(), nullptr);
  EXPECT_EQ(model->GetSkeleton()->GetName(), TString("Hips"));
  // Every bone of the description must be found by name, with the node name the description gives
  // it.
  ASSERT_EQ(model->GetSkeleton()->GetBones().size(), mCharacter.bones.size());
  for (const model_writer::TCharacterBone& bone : mCharacter.bones) {
    // FindBone gives a negative index for a name it does not know.
    const int32_t index = model->GetSkeleton()->FindBone(bone.name.c_str());
    ASSERT_GE(index, 0) << bone.name;
    EXPECT_EQ(model->GetSkeleton()->GetBones()[size_t(index)].GetNodeName(), TString(bone.nodeName.c_str()));
  }
  // The hat on the head's node with its plain colour (its node comes first
  // in the scene), then body and head with their textured phong effects.
  ASSERT_EQ(model->GetMeshList().Size(), 3);
  // Copies each mesh entry and asserts it has an effect before any entry's fields are read.
  std::vector<TModel::TModelMeshData> entries;
  for (auto it = model->GetMeshList().Begin(), end = model->GetMeshList().End(); !it->Equals(*end); it->Next()) {
    entries.push_back(it->Get());
    ASSERT_NE(entries.back().effect, nullptr);
  }
  EXPECT_EQ(entries[0].mesh->GetName(), TString("Hat-mesh"));
  EXPECT_EQ(entries[0].nodeName, TString("node_Head"));
  auto hat = std::static_pointer_cast<T3dEffect>(entries[0].effect);
  // The hat's plain colour, written as 140 on a 0 to 255 scale and read back as a fraction.
  EXPECT_NEAR(hat->GetMaterial().diffuse.r, 140.0f / 255.0f, 1e-6f);
  EXPECT_EQ(hat->GetTexture(), nullptr);
  EXPECT_EQ(entries[1].nodeName, TString("WalkerBody"));
  EXPECT_EQ(entries[1].mesh->GetName(), TString("Walker-skin"));
  auto cloth = std::static_pointer_cast<T3dEffect>(entries[1].effect);
  EXPECT_EQ(cloth->GetMaterial().diffuse.g, 1.0f);
  EXPECT_EQ(cloth->GetTextureFilter(), 1);
  EXPECT_EQ(cloth->GetTextureAddressU(), 1);
  EXPECT_EQ(cloth->GetCullMode(), 1);

  // The COLLADA walk is registered as "animation", while the binary copy's is "Walk" (see Pose's
  // callers).
  auto walk = KindCast<TSkeletalAnimation>(mDae->FindAnimation("animation"));
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->GetChannels().size(), mCharacter.walk.channels.size());
  // Thirty keys over 1.5 s, the same as the binary copy plays.
  EXPECT_EQ(walk->GetFrameCount(), 30u);
  EXPECT_NEAR(walk->GetDuration(), 1.5f, 1e-6f);
}

// Compares the two copies corner by corner through their index lists. The two files may number
// their vertices differently; what must match is the vertex that each index reaches.
TEST_P(DaeCharacterTest, MeshesMatchTheBinaryCopy) {
  const std::vector<std::shared_ptr<TSkinMesh>> skins = DaeSkins();
  ASSERT_EQ(skins.size(), 2u);
  int fiveInfluenceVertices = 0;
  for (size_t m = 0; m < 2; ++m) {
    // Binary meshes are found by the description's names, while COLLADA skins are taken in file
    // order. Mesh m of both is expected to be the same mesh.
    auto binary = KindCast<TSkinMesh>(mP3d->FindMesh(mCharacter.meshes[m].name.c_str()));
    const TSkinMesh& dae = *skins[m];
    ASSERT_NE(binary, nullptr);
    ASSERT_EQ(dae.GetIndexCount(), binary->GetIndexCount());
    const TLitVertex* a = binary->GetSource()->GetLitVertexData();
    const TLitVertex* b = dae.GetSource()->GetLitVertexData();
    int wrong = 0;
    // Stops after three mismatching indices per mesh, so one broken mesh does not flood the
    // output.
    for (int32_t i = 0; i < dae.GetIndexCount() && wrong < 3; ++i) {
      const uint16_t ia = binary->GetIndices()[i];
      const uint16_t ib = dae.GetIndices()[i];
      const std::string place = mCharacter.meshes[m].name + " index " + std::to_string(i);
      const std::string position = VectorDifference(b[ib].position, a[ia].position);
      const std::string normal = VectorDifference(b[ib].normal, a[ia].normal);
      // Texture coordinates are compared one component at a time within 1e-6.
      const bool uv = std::fabs(b[ib].texCoord.x - a[ia].texCoord.x) <= 1e-6f &&
                      std::fabs(b[ib].texCoord.y - a[ia].texCoord.y) <= 1e-6f;
      const auto influencesA = Influences(*binary, ia);
      const auto influencesB = Influences(dae, ib);
      bool sameInfluences = influencesA.size() == influencesB.size();
      for (size_t k = 0; sameInfluences && k < influencesA.size(); ++k) {
        sameInfluences = influencesA[k].first == influencesB[k].first &&
                         std::fabs(influencesA[k].second - influencesB[k].second) <= 1e-5f;
      }
      // Counts, once per index rather than per distinct vertex, every COLLADA corner that ended up
      // with all four slots filled.
      fiveInfluenceVertices += influencesB.size() == 4 ? 1 : 0;
      if (!position.empty() || !normal.empty() || !uv || !sameInfluences) {
        ++wrong;
        ADD_FAILURE() << place << ": position " << position << " normal " << normal << " uv " << uv
                      << " influences " << sameInfluences;
      }
    }
    // Inverse binds by joint name.
    for (size_t j = 0; j < binary->GetJointNames().size(); ++j) {
      const auto& names = dae.GetJointNames();
      const auto found = std::find(names.begin(), names.end(), binary->GetJointNames()[j]);
      ASSERT_NE(found, names.end()) << binary->GetJointNames()[j].CStr();
      // found - names.begin() turns the name's position into the index into GetJoints.
      EXPECT_EQ(MatrixDifference(dae.GetJoints()[size_t(found - names.begin())].inverseBind,
                                 binary->GetJoints()[j].inverseBind),
                "")
          << binary->GetJointNames()[j].CStr();
    }
  }
  // The chest's vertices had five influences in the file; four are kept.
  EXPECT_GT(fiveInfluenceVertices, 0);
}

// Both skeletons are posed at key 10 of their own walk, then compared bone by bone and through the
// skinned positions of both meshes.
TEST_P(DaeCharacterTest, PosesAndSkinsAsTheBinaryCopy) {
  TSkeletonHandle binary = Pose(mP3d, "Walker", "Walk", 10);
  TSkeletonHandle dae = Pose(mDae, "Walker", "animation", 10);
  // Bones are looked up by name in the COLLADA skeleton, since its bone order need not match.
  for (const TBone& bone : binary->GetBones()) {
    const int32_t index = dae->FindBone(bone.GetName());
    ASSERT_GE(index, 0);
    EXPECT_EQ(MatrixDifference(dae->GetBones()[size_t(index)].GetWorldMatrix(), bone.GetWorldMatrix()), "")
        << bone.GetName().CStr();
  }
  const std::vector<std::shared_ptr<TSkinMesh>> skins = DaeSkins();
  ASSERT_EQ(skins.size(), 2u);
  for (size_t m = 0; m < 2; ++m) {
    auto skin = KindCast<TSkinMesh>(mP3d->FindMesh(mCharacter.meshes[m].name.c_str()));
    // Each mesh is skinned with its own file's pose before its vertices are read.
    skin->Skin(*binary);
    skins[m]->Skin(*dae);
    int wrong = 0;
    // As in the mesh test, corners are compared through the index lists, with at most three
    // failures per mesh.
    for (int32_t i = 0; i < skin->GetIndexCount() && wrong < 3; ++i) {
      const std::string difference = VectorDifference(skins[m]->GetVertices()[skins[m]->GetIndices()[i]].position,
                                                      skin->GetVertices()[skin->GetIndices()[i]].position);
      if (!difference.empty()) {
        ++wrong;
        ADD_FAILURE() << mCharacter.meshes[m].name << " index " << i << ": " << difference;
      }
    }
  }
}

// Runs every test on the metre copy and on the centimetre copy. Unit scaling must bring both to
// the binary copy's values.
INSTANTIATE_TEST_SUITE_P(Units, DaeCharacterTest, ::testing::Values("character.dae", "character_cm.dae"));

}  // namespace
}  // namespace TL50
