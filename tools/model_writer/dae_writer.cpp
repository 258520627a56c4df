/*
 * Serialises a skinned, animated character into a COLLADA 1.4.1 document by appending text to one
 * TDaeText buffer. WriteCharacterDae writes the asset header and then the image, effect and
 * material, geometry, controller, animation and visual-scene libraries, in that order. Every
 * helper reads the same TCharacter, and the ids they build must match across libraries, such as a
 * lowercased material name followed by -symbol, -effect or -image. Each position and matrix
 * translation is divided by meter, so lengths come out in the file's declared unit. Normals,
 * texture coordinates, rotations and weights are written unchanged.
 */
#include "tools/model_writer/dae_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

namespace TL50 {
namespace model_writer {

namespace {

// Builds the document's text.
class TDaeText {
 public:
  TDaeText& operator<<(const std::string& text) {
    mText += text;
    return *this;
  }
  TDaeText& operator<<(const char* text) {
    mText += text;
    return *this;
  }
  TDaeText& operator<<(size_t value) {
    mText += std::to_string(value);
    return *this;
  }
  TDaeText& operator<<(int32_t value) {
    mText += std::to_string(value);
    return *this;
  }
  // A number that reads back as the same float.
  void Number(float value) {
    char buffer[32];
    // Nine significant digits are enough for every float to parse back to the identical value.
    std::snprintf(buffer, sizeof buffer, "%.9g", double(value));
    mText += buffer;
  }
  void Numbers(std::initializer_list<float> values) {
    bool first = true;
    for (float value : values) {
      if (!first) mText += ' ';
      first = false;
      Number(value);
    }
  }
  // The sixteen elements row by row, the translation column in file units;
  // rows are broken over lines as exporters do.
  void Matrix(const TMat4& m, float meter, const char* rowSeparator) {
    for (int row = 0; row < 4; ++row) {
      if (row > 0) mText += rowSeparator;
      // Only the first three rows hold translation in w, and the bottom row is written as it is.
      // With meter 0.01, a translation of 1.5 becomes 150.
      Numbers({m[row].x, m[row].y, m[row].z, row < 3 ? m[row].w / meter : m[row].w});
    }
  }

  std::string& Text() { return mText; }

 private:
  std::string mText;
};

// A colour as the binary file stores it: each channel in 1/255 steps.
TVec4 StoredColor(const TVec4& c) {
  // Truncates to a whole 1/255 step and keeps the low eight bits, so 0.5 becomes 127/255, about
  // 0.498.
  auto channel = [](float v) { return float(uint32_t(v * 255.0f) & 0xFFu) / 255.0f; };
  return TVec4(channel(c.x), channel(c.y), channel(c.z), channel(c.w));
}

void Color(TDaeText& out, const char* element, const TVec4& c) {
  const TVec4 stored = StoredColor(c);
  out << "          <" << element << "><color>";
  out.Numbers({stored.x, stored.y, stored.z, stored.w});
  out << "</color></" << element << ">\n";
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void Images(TDaeText& out, const TCharacter& character) {
  out << "  <library_images>\n";
  for (const TCharacterMaterial& material : character.materials) {
    // Untextured materials get no image, and Effects gives them a plain diffuse colour instead.
    if (material.texture.empty()) continue;
    out << "    <image id=\"" << Lower(material.name) << "-image\" name=\"" << material.name
        << "\"><init_from>textures/" << material.texture << "</init_from></image>\n";
  }
  out << "  </library_images>\n";
}

void Effects(TDaeText& out, const TCharacter& character) {
  out << "  <library_effects>\n";
  for (const TCharacterMaterial& material : character.materials) {
    // Ids use the lowercased name. Only the material element keeps the name as written, and
    // BindMaterial's target refers to that element.
    const std::string id = Lower(material.name);
    out << "    <effect id=\"" << id << "-effect\">\n      <profile_COMMON>\n";
    const bool textured = !material.texture.empty();
    if (textured) {
      // The surface points at the image Images wrote, and the sampler points at the surface. The
      // diffuse texture below names the sampler.
      out << "        <newparam sid=\"" << id << "-surface\"><surface type=\"2D\"><init_from>" << id
          << "-image</init_from></surface></newparam>\n";
      out << "        <newparam sid=\"" << id << "-sampler\"><sampler2D><source>" << id
          << "-surface</source><wrap_s>WRAP</wrap_s><wrap_t>WRAP</wrap_t><minfilter>LINEAR_MIPMAP_LINEAR"
             "</minfilter><magfilter>LINEAR</magfilter></sampler2D></newparam>\n";
    }
    // Textured materials use phong, with specular and shininess. Untextured ones use lambert,
    // which takes only a diffuse colour.
    const char* shading = textured ? "phong" : "lambert";
    out << "        <technique sid=\"common\">\n          <" << shading << ">\n";
    Color(out, "emission", TVec4(0.0f, 0.0f, 0.0f, 0.0f));
    Color(out, "ambient", material.ambient);
    if (textured) {
      out << "          <diffuse><texture texture=\"" << id << "-sampler\" texcoord=\"UVMap\"/></diffuse>\n";
      Color(out, "specular", material.specular);
      out << "          <shininess><float>";
      out.Number(material.power);
      out << "</float></shininess>\n";
    } else {
      Color(out, "diffuse", material.diffuse);
    }
    out << "          </" << shading << ">\n        </technique>\n      </profile_COMMON>\n    </effect>\n";
  }
  out << "  </library_effects>\n  <library_materials>\n";
  for (const TCharacterMaterial& material : character.materials) {
    const std::string id = Lower(material.name);
    out << "    <material id=\"" << material.name << "\" name=\"" << material.name << "\"><instance_effect url=\"#"
        << id << "-effect\"/></material>\n";
  }
  out << "  </library_materials>\n";
}

// A float source of the values, count items of the named parameters.
void FloatSource(TDaeText& out, const std::string& id, const std::vector<float>& values,
                 std::initializer_list<const char*> params, const char* type = "float") {
  // A float4x4 item is sixteen floats under a single TRANSFORM param, so the stride cannot come
  // from the param count there. Otherwise each param is one float, such as three for X Y Z.
  const size_t stride = type == std::string("float4x4") ? 16 : params.size();
  out << "        <source id=\"" << id << "\">\n          <float_array id=\"" << id << "-array\" count=\""
      << values.size() << "\">";
  for (size_t i = 0; i < values.size(); ++i) {
    // A line break goes between items, and a space between the floats of one item.
    if (i > 0) out << (i % stride == 0 ? "\n" : " ");
    out.Number(values[i]);
  }
  out << "</float_array>\n          <technique_common><accessor source=\"#" << id << "-array\" count=\""
      << values.size() / stride << "\" stride=\"" << stride << "\">";
  for (const char* param : params) out << "<param name=\"" << param << "\" type=\"" << type << "\"/>";
  out << "</accessor></technique_common>\n        </source>\n";
}

void Triangles(TDaeText& out, const char* symbol, const std::vector<uint32_t>& indices, uint32_t first,
               bool texCoords) {
  // The source ids are placeholders because this function does not know the geometry's id;
  // Geometry substitutes them.
  out << "        <triangles material=\"" << symbol << "\" count=\"" << indices.size() / 3 << "\">\n"
      << "          <input semantic=\"VERTEX\" source=\"#" << "%VERTICES%" << "\" offset=\"0\"/>\n";
  out << "          <input semantic=\"NORMAL\" source=\"#%NORMALS%\" offset=\"1\"/>\n";
  if (texCoords) out << "          <input semantic=\"TEXCOORD\" source=\"#%UVS%\" offset=\"2\" set=\"0\"/>\n";
  out << "          <p>";
  for (size_t i = 0; i < indices.size(); ++i) {
    // Every source has one entry per vertex, so the same index serves the VERTEX, NORMAL and
    // TEXCOORD offsets. Adding first shifts a mesh's local indices into the combined vertex list.
    const std::string k = std::to_string(indices[i] + first);
    if (i > 0) out << " ";
    out << k << " " << k;
    if (texCoords) out << " " << k;
  }
  out << "</p>\n        </triangles>\n";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains from is not scanned
  // again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// One geometry of the vertices given (positions, normals, texture
// coordinates) with a triangle list per part.
void Geometry(TDaeText& out, const std::string& id, const std::vector<const TCharacterVertex*>& vertices,
              const std::vector<std::pair<std::string, std::vector<uint32_t>>>& parts,
              const std::vector<uint32_t>& firsts, float meter) {
  std::vector<float> positions, normals, uvs;
  for (const TCharacterVertex* v : vertices) {
    // Positions are converted into file units. Normals and texture coordinates have no length, so
    // they are left alone.
    positions.insert(positions.end(), {v->position.x / meter, v->position.y / meter, v->position.z / meter});
    normals.insert(normals.end(), {v->normal.x, v->normal.y, v->normal.z});
    uvs.insert(uvs.end(), {v->texCoord.x, v->texCoord.y});
  }
  out << "    <geometry id=\"" << id << "\" name=\"" << id << "\">\n      <mesh>\n";
  FloatSource(out, id + "-positions", positions, {"X", "Y", "Z"});
  FloatSource(out, id + "-normals", normals, {"X", "Y", "Z"});
  FloatSource(out, id + "-uvs", uvs, {"S", "T"});
  out << "        <vertices id=\"" << id << "-vertices\"><input semantic=\"POSITION\" source=\"#" << id
      << "-positions\"/></vertices>\n";
  // The triangles go into a separate buffer, so the placeholder replacement touches only their
  // text.
  TDaeText triangles;
  for (size_t part = 0; part < parts.size(); ++part) {
    Triangles(triangles, parts[part].first.c_str(), parts[part].second, firsts[part], true);
  }
  std::string text = Replace(triangles.Text(), "%VERTICES%", id + "-vertices");
  text = Replace(text, "%NORMALS%", id + "-normals");
  out << Replace(text, "%UVS%", id + "-uvs");
  out << "      </mesh>\n    </geometry>\n";
}

void Geometries(TDaeText& out, const TCharacter& character, float meter) {
  out << "  <library_geometries>\n";
  std::vector<const TCharacterVertex*> vertices;
  std::vector<std::pair<std::string, std::vector<uint32_t>>> parts;
  std::vector<uint32_t> firsts;
  for (const TCharacterMesh& mesh : character.meshes) {
    // Each mesh's vertices are appended to one list, and firsts records where each mesh starts.
    // With meshes of 120 and 80 vertices, firsts holds 0 and 120.
    firsts.push_back(uint32_t(vertices.size()));
    for (const TCharacterVertex& v : mesh.vertices) vertices.push_back(&v);
    parts.emplace_back(Lower(character.materials[size_t(mesh.material)].name) + "-symbol", mesh.indices);
  }
  // All body meshes become one geometry, with one triangle list per mesh, and the skin controller
  // uses that geometry. The hat is a separate geometry, placed under its bone's node in Scene.
  Geometry(out, "Walker-mesh", vertices, parts, firsts, meter);
  std::vector<const TCharacterVertex*> hat;
  for (const TCharacterVertex& v : character.hat.vertices) hat.push_back(&v);
  Geometry(out, "Hat-mesh", hat,
           {{Lower(character.materials[size_t(character.hat.material)].name) + "-symbol", character.hat.indices}},
           {0}, meter);
  out << "  </library_geometries>\n";
}

void Controller(TDaeText& out, const TCharacter& character, float meter) {
  const std::vector<TMat4> bindWorld = character.BindWorldMatrices();
  out << "  <library_controllers>\n    <controller id=\"Walker-skin\" name=\"Walker\">\n"
      << "      <skin source=\"#Walker-mesh\">\n        <bind_shape_matrix>";
  // The identity bind shape leaves the mesh where it already is relative to the skeleton.
  out.Matrix(TMat4::Identity, meter, " ");
  out << "</bind_shape_matrix>\n";
  // The joints: every bone, by its name.
  out << "        <source id=\"Walker-skin-joints\">\n          <Name_array id=\"Walker-skin-joints-array\" count=\""
      << character.bones.size() << "\">";
  for (size_t b = 0; b < character.bones.size(); ++b) out << (b > 0 ? " " : "") << character.bones[b].name;
  out << "</Name_array>\n          <technique_common><accessor source=\"#Walker-skin-joints-array\" count=\""
      << character.bones.size() << "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor>"
      << "</technique_common>\n        </source>\n";
  std::vector<float> inverseBinds;
  for (const TMat4& world : bindWorld) {
    // Each bone's inverse bind matrix is written with its translation scaled like every other
    // matrix.
    const TMat4 inverse = world.Inverse();
    for (int row = 0; row < 4; ++row) {
      inverseBinds.insert(inverseBinds.end(), {inverse[row].x, inverse[row].y, inverse[row].z,
                                               row < 3 ? inverse[row].w / meter : inverse[row].w});
    }
  }
  FloatSource(out, "Walker-skin-bind-poses", inverseBinds, {"TRANSFORM"}, "float4x4");

  // Weights: per vertex its influences by bone, a fifth added to the
  // vertices of four.
  std::vector<float> weights;
  std::string vcount;
  std::string v;
  for (const TCharacterMesh& mesh : character.meshes) {
    for (const TCharacterVertex& vertex : mesh.vertices) {
      std::vector<std::pair<int32_t, float>> pairs;
      for (const TCharacterInfluence& influence : vertex.influences) {
        // Influence joints index the mesh's joint list. Mapped through that list, they become
        // indices into character.bones, which is the order of the joints Name_array.
        pairs.emplace_back(mesh.joints[size_t(influence.joint)], influence.weight);
      }
      if (pairs.size() == 4) {
        float least = 1.0f;
        for (const auto& pair : pairs) least = std::min(least, pair.second);
        // With least weight w, fifth = 0.5w/(1+0.5w), which equals half of w after the scaling
        // below. Scaling by 1-fifth and adding fifth keeps the sum unchanged. For 0.4, 0.3, 0.2
        // and 0.1, fifth is about 0.0476 and the four become about 0.381, 0.286, 0.190 and 0.095.
        const float fifth = 0.5f * least / (1.0f + 0.5f * least);
        for (auto& pair : pairs) pair.second *= 1.0f - fifth;
        // The fifth goes to the first of the mesh's joints that does not already influence the
        // vertex.
        for (int32_t bone : mesh.joints) {
          if (std::none_of(pairs.begin(), pairs.end(), [bone](const auto& p) { return p.first == bone; })) {
            pairs.emplace_back(bone, fifth);
            break;
          }
        }
      }
      vcount += std::to_string(pairs.size()) + " ";
      for (const auto& pair : pairs) {
        // Each pair gives a joint index and an index into weights. The weights list grows by one
        // per pair, so no weight entry is shared.
        v += std::to_string(pair.first) + " " + std::to_string(weights.size()) + " ";
        weights.push_back(pair.second);
      }
    }
  }
  // Drops the trailing separator left by the loop.
  if (!vcount.empty()) vcount.pop_back();
  if (!v.empty()) v.pop_back();
  FloatSource(out, "Walker-skin-weights", weights, {"WEIGHT"});
  out << "        <joints>\n          <input semantic=\"JOINT\" source=\"#Walker-skin-joints\"/>\n"
      << "          <input semantic=\"INV_BIND_MATRIX\" source=\"#Walker-skin-bind-poses\"/>\n        </joints>\n";
  size_t vertexCount = 0;
  // The count covers every body mesh, in the same order as the combined geometry's vertices.
  for (const TCharacterMesh& mesh : character.meshes) vertexCount += mesh.vertices.size();
  out << "        <vertex_weights count=\"" << vertexCount << "\">\n"
      << "          <input semantic=\"JOINT\" source=\"#Walker-skin-joints\" offset=\"0\"/>\n"
      << "          <input semantic=\"WEIGHT\" source=\"#Walker-skin-weights\" offset=\"1\"/>\n"
      << "          <vcount>" << vcount << "</vcount>\n          <v>" << v << "</v>\n"
      << "        </vertex_weights>\n      </skin>\n    </controller>\n  </library_controllers>\n";
}

void BindMaterial(TDaeText& out, const TCharacter& character, std::initializer_list<int32_t> materials,
                  const char* indent) {
  out << indent << "<bind_material><technique_common>";
  for (int32_t m : materials) {
    const std::string& name = character.materials[size_t(m)].name;
    // The symbol matches the material attribute of Geometry's triangle lists. The target is the
    // material element's id, which is the name as written.
    out << "<instance_material symbol=\"" << Lower(name) << "-symbol\" target=\"#" << name << "\">"
        << "<bind_vertex_input semantic=\"UVMap\" input_semantic=\"TEXCOORD\" input_set=\"0\"/>"
        << "</instance_material>";
  }
  out << "</technique_common></bind_material>\n";
}

void BoneNode(TDaeText& out, const TCharacter& character, size_t bone, float meter, int depth) {
  // Depth 1 indents a root bone by six spaces, inside the visual scene.
  const std::string indent(size_t(4 + 2 * depth), ' ');
  const TCharacterBone& b = character.bones[bone];
  out << indent << "<node id=\"" << b.nodeName << "\" name=\"" << b.name << "\" sid=\"" << b.name
      << "\" type=\"JOINT\">\n"
      << indent << "  <matrix sid=\"transform\">";
  out.Matrix(b.bind.ToMatrix(), meter, " ");
  out << "</matrix>\n";
  // The hat follows its bone because it is instanced inside that bone's node.
  if (int32_t(bone) == character.hat.bone) {
    out << indent << "  <instance_geometry url=\"#Hat-mesh\" name=\"Hat\">\n";
    BindMaterial(out, character, {character.hat.material}, (indent + "    ").c_str());
    out << indent << "  </instance_geometry>\n";
  }
  // Children are found by scanning every bone for this parent, so the nodes nest as the hierarchy
  // does, whatever order the bones are stored in.
  for (size_t child = 0; child < character.bones.size(); ++child) {
    if (character.bones[child].parent == int32_t(bone)) BoneNode(out, character, child, meter, depth + 1);
  }
  out << indent << "</node>\n";
}

void Scene(TDaeText& out, const TCharacter& character, float meter) {
  out << "  <library_visual_scenes>\n    <visual_scene id=\"Walker\" name=\"Walker\">\n";
  for (size_t bone = 0; bone < character.bones.size(); ++bone) {
    // Each bone without a parent starts its own tree.
    if (character.bones[bone].parent < 0) BoneNode(out, character, bone, meter, 1);
  }
  // The first bone's node is named as the skeleton root.
  out << "      <node id=\"WalkerBody\" name=\"WalkerBody\" type=\"NODE\">\n"
      << "        <instance_controller url=\"#Walker-skin\">\n          <skeleton>#"
      << character.bones.front().nodeName << "</skeleton>\n";
  // Binds the materials of the first two body meshes.
  BindMaterial(out, character, {character.meshes[0].material, character.meshes[1].material}, "          ");
  out << "        </instance_controller>\n      </node>\n    </visual_scene>\n  </library_visual_scenes>\n";
}

void Animations(TDaeText& out, const TCharacter& character, float meter) {
  const TCharacterAnimation& walk = character.walk;
  out << "  <library_animations>\n";
  for (const TCharacterChannel& channel : walk.channels) {
    const std::string node = character.bones[size_t(channel.bone)].nodeName;
    const size_t count = channel.keys.size();
    std::vector<float> times;
    std::vector<float> matrices;
    for (size_t k = 0; k < count; ++k) {
      // Keys are spread evenly over the clip. Five keys over a duration of 1 get the times 0,
      // 0.25, 0.5, 0.75 and 1, and a single key sits at 0.
      times.push_back(count > 1 ? float(k) * walk.duration / float(count - 1) : 0.0f);
      const TMat4 m = channel.keys[k].ToMatrix();
      for (int row = 0; row < 4; ++row) {
        matrices.insert(matrices.end(), {m[row].x, m[row].y, m[row].z, row < 3 ? m[row].w / meter : m[row].w});
      }
    }
    out << "    <animation id=\"" << node << "-anim\">\n";
    TDaeText sources;
    FloatSource(sources, node + "-times", times, {"TIME"});
    FloatSource(sources, node + "-matrices", matrices, {"TRANSFORM"}, "float4x4");
    // FloatSource indents its output for a mesh. Animation sources sit one level shallower, so
    // each line is moved two spaces left.
    out << Replace(sources.Text(), "        <", "      <");
    out << "      <source id=\"" << node << "-interpolations\"><Name_array id=\"" << node
        << "-interpolations-array\" count=\"" << count << "\">";
    for (size_t k = 0; k < count; ++k) out << (k > 0 ? " LINEAR" : "LINEAR");
    out << "</Name_array><technique_common><accessor source=\"#" << node << "-interpolations-array\" count=\""
        << count << "\" stride=\"1\"><param name=\"INTERPOLATION\" type=\"name\"/></accessor></technique_common>"
        << "</source>\n";
    // The channel targets the transform sid that BoneNode gives each bone's matrix, so every key
    // replaces the whole local matrix.
    out << "      <sampler id=\"" << node << "-sampler\">\n"
        << "        <input semantic=\"INPUT\" source=\"#" << node << "-times\"/>\n"
        << "        <input semantic=\"OUTPUT\" source=\"#" << node << "-matrices\"/>\n"
        << "        <input semantic=\"INTERPOLATION\" source=\"#" << node << "-interpolations\"/>\n"
        << "      </sampler>\n"
        << "      <channel source=\"#" << node << "-sampler\" target=\"" << node << "/transform\"/>\n"
        << "    </animation>\n";
  }
  out << "  </library_animations>\n";
}

}  // namespace

std::string WriteCharacterDae(const TCharacter& character, float meter) {
  TDaeText out;
  // Only a meter of exactly 1 is named meter. Every other value is labelled centimeter, while the
  // meter attribute carries the actual value.
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      << "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
      << "  <asset>\n    <contributor><authoring_tool>Trellis model_writer</authoring_tool></contributor>\n"
      << "    <unit name=\"" << (meter == 1.0f ? "meter" : "centimeter") << "\" meter=\"";
  out.Number(meter);
  out << "\"/>\n    <up_axis>Y_UP</up_axis>\n  </asset>\n";
  Images(out, character);
  Effects(out, character);
  Geometries(out, character, meter);
  Controller(out, character, meter);
  Animations(out, character, meter);
  Scene(out, character, meter);
  out << "  <scene><instance_visual_scene url=\"#Walker\"/></scene>\n</COLLADA>\n";
  return out.Text();
}

}  // namespace model_writer
}  // namespace TL50
