// COLLADA files: loading (roots, units, registration, partial failure) and
// geometry (sources, primitives, de-duplicated vertices), on short
// documents.
#include <gtest/gtest.h>

#include <cmath>

#include "core/file/xml_file.h"
#include "core/model/dae_file.h"
#include "core/model/model_object_key.h"
#include "tests/core/model/dae_test_documents.h"
#include "tests/core/model/model_test_support.h"

namespace TL50 {
namespace {

using namespace dae_test;

// Each test writes short COLLADA documents and loads them. FindModelObject and mAssets reach the
// registration those loads make.
class DaeGeometryTest : public ModelFileTest {
 protected:
  // Writes text under name, then loads it; the handle is what GetContainerFile returns for that
  // name.
  TContainerFileHandle Load(const std::string& name, const std::string& text) {
    PutFile(name, text);
    return GetContainerFile(name.c_str(), true);
  }

  // The first mesh of a document of these geometries.
  TMeshHandle FirstMesh(const std::string& geometries) {
    // Each call writes a fresh file, models/test1.dae and so on. Meshes from earlier documents of
    // a test are therefore not what Front returns.
    TContainerFileHandle file =
        Load("models/test" + std::to_string(++mDocuments) + ".dae", Document(Geometries(geometries)));
    EXPECT_NE(file, nullptr);
    // A failed EXPECT_NE is recorded and an empty handle returned, so callers can ASSERT on it
    // without crashing.
    if (!file || file->GetMeshes().Size() == 0) return TMeshHandle();
    return file->GetMeshes().Front();
  }

  int mDocuments = 0;
};

TEST_F(DaeGeometryTest, RefusedFilesFailWithEmptyListsAndTheirLogLines) {
  std::string deep;
  // i runs from 0 to kMaxXmlDepth inclusive, giving kMaxXmlDepth + 1 open elements, one past the
  // limit.
  for (int i = 0; i <= kMaxXmlDepth; ++i) deep += "<COLLADA>";
  struct Case {
    const char* name;
    std::string text;
    const char* line;
  } cases[] = {
      {"models/lower.dae", "<collada><library_geometries/></collada>",
       "ERROR: Collada File models/lower.dae missing 'COLLADA' element."},
      {"models/empty.dae", "", "ERROR: Collada File models/empty.dae has no root element."},
      {"models/broken.dae", "<COLLADA><asset", "ERROR: Collada File models/broken.dae has no root element."},
      {"models/deep.dae", deep, "ERROR: Collada File models/deep.dae has no root element."},
  };
  // Each refused file still gives a handle, in kAssetLoadFailed, with empty mesh, model and
  // animation lists and exactly one matching log line.
  for (const Case& c : cases) {
    TContainerFileHandle file = Load(c.name, c.text);
    ASSERT_NE(file, nullptr) << c.name;
    EXPECT_EQ(file->GetLoadState(), kAssetLoadFailed) << c.name;
    EXPECT_EQ(file->GetMeshes().Size() + file->GetModels().Size() + file->GetAnimations().Size(), 0) << c.name;
    EXPECT_EQ(LogLines(c.line), 1) << c.name;
  }
  // TinyXML's reason follows on its own line, with row and column; a file
  // refused for its depth says so.
  EXPECT_EQ(LogLines("(row 1, column"), 1);
  EXPECT_EQ(LogLines("elements nested too deeply (more than 1000 levels)"), 1);

  // A name that was never written still gives a handle, in the failed state.
  TContainerFileHandle missing = GetContainerFile("models/none.dae", true);
  EXPECT_EQ(missing->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(missing->GetMeshes().Size(), 0);
  EXPECT_EQ(LogLines("TDaeFile::Load: cannot open models/none.dae"), 1);
}

// Three positions at 100 file units with a meter of 0.01 give 1 metre on each axis. (0, 0, 100)
// stays on z, so Z_UP swaps no axes.
TEST_F(DaeGeometryTest, UnitScalesPositionsAndTheUpAxisIsNotApplied) {
  const std::string geometry =
      Geometries(Geometry("g", FloatSource("g-p", {100, 0, 0, 0, 100, 0, 0, 0, 100}, {"X", "Y", "Z"}),
                          Triangles("g", 1, "0 1 2")));
  TContainerFileHandle file = Load("models/unit.dae", Document(geometry, "0.01", "Z_UP"));
  ASSERT_EQ(file->GetLoadState(), kAssetLoaded);
  TMeshHandle mesh = file->FindMesh("g");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(VectorDifference(mesh->GetVertices()[0].position, TVec3(1, 0, 0)), "");
  EXPECT_EQ(VectorDifference(mesh->GetVertices()[2].position, TVec3(0, 0, 1)), "");
}

// Each case loads the same triangle under a fresh name. The vertex at 100 ends up at 100 times the
// meter when the meter is taken, and stays at 100 when it is refused.
TEST_F(DaeGeometryTest, UnitsTakeADecimalCommaAndRefuseWhatIsNoLength) {
  const std::string geometry =
      Geometries(Geometry("g", FloatSource("g-p", {100, 0, 0, 0, 100, 0, 0, 0, 100}, {"X", "Y", "Z"}),
                          Triangles("g", 1, "0 1 2")));
  struct Case {
    const char* meter;
    float x;  // the vertex (100, 0, 0) in metres
    bool refused;
  } cases[] = {
      {"0,010000", 1.0f, false}, {"0.01", 1.0f, false}, {"2,5", 250.0f, false},  {"0", 100.0f, true},
      {"-0.01", 100.0f, true},   {"nan", 100.0f, true}, {"inf", 100.0f, true},   {"1e60", 100.0f, true},
      {"1e-60", 100.0f, true},   {"metre", 100.0f, true},
  };
  for (const Case& c : cases) {
    // Fresh names keep each case's document apart from the cached earlier ones.
    TContainerFileHandle file = Load("models/unit_" + std::to_string(++mDocuments) + ".dae", Document(geometry, c.meter));
    ASSERT_EQ(file->GetLoadState(), kAssetLoaded) << c.meter;
    EXPECT_EQ(VectorDifference(file->FindMesh("g")->GetVertices()[0].position, TVec3(c.x, 0, 0)), "") << c.meter;
    // Each meter string is different, so counting the log lines that quote it counts only its own
    // case.
    EXPECT_EQ(LogLines((std::string("unit meter=\"") + c.meter + "\" refused").c_str()), c.refused ? 1 : 0)
        << c.meter;
  }

  // Numbers written with a decimal comma, as the unit is.
  const std::string comma =
      "<source id=\"k-p\"><float_array id=\"k-a\" count=\"9\">0,5 1,25 -2,75 1 0 0 0 1 0</float_array>"
      "<technique_common><accessor source=\"#k-a\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/>"
      "<param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common></source>";
  // Nine numbers with decimal commas, separated by spaces. The first three are the first position.
  TMeshHandle mesh = FirstMesh(Geometry("k", comma, Triangles("k", 1, "0 1 2")));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(VectorDifference(mesh->GetVertices()[0].position, TVec3(0.5f, 1.25f, -2.75f)), "");
}

// Twenty-four vertices come from 8 corners, 6 normals and 4 texture corners. Each corner meets
// three faces with different normals, so the corners are not merged across faces.
TEST_F(DaeGeometryTest, ACubeOfPerFaceNormalsAndCoordinatesHas24Vertices) {
  const std::vector<float> corners = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
  const std::vector<float> normals = {0, 0, -1, 0, 0, 1, 0, -1, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0};
  const std::vector<float> uvs = {0, 0, 1, 0, 1, 1, 0, 1};
  // Per face: its four corners, as two triangles with the face's normal
  // and the four texture corners.
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  std::string p;
  for (int f = 0; f < 6; ++f) {
    // Each face gives two triangles, from corners 0,1,2 and 0,2,3. Each corner writes three
    // indices: position, face number as normal, and corner number as texture coordinate. That
    // makes 6 faces times 6 corners, or 36 indices.
    for (int corner : {0, 1, 2, 0, 2, 3}) {
      p += std::to_string(faces[f][corner]) + " " + std::to_string(f) + " " + std::to_string(corner) + " ";
    }
  }
  const std::string triangles =
      "<triangles count=\"12\"><input semantic=\"VERTEX\" source=\"#cube-v\" offset=\"0\"/>"
      "<input semantic=\"NORMAL\" source=\"#cube-n\" offset=\"1\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#cube-t\" offset=\"2\" set=\"0\"/><p>" + p + "</p></triangles>";
  TMeshHandle mesh = FirstMesh(Geometry("cube",
                                        FloatSource("cube-p", corners, {"X", "Y", "Z"}) +
                                            FloatSource("cube-n", normals, {"X", "Y", "Z"}) +
                                            FloatSource("cube-t", uvs, {"S", "T"}),
                                        triangles));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetIndexCount(), 36);
  EXPECT_EQ(mesh->GetVertexCount(), 24);
  // The first vertex: corner 0, the face's normal, texture (0, 0) as (0, 1).
  EXPECT_EQ(VectorDifference(mesh->GetVertices()[0].position, TVec3(-1, -1, -1)), "");
  EXPECT_EQ(VectorDifference(mesh->GetVertices()[0].normal, TVec3(0, 0, -1)), "");
  // t = 0 comes out as v = 1; the loader flips the second texture coordinate.
  EXPECT_EQ(mesh->GetVertices()[0].texCoord.y, 1.0f);
}

// The triangles' index stride is the number of inputs that are read, not the largest offset plus
// one. Each case checks vertex 1's position and vertex 0's texture coordinate.
TEST_F(DaeGeometryTest, InputsCountTowardsTheStrideAsTheyAreUsed) {
  const std::string sources = FloatSource("m-p", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {"X", "Y", "Z"}) +
                              FloatSource("m-n", {0, 0, 1}, {"X", "Y", "Z"}) +
                              FloatSource("m-t", {0.25f, 0.75f}, {"S", "T"}) +
                              FloatSource("m-t1", {0.5f}, {"S"}) + FloatSource("m-c", {1, 0, 0}, {"R", "G", "B"});
  // Builds one input element, adding a set attribute only when one is given.
  auto input = [](const char* semantic, const char* source, int offset, const char* set = nullptr) {
    std::string text = std::string("<input semantic=\"") + semantic + "\" source=\"#" + source + "\" offset=\"" +
                       std::to_string(offset) + "\"";
    if (set != nullptr) text += std::string(" set=\"") + set + "\"";
    return text + "/>";
  };
  struct Case {
    const char* what;
    std::string inputs;
    const char* p;
    float u;
    float v;
    bool colored;
  } cases[] = {
      // Three inputs at offset 0 are still three index values per vertex.
      {"shared offset", input("VERTEX", "m-v", 0) + input("NORMAL", "m-n", 0) + input("TEXCOORD", "m-t", 0),
       "0 0 0 1 0 0 2 0 0", 0.25f, 0.25f, false},
      // Sets 1 and 3, none of 0: set 1; a negative or huge set sizes nothing.
      {"lowest set", input("VERTEX", "m-v", 0) + input("TEXCOORD", "m-t1", 1, "3") + input("TEXCOORD", "m-t", 2, "1") +
           input("TEXCOORD", "m-t1", 3, "-7") + input("TEXCOORD", "m-t1", 4, "2000000000"),
       "0 0 0 0 0 1 0 0 0 0 2 0 0 0 0", 0.25f, 0.25f, false},
      // One component: v is 0.
      {"one component", input("VERTEX", "m-v", 0) + input("TEXCOORD", "m-t1", 1), "0 0 1 0 2 0", 0.5f, 0.0f, false},
      // A normal of set 1 is neither used nor counted.
      {"normal set 1", input("VERTEX", "m-v", 0) + input("NORMAL", "m-n", 1, "1"), "0 1 2", 0.0f, 0.0f, false},
      // Colours without normals make colour vertices; with normals, lit ones.
      {"colours", input("VERTEX", "m-v", 0) + input("COLOR", "m-c", 1), "0 0 1 0 2 0", 0.0f, 0.0f, true},
      {"colours and normals", input("VERTEX", "m-v", 0) + input("COLOR", "m-c", 1) + input("NORMAL", "m-n", 2),
       "0 0 0 1 0 0 2 0 0", 0.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    const std::string triangles = "<triangles count=\"1\">" + c.inputs + "<p>" + c.p + "</p></triangles>";
    TMeshHandle mesh = FirstMesh(Geometry("m", sources, triangles));
    ASSERT_NE(mesh, nullptr) << c.what;
    ASSERT_EQ(mesh->GetVertexCount(), 3) << c.what;
    // Colour vertices are checked through GetColorVertices; every other case has lit vertices with
    // texture coordinates.
    if (c.colored) {
      ASSERT_NE(mesh->GetColorVertices(), nullptr) << c.what;
      EXPECT_EQ(mesh->GetColorVertices()[1].color, 0x00FF0000u) << c.what;
      continue;
    }
    ASSERT_NE(mesh->GetVertices(), nullptr) << c.what;
    EXPECT_EQ(VectorDifference(mesh->GetVertices()[1].position, TVec3(1, 0, 0)), "") << c.what;
    EXPECT_EQ(mesh->GetVertices()[0].texCoord.x, c.u) << c.what;
    EXPECT_EQ(mesh->GetVertices()[0].texCoord.y, c.v) << c.what;
  }
}

// Each case writes one "p" whose positions are all distinct. The vertex count therefore equals the
// index count, and the primitive type stays the element's own.
TEST_F(DaeGeometryTest, StripsFansAndLinesReadTheirIndexCounts) {
  // One "p" each, whose count numbers its triangles (lines) rather than its
  // strips: a file of one strip is read whole, as one strip, all the same.
  const std::string positions = FloatSource("s-p", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 2, 0, 1, 2, 0}, {"X", "Y", "Z"});
  struct Case {
    const char* element;
    int count;
    int inputs;
    int32_t primitive;
    int indices;
  } cases[] = {
      {"tristrips", 4, 2, kTriangleStrip, 6}, {"trifans", 2, 1, kTriangleFan, 4}, {"lines", 2, 1, kLineList, 4},
      {"linestrips", 3, 1, kLineStrip, 4},
  };
  for (const Case& c : cases) {
    std::string inputs = "<input semantic=\"VERTEX\" source=\"#s-v\" offset=\"0\"/>";
    if (c.inputs == 2) inputs += "<input semantic=\"NORMAL\" source=\"#s-n\" offset=\"1\"/>";
    std::string p;
    // With two inputs each corner is "i 0": position i and normal 0.
    for (int i = 0; i < c.indices; ++i) p += std::to_string(i) + (c.inputs == 2 ? " 0 " : " ");
    const std::string element = std::string("<") + c.element + " count=\"" + std::to_string(c.count) + "\">" +
                                inputs + "<p>" + p + "</p></" + c.element + ">";
    TMeshHandle mesh = FirstMesh(Geometry("s", positions + FloatSource("s-n", {0, 0, 1}, {"X", "Y", "Z"}), element));
    ASSERT_NE(mesh, nullptr) << c.element;
    auto impl = std::dynamic_pointer_cast<TMeshImpl>(mesh);
    EXPECT_EQ(impl->GetPrimitiveType(), c.primitive) << c.element;
    EXPECT_EQ(mesh->GetIndexCount(), c.indices) << c.element;
    EXPECT_EQ(mesh->GetVertexCount(), c.indices) << c.element;
  }
}

// Several "p" elements of one element are joined into one triangle or line list. A single strip or
// fan keeps its own primitive type.
TEST_F(DaeGeometryTest, StripsAndFansOfSeveralPMakeOneListEach) {
  // Position i is (i, i % 2, 0); every strip, fan and line strip stands in
  // a "p" of its own, and the count says how many there are.
  std::vector<float> corners;
  // x equals the position's number, so the position.x of the vertex each index reaches gives the
  // position list back.
  for (int i = 0; i < 8; ++i) corners.insert(corners.end(), {float(i), float(i % 2), 0.0f});
  const std::string positions = FloatSource("s-p", corners, {"X", "Y", "Z"});
  struct Case {
    const char* what;
    const char* element;
    std::vector<const char*> strips;
    int32_t primitive;
    std::vector<int> positionsInOrder;  // the index list, as position numbers
  } cases[] = {
      // Every second triangle of a strip is turned round, as the strip
      // winds it.
      {"two strips", "tristrips", {"0 1 2 3", "4 5 6"}, kTriangleList, {0, 1, 2, 2, 1, 3, 4, 5, 6}},
      {"two fans", "trifans", {"0 1 2 3", "4 5 6 7"}, kTriangleList, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
      {"two line strips", "linestrips", {"0 1 2", "3 4"}, kLineList, {0, 1, 1, 2, 3, 4}},
      // A strip of two vertices holds no triangle.
      {"a short strip", "tristrips", {"0 1", "2 3 4"}, kTriangleList, {2, 3, 4}},
      // One strip (fan) of count 1 is read whole, as a strip (fan).
      {"one strip", "tristrips", {"0 1 2 3 4 5"}, kTriangleStrip, {0, 1, 2, 3, 4, 5}},
      {"one fan", "trifans", {"0 1 2 3 4 5 6 7"}, kTriangleFan, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    // The count attribute is the number of strips, one per "p".
    std::string element = std::string("<") + c.element + " count=\"" + std::to_string(c.strips.size()) +
                          "\"><input semantic=\"VERTEX\" source=\"#s-v\" offset=\"0\"/>";
    for (const char* strip : c.strips) element += std::string("<p>") + strip + "</p>";
    element += std::string("</") + c.element + ">";
    TMeshHandle mesh = FirstMesh(Geometry("s", positions, element));
    ASSERT_NE(mesh, nullptr) << c.what;
    EXPECT_EQ(std::dynamic_pointer_cast<TMeshImpl>(mesh)->GetPrimitiveType(), c.primitive) << c.what;
    ASSERT_EQ(mesh->GetIndexCount(), int32_t(c.positionsInOrder.size())) << c.what;
    for (size_t i = 0; i < c.positionsInOrder.size(); ++i) {
      // Each index is checked through the x of the vertex it reaches, since x numbers the
      // positions.
      EXPECT_EQ(mesh->GetVertices()[mesh->GetIndices()[i]].position.x, float(c.positionsInOrder[i]))
          << c.what << " index " << i;
    }
  }

  // Two flat strips as one list: their normals, made from the triangles as
  // wound, all face one way.
  TMeshHandle flat = FirstMesh(Geometry(
      "s", positions,
      "<tristrips count=\"2\"><input semantic=\"VERTEX\" source=\"#s-v\" offset=\"0\"/><p>0 1 2 3 4</p><p>4 5 6</p>"
      "</tristrips>"));
  ASSERT_NE(flat, nullptr);
  for (int32_t v = 0; v < flat->GetVertexCount(); ++v) {
    EXPECT_EQ(VectorDifference(flat->GetVertices()[v].normal, flat->GetVertices()[0].normal), "") << v;
  }
  EXPECT_EQ(std::fabs(flat->GetVertices()[0].normal.z), 1.0f);

  // Strips that hold no triangle at all fail their element.
  TContainerFileHandle file = Load(
      "models/short.dae",
      Document(Geometries(Geometry("s", positions,
                                   "<tristrips count=\"2\"><input semantic=\"VERTEX\" source=\"#s-v\" offset=\"0\"/>"
                                   "<p>0 1</p><p>2</p></tristrips>") +
                          TriangleGeometry("other"))));
  EXPECT_EQ(file->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(LogLines("tristrips \"s\" not read: its 2 \"p\" elements hold no whole triangle"), 1);
}

// Item i of a stride-3 accessor starts at value 3i. Item 1, "4 5 6", therefore gives position (4,
// 6, 0), and values may be split by spaces, new lines or tabs.
TEST_F(DaeGeometryTest, AccessorsStepThroughTheirArrays) {
  // Params X, (unnamed), Z over stride 3: components 0 and 1 are values 0
  // and 2 of each item; Z is missing, so it reads 0.
  const std::string source =
      "<source id=\"a-p\"><float_array id=\"a-arr\" count=\"9\">1 2 3\n4 5 6\t7 8 9</float_array>"
      "<technique_common><accessor source=\"#a-arr\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/>"
      "<param type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common></source>";
  // A later source over the same array id does not read it again.
  const std::string again =
      "<source id=\"a-q\"><float_array id=\"a-arr\" count=\"3\">0 0 0</float_array></source>";
  // The second source's "a-arr" of zeros is ignored; the positions still come from the first array
  // of that id.
  TMeshHandle mesh = FirstMesh(Geometry("a", source + again, Triangles("a", 1, "0 1 2")));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(VectorDifference(mesh->GetVertices()[1].position, TVec3(4, 6, 0)), "");
  EXPECT_EQ(VectorDifference(mesh->GetVertices()[2].position, TVec3(7, 9, 0)), "");

  // Indices outside the positions read 0.
  TMeshHandle outside = FirstMesh(Geometry("a", source, Triangles("a", 1, "-5 1 99")));
  ASSERT_NE(outside, nullptr);
  ASSERT_EQ(outside->GetVertexCount(), 3);
  EXPECT_EQ(VectorDifference(outside->GetVertices()[0].position, TVec3(0, 0, 0)), "");
  EXPECT_EQ(VectorDifference(outside->GetVertices()[2].position, TVec3(0, 0, 0)), "");
}

// Each count is checked against the text it claims before any storage is sized. The element fails
// with a log line naming it.
TEST_F(DaeGeometryTest, CountsBeyondTheirTextsFailTheirElementBeforeAnythingIsSized) {
  const std::string positions = FloatSource("c-p", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {"X", "Y", "Z"});
  struct Case {
    const char* what;
    std::string geometry;
    const char* line;
  } cases[] = {
      {"array", Geometry("c", "<source id=\"c-p\"><float_array id=\"huge\" count=\"2000000000\">1 2 3</float_array>"
                              "</source>", Triangles("c", 1, "0 1 2")),
       "float_array \"huge\" not read"},
      {"negative array", Geometry("c", "<source id=\"c-p\"><float_array id=\"neg\" count=\"-3\">1 2 3</float_array>"
                                       "</source>", Triangles("c", 1, "0 1 2")),
       "float_array \"neg\" not read"},
      {"accessor", Geometry("c", "<source id=\"c-p\"><float_array id=\"few\" count=\"3\">1 2 3</float_array>"
                                 "<technique_common><accessor source=\"#few\" count=\"4000000000\" stride=\"3\">"
                                 "<param name=\"X\" type=\"float\"/></accessor></technique_common></source>",
                            Triangles("c", 1, "0 1 2")),
       "source \"c-p\" has no accessor"},
      {"stride", Geometry("c", "<source id=\"c-p\"><float_array id=\"wide\" count=\"3\">1 2 3</float_array>"
                               "<technique_common><accessor source=\"#wide\" count=\"1\" stride=\"9223372036854775807\">"
                               "<param name=\"X\" type=\"float\"/></accessor></technique_common></source>",
                          Triangles("c", 1, "0 1 2")),
       "source \"c-p\" has no accessor: 1 items of stride 9223372036854775807"},
      {"primitives", Geometry("c", positions, Triangles("c", 1431655766, "0 1 2")), "inputs are more than its \"p\""},
      {"no primitives", Geometry("c", positions, Triangles("c", 0, "0 1 2")), "not read: 0 primitives of 1 inputs"},
  };
  // All cases use one file name, so each case is removed from mAssets before the next reuses the
  // name.
  for (const Case& c : cases) {
    TContainerFileHandle file = Load("models/counts.dae", Document(Geometries(c.geometry)));
    EXPECT_EQ(file->GetLoadState(), kAssetLoadFailed) << c.what;
    EXPECT_EQ(LogLines(c.line), 1) << c.what;
    mAssets.RemoveAsset("models/counts.dae");
  }
}

// 65538 indices into a source of one position, each index a different number. Indices past the
// first read (0, 0, 0), yet every index stays a vertex of its own, 65538 in all, which is more
// than one draw takes.
TEST_F(DaeGeometryTest, APrimitiveOfMoreVerticesThanOneDrawTakesFails) {
  // 65,536 distinct positions in one triangle list.
  const int vertices = 65536 + 2;
  std::string p;
  for (int i = 0; i < vertices; ++i) p += std::to_string(i) + " ";
  const std::string positions = "<source id=\"big-p\"><float_array id=\"big-a\" count=\"3\">0 0 0</float_array>"
                                "<technique_common><accessor source=\"#big-a\" count=\"1\" stride=\"3\">"
                                "<param name=\"X\" type=\"float\"/></accessor></technique_common></source>";
  TContainerFileHandle file = Load(
      "models/big.dae",
      Document(Geometries(Geometry("big", positions, Triangles("big", vertices / 3, p)) + TriangleGeometry("small"))));
  EXPECT_EQ(file->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(LogLines("more than 65535 distinct vertices"), 1);
  // The other geometry is read and registered.
  EXPECT_EQ(file->GetMeshes().Size(), 1);
  // Registration uses the file's path without its extension and the geometry's id.
  EXPECT_NE(FindModelObject("models/big", "small"), nullptr);
}

// A triangles element of count 0 fails "Bad" alone. The geometries before and after it still load
// and register, though the file's load state is failed.
TEST_F(DaeGeometryTest, AFailingGeometryKeepsTheRestRegisteredInStateTwo) {
  TContainerFileHandle file =
      Load("models/part.dae", Document(Geometries(TriangleGeometry("First") +
                                                  Geometry("Bad", FloatSource("Bad-p", {0, 0, 0}, {"X", "Y", "Z"}),
                                                           Triangles("Bad", 0, "")) +
                                                  TriangleGeometry("Last"))));
  EXPECT_EQ(file->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(file->GetMeshes().Size(), 2);
  EXPECT_NE(file->FindMesh("Last"), nullptr);
  EXPECT_NE(FindModelObject("models/part", "First"), nullptr);
  // A document with geometries and no scene makes no model.
  EXPECT_EQ(file->GetModels().Size(), 0);
}

TEST_F(DaeGeometryTest, ElementsNotReadAreNamedOncePerFileAndAFileOfNothingReadFails) {
  const std::string positions = FloatSource("q-p", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {"X", "Y", "Z"});
  // Builds one quad of four corners as "polylist" (with its vcount of 4) or as "polygons". Neither
  // element kind is read.
  auto polygons = [&](const char* element, const char* id) {
    const std::string vcount = std::string(element) == "polylist" ? "<vcount>4</vcount>" : "";
    return Geometry(id, positions,
                    std::string("<") + element + " count=\"1\"><input semantic=\"VERTEX\" source=\"#" + id +
                        "-v\" offset=\"0\"/>" + vcount + "<p>0 1 2 3</p></" + element + ">");
  };
  // Only polygons: nothing is read, and the file fails saying why.
  TContainerFileHandle duck =
      Load("models/duck.dae", Document(Geometries(polygons("polylist", "duck") + polygons("polylist", "duck2") +
                                                  polygons("polygons", "duck3"))));
  EXPECT_EQ(duck->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(duck->GetMeshes().Size(), 0);
  EXPECT_EQ(LogLines("TDaeFile: models/duck.dae: \"polylist\" in geometry \"duck\" not read (nor any later "
                     "polylist of this file): export meshes as triangles"),
            1);
  EXPECT_EQ(LogLines("\"polylist\" in geometry \"duck2\""), 0);
  EXPECT_EQ(LogLines("TDaeFile: models/duck.dae: \"polygons\" in geometry \"duck3\" not read"), 1);
  EXPECT_EQ(LogLines("TDaeFile: models/duck.dae: nothing read (no mesh, model or animation): the load fails"), 1);

  // Beside triangles, the triangles are read and the file loads.
  TContainerFileHandle mixed =
      Load("models/mixed.dae", Document(Geometries(polygons("polylist", "lod0") + TriangleGeometry("lod1"))));
  EXPECT_EQ(mixed->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(mixed->GetMeshes().Size(), 1);
  EXPECT_EQ(LogLines("TDaeFile: models/mixed.dae: \"polylist\" in geometry \"lod0\" not read"), 1);

  // A file of materials only reads nothing either.
  TContainerFileHandle looks = Load(
      "models/looks.dae",
      Document("<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><lambert/></technique>"
               "</profile_COMMON></effect></library_effects>"));
  EXPECT_EQ(looks->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(LogLines("TDaeFile: models/looks.dae: nothing read"), 1);

  // A scene made only of node instances: the meshes load, no model.
  TContainerFileHandle chairs = Load(
      "models/chairs.dae",
      Document(Geometries(TriangleGeometry("seat")) +
               "<library_nodes><node id=\"chair\"><instance_geometry url=\"#seat\"/></node></library_nodes>"
               "<library_visual_scenes><visual_scene id=\"s\"><node id=\"left\"><instance_node url=\"#chair\"/>"
               "</node><node id=\"right\"><instance_node url=\"#chair\"/></node></visual_scene>"
               "</library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene>"));
  EXPECT_EQ(chairs->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(chairs->GetMeshes().Size(), 1);
  EXPECT_EQ(chairs->GetModels().Size(), 0);
  EXPECT_EQ(LogLines("TDaeFile: models/chairs.dae: \"instance_node\" in node \"left\" not read (nor any later "
                     "instance_node of this file): export the scene with each node's geometry in place"),
            1);
  EXPECT_EQ(LogLines("\"instance_node\" in node \"right\""), 0);
}

// Three files each hold a mesh with id "Rock". The cache names them "Rock", "Rock_" and "Rock__",
// one more underscore per later file. The mesh keeps "Rock" as its own name and is still
// registered under its file's path.
TEST_F(DaeGeometryTest, MeshesOfOneIdInSeveralFilesAreCachedUnderLongerNames) {
  TContainerFileHandle files[3];
  for (int i = 0; i < 3; ++i) {
    files[i] = Load("models/rock" + std::to_string(i) + ".dae", Document(Geometries(TriangleGeometry("Rock"))));
    ASSERT_EQ(files[i]->GetLoadState(), kAssetLoaded);
  }
  EXPECT_EQ(mAssets.FindAsset("Rock"), files[0]->FindMesh("Rock"));
  EXPECT_EQ(mAssets.FindAsset("Rock_"), files[1]->FindMesh("Rock"));
  EXPECT_EQ(mAssets.FindAsset("Rock__"), files[2]->FindMesh("Rock"));
  EXPECT_EQ(files[2]->FindMesh("Rock")->GetName(), TString("Rock"));
  EXPECT_EQ(FindModelObject("models/rock2", "Rock"), files[2]->FindMesh("Rock"));
}

}  // namespace
}  // namespace TL50
