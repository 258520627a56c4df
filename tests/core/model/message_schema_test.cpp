// The wire form of the model-file messages and the limits of their parser.
#include <gtest/gtest.h>

#include <string>

#include "core/model/message_parse.h"
#include "core/model/proto/effect.pb.h"
#include "core/model/proto/p3dfile.pb.h"
#include "tests/core/model/model_fixture.h"

namespace TL50 {
namespace {

// Each value is cast to char, so only its low 8 bits are kept.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (unsigned v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

// SerializePartialAsString is used so that messages without their required fields can still be
// written and compared byte for byte.
TEST(ModelMessageSchema, WritesTheDocumentedBytes) {
  TlProtoBuf::Vec3 vec;
  vec.set_x(1.0f);
  vec.set_y(2.0f);
  vec.set_z(3.0f);
  TlProtoBuf::Skeleton_Bone bone;
  bone.set_parent_index(-1);
  TlProtoBuf::Mesh mesh;
  mesh.add_indices(0);
  mesh.add_indices(1);
  mesh.add_indices(300);
  TlProtoBuf::Skin_VertexSkinData skinData;
  skinData.add_weights(0.75f);
  skinData.add_weights(0.25f);
  TlProtoBuf::Skin_VertexSkinData emptySkinData;
  emptySkinData.mutable_bone_indices();  // an empty packed list writes nothing
  TlProtoBuf::Effect effect2d;
  // mutable_effect2d sets an empty sub-message. Unlike the empty packed list, it is still written,
  // as the non-empty expected bytes show.
  effect2d.mutable_effect2d();

  struct Case {
    const char* what;
    const google::protobuf::MessageLite& message;
    std::string bytes;
  } cases[] = {
      {"Vec3 (1, 2, 3)", vec,
       Bytes({0x0D, 0x00, 0x00, 0x80, 0x3F, 0x15, 0x00, 0x00, 0x00, 0x40, 0x1D, 0x00, 0x00,
              0x40, 0x40})},
      {"Bone parent -1", bone,
       Bytes({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
      {"Mesh indices", mesh, Bytes({0x22, 0x04, 0x00, 0x01, 0xAC, 0x02})},
      {"skin weights", skinData,
       Bytes({0x12, 0x08, 0x00, 0x00, 0x40, 0x3F, 0x00, 0x00, 0x80, 0x3E})},
      {"empty packed list", emptySkinData, std::string()},
      {"empty 2D marker", effect2d, Bytes({0x1A, 0x00})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message.SerializePartialAsString(), c.bytes) << c.what;
  }

  // Reading the bone bytes back gives -1, so the sign survives the round trip.
  TlProtoBuf::Skeleton_Bone readBone;
  ASSERT_TRUE(readBone.ParsePartialFromString(cases[1].bytes));
  EXPECT_EQ(readBone.parent_index(), -1);
}

// An Effect whose embedded messages nest `depth` levels below it: a chain of
// depth - 1 effects, the last holding its settings.
std::string ChainedEffect(int depth) {
  // Depth 1 puts the settings on the root itself. Each further level adds one mutable_chained call
  // before them.
  TlProtoBuf::Effect root;
  TlProtoBuf::Effect* link = &root;
  for (int i = 1; i < depth; ++i) link = link->mutable_chained();
  link->mutable_abstract_effect()->set_depth_test(true);
  return root.SerializeAsString();
}

// ParseModelMessage accepts 63 and 64 levels and refuses 65 and more.
TEST(ModelMessageSchema, NestingIsLimitedTo64Levels) {
  struct Case {
    int depth;
    bool parses;
  } cases[] = {{63, true}, {64, true}, {65, false}, {200, false}};
  for (const Case& c : cases) {
    std::string bytes = ChainedEffect(c.depth);
    TlProtoBuf::Effect effect;
    EXPECT_EQ(ParseModelMessage(bytes.data(), bytes.size(), effect), c.parses) << c.depth;
  }
}

// Each case gives raw bytes for a P3dFile and whether ParseModelMessage accepts them.
TEST(ModelMessageSchema, ParsesOrRefusesMalformedInput) {
  TlProtoBuf::P3dFile partial;
  TlProtoBuf::Mesh* partialMesh = partial.add_meshes();
  partialMesh->set_name("m");
  TlProtoBuf::Vec3* position = partialMesh->add_vertices()->mutable_position();
  position->set_x(1.0f);
  position->set_y(2.0f);
  // The partial serialiser is needed because z, which the parser requires, is left unset.
  const std::string vertexWithoutZ = partial.SerializePartialAsString();
  // The copy leaves partial without z; only the copy gets z set.
  TlProtoBuf::P3dFile noNormal = partial;
  noNormal.mutable_meshes(0)->mutable_vertices(0)->mutable_position()->set_z(3.0f);

  struct Case {
    const char* what;
    std::string bytes;
    bool parses;
  } cases[] = {
      {"empty file", std::string(), true},
      {"missing required z", vertexWithoutZ, false},
      {"vertex without normal", noNormal.SerializeAsString(), true},
      {"mesh without name", Bytes({0x1A, 0x02, 0x28, 0x03}), false},
      {"model without name", Bytes({0x2A, 0x00}), true},
      {"mesh entry without mesh name", Bytes({0x2A, 0x02, 0x12, 0x00}), false},
      {"empty packed record", Bytes({0x1A, 0x05, 0x0A, 0x01, 'm', 0x22, 0x00}), true},
      {"truncated varint", Bytes({0x1A, 0x80}), false},
      {"length past the end", Bytes({0x1A, 0x05, 0x0A}), false},
      {"wire type 7", Bytes({0x0F}), false},
      {"unknown field is skipped", Bytes({0x30, 0x05}), true},
      {"stops at a zero tag", Bytes({0x2A, 0x00, 0x00, 0x2A, 0x00}), false},
  };
  // A fresh file per case keeps fields from one case out of the next.
  for (const Case& c : cases) {
    TlProtoBuf::P3dFile file;
    EXPECT_EQ(ParseModelMessage(c.bytes.data(), c.bytes.size(), file), c.parses) << c.what;
  }
}

// Parsing still succeeds when enum values lie outside their declared interval. Those values are
// dropped, so the getters return the defaults asserted below and has_cull_mode stays false.
TEST(ModelMessageSchema, EnumsOutsideTheirIntervalAreDropped) {
  // blend_mode 7 and 3; cull_mode 0; then an Effect3d carrying an undeclared
  // field 1 and shade mode 3.
  const std::string bytes =
      Bytes({0x0A, 0x06, 0x20, 0x07, 0x20, 0x03, 0x28, 0x00, 0x22, 0x04, 0x08, 0x01, 0x10, 0x03});
  TlProtoBuf::Effect effect;
  ASSERT_TRUE(ParseModelMessage(bytes.data(), bytes.size(), effect));
  EXPECT_EQ(effect.abstract_effect().blend_mode(), TlProtoBuf::BLEND_OPAQUE);
  EXPECT_FALSE(effect.abstract_effect().has_cull_mode());
  EXPECT_EQ(effect.abstract_effect().cull_mode(), TlProtoBuf::CULL_UNSET);
  EXPECT_EQ(effect.effect3d().shade_mode(), TlProtoBuf::SHADE_GOURAUD);

  // The mesh's enum fields carry values outside their intervals, and they read back as the
  // defaults VERTEX_LIT and TRIANGLE_LIST.
  const std::string mesh = Bytes({0x0A, 0x01, 'm', 0x18, 0x07, 0x28, 0x09});
  TlProtoBuf::Mesh readMesh;
  ASSERT_TRUE(ParseModelMessage(mesh.data(), mesh.size(), readMesh));
  EXPECT_EQ(readMesh.vertex_type(), TlProtoBuf::VERTEX_LIT);
  EXPECT_EQ(readMesh.primitive_type(), TlProtoBuf::TRIANGLE_LIST);
}

TEST(ModelMessageSchema, TextFixtureEncodesToTheSchema) {
  // ReadModelFixture returns empty when the file is missing, so the next assertion stops the test
  // before parsing.
  const std::string bytes = ReadModelFixture("model_effects");
  ASSERT_FALSE(bytes.empty());
  TlProtoBuf::P3dFile file;
  ASSERT_TRUE(ParseModelMessage(bytes.data(), bytes.size(), file));
  ASSERT_EQ(file.meshes_size(), 1);
  EXPECT_EQ(file.meshes(0).indices_size(), 3);
  EXPECT_EQ(file.meshes(0).primitive_type(), TlProtoBuf::TRIANGLE_STRIP);
  ASSERT_EQ(file.models_size(), 1);
  EXPECT_EQ(file.models(0).meshes_size(), 3);
}

}  // namespace
}  // namespace TL50
