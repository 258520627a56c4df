// The outside check on COLLADA files as other exporters write them
// (tests/core/model/fixtures/collada): each read by the engine and by
// assimp's plain import (no post-processing), compared on what the engine
// reads: mesh-space positions (in metres: assimp keeps the file's unit in
// its root node), normals and texture coordinates corner by corner, the
// counts, and for the skin its bones, inverse binds, weights and skinned
// positions in the pose the file's scene holds. What the engine does not
// read (polygons, node instances) assimp shows the file holds.
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/file/asset_map.h"
#include "core/model/container_factory.h"
#include "core/model/skin_mesh.h"
#include "core/render/vertex_array.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/outside/assimp_compare.h"

namespace TL50 {
namespace {

using namespace assimp_compare;

// Our index list as the corners of triangles (lines), in the order assimp
// gives a strip's or fan's: every second strip triangle turned round.
std::vector<uint16_t> OurCorners(const TMeshImpl& mesh) {
  const uint16_t* indices = mesh.GetIndices();
  const size_t count = size_t(mesh.GetIndexCount());
  std::vector<uint16_t> corners;
  switch (mesh.GetPrimitiveType()) {
    case kTriangleStrip:
      for (size_t k = 0; k + 2 < count; ++k) {
        corners.insert(corners.end(), {indices[k % 2 == 0 ? k : k + 1], indices[k % 2 == 0 ? k + 1 : k], indices[k + 2]});
      }
      break;
    case kTriangleFan:
      for (size_t k = 0; k + 2 < count; ++k) corners.insert(corners.end(), {indices[0], indices[k + 1], indices[k + 2]});
      break;
    case kLineStrip:
      for (size_t k = 0; k + 1 < count; ++k) corners.insert(corners.end(), {indices[k], indices[k + 1]});
      break;
    default:
      corners.assign(indices, indices + count);
      break;
  }
  return corners;
}

// assimp's faces as corners of triangles (lines): a fan of each polygon
// (it keeps a triangle fan as one polygon).
std::vector<unsigned> TheirCorners(const aiMesh* mesh) {
  std::vector<unsigned> corners;
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    const aiFace& face = mesh->mFaces[f];
    if (face.mNumIndices <= 3) {
      corners.insert(corners.end(), face.mIndices, face.mIndices + face.mNumIndices);
      continue;
    }
    for (unsigned c = 1; c + 1 < face.mNumIndices; ++c) {
      corners.insert(corners.end(), {face.mIndices[0], face.mIndices[c], face.mIndices[c + 1]});
    }
  }
  return corners;
}

class DaeExporterFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetAssetManager(), &mAssets);
    RegisterModelAssetKinds();
  }

  void TearDown() override {
    mFile.reset();
    if (!mName.empty()) RegisterMemoryFile(mName.c_str(), nullptr, 0);
  }

  // The fixture through the container factory and through assimp.
  void Load(const char* fixture) {
    mBytes = ReadFileBytes(std::string(TRELLIS_COLLADA_FIXTURE_DIR) + "/" + fixture);
    ASSERT_FALSE(mBytes.empty()) << fixture;
    mName = std::string("models/") + fixture;
    RegisterMemoryFile(mName.c_str(), mBytes.data(), uint32_t(mBytes.size()));
    mFile = GetContainerFile(mName.c_str(), true);
    ASSERT_NE(mFile, nullptr);
    mImporter.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
    mScene = mImporter.ReadFileFromMemory(mBytes.data(), mBytes.size(), 0, "dae");
    ASSERT_NE(mScene, nullptr) << mImporter.GetErrorString();
    // The file's unit: the length of the root's first axis.
    const aiMatrix4x4& root = mScene->mRootNode->mTransformation;
    mUnit = std::sqrt(root.a1 * root.a1 + root.b1 * root.b1 + root.c1 * root.c1);
  }

  const aiMesh* TheirMesh(const char* name) const {
    for (unsigned m = 0; m < mScene->mNumMeshes; ++m) {
      if (std::string(mScene->mMeshes[m]->mName.C_Str()) == name) return mScene->mMeshes[m];
    }
    return nullptr;
  }

  // Corner by corner: positions in metres, normals and texture coordinates
  // where assimp has them (v turned as the engine turns it).
  void ExpectCornersAlike(const TMeshImpl& ours, const aiMesh* theirs, const std::string& what) {
    const std::vector<uint16_t> a = OurCorners(ours);
    const std::vector<unsigned> b = TheirCorners(theirs);
    ASSERT_EQ(a.size(), b.size()) << what;
    ASSERT_NE(ours.GetLitVertexData(), nullptr) << what;
    int wrong = 0;
    for (size_t i = 0; i < a.size() && wrong < 3; ++i) {
      const TLitVertex& vertex = ours.GetLitVertexData()[a[i]];
      const aiVector3D& p = theirs->mVertices[b[i]];
      bool same = Near(vertex.position, TVec3(p.x * mUnit, p.y * mUnit, p.z * mUnit));
      if (theirs->HasNormals()) {
        const aiVector3D& n = theirs->mNormals[b[i]];
        same = same && Near(vertex.normal, TVec3(n.x, n.y, n.z));
      }
      if (theirs->HasTextureCoords(0)) {
        const aiVector3D& uv = theirs->mTextureCoords[0][b[i]];
        same = same && std::fabs(uv.x - vertex.texCoord.x) <= 1e-6f && std::fabs((1.0f - uv.y) - vertex.texCoord.y) <= 1e-6f;
      }
      if (!same) {
        ++wrong;
        ADD_FAILURE() << what << " corner " << i;
      }
    }
  }

  // World matrices of assimp's nodes below the root (which holds the unit).
  std::map<std::string, TMat4> NodeWorlds() const {
    std::map<std::string, TMat4> worlds;
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending;
    for (unsigned c = 0; c < mScene->mRootNode->mNumChildren; ++c) {
      pending.emplace_back(mScene->mRootNode->mChildren[c], aiMatrix4x4());
    }
    while (!pending.empty()) {
      const auto [node, parent] = pending.back();
      pending.pop_back();
      const aiMatrix4x4 world = parent * node->mTransformation;
      worlds[node->mName.C_Str()] = FromAssimp(world, mUnit);
      for (unsigned c = 0; c < node->mNumChildren; ++c) pending.emplace_back(node->mChildren[c], world);
    }
    return worlds;
  }

  TFileTestTree mTree;
  TAssetManager mAssets;
  std::string mBytes;
  std::string mName;
  TContainerFileHandle mFile;
  Assimp::Importer mImporter;
  const aiScene* mScene = nullptr;
  float mUnit = 1.0f;
};

TEST_F(DaeExporterFilesTest, AFileOfPolygonsOnlyFailsAndSaysSo) {
  Load("polylist_box.dae");
  if (HasFatalFailure()) return;
  EXPECT_EQ(mFile->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(mFile->GetMeshes().Size() + mFile->GetModels().Size() + mFile->GetAnimations().Size(), 0);
  EXPECT_EQ(mTree.CountLogLines("\"polylist\" in geometry \"pCubeShape1\" not read"), 1);
  EXPECT_EQ(mTree.CountLogLines("TDaeFile: models/polylist_box.dae: nothing read"), 1);
  // What the file holds: six quads.
  ASSERT_EQ(mScene->mNumMeshes, 1u);
  EXPECT_EQ(mScene->mMeshes[0]->mNumFaces, 6u);
  EXPECT_EQ(mScene->mMeshes[0]->mFaces[0].mNumIndices, 4u);
  EXPECT_NEAR(mUnit, 0.01f, 1e-7f);
}

TEST_F(DaeExporterFilesTest, ASceneOfNodeInstancesGivesItsMeshesAndNoModel) {
  Load("instance_node_chairs.dae");
  if (HasFatalFailure()) return;
  EXPECT_EQ(mFile->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(mFile->GetModels().Size(), 0);
  ASSERT_EQ(mFile->GetMeshes().Size(), 1);
  EXPECT_EQ(mTree.CountLogLines("\"instance_node\" in node \"chair_left\" not read"), 1);
  const aiMesh* seat = TheirMesh("seat-mesh");
  ASSERT_NE(seat, nullptr);
  ExpectCornersAlike(static_cast<const TMeshImpl&>(*mFile->FindMesh("seat-mesh")), seat, "seat");
  // What the engine leaves out: assimp places the seat under both chairs.
  for (const char* chair : {"chair_left", "chair_right"}) {
    const aiNode* node = mScene->mRootNode->FindNode(chair);
    ASSERT_TRUE(node != nullptr && node->mNumChildren == 1) << chair;
    EXPECT_EQ(node->mChildren[0]->mNumMeshes, 1u) << chair;
  }
}

TEST_F(DaeExporterFilesTest, ADecimalCommaUnitReadsAsTheExporterMeantIt) {
  Load("comma_unit.dae");
  if (HasFatalFailure()) return;
  ASSERT_EQ(mFile->GetLoadState(), kAssetLoaded);
  EXPECT_NEAR(mUnit, 0.01f, 1e-7f);
  const aiMesh* wedge = TheirMesh("Wedge01-lib");
  ASSERT_NE(wedge, nullptr);
  ExpectCornersAlike(static_cast<const TMeshImpl&>(*mFile->FindMesh("Wedge01-lib")), wedge, "wedge");
  EXPECT_EQ(mTree.CountLogLines("refused"), 0);
}

TEST_F(DaeExporterFilesTest, StripsAndFansGiveTheTrianglesTheFileHolds) {
  struct Case {
    const char* file;
    const char* geometry;
    int32_t primitive;
  } cases[] = {
      {"strips_and_fans.dae", "ribbon-mesh", kTriangleList}, {"strips_and_fans.dae", "fan-mesh", kTriangleList},
      {"strips_and_fans.dae", "outline-mesh", kLineList},    {"strips_and_fans.dae", "band-mesh", kTriangleStrip},
      {"strips_and_fans.dae", "disc-mesh", kTriangleFan},    {"cube_tristrips.dae", "BlueSG", kTriangleList},
  };
  std::string loaded;
  for (const Case& c : cases) {
    if (loaded != c.file) {
      TearDown();
      Load(c.file);
      if (HasFatalFailure()) return;
      ASSERT_EQ(mFile->GetLoadState(), kAssetLoaded) << c.file;
      loaded = c.file;
    }
    auto ours = std::dynamic_pointer_cast<TMeshImpl>(mFile->FindMesh(c.geometry));
    const aiMesh* theirs = TheirMesh(c.geometry);
    ASSERT_TRUE(ours && theirs) << c.geometry;
    EXPECT_EQ(ours->GetPrimitiveType(), c.primitive) << c.geometry;
    ExpectCornersAlike(*ours, theirs, c.geometry);
  }
}

TEST_F(DaeExporterFilesTest, JointsNamedByNodeIdBendTheSkinAsTheSceneDoes) {
  Load("idref_skin.dae");
  if (HasFatalFailure()) return;
  ASSERT_EQ(mFile->GetLoadState(), kAssetLoaded);
  auto model = std::dynamic_pointer_cast<TSkinnedModel>(mFile->FindModel("VisualSceneNode"));
  ASSERT_TRUE(model && model->GetSkeleton());
  auto skin = KindCast<TSkinMesh>(mFile->FindMesh("barShape-skin"));
  const aiMesh* theirs = TheirMesh("barShape");
  ASSERT_TRUE(skin && theirs);
  ExpectCornersAlike(*skin->GetSource(), theirs, "bar");

  // Bones, by node, in the scene's pose.
  TSkeletonHandle skeleton = model->GetSkeleton();
  skeleton->ApplyAnimations(THvLinkList<TAnimationInstanceHandle>());
  skeleton->UpdateWorldMatrices();
  std::map<std::string, TMat4> worlds = NodeWorlds();
  for (const TBone& bone : skeleton->GetBones()) {
    ASSERT_EQ(worlds.count(bone.GetNodeName().CStr()), 1u) << bone.GetNodeName().CStr();
    EXPECT_EQ(MatrixDifference(bone.GetWorldMatrix(), worlds[bone.GetNodeName().CStr()]), "")
        << bone.GetNodeName().CStr();
  }

  // Joints by node id (the nodes have no sid), with their inverse binds.
  const std::vector<TString>& nodes = skin->GetJointNodeNames();
  ASSERT_EQ(nodes.size(), 3u);
  ASSERT_EQ(theirs->mNumBones, 3u);
  std::map<std::string, size_t> joints;
  for (size_t j = 0; j < nodes.size(); ++j) joints[nodes[j].CStr()] = j;
  for (unsigned b = 0; b < theirs->mNumBones; ++b) {
    const aiBone* bone = theirs->mBones[b];
    ASSERT_EQ(joints.count(bone->mName.C_Str()), 1u) << bone->mName.C_Str();
    EXPECT_EQ(MatrixDifference(skin->GetJoints()[joints[bone->mName.C_Str()]].inverseBind,
                               FromAssimp(bone->mOffsetMatrix, mUnit)),
              "")
        << bone->mName.C_Str();
  }

  // Weights by joint and the skinned positions, corner by corner.
  TAssimpSkin expected = SkinOf(theirs, worlds, mUnit, [](const aiString& bone) { return std::string(bone.C_Str()); });
  std::vector<std::map<std::string, float>>& weights = expected.weights;
  const std::vector<TVec3>& skinned = expected.positions;
  skin->Skin(*skeleton);
  const std::vector<uint16_t> a = OurCorners(*skin->GetSource());
  const std::vector<unsigned> b = TheirCorners(theirs);
  ASSERT_EQ(a.size(), b.size());
  int wrong = 0;
  bool bent = false;
  for (size_t i = 0; i < a.size() && wrong < 3; ++i) {
    std::map<std::string, float> ours;
    const TVertexInfluence& influence = skin->GetInfluences()[a[i]];
    for (int k = 0; k < 4 && influence.weights[k] != 0.0f; ++k) ours[nodes[influence.joints[k]].CStr()] += influence.weights[k];
    bool same = ours.size() == weights[b[i]].size();
    for (const auto& [joint, weight] : ours) same = same && std::fabs(weights[b[i]][joint] - weight) <= 1e-5f;
    const TVec3& position = skin->GetVertices()[a[i]].position;
    bent = bent || !Near(position, skin->GetSource()->GetLitVertexData()[a[i]].position + TVec3(0, 0.05f, 0), 1e-3f);
    if (!same || !Near(position, skinned[b[i]])) {
      ++wrong;
      ADD_FAILURE() << "corner " << i << " weights " << same;
    }
  }
  // The scene's pose is not the bind pose: the bar bends.
  EXPECT_TRUE(bent);
}

}  // namespace
}  // namespace TL50
