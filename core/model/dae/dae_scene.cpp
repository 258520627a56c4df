#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "core/model/dae/dae_reader.h"
#include "core/model/dae/dae_text.h"
#include "core/model/dae/dae_xml.h"

namespace TL50 {

namespace {

// The most mesh entries one visual scene's model takes: instancing repeats
// a geometry's entries per node, and a file of many nodes instancing a
// geometry of many primitives would otherwise grow with their product.
constexpr size_t kMostSceneEntries = 65535;

// The nodes of one visual scene in document order, each with its parent
// and depth, and the first node of each id: the common node of two ids is
// found by walking up from both, so a scene of many skeletons costs no more
// than its depth per skeleton. (Ids are unique in a valid document; where
// they are not, the first node of an id stands for it.)
class TSceneNodes {
 public:
  explicit TSceneNodes(const TiXmlElement* scene) {
    struct TPending {
      const TiXmlElement* node;
      int32_t parent;
      int32_t depth;
    };
    std::vector<TPending> pending;
    // Pushed last first, so that they come off in document order.
    auto pushChildren = [&pending](const TiXmlElement* parent, int32_t index, int32_t depth) {
      std::vector<const TiXmlElement*> children;
      for (const TiXmlElement* child = parent->FirstChildElement("node"); child != nullptr;
           child = child->NextSiblingElement("node")) {
        children.push_back(child);
      }
      for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(TPending{*it, index, depth});
    };
    pushChildren(scene, -1, 0);
    while (!pending.empty()) {
      const TPending next = pending.back();
      pending.pop_back();
      const int32_t index = int32_t(mParents.size());
      mParents.push_back(next.parent);
      mDepths.push_back(next.depth);
      const char* id = AttributeText(next.node, "id");
      mIds.emplace_back(id);
      mFirstById.emplace(id, index);
      pushChildren(next.node, index, next.depth + 1);
    }
  }

  // The id of the deepest node whose subtree holds both ids; false when no
  // one tree of the scene holds both.
  bool CommonNode(const std::string& x, const std::string& y, std::string& common) const {
    const auto foundX = mFirstById.find(x);
    const auto foundY = mFirstById.find(y);
    if (foundX == mFirstById.end() || foundY == mFirstById.end()) return false;
    int32_t a = foundX->second;
    int32_t b = foundY->second;
    while (a >= 0 && b >= 0 && a != b) {
      if (mDepths[size_t(a)] >= mDepths[size_t(b)]) {
        a = mParents[size_t(a)];
      } else {
        b = mParents[size_t(b)];
      }
    }
    if (a < 0 || b < 0) return false;
    common = mIds[size_t(a)];
    return true;
  }

 private:
  std::vector<int32_t> mParents;
  std::vector<int32_t> mDepths;
  std::vector<std::string> mIds;
  std::unordered_map<std::string, int32_t> mFirstById;
};

// The name of the bone a node makes: its sid, "NOT_A_BONE" without one.
TString BoneNameOf(const TiXmlElement* node) {
  const char* sid = node->Attribute("sid");
  return TString(sid == nullptr ? "NOT_A_BONE" : sid);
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
  // The skeleton root: the first skeleton named, then the common node of it
  // and each later one.
  std::vector<std::string> skeletons;
  ForEachChild(scene, "node", [&](const TiXmlElement* node) { FindSkeletonRoots(node, skeletons); });
  std::string root;
  std::unique_ptr<TSceneNodes> nodes;
  for (const std::string& name : skeletons) {
    if (root.empty()) {
      root = name;
      continue;
    }
    if (root == name) continue;
    if (!nodes) nodes = std::make_unique<TSceneNodes>(scene);
    std::string common;
    if (nodes->CommonNode(root, name, common)) root = common;
  }
  std::vector<TDaeMeshEntry>& entries = mSceneEntries[AttributeString(scene, "id")];
  mSceneFull = false;
  ForEachChild(scene, "node", [&](const TiXmlElement* node) { CollectInstances(node, root, entries); });
}

void TDaeReader::FindSkeletonRoots(const TiXmlElement* node, std::vector<std::string>& skeletons) {
  ForEachChild(node, "instance_controller", [&](const TiXmlElement* instance) {
    ForEachChild(instance, "skeleton",
                 [&](const TiXmlElement* skeleton) { skeletons.push_back(Reference(ElementText(skeleton))); });
  });
  ForEachChild(node, "node", [&](const TiXmlElement* child) { FindSkeletonRoots(child, skeletons); });
}

void TDaeReader::CollectInstances(const TiXmlElement* node, const std::string& root,
                                  std::vector<TDaeMeshEntry>& entries) {
  const std::string nodeId = AttributeString(node, "id");
  ForEachChild(node, "instance_controller", [&](const TiXmlElement* instance) {
    AddInstance(instance, !root.empty(), nodeId, root, entries);
  });
  ForEachChild(node, "instance_geometry",
               [&](const TiXmlElement* instance) { AddInstance(instance, false, nodeId, root, entries); });
  if (FirstChild(node, "instance_node") != nullptr) {
    LogSkipped("instance_node", TString::Format("\"instance_node\" in node \"%s\"", nodeId.c_str()),
               "export the scene with each node's geometry in place (no node instances)");
  }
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
      // Read once: a controller that made nothing (or none of that id) is
      // remembered with no entries, not looked for or read again.
      if (const TiXmlElement* element = FindController(url)) mSuccess = ReadController(element) && mSuccess;
      made = mControllerEntries.emplace(url, std::vector<TDaeMeshEntry>()).first;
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
  if (entries.size() > kMostSceneEntries) {
    entries.resize(first);
    if (!mSceneFull) {
      mSceneFull = true;
      LogElement("node", nodeId,
                 TString::Format("instances left out: its scene has %zu mesh entries, the most a model takes",
                                 kMostSceneEntries));
    }
    return;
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
  const TiXmlElement* rootNode = FindSceneNode(rootId);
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

const TiXmlElement* TDaeReader::FindSceneNode(const std::string& id) {
  if (!mSceneNodesIndexed) {
    // Indexed once per load, since a walk per skeleton and per joint named
    // by node id would take joints x nodes. Each visual scene in turn, the
    // scene itself first, then its nodes depth first in document order
    // (pushed last first, so that they come off in that order); the first
    // element of an id stands for it.
    mSceneNodesIndexed = true;
    std::vector<const TiXmlElement*> pending;
    ForEachChild(mRoot, "library_visual_scenes", [&](const TiXmlElement* library) {
      ForEachChild(library, "visual_scene", [&](const TiXmlElement* scene) {
        pending.push_back(scene);
        while (!pending.empty()) {
          const TiXmlElement* element = pending.back();
          pending.pop_back();
          mSceneNodesById.emplace(AttributeString(element, "id"), element);
          const size_t first = pending.size();
          ForEachChild(element, "node", [&](const TiXmlElement* child) { pending.push_back(child); });
          std::reverse(pending.begin() + std::ptrdiff_t(first), pending.end());
        }
      });
    });
  }
  const auto found = mSceneNodesById.find(id);
  return found == mSceneNodesById.end() ? nullptr : found->second;
}

TString TDaeReader::BoneNameOfNode(const std::string& id) {
  const TiXmlElement* node = FindSceneNode(id);
  return node == nullptr ? TString(id.c_str()) : BoneNameOf(node);
}

bool TDaeReader::ReadBones(const TiXmlElement* node, int32_t parent, std::vector<TBone>& bones) {
  const char* id = AttributeText(node, "id");
  if (id[0] == '\0') return true;
  const TiXmlElement* matrix = FirstChild(node, "matrix");
  const TMat4 bind = matrix == nullptr ? TMat4() : ReadMatrixText(ElementText(matrix), mUnitScale);
  const int32_t index = int32_t(bones.size());
  bones.emplace_back(BoneNameOf(node), TString(id), parent, bind);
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
