// The walking character that model_writer writes at build time, loaded and
// compared with the description it was written from: bones and skinned
// vertices at the bind pose and at keys of the walk, the looks of its
// models, and every object written back, read again and rebuilt.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/effect/inking_effect.h"
#include "core/effect/toon_shading_effect.h"
#include "core/model/camera.h"
#include "core/model/message_parse.h"
#include "core/model/proto/p3dfile.pb.h"
#include "core/model/skeletal_animation.h"
#include "core/model/skin_mesh.h"
#include "tests/core/model/model_test_support.h"
#include "tools/model_writer/walking_character.h"

namespace TL50 {
namespace {

using model_writer::TCharacter;

// Reads a file model_writer produced at build time. A file that cannot be opened yields an empty
// string, which SetUp turns into a fatal failure.
std::string ReadGenerated(const char* name) {
  std::ifstream in(std::string(TRELLIS_MODEL_FILE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CharacterTest : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    const std::string bytes = ReadGenerated("character.p3d");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a missing
    // file.
    ASSERT_FALSE(bytes.empty()) << "model_writer's character";
    PutFile("models/character.p3d", bytes);
    // Passing true makes the load finish before the call returns, which the next assert relies on.
    mFile = GetContainerFile("models/character.p3d", true);
    ASSERT_NE(mFile, nullptr);
    ASSERT_EQ(mFile->GetLoadState(), kAssetLoaded);
  }

  std::shared_ptr<TSkinnedModel> Model(const char* name) {
    return std::static_pointer_cast<TSkinnedModel>(mFile->FindModel(name));
  }

  // Poses the model's skeleton at key k of the walk (k < 0: no animation).
  TSkeletonHandle Pose(const char* model, int key) {
    // For key < 0 the list stays empty, and the skeleton is left in its bind pose.
    THvLinkList<TAnimationInstanceHandle> instances;
    if (key >= 0) {
      TClockHandle clock = TClock::Create();
      instances.PushBack(std::make_shared<TAnimationInstance>(mFile->FindAnimation("Walk"), clock));
      // Each key is 50 ms on a fresh clock: key 10 is 500 and key 29 is 1450, matching 30 keys
      // over 1.5 s.
      clock->SetTime(uint32_t(key * 50));  // 1.5 s over 30 keys
    }
    TSkeletonHandle skeleton = Model(model)->GetSkeleton();
    skeleton->ApplyAnimations(instances);
    // The tests read GetWorldMatrix, so the world matrices are recomputed after the animations are
    // applied.
    skeleton->UpdateWorldMatrices();
    return skeleton;
  }

  // Built by the same function model_writer used, so every expectation comes from the description
  // rather than from the loaded file.
  const TCharacter mCharacter = model_writer::BuildWalkingCharacter(1);
  TContainerFileHandle mFile;
};

TEST_F(CharacterTest, HoldsWhatItsDescriptionHolds) {
  EXPECT_EQ(mFile->GetModels().Size(), 3);
  EXPECT_EQ(mFile->GetMeshes().Size(), 2);
  auto walk = KindCast<TSkeletalAnimation>(mFile->FindAnimation("Walk"));
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->GetFrameCount(), 30u);
  EXPECT_EQ(walk->GetDuration(), 1.5f);
  EXPECT_EQ(walk->GetChannels().size(), mCharacter.walk.channels.size());
  // A tolerance of 0.0f requires the camera placement to come back bit for bit.
  EXPECT_EQ(MatrixDifference(mFile->FindCamera("Front")->GetMatrix(), mCharacter.camera.placement, 0.0f), "");
  for (const model_writer::TCharacterMesh& described : mCharacter.meshes) {
    auto skin = KindCast<TSkinMesh>(mFile->FindMesh(described.name.c_str()));
    ASSERT_NE(skin, nullptr) << described.name;
    EXPECT_EQ(skin->GetVertexCount(), int32_t(described.vertices.size()));
    EXPECT_EQ(skin->GetIndexCount(), int32_t(described.indices.size()));
    EXPECT_EQ(skin->GetJointNames().size(), described.joints.size());
  }
  EXPECT_EQ(Model("Walker")->GetSkeleton()->GetBones().size(), mCharacter.bones.size());

  // The three looks.
  const TModel::TModelMeshData& lit = Model("Walker")->GetMeshList().Front();
  EXPECT_STREQ(lit.effect->GetClassName(), "T3dEffect");
  EXPECT_STREQ(Model("WalkerToon")->GetMeshList().Front().effect->GetClassName(), "TToonShadingEffect");
  // KindCast gives null unless the effect is an inking effect. Its next effect must be the toon
  // effect it wraps.
  auto ink = KindCast<TInkingEffect>(Model("WalkerInked")->GetMeshList().Front().effect);
  ASSERT_NE(ink, nullptr);
  EXPECT_EQ(ink->GetInkWidth(), 3.0f);
  ASSERT_NE(ink->GetNext(), nullptr);
  EXPECT_STREQ(ink->GetNext()->GetClassName(), "TToonShadingEffect");
}

TEST_F(CharacterTest, BonesFollowTheDescription) {
  const std::vector<TMat4> bind = mCharacter.BindWorldMatrices();
  TSkeletonHandle skeleton = Pose("Walker", -1);
  for (size_t b = 0; b < bind.size(); ++b) {
    EXPECT_EQ(MatrixDifference(skeleton->GetBones()[b].GetWorldMatrix(), bind[b]), "") << "bind pose, bone " << b;
  }
  // Keys 0 and 29 are the first and last of the 30, with two in between.
  for (int key : {0, 10, 17, 29}) {
    const std::vector<TMat4> expected = mCharacter.WalkWorldMatrices(size_t(key));
    skeleton = Pose("Walker", key);
    for (size_t b = 0; b < expected.size(); ++b) {
      EXPECT_EQ(MatrixDifference(skeleton->GetBones()[b].GetWorldMatrix(), expected[b]), "")
          << "key " << key << ", bone " << b << " " << mCharacter.bones[b].name;
    }
  }
}

// Expected positions use linear blend skinning: the sum over influences of weight * (world[bone] *
// inverse(bind[bone])) * position.
TEST_F(CharacterTest, SkinnedVerticesFollowTheDescription) {
  const std::vector<TMat4> bind = mCharacter.BindWorldMatrices();
  for (int key : {-1, 10}) {
    // For key -1 the world matrices are the bind matrices, so each term is the vertex's own
    // position times its weight.
    const std::vector<TMat4> world = key < 0 ? bind : mCharacter.WalkWorldMatrices(size_t(key));
    TSkeletonHandle skeleton = Pose("Walker", key);
    for (const model_writer::TCharacterMesh& described : mCharacter.meshes) {
      auto skin = KindCast<TSkinMesh>(mFile->FindMesh(described.name.c_str()));
      // Overwrites the skin's vertex buffer with positions and normals posed by this skeleton.
      skin->Skin(*skeleton);
      const TLitVertex* skinned = skin->GetVertices();
      int wrong = 0;
      for (size_t v = 0; v < described.vertices.size(); ++v) {
        TVec3 expected;
        for (const model_writer::TCharacterInfluence& influence : described.vertices[v].influences) {
          // An influence's joint indexes the mesh's own joint list, which maps to a skeleton bone.
          // With joints {4, 7}, joint 1 means bone 7.
          const size_t bone = size_t(described.joints[size_t(influence.joint)]);
          expected += (world[bone] * bind[bone].Inverse()).TransformColumnPoint(described.vertices[v].position) *
                      influence.weight;
        }
        // Only the first three mismatches are reported (wrong = 1, 2, 3), to keep the output
        // short. The total is still checked below.
        if (!VectorDifference(skinned[v].position, expected, 1e-4f).empty() && ++wrong < 4) {
          ADD_FAILURE() << described.name << " vertex " << v << " at key " << key << ": "
                        << VectorDifference(skinned[v].position, expected, 1e-4f);
        }
        // Skinned normals must stay unit length.
        EXPECT_NEAR(skinned[v].normal.Length(), 1.0f, 1e-4f);
      }
      EXPECT_EQ(wrong, 0) << described.name << " at key " << key;
    }
  }
}

// Writes every object of the container into one file message.
TlProtoBuf::P3dFile WriteBack(TContainerFile& file) {
  // Skins go to the skins field through WriteSkinMessage; every other mesh goes to the meshes
  // field.
  TlProtoBuf::P3dFile message;
  for (auto it = file.GetAnimations().Begin(), end = file.GetAnimations().End(); !it->Equals(*end); it->Next()) {
    it->Get()->WriteMessage(message.add_animations());
  }
  for (auto it = file.GetCameras().Begin(), end = file.GetCameras().End(); !it->Equals(*end); it->Next()) {
    it->Get()->WriteMessage(message.add_cameras());
  }
  for (auto it = file.GetMeshes().Begin(), end = file.GetMeshes().End(); !it->Equals(*end); it->Next()) {
    if (auto skin = KindCast<TSkinMesh>(it->Get())) {
      skin->WriteSkinMessage(message.add_skins());
    } else {
      it->Get()->WriteMessage(message.add_meshes());
    }
  }
  for (auto it = file.GetModels().Begin(), end = file.GetModels().End(); !it->Equals(*end); it->Next()) {
    it->Get()->WriteMessage(message.add_models());
  }
  return message;
}

TEST_F(CharacterTest, EveryObjectWrittenAndReadBackIsEqual) {
  // A node name on one entry: the model files carry it, the reader drops it.
  Model("Walker")->FindMeshData("Head")->nodeName = "node_Head";
  std::string bytes;
  // SerializeToString returns false when the message cannot be serialized, and then the copy is
  // never written.
  ASSERT_TRUE(WriteBack(*mFile).SerializeToString(&bytes));
  PutFile("models/copy.p3d", bytes);
  TContainerFileHandle copy = GetContainerFile("models/copy.p3d", true);
  ASSERT_EQ(copy->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(copy->GetMeshes().Size(), mFile->GetMeshes().Size());

  auto walk = KindCast<TSkeletalAnimation>(mFile->FindAnimation("Walk"));
  auto walkCopy = KindCast<TSkeletalAnimation>(copy->FindAnimation("Walk"));
  ASSERT_TRUE(walk && walkCopy);
  EXPECT_EQ(walkCopy->GetDuration(), walk->GetDuration());
  ASSERT_EQ(walkCopy->GetChannels().size(), walk->GetChannels().size());
  for (size_t c = 0; c < walk->GetChannels().size(); ++c) {
    const TBoneChannel& a = walk->GetChannels()[c];
    const TBoneChannel& b = walkCopy->GetChannels()[c];
    // Key lists are compared exactly, not within a tolerance.
    EXPECT_TRUE(a.nodeName == b.nodeName && a.rotations == b.rotations && a.translations == b.translations &&
                a.scales == b.scales)
        << c;
  }
  EXPECT_EQ(MatrixDifference(copy->FindCamera("Front")->GetMatrix(), mFile->FindCamera("Front")->GetMatrix(), 0.0f), "");

  for (const char* name : {"Body", "Head"}) {
    auto skin = KindCast<TSkinMesh>(mFile->FindMesh(name));
    auto skinCopy = KindCast<TSkinMesh>(copy->FindMesh(name));
    ASSERT_TRUE(skin && skinCopy) << name;
    EXPECT_EQ(skinCopy->GetJointNames(), skin->GetJointNames());
    ASSERT_EQ(skinCopy->GetJoints().size(), skin->GetJoints().size());
    for (size_t j = 0; j < skin->GetJoints().size(); ++j) {
      EXPECT_EQ(MatrixDifference(skinCopy->GetJoints()[j].inverseBind, skin->GetJoints()[j].inverseBind, 0.0f), "")
          << name << " " << j;
    }
    ASSERT_EQ(skinCopy->GetInfluences().size(), skin->GetInfluences().size());
    for (size_t v = 0; v < skin->GetInfluences().size(); ++v) {
      const TVertexInfluence& a = skin->GetInfluences()[v];
      const TVertexInfluence& b = skinCopy->GetInfluences()[v];
      // All four influence slots are checked. Joints must match only where the weight is nonzero,
      // so unused slots may hold any joint.
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(a.weights[i] == b.weights[i] && (a.weights[i] == 0.0f || a.joints[i] == b.joints[i]))
            << name << " vertex " << v;
      }
    }
    // The unskinned source meshes are compared, so earlier Skin calls on other tests' containers
    // do not matter.
    const TMeshImplHandle& source = skin->GetSource();
    const TMeshImplHandle& sourceCopy = skinCopy->GetSource();
    EXPECT_EQ(sourceCopy->GetName(), source->GetName());
    EXPECT_EQ(sourceCopy->GetPrimitiveType(), source->GetPrimitiveType());
    ASSERT_EQ(sourceCopy->GetVertexCount(), source->GetVertexCount());
    EXPECT_EQ(std::vector<uint16_t>(sourceCopy->GetIndices(), sourceCopy->GetIndices() + sourceCopy->GetIndexCount()),
              std::vector<uint16_t>(source->GetIndices(), source->GetIndices() + source->GetIndexCount()));
    for (int32_t v = 0; v < source->GetVertexCount(); ++v) {
      const TLitVertex& a = source->GetVertices()[v];
      const TLitVertex& b = sourceCopy->GetVertices()[v];
      EXPECT_TRUE(a.position == b.position && a.normal == b.normal && a.texCoord == b.texCoord) << name << " " << v;
    }
  }

  for (const char* name : {"Walker", "WalkerToon", "WalkerInked"}) {
    auto model = Model(name);
    auto modelCopy = std::static_pointer_cast<TSkinnedModel>(copy->FindModel(name));
    ASSERT_NE(modelCopy, nullptr) << name;
    EXPECT_EQ(MatrixDifference(modelCopy->GetTransform(), model->GetTransform(), 0.0f), "");
    const std::vector<TBone>& bones = model->GetSkeleton()->GetBones();
    const std::vector<TBone>& bonesCopy = modelCopy->GetSkeleton()->GetBones();
    EXPECT_EQ(modelCopy->GetSkeleton()->GetName(), model->GetSkeleton()->GetName());
    ASSERT_EQ(bonesCopy.size(), bones.size());
    for (size_t b = 0; b < bones.size(); ++b) {
      EXPECT_TRUE(bonesCopy[b].GetName() == bones[b].GetName() && bonesCopy[b].GetNodeName() == bones[b].GetNodeName() &&
                  bonesCopy[b].GetParentIndex() == bones[b].GetParentIndex())
          << name << " bone " << b;
      // Bind matrices may differ by up to 1e-6, while transforms and inverse binds above must
      // match exactly.
      EXPECT_EQ(MatrixDifference(bonesCopy[b].GetBindMatrix(), bones[b].GetBindMatrix(), 1e-6f), "")
          << name << " bone " << b;
    }
    ASSERT_EQ(modelCopy->GetMeshList().Size(), model->GetMeshList().Size());
    auto it = model->GetMeshList().Begin();
    auto itCopy = modelCopy->GetMeshList().Begin();
    // Both lists are walked in step; their sizes were asserted equal just above.
    for (int e = 0; e < model->GetMeshList().Size(); ++e, it->Next(), itCopy->Next()) {
      const TModel::TModelMeshData& a = it->Get();
      const TModel::TModelMeshData& b = itCopy->Get();
      EXPECT_EQ(b.mesh->GetName(), a.mesh->GetName());
      EXPECT_EQ(b.flag, a.flag);
      EXPECT_EQ(b.nodeName, "") << "node names are lost";
      ASSERT_TRUE(a.effect && b.effect);
      // Effects are compared through their serialized messages, so every field an effect writes
      // takes part.
      TlProtoBuf::Effect written;
      TlProtoBuf::Effect writtenCopy;
      a.effect->WriteMessage(&written);
      b.effect->WriteMessage(&writtenCopy);
      EXPECT_EQ(writtenCopy.SerializeAsString(), written.SerializeAsString()) << name << " entry " << e;
    }
  }
}

}  // namespace
}  // namespace TL50
