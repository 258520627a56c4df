/*
 * Turns a COLLADA skin controller into skinned meshes. ReadController finds the mesh entries of
 * the skin's geometry, and ReadSkinData reads the skin's sources, bind matrices, joint names and
 * vertex_weights lists into one TSkinData. MakeSkinMesh then builds a TSkinMesh for each entry.
 * Influences are worked out per COLLADA vertex only when first asked for, and are cached in the
 * TSkinData, so mesh vertices and entries that share an origin reuse one result. MakeSkinMesh runs
 * only after ReadSkinData reports the data made, and each mesh it makes is appended to
 * mControllerEntries under the controller id, where scene instancing copies it.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/model/dae/dae_reader.h"
#include "core/model/dae/dae_text.h"
#include "core/model/dae/dae_xml.h"
#include "core/model/skin_mesh.h"

namespace TL50 {

namespace {

// One joint index with its weight: the unit that each vertex's pairs are sorted and trimmed in.
struct TJointWeight {
  uint16_t joint;
  float weight;
};

// Largest weight first; equal weights by joint, largest first (-1 as
// 0xFFFF comes first).
bool HeavierFirst(const TJointWeight& a, const TJointWeight& b) {
  if (a.weight != b.weight) return a.weight > b.weight;
  return a.joint > b.joint;
}

}  // namespace

// What a skin gives every mesh of its geometry: read once per controller.
struct TDaeReader::TSkinData {
  // One inverse bind matrix per joint, already adjusted for the unit scale and multiplied on the
  // right by the bind shape matrix.
  std::vector<TMat4> inverseBinds;
  std::vector<TString> jointNames;
  // For joints named by node id: the ids (the joint names are then the
  // bones' names those nodes make).
  std::vector<TString> jointNodeNames;
  // The flat vertex_weights index list. vcount is each COLLADA vertex's pair count, clamped to 0
  // or more for every vertex that has a start.
  std::vector<int32_t> v;
  std::vector<int32_t> vcount;
  std::vector<int64_t> starts;  // each COLLADA vertex's first value in v
  // stride is the number of vertex_weights inputs, so one pair takes that many values of v.
  // jointOffset and weightOffset are the places of the JOINT and WEIGHT inputs among them, and
  // stay -1 when an input is absent.
  int32_t stride = 0;
  int32_t jointOffset = -1;
  int32_t weightOffset = -1;
  const TDaeFloatAccessor* weights = nullptr;
  // The influences of each COLLADA vertex, once worked out.
  std::unordered_map<int32_t, TVertexInfluence> made;

  // The influences of COLLADA vertex i: its four heaviest pairs,
  // renormalised; the fresh record when it has none, its pairs run past
  // the "v" list, or the kept weights sum to 0.
  const TVertexInfluence& Influence(int32_t i) {
    // A second call for the same vertex returns the stored record. References into an
    // unordered_map stay valid when a later insertion rehashes it.
    const auto found = made.find(i);
    if (found != made.end()) return found->second;
    // made[i] creates the record first, so each early return below leaves a fresh record cached
    // for i.
    TVertexInfluence& influence = made[i];
    if (i < 0 || size_t(i) >= starts.size()) return influence;
    const int64_t n = vcount[size_t(i)];
    const int64_t k = starts[size_t(i)];
    std::vector<TJointWeight> pairs;
    pairs.reserve(size_t(n));
    for (int64_t j = 0; j < n; ++j) {
      const int64_t at = k + j * stride;
      // Pair j sits at k + j * stride. With stride 2, joint offset 0 and weight offset 1, a vertex
      // starting at 6 has pairs (v[6], v[7]) and (v[8], v[9]). The weight is read through the
      // weights accessor at that index.
      float weight = weights->Value(v[size_t(at + weightOffset)], 0);
      if (std::isnan(weight)) weight = 0.0f;
      pairs.push_back(TJointWeight{uint16_t(v[size_t(at + jointOffset)]), weight});
    }
    std::sort(pairs.begin(), pairs.end(), HeavierFirst);
    // Weights 0.5, 0.3, 0.1, 0.06 and 0.04 keep the first four, which sum to 0.96, giving about
    // 0.521, 0.313, 0.104 and 0.063.
    const size_t kept = std::min<size_t>(pairs.size(), 4);
    float sum = 0.0f;
    for (size_t p = 0; p < kept; ++p) sum += pairs[p].weight;
    if (kept == 0 || sum == 0.0f) return influence;
    for (size_t p = 0; p < kept; ++p) {
      influence.joints[p] = pairs[p].joint;
      influence.weights[p] = pairs[p].weight / sum;
    }
    return influence;
  }
};

bool TDaeReader::ReadController(const TiXmlElement* controller) {
  const std::string id = AttributeString(controller, "id");
  const TiXmlElement* skin = FirstChild(controller, "skin");
  if (skin == nullptr) {
    LogElement("controller", id, "not read: it has no skin");
    return false;
  }
  const std::string geometryId = ReferenceAttribute(skin, "source");
  const auto found = mGeometryEntries.find(geometryId);
  if (found == mGeometryEntries.end() || found->second.empty()) {
    const auto skipped = mSkippedPrimitives.find(geometryId);
    LogElement("controller", id,
               skipped == mSkippedPrimitives.end()
                   ? TString::Format("not read: its geometry \"%s\" made no mesh", geometryId.c_str())
                   : TString::Format("not read: its geometry \"%s\" made no mesh (its \"%s\" is not read; "
                                     "export meshes as triangles)",
                                     geometryId.c_str(), skipped->second.c_str()));
    return false;
  }
  const std::vector<TDaeMeshEntry> entries = found->second;
  TSkinData data;
  bool made = false;
  // ok and made can differ: a skin lacking vcount, v, inverse binds, joints or weights is logged
  // and leaves made false. ok stays as the sources left it, so such a controller yields no mesh
  // without failing the load.
  const bool ok = ReadSkinData(skin, id, data, made);
  if (made) {
    // Every entry shares one TSkinData, so each COLLADA vertex's influence is worked out once for
    // all of them.
    for (const TDaeMeshEntry& entry : entries) MakeSkinMesh(id, entry, data);
  }
  return ok;
}

bool TDaeReader::ReadSkinData(const TiXmlElement* skin, const std::string& controllerId, TSkinData& data,
                              bool& made) {
  made = false;
  bool ok = true;
  // All of the skin's sources are read first, so that FindFloatSource and FindNameSource below
  // find the weight, joint and inverse bind accessors.
  ForEachChild(skin, "source", [&](const TiXmlElement* source) { ok = ReadSource(source) && ok; });
  TMat4 bindShape;
  if (const TiXmlElement* shape = FirstChild(skin, "bind_shape_matrix")) {
    bindShape = ReadMatrixText(ElementText(shape), mUnitScale);
  }

  const TiXmlElement* weights = FirstChild(skin, "vertex_weights");
  // An input's offset is its place among the inputs, counted by stride, not its offset attribute.
  // For example, inputs JOINT then WEIGHT give stride 2, joint offset 0 and weight offset 1.
  ForEachChild(weights, "input", [&](const TiXmlElement* input) {
    const char* semantic = AttributeText(input, "semantic");
    if (std::strcmp(semantic, "JOINT") == 0) data.jointOffset = data.stride;
    if (std::strcmp(semantic, "WEIGHT") == 0) {
      data.weightOffset = data.stride;
      data.weights = FindFloatSource(input);
    }
    ++data.stride;
  });
  const TiXmlElement* vcountElement = FirstChild(weights, "vcount");
  const TiXmlElement* vElement = FirstChild(weights, "v");
  if (vcountElement == nullptr || vElement == nullptr) {
    LogElement("controller", controllerId, "makes no skin: its vertex_weights lack \"vcount\" or \"v\"");
    return ok;
  }
  const int64_t count = CountAttribute(weights, "count");
  const char* vcountText = ElementText(vcountElement);
  if (count < 0 || count > TextCapacity(vcountText)) {
    LogElement("controller", controllerId,
               TString::Format("not read: its vertex_weights count %lld is more than its \"vcount\" holds",
                               (long long)count));
    return false;
  }
  ReadIntList(ElementText(vElement), -1, data.v);
  ReadIntList(vcountText, count, data.vcount);

  const TDaeNameAccessor* names = nullptr;
  const TDaeFloatAccessor* inverseBinds = nullptr;
  ForEachChild(FirstChild(skin, "joints"), "input", [&](const TiXmlElement* input) {
    const char* semantic = AttributeText(input, "semantic");
    if (std::strcmp(semantic, "JOINT") == 0) names = FindNameSource(input);
    if (std::strcmp(semantic, "INV_BIND_MATRIX") == 0) inverseBinds = FindFloatSource(input);
  });
  if (inverseBinds == nullptr || data.weights == nullptr || data.jointOffset < 0) {
    LogElement("controller", controllerId, "makes no skin: it lacks its inverse bind matrices, joints or weights");
    return ok;
  }

  // The unit scale belongs to the bind pose's translation. Each matrix is therefore inverted, the
  // w of its first three rows is scaled, and it is inverted back. For example, scale 0.01 turns a
  // bind translation of 100 into 1.
  data.inverseBinds = ReadMatrices(*inverseBinds, 1.0f);
  for (TMat4& matrix : data.inverseBinds) {
    if (mUnitScale != 1.0f) {
      TMat4 bind = matrix.Inverse();
      bind[0].w *= mUnitScale;
      bind[1].w *= mUnitScale;
      bind[2].w *= mUnitScale;
      matrix = bind.Inverse();
    }
    matrix = matrix * bindShape;
  }
  if (names != nullptr && mSources.NamesNodeIds(*names)) {
    // An IDREF_array names each joint's node by its id; the joint's name is
    // the bone name that node makes (its sid), which a model file keeps.
    data.jointNames.reserve(size_t(names->count));
    data.jointNodeNames.reserve(size_t(names->count));
    for (int32_t i = 0; i < names->count; ++i) {
      const std::string id = names->Value(i, 0);
      data.jointNodeNames.emplace_back(id.c_str());
      // Gives the node's sid, "NOT_A_BONE" for a node without one, or the id itself when no scene
      // node has that id.
      data.jointNames.push_back(BoneNameOfNode(id));
    }
  } else if (names != nullptr) {
    data.jointNames.reserve(size_t(names->count));
    for (int32_t i = 0; i < names->count; ++i) data.jointNames.emplace_back(names->Value(i, 0).c_str());
  }
  // Where each vertex's pairs start; the walk ends at a vertex whose pairs
  // run past the "v" list.
  int64_t k = 0;
  // Example: stride 2, vcount 2, 1, 3 and a v list of 8 values. Starts 0 and 4 are recorded, then
  // vertex 2 needs 6 + 6 = 12 > 8, so the walk stops. Vertex 2 then gets the fresh record from
  // Influence. A negative count takes no pairs.
  for (int32_t n : data.vcount) {
    const int64_t pairs = std::max<int32_t>(n, 0);
    if (k + int64_t(data.stride) * pairs > int64_t(data.v.size())) break;
    data.starts.push_back(k);
    k += int64_t(data.stride) * pairs;
  }
  // Only vertices with a start are clamped, since Influence reads only those, so its reserve and
  // loop never see a negative count.
  for (size_t i = 0; i < data.starts.size(); ++i) data.vcount[i] = std::max<int32_t>(data.vcount[i], 0);
  made = true;
  return ok;
}

void TDaeReader::MakeSkinMesh(const std::string& controllerId, const TDaeMeshEntry& entry, TSkinData& data) {
  TMeshImplHandle source = std::dynamic_pointer_cast<TMeshImpl>(entry.mesh);
  if (!source) return;
  std::vector<TVertexInfluence> influences(size_t(source->GetVertexCount()));
  // mVertexOrigins maps each COLLADA vertex to the mesh vertices made from it, so one influence is
  // copied to all of them. Mesh vertices with no origin keep the default record, and indices
  // outside the mesh are skipped.
  for (const auto& origin : mVertexOrigins[source.get()]) {
    const TVertexInfluence& influence = data.Influence(origin.first);
    for (int32_t vertex : origin.second) {
      if (vertex >= 0 && size_t(vertex) < influences.size()) influences[size_t(vertex)] = influence;
    }
  }
  const TString name(controllerId.c_str());
  TSkinMeshHandle skin =
      std::make_shared<TSkinMesh>(name, source, std::move(influences), data.inverseBinds, data.jointNames,
                                  data.jointNodeNames);
  RegisterMesh(name, skin);
  // The entry starts with an empty node id and skeleton root. AddInstance fills these in each time
  // it copies the controller's entries into a scene.
  mControllerEntries[controllerId].push_back(TDaeMeshEntry{skin, entry.material, std::string(), std::string()});
  mMeshes.push_back(skin);
}

}  // namespace TL50
