// The outside check of the COLLADA reader: the walking character's COLLADA
// copies (metres and centimetres) read by assimp and by the engine give the
// same meshes per material (vertex and index counts, vertex values), the
// same bones with weight per mesh and their inverse binds, the same four
// weights per vertex, and at keys of the walk the same bone and hat world
// matrices and skinned positions, computed here from assimp's keys.
//
// assimp keeps the unit in its root node and plays keys at their times; the
// engine applies the unit when reading and plays keys evenly. So assimp's
// lengths are scaled here, and the two are compared at keys, through
// matrices (the engine's quaternions are the conjugates of the usual ones).
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <map>
#include <string>

#include "core/anim/animation.h"
#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/file/asset_map.h"
#include "core/model/container_factory.h"
#include "core/model/skin_mesh.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/outside/assimp_compare.h"

namespace TL50 {
namespace {

using namespace assimp_compare;

std::string ReadGenerated(const std::string& name) {
  return ReadFileBytes(std::string(TRELLIS_MODEL_FILE_DIR) + "/" + name);
}

struct TUnitCase {
  const char* file;
  float unit;
};

class DaeAssimpTest : public ::testing::TestWithParam<TUnitCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetAssetManager(), &mAssets);
    RegisterModelAssetKinds();
    mBytes = ReadGenerated(GetParam().file);
    ASSERT_FALSE(mBytes.empty()) << GetParam().file;
    mName = std::string("models/") + GetParam().file;
    RegisterMemoryFile(mName.c_str(), mBytes.data(), uint32_t(mBytes.size()));
    mFile = GetContainerFile(mName.c_str(), true);
    ASSERT_NE(mFile, nullptr);
    ASSERT_EQ(mFile->GetLoadState(), kAssetLoaded);
    mModel = std::dynamic_pointer_cast<TSkinnedModel>(mFile->FindModel("Walker"));
    ASSERT_NE(mModel, nullptr);
  }

  void TearDown() override {
    mModel.reset();
    mFile.reset();
    RegisterMemoryFile(mName.c_str(), nullptr, 0);
  }

  const aiScene* Import(aiPostProcessSteps steps) {
    mImporter.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
    const aiScene* scene = mImporter.ReadFileFromMemory(mBytes.data(), mBytes.size(), steps, "dae");
    EXPECT_NE(scene, nullptr) << mImporter.GetErrorString();
    return scene;
  }

  // The joint name (a bone's sid) of assimp's bone, which assimp names
  // after the bone's node (its id).
  std::string JointName(const aiString& node) {
    const TSkeletonHandle& skeleton = mModel->GetSkeleton();
    const int32_t bone = skeleton->FindBoneByNodeName(TString(node.C_Str()));
    return bone < 0 ? std::string() : skeleton->GetBones()[size_t(bone)].GetName().CStr();
  }

  // Our entries by the name of their material, as assimp names it.
  void MapEntries(const aiScene* scene) {
    std::vector<TModel::TModelMeshData> entries;
    const THvList<TModel::TModelMeshData>& list = mModel->GetMeshList();
    for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) entries.push_back(it->Get());
    // The scene's order: the hat (under the head's node), then body and head.
    ASSERT_EQ(entries.size(), 3u);
    mByMaterial["Felt"] = entries[0];
    mByMaterial["Cloth"] = entries[1];
    mByMaterial["Skin"] = entries[2];
    ASSERT_EQ(scene->mNumMeshes, 3u);
  }

  static const TMeshImpl& Source(const TMeshHandle& mesh) {
    if (auto skin = KindCast<TSkinMesh>(mesh)) return *skin->GetSource();
    return static_cast<const TMeshImpl&>(*mesh);
  }

  // World matrices of assimp's nodes below the root (the root holds the
  // unit), with each animated node's local matrix from key k (none: the
  // node's own).
  void NodeWorlds(const aiScene* scene, int key, std::map<std::string, TMat4>& worlds) {
    std::map<std::string, aiMatrix4x4> locals;
    if (key >= 0 && scene->mNumAnimations > 0) {
      const aiAnimation* animation = scene->mAnimations[0];
      for (unsigned c = 0; c < animation->mNumChannels; ++c) {
        const aiNodeAnim* channel = animation->mChannels[c];
        const unsigned k = unsigned(key);
        EXPECT_LT(k, channel->mNumPositionKeys);
        if (k >= channel->mNumPositionKeys || k >= channel->mNumRotationKeys || k >= channel->mNumScalingKeys) continue;
        // Translation x rotation x scale (assimp's own constructor from the
        // three scales the rows, not the columns).
        aiMatrix4x4 translation;
        aiMatrix4x4 scaling;
        aiMatrix4x4::Translation(channel->mPositionKeys[k].mValue, translation);
        aiMatrix4x4::Scaling(channel->mScalingKeys[k].mValue, scaling);
        locals[channel->mNodeName.C_Str()] =
            translation * aiMatrix4x4(channel->mRotationKeys[k].mValue.GetMatrix()) * scaling;
      }
    }
    struct TWalk {
      static void Node(const aiNode* node, const aiMatrix4x4& parent, const std::map<std::string, aiMatrix4x4>& locals,
                       float unit, std::map<std::string, TMat4>& worlds) {
        const auto animated = locals.find(node->mName.C_Str());
        const aiMatrix4x4 world = parent * (animated != locals.end() ? animated->second : node->mTransformation);
        worlds[node->mName.C_Str()] = FromAssimp(world, unit);
        for (unsigned c = 0; c < node->mNumChildren; ++c) Node(node->mChildren[c], world, locals, unit, worlds);
      }
    };
    for (unsigned c = 0; c < scene->mRootNode->mNumChildren; ++c) {
      TWalk::Node(scene->mRootNode->mChildren[c], aiMatrix4x4(), locals, GetParam().unit, worlds);
    }
  }

  TSkeletonHandle Pose(int key) {
    THvLinkList<TAnimationInstanceHandle> instances;
    if (key >= 0) {
      TClockHandle clock = TClock::Create();
      instances.PushBack(std::make_shared<TAnimationInstance>(mFile->FindAnimation("animation"), clock));
      clock->SetTime(uint32_t(key * 50));  // 30 keys over 1.5 s
    }
    TSkeletonHandle skeleton = mModel->GetSkeleton();
    skeleton->ApplyAnimations(instances);
    skeleton->UpdateWorldMatrices();
    return skeleton;
  }

  TFileTestTree mTree;
  TAssetManager mAssets;
  std::string mBytes;
  std::string mName;
  TContainerFileHandle mFile;
  std::shared_ptr<TSkinnedModel> mModel;
  std::map<std::string, TModel::TModelMeshData> mByMaterial;
  Assimp::Importer mImporter;
};

TEST_P(DaeAssimpTest, MeshesPerMaterialAreAlike) {
  const aiScene* scene = Import(aiProcess_JoinIdenticalVertices);
  ASSERT_NE(scene, nullptr);
  MapEntries(scene);
  if (HasFatalFailure()) return;
  const float unit = GetParam().unit;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* theirs = scene->mMeshes[m];
    const std::string material = MaterialName(scene, theirs);
    ASSERT_EQ(mByMaterial.count(material), 1u) << material;
    const TModel::TModelMeshData& entry = mByMaterial[material];
    const TMeshImpl& ours = Source(entry.mesh);
    EXPECT_EQ(int32_t(theirs->mNumVertices), ours.GetVertexCount()) << material;
    ASSERT_EQ(int32_t(theirs->mNumFaces * 3), ours.GetIndexCount()) << material;
    int wrong = 0;
    for (unsigned f = 0; f < theirs->mNumFaces && wrong < 3; ++f) {
      ASSERT_EQ(theirs->mFaces[f].mNumIndices, 3u);
      for (unsigned corner = 0; corner < 3; ++corner) {
        const unsigned a = theirs->mFaces[f].mIndices[corner];
        const TLitVertex& b = ours.GetLitVertexData()[ours.GetIndices()[f * 3 + corner]];
        const aiVector3D& p = theirs->mVertices[a];
        const aiVector3D& n = theirs->mNormals[a];
        const aiVector3D& uv = theirs->mTextureCoords[0][a];
        if (!Near(TVec3(p.x * unit, p.y * unit, p.z * unit), b.position) || !Near(TVec3(n.x, n.y, n.z), b.normal) ||
            std::fabs(uv.x - b.texCoord.x) > 1e-6f || std::fabs((1.0f - uv.y) - b.texCoord.y) > 1e-6f) {
          ++wrong;
          ADD_FAILURE() << material << " face " << f << " corner " << corner;
        }
      }
    }

    // Bones: those with weight in the mesh, offsets our inverse binds.
    auto skin = KindCast<TSkinMesh>(entry.mesh);
    if (!skin) {
      EXPECT_EQ(theirs->mNumBones, 0u) << material;
      continue;
    }
    std::map<std::string, bool> weighted;
    for (const TVertexInfluence& influence : skin->GetInfluences()) {
      for (int i = 0; i < 4 && influence.weights[i] != 0.0f; ++i) {
        weighted[skin->GetJointNames()[influence.joints[i]].CStr()] = true;
      }
    }
    EXPECT_EQ(theirs->mNumBones, weighted.size()) << material;
    for (unsigned b = 0; b < theirs->mNumBones; ++b) {
      const aiBone* bone = theirs->mBones[b];
      const auto& names = skin->GetJointNames();
      const auto found = std::find(names.begin(), names.end(), TString(JointName(bone->mName).c_str()));
      ASSERT_NE(found, names.end()) << bone->mName.C_Str();
      EXPECT_EQ(MatrixDifference(FromAssimp(bone->mOffsetMatrix, unit),
                                 skin->GetJoints()[size_t(found - names.begin())].inverseBind),
                "")
          << material << " " << bone->mName.C_Str();
    }
  }
}

TEST_P(DaeAssimpTest, FourWeightsAndPosesAreAlike) {
  const aiScene* scene = Import(aiPostProcessSteps(aiProcess_JoinIdenticalVertices | aiProcess_LimitBoneWeights));
  ASSERT_NE(scene, nullptr);
  MapEntries(scene);
  if (HasFatalFailure()) return;
  const float unit = GetParam().unit;
  for (int key : {0, 10, 17}) {
    TSkeletonHandle skeleton = Pose(key);
    std::map<std::string, TMat4> worlds;
    NodeWorlds(scene, key, worlds);
    // Bones, by node.
    for (const TBone& bone : skeleton->GetBones()) {
      ASSERT_EQ(worlds.count(bone.GetNodeName().CStr()), 1u) << bone.GetNodeName().CStr();
      EXPECT_EQ(MatrixDifference(bone.GetWorldMatrix(), worlds[bone.GetNodeName().CStr()]), "")
          << "key " << key << " " << bone.GetName().CStr();
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
      const aiMesh* theirs = scene->mMeshes[m];
      const std::string material = MaterialName(scene, theirs);
      const TModel::TModelMeshData& entry = mByMaterial[material];
      auto skin = KindCast<TSkinMesh>(entry.mesh);
      if (!skin) {
        // The hat rides on the head: its node's world matrix.
        const int32_t head = skeleton->FindBoneByNodeName(entry.nodeName);
        ASSERT_GE(head, 0);
        EXPECT_EQ(MatrixDifference(skeleton->GetBones()[size_t(head)].GetWorldMatrix(),
                                   worlds[entry.nodeName.CStr()]),
                  "")
            << key;
        // assimp hangs the hat's mesh on that node too.
        bool onHead = false;
        std::vector<const aiNode*> nodes = {scene->mRootNode};
        while (!nodes.empty()) {
          const aiNode* node = nodes.back();
          nodes.pop_back();
          for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            onHead = onHead || (scene->mMeshes[node->mMeshes[i]] == theirs && entry.nodeName == TString(node->mName.C_Str()));
          }
          for (unsigned c = 0; c < node->mNumChildren; ++c) nodes.push_back(node->mChildren[c]);
        }
        EXPECT_TRUE(onHead);
        continue;
      }
      // Four weights per vertex, by joint name.
      TAssimpSkin expected = SkinOf(theirs, worlds, unit, [this](const aiString& bone) { return JointName(bone); });
      std::vector<std::map<std::string, float>>& weights = expected.weights;
      const std::vector<TVec3>& skinned = expected.positions;
      skin->Skin(*skeleton);
      int wrong = 0;
      for (unsigned f = 0; f < theirs->mNumFaces && wrong < 3; ++f) {
        for (unsigned corner = 0; corner < 3; ++corner) {
          const unsigned a = theirs->mFaces[f].mIndices[corner];
          const uint16_t b = skin->GetIndices()[f * 3 + corner];
          std::map<std::string, float> ours;
          const TVertexInfluence& influence = skin->GetInfluences()[b];
          for (int i = 0; i < 4 && influence.weights[i] != 0.0f; ++i) {
            ours[skin->GetJointNames()[influence.joints[i]].CStr()] += influence.weights[i];
          }
          bool same = ours.size() == weights[a].size();
          for (const auto& pair : ours) same = same && std::fabs(weights[a][pair.first] - pair.second) <= 1e-5f;
          if (!same || !Near(skin->GetVertices()[b].position, skinned[a])) {
            ++wrong;
            ADD_FAILURE() << material << " key " << key << " face " << f << " corner " << corner << " weights "
                          << same;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, DaeAssimpTest,
                         ::testing::Values(TUnitCase{"character.dae", 1.0f}, TUnitCase{"character_cm.dae", 0.01f}));

}  // namespace
}  // namespace TL50
