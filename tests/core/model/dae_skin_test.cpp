// COLLADA skin controllers, visual scenes and skeletons on short
// documents: influences kept and renormalised, inverse binds in the file's
// unit, skeleton roots, bones and the models made of the scenes.
#include <gtest/gtest.h>

#include "core/model/proto/p3dfile.pb.h"
#include "core/model/skin_mesh.h"
#include "tests/core/model/dae_test_documents.h"
#include "tests/core/model/model_test_support.h"

namespace TL50 {
namespace {

using namespace dae_test;


// A document of one geometry "g" (a triangle list of positions alone, or
// with per-corner normals), one skin controller "c" over it and a visual
// scene "s" of the given nodes, instanced by the scene.
struct TSkinDocument {
  // Three positions make one triangle (0,0,0), (1,0,0), (0,1,0). vertex_weights takes its count
  // from positions.size() / 3, so changing the positions changes that count.
  std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::string primitives = Triangles("g", 1, "0 1 2");
  std::string extraSources;
  // Joined with single spaces into the joint array, whose count is joints.size(); one inverse bind
  // matrix is expected per joint.
  std::vector<std::string> joints = {"Hips"};
  // Element name of the joint array. IDREF_array makes the names node ids, where Name_array makes
  // them bone names.
  const char* jointArray = "Name_array";
  // One identity matrix for the one default joint; tests that add joints append a matrix for each.
  std::vector<float> inverseBinds = kIdentity;
  // Empty leaves out the bind_shape_matrix element.
  std::string bindShape;
  std::vector<float> weights = {1};
  // Three vertices with one influence each.
  std::string vcount = "1 1 1";
  // Pairs of joint index and weight index, following the inputs' offsets 0 and 1. Every vertex
  // takes joint 0 at weight 0, which is 1.
  std::string v = "0 0 0 0 0 0";
  // "Hips" is the skeleton root, and the "skinned" node instances controller "c".
  std::string nodes = "<node id=\"Hips\" sid=\"Hips\"/><node id=\"skinned\"><instance_controller url=\"#c\">"
                      "<skeleton>#Hips</skeleton></instance_controller></node>";
  // Raw text placed after the scene element, used for a second library of visual scenes and its
  // scene.
  std::string more;
  const char* meter = "1";

  // Builds the controller in this order: bind shape, joint source, inverse binds as float4x4,
  // weights, then joints and vertex_weights. JOINT sits at offset 0 and WEIGHT at offset 1, so v
  // alternates joint index and weight index.
  std::string Text() const {
    std::string names;
    // A space goes between names but not before the first.
    for (const std::string& joint : joints) names += (names.empty() ? "" : " ") + joint;
    const std::string controller =
        "<library_controllers><controller id=\"c\"><skin source=\"#g\">" + bindShape +
        "<source id=\"c-j\"><" + jointArray + " id=\"c-j-a\" count=\"" + std::to_string(joints.size()) + "\">" +
        names + "</" + jointArray + "><technique_common><accessor source=\"#c-j-a\" count=\"" + std::to_string(joints.size()) +
        "\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>" +
        FloatSource("c-b", inverseBinds, {"TRANSFORM"}, "float4x4") + FloatSource("c-w", weights, {"WEIGHT"}) +
        "<joints><input semantic=\"JOINT\" source=\"#c-j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#c-b\"/>"
        "</joints><vertex_weights count=\"" + std::to_string(positions.size() / 3) +
        "\"><input semantic=\"JOINT\" source=\"#c-j\" offset=\"0\"/>"
        "<input semantic=\"WEIGHT\" source=\"#c-w\" offset=\"1\"/><vcount>" + vcount + "</vcount><v>" + v +
        "</v></vertex_weights></skin></controller></library_controllers>";
    return Document(Geometries(Geometry("g", FloatSource("g-p", positions, {"X", "Y", "Z"}) + extraSources,
                                        primitives)) +
                        controller + "<library_visual_scenes><visual_scene id=\"s\">" + nodes +
                        "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene>" +
                        more,
                    meter);
  }
};

class DaeSkinTest : public ModelFileTest {
 protected:
  // Each load gets a fresh path from the counter. The counter starts at 0 in each test's fixture,
  // so a test's first document is skin1.dae.
  TContainerFileHandle Load(const std::string& text) {
    const std::string name = "models/skin" + std::to_string(++mDocuments) + ".dae";
    PutFile(name, text);
    return GetContainerFile(name.c_str(), true);
  }

  // The document's first skinned mesh.
  std::shared_ptr<TSkinMesh> Skin(const TContainerFileHandle& file) {
    const TMeshHandleList& meshes = file->GetMeshes();
    // The list's iterators are objects: the loop advances with Next and stops when Equals matches
    // the end.
    for (auto it = meshes.Begin(), end = meshes.End(); !it->Equals(*end); it->Next()) {
      if (auto skin = KindCast<TSkinMesh>(it->Get())) return skin;
    }
    return nullptr;
  }

  std::shared_ptr<TSkinnedModel> Model(const TContainerFileHandle& file) {
    // Gives nullptr when the container made no model or its first model is not a TSkinnedModel.
    return file->GetModels().Size() == 0 ? nullptr
                                         : std::dynamic_pointer_cast<TSkinnedModel>(file->GetModels().Front());
  }

  int mDocuments = 0;
};

// The joints and kept arrays describe vertex 0's four slots, heaviest first; an unused slot holds
// joint 0xFFFF and weight 0.
TEST_F(DaeSkinTest, InfluencesKeepTheFourHeaviestRenormalised) {
  // In "five", v reads as pairs (2,0), (0,1), (5,2), (1,3), (3,4). The four kept weights sum to
  // 0.95 and each is divided by it, so 0.5 becomes about 0.526.
  struct Case {
    const char* what;
    std::vector<float> weights;
    std::string vcount;
    std::string v;
    // In "outside", joint -1 is stored as 0xFFFF and keeps 0.75 / 0.75 = 1 in slot 0. Joint 3,
    // whose weight index 99 is out of range, takes slot 1 at weight 0.
    uint16_t joints[4];
    // "none" and "sum zero" expect weight 1 in slot 0 with every joint 0xFFFF, the state a vertex
    // starts in.
    float kept[4];
  } cases[] = {
      // 0.5 on 2, 0.3 on 0, 0.1 on 5, 0.05 on 1 and on 3: the tie keeps 3.
      {"five", {0.5f, 0.3f, 0.1f, 0.05f, 0.05f}, "5 0 0", "2 0 0 1 5 2 1 3 3 4", {2, 0, 5, 3},
       {0.5f / 0.95f, 0.3f / 0.95f, 0.1f / 0.95f, 0.05f / 0.95f}},
      {"one of half", {0.5f}, "1 0 0", "4 0", {4, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0, 0, 0}},
      {"none", {1}, "0 0 0", "", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0, 0, 0}},
      // Kept weights summing to 0 leave the vertex as it was.
      {"sum zero", {0.5f, -0.5f}, "2 0 0", "1 0 2 1", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0, 0, 0}},
      // Joint -1 stays -1; weight indices outside the weights read 0.
      {"outside", {0.75f}, "2 0 0", "-1 0 3 99", {0xFFFF, 3, 0xFFFF, 0xFFFF}, {1, 0, 0, 0}},
      // A "v" list shorter than its vcount ends there.
      {"short v", {1}, "1 3 1", "1 0 2", {1, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TSkinDocument document;
    // Six joints with six identity inverse binds, so every joint index up to 5 in the rows names a
    // joint.
    document.joints = {"j0", "j1", "j2", "j3", "j4", "j5"};
    document.inverseBinds.clear();
    for (int j = 0; j < 6; ++j) document.inverseBinds.insert(document.inverseBinds.end(), kIdentity.begin(), kIdentity.end());
    document.weights = c.weights;
    document.vcount = c.vcount;
    document.v = c.v;
    TContainerFileHandle file = Load(document.Text());
    std::shared_ptr<TSkinMesh> skin = Skin(file);
    ASSERT_NE(skin, nullptr) << c.what;
    // There is one influence per vertex, three in all, even where vcount gives a vertex none.
    ASSERT_EQ(skin->GetInfluences().size(), 3u) << c.what;
    const TVertexInfluence& influence = skin->GetInfluences()[0];
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(influence.joints[i], c.joints[i]) << c.what << " slot " << i;
      EXPECT_NEAR(influence.weights[i], c.kept[i], 1e-6f) << c.what << " slot " << i;
    }
    // The skin keeps all six joint names whatever the row uses, and is named after the controller
    // id.
    EXPECT_EQ(skin->GetJointNames().size(), 6u);
    EXPECT_EQ(skin->GetName(), TString("c"));
  }
}

// The primitive reads position and normal pairs (0,0), (1,0), (2,0), then (0,1), (1,1), (0,2): six
// distinct corners, three of them on position 0.
TEST_F(DaeSkinTest, EveryVertexOfAPositionGetsItsInfluences) {
  // Position 0 is used with three normals: three vertices, one influence.
  TSkinDocument document;
  document.extraSources = FloatSource("g-n", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {"X", "Y", "Z"});
  document.primitives = "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/>"
                        "<input semantic=\"NORMAL\" source=\"#g-n\" offset=\"1\"/><p>0 0 1 0 2 0 0 1 1 1 0 2</p>"
                        "</triangles>";
  document.joints = {"a", "b"};
  // Second identity matrix, for joint "b".
  document.inverseBinds.insert(document.inverseBinds.end(), kIdentity.begin(), kIdentity.end());
  // Position 0 takes joint 1, "b"; positions 1 and 2 take joint 0.
  document.v = "1 0 0 0 0 0";
  std::shared_ptr<TSkinMesh> skin = Skin(Load(document.Text()));
  ASSERT_NE(skin, nullptr);
  const TMeshImplHandle& source = skin->GetSource();
  ASSERT_EQ(source->GetVertexCount(), 6);
  int fromPositionZero = 0;
  for (int32_t vertex = 0; vertex < source->GetVertexCount(); ++vertex) {
    const TVec3& position = source->GetVertices()[vertex].position;
    // Only position 0 lies at the origin, so this picks out its vertices.
    if (position.x != 0.0f || position.y != 0.0f || position.z != 0.0f) continue;
    ++fromPositionZero;
    EXPECT_EQ(skin->GetInfluences()[size_t(vertex)].joints[0], 1) << vertex;
  }
  EXPECT_EQ(fromPositionZero, 3);
}

// With meter 0.01, the inverse bind's z translation of -100 becomes -1 and the bind shape's x
// translation of 200 becomes 2. The expected matrix lists its elements in the text's order.
TEST_F(DaeSkinTest, InverseBindsComeInTheFileUnitTimesTheBindShape) {
  TSkinDocument document;
  document.meter = "0.01";
  document.inverseBinds = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100, 0, 0, 0, 1};
  document.bindShape = "<bind_shape_matrix>1 0 0 200 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>";
  std::shared_ptr<TSkinMesh> skin = Skin(Load(document.Text()));
  ASSERT_NE(skin, nullptr);
  // (0, 0, -1) after the unit, then times the bind shape's (2, 0, 0).
  EXPECT_EQ(MatrixDifference(skin->GetJoints()[0].inverseBind, TMat4(1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1)),
            "");
}

// "count past vcount" empties vcount while vertex_weights still counts 3 vertices, which fails the
// whole load. "no v" removes the v element, so the container loads but makes no skin. Each logs
// its reason once.
TEST_F(DaeSkinTest, SkinsThatCannotBeReadMakeNothing) {
  struct Case {
    const char* what;
    std::string vcount;
    std::string v;
    bool fails;
    const char* line;
  } cases[] = {
      {"count past vcount", "", "", true, "vertex_weights count 3 is more than its \"vcount\" holds"},
      {"no v", "1 1 1", "<none/>", false, "lack \"vcount\" or \"v\""},
  };
  for (const Case& c : cases) {
    TSkinDocument document;
    document.vcount = c.vcount;
    std::string text = document.Text();
    // The removal length assumes the default v text "0 0 0 0 0 0".
    if (c.v == "<none/>") text.replace(text.find("<v>"), std::string("<v>0 0 0 0 0 0</v>").size(), "");
    TContainerFileHandle file = Load(text);
    EXPECT_EQ(Skin(file), nullptr) << c.what;
    EXPECT_EQ(file->GetLoadState(), c.fails ? kAssetLoadFailed : kAssetLoaded) << c.what;
    EXPECT_EQ(LogLines(c.line), 1) << c.what;
  }
}

// Materials a and b split geometry "g" into two meshes, each skinned. The two nodes instancing "c"
// reuse both skins.
TEST_F(DaeSkinTest, APrimitivePerMaterialGivesASkinEachAndOneReadServesTwoNodes) {
  TSkinDocument document;
  document.primitives = Triangles("g", 1, "0 1 2", "a") + Triangles("g", 1, "2 1 0", "b");
  document.nodes = "<node id=\"Hips\" sid=\"Hips\"/>"
                   "<node id=\"one\"><instance_controller url=\"#c\"><skeleton>#Hips</skeleton></instance_controller></node>"
                   "<node id=\"two\"><instance_controller url=\"#c\"><skeleton>#Hips</skeleton></instance_controller></node>";
  TContainerFileHandle file = Load(document.Text());
  ASSERT_EQ(file->GetLoadState(), kAssetLoaded);
  // Two geometry meshes and two skins.
  EXPECT_EQ(file->GetMeshes().Size(), 4);
  std::shared_ptr<TSkinnedModel> model = Model(file);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->GetMeshList().Size(), 4);
  std::vector<TModel::TModelMeshData> entries;
  for (auto it = model->GetMeshList().Begin(), end = model->GetMeshList().End(); !it->Equals(*end); it->Next()) {
    entries.push_back(it->Get());
  }
  // Entries run node "one"'s two skins, then node "two"'s, so entries two apart share a mesh.
  EXPECT_EQ(entries[0].mesh, entries[2].mesh);
  EXPECT_EQ(entries[1].mesh, entries[3].mesh);
  EXPECT_NE(entries[0].mesh, entries[1].mesh);
  EXPECT_EQ(entries[0].nodeName, TString("one"));
  EXPECT_EQ(entries[3].nodeName, TString("two"));
  // Both skins are named after the controller; the second is cached with "_".
  EXPECT_EQ(entries[1].mesh->GetName(), TString("c"));
  // Both skins carry the name "c"; the second is registered as an asset under "c_".
  EXPECT_EQ(mAssets.FindAsset("c_"), entries[1].mesh);
}

// The tree runs Hips, Spine, Chest, then LeftHand and RightHand under Chest. A skeleton's bones
// are its root and every node below it.
TEST_F(DaeSkinTest, SkeletonRootsAreTheCommonNodeOfTheSkeletons) {
  const std::string tree =
      "<node id=\"Hips\" sid=\"Hips\"><matrix>1 0 0 0 0 1 0 1 0 0 1 0 0 0 0 1</matrix>"
      "<node id=\"Spine\" sid=\"Spine\"><node id=\"Chest\" sid=\"Chest\"><translate>0 5 0</translate>"
      "<node id=\"LeftHand\" sid=\"LeftHand\"/><node id=\"RightHand\" sid=\"RightHand\"/></node></node></node>";
  // Two instance_controllers on one node give two skeleton elements, and their common ancestor
  // becomes the root.
  auto skinned = [](const char* first, const char* second) {
    return std::string("<node id=\"skinned\"><instance_controller url=\"#c\"><skeleton>#") + first +
           "</skeleton></instance_controller><instance_controller url=\"#c\"><skeleton>#" + second +
           "</skeleton></instance_controller></node>";
  };
  struct Case {
    const char* first;
    const char* second;
    const char* name;
    size_t bones;
  } cases[] = {{"Hips", "Spine", "Hips", 5}, {"LeftHand", "RightHand", "Chest", 3}, {"Spine", "Spine", "Spine", 4}};
  for (const Case& c : cases) {
    TSkinDocument document;
    document.nodes = tree + skinned(c.first, c.second);
    std::shared_ptr<TSkinnedModel> model = Model(Load(document.Text()));
    ASSERT_NE(model, nullptr) << c.name;
    ASSERT_NE(model->GetSkeleton(), nullptr) << c.name;
    EXPECT_EQ(model->GetSkeleton()->GetName(), TString(c.name)) << c.name;
    EXPECT_EQ(model->GetSkeleton()->GetBones().size(), c.bones) << c.name;
  }
  // Bones: matrices in the text's layout, none for other transforms.
  TSkinDocument document;
  document.nodes = tree + skinned("Hips", "Hips");
  std::shared_ptr<TSkinnedModel> model = Model(Load(document.Text()));
  const std::vector<TBone>& bones = model->GetSkeleton()->GetBones();
  // Hips' matrix has 1 in the last place of its second text row, which is read as row 1's w.
  EXPECT_EQ(bones[0].GetBindMatrix()[1].w, 1.0f);
  // Chest has only a translate, and a bone takes no matrix from it, so its bind matrix stays
  // identity.
  EXPECT_EQ(MatrixDifference(bones[2].GetBindMatrix(), TMat4()), "");
  // Bones run depth first from Hips, so Chest is index 2 and LeftHand, index 3, names it as
  // parent.
  EXPECT_EQ(bones[3].GetParentIndex(), 2);
  EXPECT_EQ(bones[3].GetNodeName(), TString("LeftHand"));
}

// Root has an id but no sid, hence NOT_A_BONE as the skeleton's name. "lost" has no id, so neither
// it nor its child "below" gives a bone, leaving Root and Long.
TEST_F(DaeSkinTest, BonesComeFromNodesWithIds) {
  TSkinDocument document;
  const std::string longName = "a_joint_name_longer_than_thirty_one_bytes";
  // The joint name is the same long string as Long's sid.
  document.joints = {longName};
  document.nodes = "<node id=\"Root\"><node sid=\"lost\"><node id=\"below\" sid=\"below\"/></node>"
                   "<node id=\"Long\" sid=\"" + longName + "\"/></node>"
                   "<node id=\"skinned\"><instance_controller url=\"#c\"><skeleton>#Root</skeleton>"
                   "</instance_controller></node>";
  std::shared_ptr<TSkinnedModel> model = Model(Load(document.Text()));
  ASSERT_NE(model, nullptr);
  const TSkeletonHandle& skeleton = model->GetSkeleton();
  ASSERT_NE(skeleton, nullptr);
  // The root has no sid; the node without id and its child give no bone.
  EXPECT_EQ(skeleton->GetName(), TString("NOT_A_BONE"));
  ASSERT_EQ(skeleton->GetBones().size(), 2u);
  EXPECT_EQ(skeleton->GetBones()[1].GetParentIndex(), 0);
  // Joint names are read whole and find their bone.
  EXPECT_EQ(skeleton->FindBone(longName.c_str()), 1);
  // This is the same path as this test's one Load, since the counter restarts in each fixture.
  auto skin = Skin(GetContainerFile("models/skin1.dae", true));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->GetJointNames()[0], TString(longName.c_str()));
}

TEST_F(DaeSkinTest, ScenesMakeModelsOfTheirEntries) {
  // No skeleton element: the controller is not instanced, the geometry is.
  TSkinDocument unskinned;
  // Without a skeleton element the controller is not instanced, so the node's only entry is the
  // plain geometry.
  unskinned.nodes = "<node id=\"n\"><instance_controller url=\"#c\"/><instance_geometry url=\"#g\"/></node>";
  std::shared_ptr<TSkinnedModel> model = Model(Load(unskinned.Text()));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetSkeleton(), nullptr);
  ASSERT_EQ(model->GetMeshList().Size(), 1);
  EXPECT_EQ(KindCast<TSkinMesh>(model->GetMeshList().Front().mesh), nullptr);
  // The model takes the visual scene's id.
  EXPECT_EQ(model->GetName(), TString("s"));

  // Three primitives without bind_material: each entry hangs on the node.
  TSkinDocument three;
  // Three primitives split "g" into three meshes, all instanced by the one node.
  three.primitives = Triangles("g", 1, "0 1 2", "x") + Triangles("g", 1, "0 2 1", "y") + Triangles("g", 1, "1 0 2", "z");
  three.nodes = "<node id=\"holder\"><instance_geometry url=\"#g\"/></node>";
  model = Model(Load(three.Text()));
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->GetMeshList().Size(), 3);
  for (auto it = model->GetMeshList().Begin(), end = model->GetMeshList().End(); !it->Equals(*end); it->Next()) {
    EXPECT_EQ(it->Get().nodeName, TString("holder"));
  }

  // Two scenes sharing a skeleton root: a model each, each with a skeleton.
  TSkinDocument twice;
  // A second visual scene, instanced by a second scene element, whose node uses the same skeleton
  // root "Hips".
  twice.more = "<library_visual_scenes><visual_scene id=\"s2\"><node id=\"other\"><instance_controller url=\"#c\">"
               "<skeleton>#Hips</skeleton></instance_controller></node></visual_scene></library_visual_scenes>"
               "<scene><instance_visual_scene url=\"#s2\"/></scene>";
  TContainerFileHandle file = Load(twice.Text());
  ASSERT_EQ(file->GetModels().Size(), 2);
  EXPECT_NE(KindCast<TSkinnedModel>(file->GetModels().Front())->GetSkeleton(), nullptr);
  EXPECT_NE(KindCast<TSkinnedModel>(file->GetModels().Back())->GetSkeleton(), nullptr);

  // A scene instancing nothing makes no model; the meshes still load.
  TSkinDocument none;
  none.more = "";
  std::string text = none.Text();
  // The length assumes the default scene element text; "<scene/>" instances no visual scene.
  text.replace(text.find("<scene>"), std::string("<scene><instance_visual_scene url=\"#s\"/></scene>").size(),
               "<scene/>");
  file = Load(text);
  EXPECT_EQ(file->GetModels().Size(), 0);
  // The geometry and the skin its scene's walk read.
  EXPECT_EQ(file->GetMeshes().Size(), 2);
}

// Every skinned mesh and model of the container, written into one model
// file as the model-file writer does.
std::string WrittenAsModelFile(TContainerFile& file) {
  TlProtoBuf::P3dFile message;
  for (auto it = file.GetMeshes().Begin(), end = file.GetMeshes().End(); !it->Equals(*end); it->Next()) {
    if (auto skin = KindCast<TSkinMesh>(it->Get())) skin->WriteSkinMessage(message.add_skins());
  }
  for (auto it = file.GetModels().Begin(), end = file.GetModels().End(); !it->Equals(*end); it->Next()) {
    it->Get()->WriteMessage(message.add_models());
  }
  return message.SerializeAsString();
}

// Vertex 1 at (0,2,0) takes joint 1 at weight 1. Its inverse bind shifts y by -1 to (0,1,0), and
// the spine matrix maps (x,y) to (-y, x + 1), giving (-1,1,0).
TEST_F(DaeSkinTest, JointsNamedByNodeIdFindTheirBonesByNodeName) {
  // The spine's node stands a quarter turn about z away from the bind pose
  // of its inverse bind matrix, so a vertex it holds moves: (0, 2, 0) goes
  // to (-1, 1, 0).
  const std::string nodes =
      "<node id=\"rig_hips\" sid=\"Hips\"><matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>"
      "<node id=\"rig_spine\" sid=\"Spine\"><matrix>0 -1 0 0 1 0 0 1 0 0 1 0 0 0 0 1</matrix></node></node>"
      "<node id=\"skinned\"><instance_controller url=\"#c\"><skeleton>#rig_hips</skeleton></instance_controller>"
      "</node>";
  struct Case {
    const char* what;
    const char* array;
    std::vector<std::string> joints;
    TVec3 moved;
  } cases[] = {
      {"IDREF_array of node ids", "IDREF_array", {"rig_hips", "rig_spine"}, TVec3(-1, 1, 0)},
      {"Name_array of sids", "Name_array", {"Hips", "Spine"}, TVec3(-1, 1, 0)},
      // A Name_array names bones: node ids name none, and the vertex stays.
      {"Name_array of node ids", "Name_array", {"rig_hips", "rig_spine"}, TVec3(0, 2, 0)},
  };
  TContainerFileHandle byNodeId;
  for (const Case& c : cases) {
    TSkinDocument document;
    document.positions = {0, 0, 0, 0, 2, 0, 1, 0, 0};
    document.jointArray = c.array;
    document.joints = c.joints;
    document.inverseBinds = kIdentity;
    document.inverseBinds.insert(document.inverseBinds.end(), {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1});
    document.v = "0 0 1 0 0 0";
    document.nodes = nodes;
    TContainerFileHandle file = Load(document.Text());
    // Keeps the first row's container, the one whose joints are node ids.
    if (!byNodeId) byNodeId = file;
    std::shared_ptr<TSkinMesh> skin = Skin(file);
    std::shared_ptr<TSkinnedModel> model = Model(file);
    ASSERT_TRUE(skin && model && model->GetSkeleton()) << c.what;
    // Poses the skin's vertices by the model's skeleton.
    skin->Skin(*model->GetSkeleton());
    EXPECT_EQ(VectorDifference(skin->GetVertices()[1].position, c.moved), "") << c.what;
  }

  // The joints by node id keep their bones' names, which a model file
  // holds: written and read back, the skin finds its bones by name.
  std::shared_ptr<TSkinMesh> skin = Skin(byNodeId);
  // Joint names hold the bones' sids, while the node ids are kept apart.
  EXPECT_EQ(skin->GetJointNames(), (std::vector<TString>{"Hips", "Spine"}));
  EXPECT_EQ(skin->GetJointNodeNames(), (std::vector<TString>{"rig_hips", "rig_spine"}));
  // The skins and models are written as a model file, then loaded back from that file.
  PutFile("models/rewritten.p3d", WrittenAsModelFile(*byNodeId));
  TContainerFileHandle copy = GetContainerFile("models/rewritten.p3d", true);
  ASSERT_EQ(copy->GetLoadState(), kAssetLoaded);
  // The skin is found by the controller's name.
  auto skinCopy = KindCast<TSkinMesh>(copy->FindMesh("c"));
  std::shared_ptr<TSkinnedModel> modelCopy = Model(copy);
  ASSERT_TRUE(skinCopy && modelCopy && modelCopy->GetSkeleton());
  // The model file holds no node ids, so the copy must find its bones by name, and the vertex
  // moves the same way.
  EXPECT_TRUE(skinCopy->GetJointNodeNames().empty());
  skinCopy->Skin(*modelCopy->GetSkeleton());
  EXPECT_EQ(VectorDifference(skinCopy->GetVertices()[1].position, TVec3(-1, 1, 0)), "");
}

TEST_F(DaeSkinTest, SkeletonAndJointsTakeTheFirstNodeOfAnIdScenesInTurnDepthFirst) {
  // The skeleton rooted at "dup" and the joint "dup" take the same node:
  // each visual scene in turn, the scene itself first, then its nodes depth
  // first in document order.
  const std::string skinned = "<node id=\"skinned\"><instance_controller url=\"#c\"><skeleton>#dup</skeleton>"
                              "</instance_controller></node>";
  // Builds a further library of visual scenes; with instanced set, it also adds a scene element
  // for it.
  auto scene = [](const char* id, const std::string& nodes, bool instanced) {
    return std::string("<library_visual_scenes><visual_scene id=\"") + id + "\">" + nodes +
           "</visual_scene></library_visual_scenes>" +
           (instanced ? std::string("<scene><instance_visual_scene url=\"#") + id + "\"/></scene>" : "");
  };
  struct Case {
    const char* what;
    std::string nodes;
    std::string more;
    const char* bone;
  } cases[] = {
      {"a node before its children",
       "<node id=\"dup\" sid=\"First\"><node id=\"dup\" sid=\"Second\"/></node>" + skinned, "", "First"},
      {"a deeper node before a later sibling",
       "<node id=\"arm\"><node id=\"dup\" sid=\"First\"/></node><node id=\"dup\" sid=\"Second\"/>" + skinned, "",
       "First"},
      {"the first scene's node for the second scene's model", "<node id=\"dup\" sid=\"First\"/>",
       scene("s2", "<node id=\"dup\" sid=\"Second\"/>" + skinned, true), "First"},
      {"a later scene's node when the first has none", skinned, scene("s2", "<node id=\"dup\" sid=\"First\"/>", false),
       "First"},
      {"a scene of that id before its nodes", skinned, scene("dup", "<node id=\"dup\" sid=\"Second\"/>", false),
       "NOT_A_BONE"},
  };
  for (const Case& c : cases) {
    TSkinDocument document;
    // Names in an IDREF_array are node ids, so the joint "dup" is looked up the same way as the
    // skeleton root "#dup".
    document.jointArray = "IDREF_array";
    document.joints = {"dup"};
    document.nodes = c.nodes;
    document.more = c.more;
    TContainerFileHandle file = Load(document.Text());
    std::shared_ptr<TSkinMesh> skin = Skin(file);
    std::shared_ptr<TSkinnedModel> model = Model(file);
    ASSERT_TRUE(skin && model && model->GetSkeleton()) << c.what;
    // The skeleton and the joint both take the sid of the node found. A visual scene found first
    // is no bone, hence NOT_A_BONE.
    EXPECT_STREQ(model->GetSkeleton()->GetName().CStr(), c.bone) << c.what;
    ASSERT_EQ(skin->GetJointNames().size(), 1u) << c.what;
    EXPECT_STREQ(skin->GetJointNames()[0].CStr(), c.bone) << c.what;
  }
}

// A polylist is not read, so the geometry gives no mesh and the controller has nothing to skin.
// The whole load fails and logs the reason once.
TEST_F(DaeSkinTest, ASkinOfAGeometryOfPolygonsSaysWhyItMadeNothing) {
  TSkinDocument document;
  document.primitives = "<polylist count=\"1\"><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/>"
                        "<vcount>3</vcount><p>0 1 2</p></polylist>";
  TContainerFileHandle file = Load(document.Text());
  EXPECT_EQ(file->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(LogLines("controller \"c\" not read: its geometry \"g\" made no mesh (its \"polylist\" is not read; "
                     "export meshes as triangles)"),
            1);
}

// The skeleton root names no node. The model still loads with its one entry, but it has no
// skeleton.
TEST_F(DaeSkinTest, ASkeletonRootNamingNoNodeLeavesTheModelWithoutSkeleton) {
  TSkinDocument document;
  document.nodes = "<node id=\"skinned\"><instance_controller url=\"#c\"><skeleton>#Nowhere</skeleton>"
                   "</instance_controller></node>";
  std::shared_ptr<TSkinnedModel> model = Model(Load(document.Text()));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetSkeleton(), nullptr);
  EXPECT_EQ(model->GetMeshList().Size(), 1);
  EXPECT_EQ(LogLines("node \"Nowhere\" not found"), 1);
}

}  // namespace
}  // namespace TL50
