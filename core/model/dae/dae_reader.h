// The reading of one COLLADA document into engine objects: meshes of the
// geometries, skinned meshes of the skin controllers, one skinned model per
// instanced visual scene with the skeleton under its common skeleton root,
// the effects of its materials, and one skeletal animation per
// "library_animations". It lives only while its container loads
// (TDaeFile::ReadContents); the objects it made stay in the container.
//
// Libraries are read in this order: geometries; visual scenes, which read
// the skin controllers they instance and, on the first effect lookup, the
// images, effects and materials; animations. A library that fails clears
// the success flag and reading goes on, so a partly read file keeps what
// was read. Every failure is logged with the file's name and the element's
// id. A file from which nothing at all is read fails.
//
// Elements the reader does not read ("polylist", "polygons",
// "instance_node", nested "animation" elements, channels that drive less
// than a node's whole matrix) are named in the log once per file and kind,
// with what to export instead.
//
// The unit scale (the asset's "unit" meter) multiplies every position and
// translation taken from the file; the "up_axis" is not applied.
//
// Threads: the thread that loads the container (normally the loader).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/anim/animation.h"
#include "core/base/tstring.h"
#include "core/effect/effect_3d.h"
#include "core/model/dae/dae_source.h"
#include "core/model/mesh.h"
#include "core/model/model.h"
#include "core/model/skeletal_animation.h"
#include "core/model/skeleton.h"
#include "core/texture/texture.h"

class TiXmlElement;

namespace TL50 {

// One mesh as it will appear in a model: its material (first the
// primitive's symbol, then the bound material's id), the skeleton root of
// its skin (empty for plain geometry) and the node that instances it.
struct TDaeMeshEntry {
  TMeshHandle mesh;
  std::string material;
  std::string skeletonRoot;
  std::string nodeId;
};

// A 2D sampler of an effect: its texture and the engine's filter (0 point,
// 1 linear) and address modes (0 clamp, 1 wrap, 2 mirror); -1 is not set.
struct TDaeSampler {
  TTextureHandle texture;
  int32_t filter = -1;
  int32_t addressU = -1;
  int32_t addressV = -1;
};

class TDaeReader {
 public:
  // Reads the document whose root element is given (a "COLLADA" element).
  // The file name is for the log; the objects' cache keys start with the
  // base name. An empty texture folder is the base name's folder +
  // "textures".
  TDaeReader(TString fileName, TString baseName, const TiXmlElement* root, const TString& textureFolder);

  bool Succeeded() const { return mSuccess; }
  const std::vector<TMeshHandle>& GetMeshes() const { return mMeshes; }
  const std::vector<TModelHandle>& GetModels() const { return mModels; }
  const std::vector<TAnimationHandle>& GetAnimations() const { return mAnimations; }
  const TString& GetTextureFolder() const { return mTextureFolder; }
  float GetUnitScale() const { return mUnitScale; }

  // The effect of the material (by material or effect id), empty when none;
  // the first call reads the image, effect and material libraries.
  T3dEffectHandle GetEffectForMaterial(const std::string& material);
  // Enters the mesh into the asset cache under the name, with "_" appended
  // while the name is taken.
  void RegisterMesh(const TString& name, const TMeshHandle& mesh);

 private:
  using TVertexOrigins = std::unordered_map<int32_t, std::vector<int32_t>>;
  struct TPrimitiveInputs;
  struct TSkinData;

  // ---- sources (dae_source.cpp) ----
  bool ReadSource(const TiXmlElement* source);
  template <class T>
  bool ReadArray(const TiXmlElement* array, std::map<std::string, std::vector<T>>& arrays,
                 const std::vector<T>*& read);
  template <class T>
  bool MakeAccessor(const TiXmlElement* accessorElement, const std::string& sourceId, const std::vector<T>* array,
                    std::map<std::string, TDaeAccessor<T>>& accessors);
  const TDaeFloatAccessor* FindFloatSource(const TiXmlElement* input) const;
  const TDaeNameAccessor* FindNameSource(const TiXmlElement* input) const;
  // count matrices from the accessor's items, translations times the scale.
  std::vector<TMat4> ReadMatrices(const TDaeFloatAccessor& accessor, float scale) const;

  // ---- geometry (dae_geometry.cpp) ----
  bool ReadGeometries();
  bool ReadMesh(const TiXmlElement* mesh, const std::string& geometryId);
  bool ReadPrimitive(const TiXmlElement* primitive, int32_t primitiveType, const std::string& geometryId,
                     const TDaeFloatAccessor* positions);
  // Strips and fans (and line strips), one in each "p".
  bool ReadStrips(const TiXmlElement* primitive, const TPrimitiveInputs& inputs, int32_t primitiveType,
                  const std::string& geometryId, const std::string& material);
  bool BuildMesh(const TPrimitiveInputs& inputs, const std::vector<int32_t>& indices, int32_t primitiveType,
                 const std::string& geometryId, const std::string& material);

  // ---- images, effects, materials (dae_material.cpp) ----
  void ReadMaterialLibraries();
  void ReadImage(const TiXmlElement* image);
  void ReadEffect(const TiXmlElement* effect);
  void ReadTechnique(const TiXmlElement* profile, const std::string& effectId);
  void ReadMaterial(const TiXmlElement* material);

  // ---- skin controllers (dae_skin.cpp) ----
  bool ReadController(const TiXmlElement* controller);
  // The skin's sources, joints, inverse binds and weights; made is false
  // when it lacks what a skin needs.
  bool ReadSkinData(const TiXmlElement* skin, const std::string& controllerId, TSkinData& data, bool& made);
  void MakeSkinMesh(const std::string& controllerId, const TDaeMeshEntry& entry, TSkinData& data);

  // ---- visual scenes, skeletons, models (dae_scene.cpp) ----
  bool ReadScenes();
  void ReadVisualScene(const TiXmlElement* scene);
  // The texts of the skeletons the node's controller instances name, and
  // its descendants', in document order (less their "#").
  void FindSkeletonRoots(const TiXmlElement* node, std::vector<std::string>& skeletons);
  void CollectInstances(const TiXmlElement* node, const std::string& root, std::vector<TDaeMeshEntry>& entries);
  void AddInstance(const TiXmlElement* instance, bool controller, const std::string& nodeId, const std::string& root,
                   std::vector<TDaeMeshEntry>& entries);
  const TiXmlElement* FindController(const std::string& id) const;
  TSkeletonHandle GetSkeleton(const std::string& rootId, bool& ok);
  // The first node of that id in the visual scenes (each scene itself
  // first, then its nodes depth first in document order); null when none.
  // The first call indexes the visual scenes by id for the rest of the load.
  const TiXmlElement* FindSceneNode(const std::string& id);
  // The name of the bone the node of that id makes (its sid, "NOT_A_BONE"
  // without one); the id itself when no visual scene has such a node.
  TString BoneNameOfNode(const std::string& id);
  bool ReadBones(const TiXmlElement* node, int32_t parent, std::vector<TBone>& bones);
  bool MakeModel(const std::string& sceneId, const std::vector<TDaeMeshEntry>& entries);

  // ---- animations (dae_animation.cpp) ----
  bool ReadAnimations();
  bool ReadAnimation(const TiXmlElement* animation, std::vector<TBoneChannel>& channels, float& duration);

  // The asset's "unit" meter: a positive, finite number (a decimal comma
  // read as a point), else 1 with a log line.
  void ReadUnit();

  // "TDaeFile: <file>: <element> "<id>" <problem>".
  void LogElement(const char* element, const std::string& id, const TString& problem) const;
  // Once per file and kind of element the reader does not read: what was
  // met first ("polylist" in geometry "Duck") and what to export instead.
  void LogSkipped(const char* kind, const TString& what, const char* instead);

  TString mFileName;
  TString mBaseName;
  TString mTextureFolder;
  const TiXmlElement* mRoot;
  float mUnitScale = 1.0f;
  bool mSuccess = true;

  std::vector<TMeshHandle> mMeshes;
  std::vector<TAnimationHandle> mAnimations;
  std::vector<TModelHandle> mModels;

  TDaeSourceStore mSources;
  std::map<std::string, TTextureHandle> mImages;
  std::map<std::string, T3dEffectHandle> mEffects;
  std::map<std::string, TSkeletonHandle> mSkeletons;
  std::map<const TMesh*, TVertexOrigins> mVertexOrigins;
  std::map<std::string, std::vector<TDaeMeshEntry>> mSceneEntries;
  std::map<std::string, std::vector<TDaeMeshEntry>> mGeometryEntries;
  std::map<std::string, std::vector<TDaeMeshEntry>> mControllerEntries;
  std::map<std::string, TDaeSampler> mSamplers;
  bool mLibrariesRead = false;
  // Whether the visual scene being read has left instances out.
  bool mSceneFull = false;
  // The kinds of element LogSkipped has named.
  std::set<std::string> mSkipsLogged;
  // The geometries that hold primitives the reader does not read, each with
  // the first such element's name.
  std::map<std::string, std::string> mSkippedPrimitives;
  // The cache key each mesh name was last registered under.
  std::map<std::string, TString> mLastKeys;
  // The elements of the visual scenes by id, the first of each id; made by
  // the first FindSceneNode.
  std::unordered_map<std::string, const TiXmlElement*> mSceneNodesById;
  bool mSceneNodesIndexed = false;
};

}  // namespace TL50
