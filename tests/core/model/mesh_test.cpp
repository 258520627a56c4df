// Meshes: normals made for vertices without one, meshes from messages and
// the inputs they refuse, and drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/mesh.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "tests/core/model/model_test_support.h"
#include "tests/core/render/recording_renderer_setup.h"

namespace TL50 {
namespace {

// Every vertex starts with a zero normal and texture coordinate, which GenerateNormals treats as
// having no normal; the WhatIsLeftAlone cases show that a nonzero preset normal is kept.
std::vector<TLitVertex> Unlit(std::initializer_list<TVec3> positions) {
  std::vector<TLitVertex> vertices;
  for (const TVec3& p : positions) vertices.push_back(TLitVertex{p, TVec3(), TVec2()});
  return vertices;
}

// A vertex shared by both triangles must get the normalised sum of the two unnormalised cross
// products, so each face counts in proportion to its area. A vertex on one face only gets that
// face's unit normal.
TEST(GenerateNormals, QuadSharesAreaWeightedFaceNormals) {
  // Two triangles sharing the edge 0-2: one of area 1 facing +z, one of
  // area 1 turned towards +x.
  std::vector<TLitVertex> v = Unlit({TVec3(0, 0, 0), TVec3(2, 0, 0), TVec3(0, 1, 0), TVec3(0, 0, -1)});
  const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  GenerateNormals(v.data(), 4, indices, 6, kTriangleList);
  // Face normals (unnormalised): (0, 0, 2) and (-1, 0, 0) x ... computed by
  // the cross products.
  const TVec3 first = TVec3::Cross(v[1].position - v[0].position, v[2].position - v[0].position);
  const TVec3 second = TVec3::Cross(v[2].position - v[0].position, v[3].position - v[0].position);
  // The products are summed before normalising: (-1,0,2) becomes (-1,0,2)/√5, tilted towards the
  // larger face's +z.
  TVec3 shared = first + second;
  shared.Normalize();
  TVec3 firstUnit = first;
  firstUnit.Normalize();
  TVec3 secondUnit = second;
  secondUnit.Normalize();
  // An empty string from VectorDifference is the expected match.
  EXPECT_EQ(VectorDifference(v[0].normal, shared), "");
  EXPECT_EQ(VectorDifference(v[2].normal, shared), "");
  EXPECT_EQ(VectorDifference(v[1].normal, firstUnit), "");
  EXPECT_EQ(VectorDifference(v[3].normal, secondUnit), "");
  // Lengths 2 and 1 confirm that the two faces differ in weight, so the shared normal checks the
  // area weighting and not a plain average.
  EXPECT_GT(first.Length(), second.Length()) << "the larger triangle weighs more";
}

TEST(GenerateNormals, WhatIsLeftAlone) {
  // Each case names the primitive and indices, a normal preset on vertex 0, and the four normals
  // expected afterwards.
  struct Case {
    const char* what;
    int32_t primitive;
    std::vector<uint16_t> indices;
    TVec3 presetNormal;          // of vertex 0
    std::vector<TVec3> normals;  // expected
  } cases[] = {
      {"a zigzag strip: opposite faces cancel", kTriangleStrip, {0, 1, 2, 3}, TVec3(),
       {TVec3(0, 0, 1), TVec3(), TVec3(), TVec3(0, 0, -1)}},
      {"a line list keeps its normals", kLineList, {0, 1, 2, 3}, TVec3(), {TVec3(), TVec3(), TVec3(), TVec3()}},
      {"a vertex with a normal keeps it", kTriangleList, {0, 1, 2, 1, 3, 2}, TVec3(1, 0, 0),
       {TVec3(1, 0, 0), TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3(0, 0, 1)}},
      {"a fan", kTriangleFan, {0, 1, 3, 2}, TVec3(), {TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3(0, 0, 1)}},
      {"indices past the vertices are skipped", kTriangleList, {0, 1, 2, 1, 9, 2}, TVec3(),
       {TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3()}},
  };
  // In the strip case, triangle (1,2,3) is taken in its listed order and faces -z, so vertices 1
  // and 2 sum to zero. The fan's triangles (0,1,3) and (0,3,2) both face +z. Index 9 is not below
  // the vertex count 4, so that triangle is dropped and vertex 3 keeps its zero normal.
  for (const Case& c : cases) {
    // A unit square in the plane z = 0: 0 (0,0), 1 (1,0), 2 (0,1), 3 (1,1).
    std::vector<TLitVertex> v = Unlit({TVec3(0, 0, 0), TVec3(1, 0, 0), TVec3(0, 1, 0), TVec3(1, 1, 0)});
    // A fresh square per case means one case's normals never leak into the next. Only vertex 0
    // gets the preset.
    v[0].normal = c.presetNormal;
    GenerateNormals(v.data(), 4, c.indices.data(), int32_t(c.indices.size()), c.primitive);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(VectorDifference(v[i].normal, c.normals[i]), "") << c.what << " " << i;
  }
}

// The fixture supplies the asset registry mAssets and the LogLines counter used below.
class MeshMessageTest : public ModelFileTest {};

// A lit strip mesh keeps its primitive type, its vertex fields and no colour vertices, and is
// registered under its path with the mesh name in angle brackets. A coloured copy gets colour
// vertices only.
TEST_F(MeshMessageTest, BuildsAndRegistersLitAndColouredMeshes) {
  TlProtoBuf::Mesh lit = LitMeshMessage("tri", {TVec3(0, 0, 0), TVec3(1, 0, 0), TVec3(0, 1, 0)}, {0, 1, 2},
                                        TlProtoBuf::TRIANGLE_STRIP);
  // Setting the texture coordinate of one vertex checks that vertex fields reach the mesh, not
  // just the positions.
  lit.mutable_vertices(0)->mutable_tex_coord()->set_x(0.25f);
  TMeshImplHandle mesh = CreateMeshFromMessage("models/m", lit);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetPrimitiveType(), kTriangleStrip);
  EXPECT_EQ(mesh->GetVertexCount(), 3);
  EXPECT_EQ(mesh->GetVertices()[0].texCoord.x, 0.25f);
  EXPECT_EQ(mesh->GetColorVertices(), nullptr);
  EXPECT_EQ(mAssets.FindAsset("models/m<tri>"), mesh);
  EXPECT_STREQ(mesh->GetClassName(), "TMesh");

  // The copy keeps the vertices and indices. Only the name and vertex type change, so it registers
  // under a new key, "models/m<dots>".
  TlProtoBuf::Mesh coloured = lit;
  coloured.set_name("dots");
  coloured.set_vertex_type(TlProtoBuf::VERTEX_COLORED);
  coloured.mutable_vertices(1)->mutable_color()->set_argb(0x80FF0102u);
  TMeshImplHandle dots = CreateMeshFromMessage("models/m", coloured);
  ASSERT_NE(dots, nullptr);
  // A coloured mesh has no lit vertex array, the reverse of the lit mesh above. Its ARGB value
  // passes through unchanged.
  EXPECT_EQ(dots->GetVertices(), nullptr);
  EXPECT_EQ(dots->GetVertexCount(), 3);
  EXPECT_EQ(dots->GetColorVertices()[1].color, 0x80FF0102u);
}

// Each refused message must return null, write exactly one matching log line when one is named,
// and leave nothing registered.
TEST_F(MeshMessageTest, RefusesWhatOneDrawCannotTake) {
  TlProtoBuf::Mesh big;
  big.set_name("big");
  // Calling mutable_position gives each vertex an empty position, so the message holds
  // kMaxMeshVertices + 1 vertices. The expected log line shows that count is 65536.
  for (int i = 0; i < kMaxMeshVertices + 1; ++i) big.add_vertices()->mutable_position();
  big.add_indices(0);
  struct Case {
    const char* what;
    TlProtoBuf::Mesh message;
    // An empty string here means the refusal writes no log line that needs counting.
    const char* logged;  // "" for no line
  } cases[] = {
      {"no vertices", LitMeshMessage("none", {}, {}), ""},
      {"vertex type 3", LitMeshMessage("odd", {TVec3()}, {0}), "unknown vertex type 3"},
      {"an index past the last vertex", LitMeshMessage("past", {TVec3(), TVec3(), TVec3()}, {0, 1, 3}),
       "models/m<past> left out: index 3"},
      {"an index that 16 bits would wrap", LitMeshMessage("wrap", {TVec3(), TVec3(), TVec3()}, {0, 1, 65536}),
       "models/m<wrap> left out: index 65536"},
      {"more vertices than one draw", big, "models/m<big> left out: 65536 vertices"},
  };
  // LitMeshMessage builds a lit mesh, so the odd vertex type is set afterwards on the copy held in
  // the array.
  cases[1].message.set_vertex_type(TlProtoBuf::VERTEX_TYPE_3);
  for (const Case& c : cases) {
    // Counting matching lines before and after keeps earlier log output out of the check; exactly
    // one new line is required.
    const int before = c.logged[0] ? LogLines(c.logged) : 0;
    EXPECT_EQ(CreateMeshFromMessage("models/m", c.message), nullptr) << c.what;
    if (c.logged[0]) EXPECT_EQ(LogLines(c.logged), before + 1) << c.what;
    EXPECT_EQ(mAssets.FindAsset(TString("models/m<").Concat(c.message.name().c_str()).Concat(">")), nullptr);
  }
}

// A mesh with indices records one draw with those indices and vertices. A mesh with no indices
// records nothing.
TEST_F(MeshMessageTest, DrawsItsIndicesAndNothingWithoutThem) {
  TRecordingRendererImpl* impl = nullptr;
  // The recording implementation is handed back through impl so its recorded draws can be read
  // after EndDraw.
  TRenderer* renderer = StartRecordingRenderer(&impl);
  TMeshImplHandle tri = CreateMeshFromMessage(
      "m", LitMeshMessage("tri", {TVec3(0, 0, 0), TVec3(1, 0, 0), TVec3(0, 1, 0)}, {0, 2, 1}));
  TMeshImplHandle bare = CreateMeshFromMessage("m", LitMeshMessage("bare", {TVec3(), TVec3(), TVec3()}, {}));
  ASSERT_TRUE(tri && bare);
  // Both meshes are drawn inside one BeginDraw/EndDraw frame, between Begin3d and End3d, with an
  // effect set.
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin3d());
  renderer->SetEffect(TEffect::Create());
  tri->Draw();
  bare->Draw();
  renderer->End3d();
  renderer->EndDraw(1);
  ASSERT_EQ(impl->GetDraws().size(), 1u);
  EXPECT_EQ(impl->GetDraws()[0].indices, (std::vector<uint16_t>{0, 2, 1}));
  // Recorded vertex 1 read as a lit vertex is the second position given, (1,0,0), so vertices are
  // recorded in their original order.
  EXPECT_EQ(impl->GetDraws()[0].Vertex<TLitVertex>(1).position, TVec3(1, 0, 0));
  // Destroying the instance and clearing the factory keeps the recording renderer out of later
  // tests.
  TRenderer::DestroyInstance();
  TRenderer::SetImplFactory(nullptr);
}

}  // namespace
}  // namespace TL50
