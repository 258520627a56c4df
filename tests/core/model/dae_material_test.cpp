// COLLADA images, effects and materials on short documents: the chain from
// a mesh's material through its effect, sampler and surface to the image.
#include <gtest/gtest.h>

#include "core/effect/effect_3d.h"
#include "tests/core/model/dae_test_documents.h"
#include "tests/core/model/model_test_support.h"

namespace TL50 {
namespace {

using namespace dae_test;

// A scene of one node instancing the triangle geometry "g" whose material
// symbol is bound to the material.
std::string SceneOf(const std::string& material) {
  // The triangle's material symbol and the instance_material symbol are both "mat0", so the
  // binding hands the geometry the given material. The target gets "#" because it is a URL
  // fragment naming the material's id.
  return Geometries(TriangleGeometry("g", "mat0")) +
         "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\"><instance_geometry url=\"#g\">"
         "<bind_material><technique_common><instance_material symbol=\"mat0\" target=\"#" + material +
         "\"/></technique_common></bind_material></instance_geometry></node></visual_scene>"
         "</library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene>";
}

// An effect of the common profile: its newparams and its technique's body.
std::string Effect(const std::string& id, const std::string& params, const std::string& technique) {
  // Only profile_COMMON is built. The params text sits before the technique as newparams, and the
  // technique's sid is always "t".
  return "<effect id=\"" + id + "\"><profile_COMMON>" + params + "<technique sid=\"t\">" + technique +
         "</technique></profile_COMMON></effect>";
}

std::string Material(const std::string& id, const std::string& effect) {
  // The material holds nothing but its instance_effect, which names the effect by "#" and its id.
  return "<material id=\"" + id + "\"><instance_effect url=\"#" + effect + "\"/></material>";
}

// A sampler "smp" over the surface "srf" of the image "img".
std::string Sampler(const std::string& settings) {
  // The texture reaches the image in two hops: a texture naming "smp" finds the sampler, whose
  // source names the surface sid "srf", whose init_from names the image id "img". The settings
  // text goes inside sampler2D after source, so it carries the magfilter and wrap elements the
  // table test varies.
  return "<newparam sid=\"srf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
         "<newparam sid=\"smp\"><sampler2D><source>srf</source>" + settings + "</sampler2D></newparam>";
}

// Diffuse comes from the texture through "smp". The other terms are plain values that the first
// test reads back from the material: emission blue 0.3, ambient green 0.4, specular alpha 1,
// shininess 20.
const char kTexturedPhong[] =
    "<phong><emission><color>0.1 0.2 0.3 1</color></emission><ambient><color>0.4 0.4 0.4 1</color></ambient>"
    "<diffuse><texture texture=\"smp\" texcoord=\"uv\"/></diffuse><specular><color>1 1 1 1</color></specular>"
    "<shininess><float>20</float></shininess></phong>";

// Fixture that writes a document into the model folder, loads it and keeps the container, so a
// test can look past the first entry's effect.
class DaeMaterialTest : public ModelFileTest {
 protected:
  // The effect drawing the first entry of the document's model.
  std::shared_ptr<T3dEffect> EntryEffect(const std::string& libraries) {
    // The counter gives each document its own path, so every row of a table loads a file of its
    // own.
    const std::string name = "models/m" + std::to_string(++mDocuments) + ".dae";
    PutFile(name, Document(libraries));
    // Kept in mFile rather than a local, so tests can still reach the container's models, meshes
    // and load state after the call returns.
    mFile = GetContainerFile(name.c_str(), true);
    // A failed load and a document whose scene made no model both come back as nullptr, the same
    // result as an entry without effect.
    if (!mFile || mFile->GetModels().Size() == 0) return nullptr;
    // Only the first model's first mesh entry is read. The cast yields nullptr when that entry has
    // no effect or its effect is not a T3dEffect.
    return std::dynamic_pointer_cast<T3dEffect>(mFile->GetModels().Front()->GetMeshList().Front().effect);
  }

  // Starts at 0 in each test's fixture and grows once per EntryEffect call.
  int mDocuments = 0;
  TContainerFileHandle mFile;
};

TEST_F(DaeMaterialTest, TheChainFromMaterialToImageGivesALitEffect) {
  // The image exists only under the model folder's textures directory; its bytes are found, never
  // decoded.
  PutFile("models/textures/wood.png", "not decoded here");
  // The image's init_from is an absolute Windows path; only its file part, wood.png, decides which
  // asset is found.
  const std::string libraries =
      "<library_images><image id=\"img\"><init_from>C:\\art\\wood.png</init_from></image></library_images>"
      "<library_effects>" + Effect("fx", Sampler("<magfilter>NEAREST</magfilter><wrap_s>MIRROR</wrap_s>"), kTexturedPhong) +
      "</library_effects><library_materials>" + Material("Wood", "fx") + "</library_materials>" + SceneOf("Wood");
  std::shared_ptr<T3dEffect> effect = EntryEffect(libraries);
  ASSERT_NE(effect, nullptr);
  // The image is looked up in the model's texture folder by its file part.
  ASSERT_NE(effect->GetTexture(), nullptr);
  // Equality with the asset registered under that path shows the effect holds the same texture
  // object the asset lookup returns.
  EXPECT_EQ(mAssets.FindAsset("models/textures/wood.png"), effect->GetTexture());
  // NEAREST gives filter 0 and MIRROR gives address 2, the same mapping the table test checks.
  EXPECT_EQ(effect->GetTextureFilter(), 0);
  EXPECT_EQ(effect->GetTextureAddressU(), 2);
  EXPECT_EQ(effect->GetTextureAddressV(), 1);  // no wrap_t
  const TMaterial& material = effect->GetMaterial();
  // A textured diffuse reads as white, so red is 1 although the diffuse holds no colour.
  EXPECT_EQ(material.diffuse.r, 1.0f);
  EXPECT_EQ(material.emissive.b, 0.3f);
  EXPECT_EQ(material.ambient.g, 0.4f);
  EXPECT_EQ(material.specular.a, 1.0f);
  EXPECT_EQ(material.power, 20.0f);
  EXPECT_EQ(effect->GetShadeMode(), kShadingGouraud);
  EXPECT_EQ(effect->GetCullMode(), 1);  // both sides drawn
}

// By the rows, filter is 1 for LINEAR_MIPMAP_LINEAR, NEAREST_MIPMAP_LINEAR, bilinear and a missing
// magfilter, and 0 for NEAREST_MIPMAP_NEAREST and NONE. An address is 0 for BORDER, CLAMP and
// NONE, 1 for WRAP, lowercase wrap, REPEAT or a missing wrap, and 2 for MIRROR.
TEST_F(DaeMaterialTest, SamplerTextsMapThroughTheirTables) {
  struct Case {
    const char* settings;
    int32_t filter;
    int32_t u;
    int32_t v;
  } cases[] = {
      {"<magfilter>LINEAR_MIPMAP_LINEAR</magfilter><wrap_s>BORDER</wrap_s>", 1, 0, 1},
      {"<magfilter>NEAREST_MIPMAP_NEAREST</magfilter><wrap_s>CLAMP</wrap_s><wrap_t>NONE</wrap_t>", 0, 0, 0},
      {"<magfilter>NEAREST_MIPMAP_LINEAR</magfilter><wrap_s>WRAP</wrap_s><wrap_t>MIRROR</wrap_t>", 1, 1, 2},
      {"<magfilter>NONE</magfilter><wrap_s>wrap</wrap_s><wrap_t>REPEAT</wrap_t>", 0, 1, 1},
      {"<magfilter>bilinear</magfilter>", 1, 1, 1},
      {"", 1, 1, 1},
  };
  for (const Case& c : cases) {
    std::shared_ptr<T3dEffect> effect =
        EntryEffect("<library_effects>" + Effect("fx", Sampler(c.settings), kTexturedPhong) +
                    "</library_effects><library_materials>" + Material("M", "fx") + "</library_materials>" +
                    SceneOf("M"));
    // The settings text is streamed into each failure so the row that broke is named.
    ASSERT_NE(effect, nullptr) << c.settings;
    EXPECT_EQ(effect->GetTextureFilter(), c.filter) << c.settings;
    EXPECT_EQ(effect->GetTextureAddressU(), c.u) << c.settings;
    EXPECT_EQ(effect->GetTextureAddressV(), c.v) << c.settings;
  }
}

// Constant shades flat and has no diffuse, so red stays 0. A colour split by a newline and a tab
// still parses, and phong's one-number colour "0.75" still sets red.
TEST_F(DaeMaterialTest, ShadingElementsGiveTheirShadeModes) {
  struct Case {
    const char* technique;
    int32_t shade;
    float red;
  } cases[] = {
      {"<lambert><diffuse><color>0.5 0 0 1</color></diffuse></lambert>", kShadingGouraud, 0.5f},
      {"<constant><emission><color>1 1 1 1</color></emission></constant>", kShadingFlat, 0.0f},
      {"<blinn><diffuse><color>0.25\n0 0\t1</color></diffuse></blinn>", kShadingGouraud, 0.25f},
      {"<phong><diffuse><color>0.75</color></diffuse></phong>", kShadingGouraud, 0.75f},
      // The first of the table present wins: lambert before phong.
      {"<phong/><lambert><diffuse><color>0.125 0 0 1</color></diffuse></lambert>", kShadingGouraud, 0.125f},
  };
  for (const Case& c : cases) {
    std::shared_ptr<T3dEffect> effect = EntryEffect("<library_effects>" + Effect("fx", "", c.technique) +
                                                    "</library_effects><library_materials>" + Material("M", "fx") +
                                                    "</library_materials>" + SceneOf("M"));
    ASSERT_NE(effect, nullptr) << c.technique;
    EXPECT_EQ(effect->GetShadeMode(), c.shade) << c.technique;
    EXPECT_EQ(effect->GetMaterial().diffuse.r, c.red) << c.technique;
    // Every shading element here gives cull mode 1; none has a texture, so the texture stays null.
    EXPECT_EQ(effect->GetCullMode(), 1) << c.technique;
    EXPECT_EQ(effect->GetTexture(), nullptr) << c.technique;
  }
}

// With no newparam of sid "img", the texture name resolves to nothing. The diffuse still reads as
// white (green 1), but filter and both addresses stay -1, unlike the 1s that a sampler with empty
// settings gives.
TEST_F(DaeMaterialTest, ATextureNamingNoSamplerLeavesTheLinkEmpty) {
  // The diffuse texture names the image itself, not a sampler.
  std::shared_ptr<T3dEffect> effect = EntryEffect(
      "<library_images><image id=\"img\"><init_from>wood.png</init_from></image></library_images>"
      "<library_effects>" +
      Effect("fx", "", "<phong><diffuse><texture texture=\"img\" texcoord=\"uv\"/></diffuse></phong>") +
      "</library_effects><library_materials>" + Material("M", "fx") + "</library_materials>" + SceneOf("M"));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetMaterial().diffuse.g, 1.0f);
  EXPECT_EQ(effect->GetTexture(), nullptr);
  EXPECT_EQ(effect->GetTextureFilter(), -1);
  EXPECT_EQ(effect->GetTextureAddressU(), -1);
  EXPECT_EQ(effect->GetTextureAddressV(), -1);
}

// Materials A and B both instance effect "fx". Each geometry binds its own symbol to one of them,
// giving two mesh entries on one node.
TEST_F(DaeMaterialTest, MaterialsOfOneEffectShareIt) {
  const std::string libraries =
      "<library_effects>" + Effect("fx", "", "<lambert/>") + "</library_effects><library_materials>" +
      Material("A", "fx") + Material("B", "fx") + "</library_materials>" +
      Geometries(TriangleGeometry("g", "a") + TriangleGeometry("h", "b")) +
      "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\">"
      "<instance_geometry url=\"#g\"><bind_material><technique_common><instance_material symbol=\"a\" target=\"#A\"/>"
      "</technique_common></bind_material></instance_geometry>"
      "<instance_geometry url=\"#h\"><bind_material><technique_common><instance_material symbol=\"b\" target=\"#B\"/>"
      "</technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>"
      "<scene><instance_visual_scene url=\"#s\"/></scene>";
  // The returned effect is not used further; the call only loads the document into mFile.
  ASSERT_NE(EntryEffect(libraries), nullptr);
  const THvList<TModel::TModelMeshData>& entries = mFile->GetModels().Front()->GetMeshList();
  ASSERT_EQ(entries.Size(), 2);
  // The same effect pointer on both entries shows the effect is built once per effect id, not once
  // per material.
  EXPECT_EQ(entries.Front().effect, entries.Back().effect);
}

// In each row the container still loads with its model, and only the entry's effect is missing. A
// null line means no particular log message is checked for that row.
TEST_F(DaeMaterialTest, UnreadableEffectsAndMaterialsDrawWithoutEffect) {
  struct Case {
    const char* what;
    std::string libraries;
    const char* line;
  } cases[] = {
      {"other profile",
       "<library_effects><effect id=\"fx\"><profile_GLSL/></effect></library_effects><library_materials>" +
           Material("M", "fx") + "</library_materials>",
       nullptr},
      {"no technique",
       "<library_effects><effect id=\"fx\"><profile_COMMON/></effect></library_effects><library_materials>" +
           Material("M", "fx") + "</library_materials>",
       "effect \"fx\" has no technique"},
      {"no shading", "<library_effects>" + Effect("fx", "", "<toon/>") + "</library_effects><library_materials>" +
                         Material("M", "fx") + "</library_materials>",
       "effect \"fx\" has no shading we read"},
      {"no instance_effect", "<library_materials><material id=\"M\"/></library_materials>",
       "material \"M\" has no instance_effect"},
      {"no such effect", "<library_materials>" + Material("M", "nothing") + "</library_materials>", nullptr},
  };
  for (const Case& c : cases) {
    // Every row's material is "M", so the same scene is appended to each; ASSERT stops at the
    // first row that breaks.
    ASSERT_EQ(EntryEffect(c.libraries + SceneOf("M")), nullptr) << c.what;
    ASSERT_EQ(mFile->GetModels().Size(), 1) << c.what;
    // An unreadable effect or material does not fail the container's load.
    EXPECT_EQ(mFile->GetLoadState(), kAssetLoaded) << c.what;
    if (c.line != nullptr) {
      EXPECT_EQ(LogLines(c.line), 1) << c.what;
    }
  }
}

}  // namespace
}  // namespace TL50
