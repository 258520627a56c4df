#include <cstring>

#include "core/model/dae/dae_reader.h"
#include "core/model/dae/dae_text.h"
#include "core/model/dae/dae_xml.h"

namespace TL50 {

namespace {

// The deepest node of the subtree holding both ids, found while walking it
// (children in document order, stopping after the one that completes both).
struct TCommonNodeSearch {
  TCommonNodeSearch(const std::string& first, const std::string& second) : x(first), y(second) {}

  const std::string& x;
  const std::string& y;
  std::string common;
  bool found = false;

  // Whether the subtree holds x and y.
  void Visit(const TiXmlElement* node, bool& hasX, bool& hasY) {
    const char* id = AttributeText(node, "id");
    hasX = x == id;
    hasY = y == id;
    for (const TiXmlElement* child = node->FirstChildElement("node"); child != nullptr && !(hasX && hasY);
         child = child->NextSiblingElement("node")) {
      bool childX = false;
      bool childY = false;
      Visit(child, childX, childY);
      if (found) return;
      hasX = hasX || childX;
      hasY = hasY || childY;
    }
    if (hasX && hasY && !found) {
      found = true;
      common = id;
    }
  }
};

// Depth first from the element (itself first, then its nodes' subtrees in
// document order): the first element whose id is the given one.
const TiXmlElement* FindById(const TiXmlElement* element, const std::string& id) {
  if (id == AttributeText(element, "id")) return element;
  for (const TiXmlElement* child = element->FirstChildElement("node"); child != nullptr;
       child = child->NextSiblingElement("node")) {
    if (const TiXmlElement* found = FindById(child, id)) return found;
  }
  return nullptr;
}

}  // namespace

bool TDaeReader::ReadScenes() {
  ForEachChild(mRoot, "library_visual_scenes", [this](const TiXmlElement* library) {
    ForEachChild(library, "visual_scene", [this](const TiXmlElement* scene) { ReadVisualScene(scene); });
  });
  bool ok = true;
  ForEachChild(mRoot, "scene", [&](const TiXmlElement* scene) {
    const TiXmlElement* instance = FirstChild(scene, "instance_visual_scene");
    if (instance == nullptr) return;
    const std::string id = ReferenceAttribute(instance, "url");
    const auto entries = mSceneEntries.find(id);
    if (entries != mSceneEntries.end() && !entries->second.empty()) ok = MakeModel(id, entries->second) && ok;
  });
  return ok;
}

void TDaeReader::ReadVisualScene(const TiXmlElement* scene) {
  std::string root;
  ForEachChild(scene, "node", [&](const TiXmlElement* node) { FindSkeletonRoots(node, scene, root); });
  std::vector<TDaeMeshEntry>& entries = mSceneEntries[AttributeString(scene, "id")];
  ForEachChild(scene, "node", [&](const TiXmlElement* node) { CollectInstances(node, root, entries); });
}

void TDaeReader::FindSkeletonRoots(const TiXmlElement* node, const TiXmlElement* scene, std::string& root) {
  ForEachChild(node, "instance_controller", [&](const TiXmlElement* instance) {
    ForEachChild(instance, "skeleton", [&](const TiXmlElement* skeleton) {
      const std::string name = Reference(ElementText(skeleton));
      if (root.empty()) {
        root = name;
        return;
      }
      if (root == name) return;
      TCommonNodeSearch search(root, name);
      for (const TiXmlElement* top = scene->FirstChildElement("node"); top != nullptr && !search.found;
           top = top->NextSiblingElement("node")) {
        bool hasX = false;
        bool hasY = false;
        search.Visit(top, hasX, hasY);
      }
      if (search.found) root = search.common;
    });
  });
  ForEachChild(node, "node", [&](const TiXmlElement* child) { FindSkeletonRoots(child, scene, root); });
}

void TDaeReader::CollectInstances(const TiXmlElement* node, const std::string& root,
                                  std::vector<TDaeMeshEntry>& entries) {
  const std::string nodeId = AttributeString(node, "id");
  ForEachChild(node, "instance_controller", [&](const TiXmlElement* instance) {
    AddInstance(instance, !root.empty(), nodeId, root, entries);
  });
  ForEachChild(node, "instance_geometry",
               [&](const TiXmlElement* instance) { AddInstance(instance, false, nodeId, root, entries); });
  ForEachChild(node, "node", [&](const TiXmlElement* child) { CollectInstances(child, root, entries); });
}

const TiXmlElement* TDaeReader::FindController(const std::string& id) const {
  for (const TiXmlElement* library = mRoot->FirstChildElement("library_controllers"); library != nullptr;
       library = library->NextSiblingElement("library_controllers")) {
    for (const TiXmlElement* controller = library->FirstChildElement("controller"); controller != nullptr;
         controller = controller->NextSiblingElement("controller")) {
      if (id == AttributeText(controller, "id")) return controller;
    }
  }
  return nullptr;
}

void TDaeReader::AddInstance(const TiXmlElement* instance, bool controller, const std::string& nodeId,
                             const std::string& root, std::vector<TDaeMeshEntry>& entries) {
  const std::string url = ReferenceAttribute(instance, "url");
  const size_t first = entries.size();
  if (controller) {
    auto made = mControllerEntries.find(url);
    if (made == mControllerEntries.end()) {
      if (const TiXmlElement* element = FindController(url)) {
        mSuccess = ReadController(element) && mSuccess;
        made = mControllerEntries.find(url);
      }
    }
    if (made != mControllerEntries.end()) {
      for (TDaeMeshEntry entry : made->second) {
        entry.skeletonRoot = root;
        entries.push_back(std::move(entry));
      }
    }
  } else {
    const auto geometry = mGeometryEntries.find(url);
    if (geometry != mGeometryEntries.end()) entries.insert(entries.end(), geometry->second.begin(), geometry->second.end());
  }
  const TiXmlElement* binding = FirstChild(FirstChild(instance, "bind_material"), "technique_common");
  for (size_t i = first; i < entries.size(); ++i) {
    TDaeMeshEntry& entry = entries[i];
    entry.nodeId = nodeId;
    if (binding == nullptr) continue;
    for (const TiXmlElement* material = binding->FirstChildElement("instance_material"); material != nullptr;
         material = material->NextSiblingElement("instance_material")) {
      if (entry.material == AttributeText(material, "symbol")) {
        entry.material = ReferenceAttribute(material, "target");
        break;
      }
    }
  }
}

TSkeletonHandle TDaeReader::GetSkeleton(const std::string& rootId, bool& ok) {
  ok = true;
  const auto cached = mSkeletons.find(rootId);
  if (cached != mSkeletons.end()) {
    ok = cached->second != nullptr;
    return cached->second;
  }
  const TiXmlElement* rootNode = nullptr;
  ForEachChild(mRoot, "library_visual_scenes", [&](const TiXmlElement* library) {
    ForEachChild(library, "visual_scene", [&](const TiXmlElement* scene) {
      if (rootNode == nullptr) rootNode = FindById(scene, rootId);
    });
  });
  if (rootNode == nullptr) {
    LogElement("node", rootId, "not found: the skeleton rooted there is left out");
    return TSkeletonHandle();
  }
  std::vector<TBone> bones;
  ok = ReadBones(rootNode, -1, bones);
  const TString name = bones.empty() ? TString("NOT_A_BONE") : bones.front().GetName();
  TSkeletonHandle skeleton = std::make_shared<TSkeleton>(name, std::move(bones));
  mSkeletons[rootId] = skeleton;
  return skeleton;
}

bool TDaeReader::ReadBones(const TiXmlElement* node, int32_t parent, std::vector<TBone>& bones) {
  const char* id = AttributeText(node, "id");
  if (id[0] == '\0') return true;
  const char* sid = node->Attribute("sid");
  const TiXmlElement* matrix = FirstChild(node, "matrix");
  const TMat4 bind = matrix == nullptr ? TMat4() : ReadMatrixText(ElementText(matrix), mUnitScale);
  const int32_t index = int32_t(bones.size());
  bones.emplace_back(TString(sid == nullptr ? "NOT_A_BONE" : sid), TString(id), parent, bind);
  bool ok = true;
  ForEachChild(node, "node", [&](const TiXmlElement* child) { ok = ReadBones(child, index, bones) && ok; });
  return ok;
}

bool TDaeReader::MakeModel(const std::string& sceneId, const std::vector<TDaeMeshEntry>& entries) {
  TModel::TMeshList meshes;
  std::string skeletonRoot;
  for (const TDaeMeshEntry& entry : entries) {
    if (!entry.mesh) continue;
    if (!skeletonRoot.empty() && !entry.skeletonRoot.empty() && entry.skeletonRoot != skeletonRoot) continue;
    if (!entry.skeletonRoot.empty()) skeletonRoot = entry.skeletonRoot;
    TModel::TModelMeshData data(entry.mesh);
    data.nodeName = TString(entry.nodeId.c_str());
    data.effect = GetEffectForMaterial(entry.material);
    meshes.PushBack(data);
  }
  bool ok = true;
  TSkeletonHandle skeleton;
  if (!skeletonRoot.empty()) skeleton = GetSkeleton(skeletonRoot, ok);
  mModels.push_back(std::make_shared<TSkinnedModel>(TString(sceneId.c_str()), skeleton, meshes, TMat4()));
  return ok;
}

}  // namespace TL50
