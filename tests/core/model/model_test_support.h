// What the model tests share: matrix comparison, small mesh messages, a mesh
// that records where it was drawn, and a fixture with a fresh file tree, an
// asset manager and the model file kinds registered.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/base/matrix.h"
#include "core/file/asset_map.h"
#include "core/model/container_factory.h"
#include "core/model/mesh.h"
#include "core/model/proto/mesh.pb.h"
#include "core/render/renderer.h"
#include "tests/core/file/file_test_tree.h"

namespace TL50 {

// Empty when every element differs by at most the tolerance, else the first
// difference.
// A translation acting on column vectors (translation in column 3).
inline TMat4 Translation(const TVec3& t) { return TMat4(1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1); }

inline std::string MatrixDifference(const TMat4& got, const TMat4& expected, float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!(std::fabs(got[r][c] - expected[r][c]) <= tolerance)) {
        return "element [" + std::to_string(r) + "][" + std::to_string(c) + "] is " + std::to_string(got[r][c]) +
               ", expected " + std::to_string(expected[r][c]);
      }
    }
  }
  return "";
}

inline std::string VectorDifference(const TVec3& got, const TVec3& expected, float tolerance = 1e-5f) {
  if (std::fabs(got.x - expected.x) <= tolerance && std::fabs(got.y - expected.y) <= tolerance &&
      std::fabs(got.z - expected.z) <= tolerance) {
    return "";
  }
  return "(" + std::to_string(got.x) + ", " + std::to_string(got.y) + ", " + std::to_string(got.z) +
         "), expected (" + std::to_string(expected.x) + ", " + std::to_string(expected.y) + ", " +
         std::to_string(expected.z) + ")";
}

// A mesh message of lit vertices at the positions (normals (0, 0, 1)).
inline TlProtoBuf::Mesh LitMeshMessage(const char* name, std::initializer_list<TVec3> positions,
                                       std::initializer_list<uint32_t> indices,
                                       TlProtoBuf::PrimitiveType primitive = TlProtoBuf::TRIANGLE_LIST) {
  TlProtoBuf::Mesh mesh;
  mesh.set_name(name);
  for (const TVec3& p : positions) {
    TlProtoBuf::Vertex* vertex = mesh.add_vertices();
    vertex->mutable_position()->set_x(p.x);
    vertex->mutable_position()->set_y(p.y);
    vertex->mutable_position()->set_z(p.z);
    vertex->mutable_normal()->set_x(0.0f);
    vertex->mutable_normal()->set_y(0.0f);
    vertex->mutable_normal()->set_z(1.0f);
  }
  for (uint32_t index : indices) mesh.add_indices(index);
  mesh.set_primitive_type(primitive);
  return mesh;
}

// A mesh that records the renderer's world matrix at each draw.
class TProbeMesh : public TMesh {
 public:
  explicit TProbeMesh(const char* name) : TMesh(name) { SetLoadState(kAssetLoaded); }
  void Draw() override { worlds.push_back(TRenderer::GetInstance()->GetWorldMatrix()); }
  const uint16_t* GetIndices() const override { return nullptr; }
  int32_t GetIndexCount() const override { return 0; }
  TLitVertex* GetVertices() override { return nullptr; }
  TColorVertex* GetColorVertices() override { return nullptr; }
  int32_t GetVertexCount() const override { return 0; }

  std::vector<TMat4> worlds;
};

// A fresh file tree (the working folder, holding the log) and the process's
// asset manager, with ".p3d" and ".dae" names made by the container factory.
class ModelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetAssetManager(), &mAssets);
    RegisterModelAssetKinds();
  }

  int LogLines(const char* text) const { return mTree.CountLogLines(text); }

  // Enters the bytes as a memory file of that name (replacing an earlier
  // one); they live as long as the fixture.
  void PutFile(const std::string& name, std::string bytes) {
    std::unique_ptr<std::string>& kept = mFiles[name];
    std::unique_ptr<std::string> previous = std::move(kept);
    kept = std::make_unique<std::string>(std::move(bytes));
    RegisterMemoryFile(name.c_str(), kept->data(), uint32_t(kept->size()));
    mRetired.push_back(std::move(previous));
  }

  TFileTestTree mTree;
  std::map<std::string, std::unique_ptr<std::string>> mFiles;
  std::vector<std::unique_ptr<std::string>> mRetired;  // a loader may still read them
  // Made last, gone first: its loader stops before the files go.
  TAssetManager mAssets;
};

}  // namespace TL50
