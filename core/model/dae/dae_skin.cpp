#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/model/dae/dae_reader.h"
#include "core/model/dae/dae_text.h"
#include "core/model/dae/dae_xml.h"
#include "core/model/skin_mesh.h"

namespace TL50 {

namespace {

struct TJointWeight {
  uint16_t joint;
  float weight;
};

// Largest weight first; equal weights by joint, largest first.
bool HeavierFirst(const TJointWeight& a, const TJointWeight& b) {
  if (a.weight != b.weight) return a.weight > b.weight;
  return a.joint > b.joint;
}

}  // namespace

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
    LogElement("controller", id, TString::Format("not read: its geometry \"%s\" made no mesh", geometryId.c_str()));
    return false;
  }
  const std::vector<TDaeMeshEntry> entries = found->second;
  bool ok = true;
  for (const TDaeMeshEntry& entry : entries) ok = ReadSkin(skin, id, entry) && ok;
  return ok;
}

bool TDaeReader::ReadSkin(const TiXmlElement* skin, const std::string& controllerId, const TDaeMeshEntry& entry) {
  bool ok = true;
  ForEachChild(skin, "source", [&](const TiXmlElement* source) { ok = ReadSource(source) && ok; });
  TMat4 bindShape;
  if (const TiXmlElement* shape = FirstChild(skin, "bind_shape_matrix")) {
    bindShape = ReadMatrixText(ElementText(shape), mUnitScale);
  }

  const TiXmlElement* weights = FirstChild(skin, "vertex_weights");
  int32_t stride = 0;
  int32_t jointOffset = -1;
  int32_t weightOffset = -1;
  const TDaeFloatAccessor* weightSource = nullptr;
  ForEachChild(weights, "input", [&](const TiXmlElement* input) {
    const char* semantic = AttributeText(input, "semantic");
    if (std::strcmp(semantic, "JOINT") == 0) jointOffset = stride;
    if (std::strcmp(semantic, "WEIGHT") == 0) {
      weightOffset = stride;
      weightSource = FindFloatSource(input);
    }
    ++stride;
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
  std::vector<int32_t> v;
  std::vector<int32_t> vcount;
  ReadIntList(ElementText(vElement), -1, v);
  ReadIntList(vcountText, count, vcount);

  const TiXmlElement* joints = FirstChild(skin, "joints");
  const TDaeNameAccessor* names = nullptr;
  const TDaeFloatAccessor* inverseBindSource = nullptr;
  ForEachChild(joints, "input", [&](const TiXmlElement* input) {
    const char* semantic = AttributeText(input, "semantic");
    if (std::strcmp(semantic, "JOINT") == 0) names = FindNameSource(input);
    if (std::strcmp(semantic, "INV_BIND_MATRIX") == 0) inverseBindSource = FindFloatSource(input);
  });
  if (inverseBindSource == nullptr || weightSource == nullptr || jointOffset < 0) {
    LogElement("controller", controllerId, "makes no skin: it lacks its inverse bind matrices, joints or weights");
    return ok;
  }
  TMeshImplHandle source = std::dynamic_pointer_cast<TMeshImpl>(entry.mesh);
  if (!source) return ok;

  std::vector<TMat4> inverseBinds = ReadMatrices(*inverseBindSource, 1.0f);
  for (TMat4& matrix : inverseBinds) {
    if (mUnitScale != 1.0f) {
      TMat4 bind = matrix.Inverse();
      bind[0].w *= mUnitScale;
      bind[1].w *= mUnitScale;
      bind[2].w *= mUnitScale;
      matrix = bind.Inverse();
    }
    matrix = matrix * bindShape;
  }

  std::vector<TVertexInfluence> influences(size_t(source->GetVertexCount()));
  const TVertexOrigins& origins = mVertexOrigins[source.get()];
  std::vector<TJointWeight> pairs;
  const int64_t step = stride;
  int64_t k = 0;
  for (size_t i = 0; i < vcount.size(); ++i) {
    const int64_t n = std::max<int32_t>(vcount[i], 0);
    if (k + step * n > int64_t(v.size())) break;  // the "v" list ends here
    const auto made = origins.find(int32_t(i));
    if (made != origins.end() && n > 0) {
      pairs.clear();
      for (int64_t j = 0; j < n; ++j) {
        const int64_t at = k + j * step;
        float weight = weightSource->Value(v[size_t(at + weightOffset)], 0);
        if (std::isnan(weight)) weight = 0.0f;
        pairs.push_back(TJointWeight{uint16_t(v[size_t(at + jointOffset)]), weight});
      }
      std::sort(pairs.begin(), pairs.end(), HeavierFirst);
      const size_t kept = std::min<size_t>(pairs.size(), 4);
      float sum = 0.0f;
      for (size_t p = 0; p < kept; ++p) sum += pairs[p].weight;
      if (sum != 0.0f) {
        for (int32_t vertex : made->second) {
          if (vertex < 0 || size_t(vertex) >= influences.size()) continue;
          TVertexInfluence& influence = influences[size_t(vertex)];
          for (size_t p = 0; p < kept; ++p) {
            influence.joints[p] = pairs[p].joint;
            influence.weights[p] = pairs[p].weight / sum;
          }
        }
      }
    }
    k += step * n;
  }

  std::vector<TString> jointNames;
  if (names != nullptr) {
    jointNames.reserve(size_t(names->count));
    for (int32_t i = 0; i < names->count; ++i) jointNames.emplace_back(names->Value(i, 0).c_str());
  }
  const TString name(controllerId.c_str());
  TSkinMeshHandle skinMesh =
      std::make_shared<TSkinMesh>(name, source, std::move(influences), inverseBinds, std::move(jointNames));
  RegisterMesh(name, skinMesh);
  mControllerEntries[controllerId].push_back(TDaeMeshEntry{skinMesh, entry.material, std::string(), std::string()});
  mMeshes.push_back(skinMesh);
  return ok;
}

}  // namespace TL50
