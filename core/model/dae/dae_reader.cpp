#include "core/model/dae/dae_reader.h"

#include <cmath>

#include "core/asset/asset_manager.h"
#include "core/base/debug_log.h"
#include "core/model/dae/dae_text.h"
#include "core/model/dae/dae_xml.h"

namespace TL50 {

TDaeReader::TDaeReader(TString fileName, TString baseName, const TiXmlElement* root, const TString& textureFolder)
    : mFileName(std::move(fileName)), mBaseName(std::move(baseName)), mRoot(root) {
  mTextureFolder = textureFolder;
  if (mTextureFolder.IsEmpty()) {
    const std::string base = mBaseName.CStr();
    const size_t slash = base.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
    mTextureFolder = TString((folder + "textures").c_str());
  }
  const std::string folder = mTextureFolder.CStr();
  if (!folder.empty() && folder.back() == '/') mTextureFolder = TString(folder.substr(0, folder.size() - 1).c_str());

  ReadUnit();

  mSuccess = ReadGeometries() && mSuccess;
  mSuccess = ReadScenes() && mSuccess;
  mSuccess = ReadAnimations() && mSuccess;

  // Not one mesh, model or animation: the file holds nothing this reader
  // reads (or all it holds failed), which its load must not report as done.
  if (mMeshes.empty() && mModels.empty() && mAnimations.empty()) {
    WriteLogLine(TString::Format("TDaeFile: %s: nothing read (no mesh, model or animation): the load fails; export "
                                 "meshes as triangles and animations as baked matrices",
                                 mFileName.CStr()));
    mSuccess = false;
  }
}

void TDaeReader::ReadUnit() {
  const TiXmlElement* unit = FirstChild(FirstChild(mRoot, "asset"), "unit");
  const char* meter = unit == nullptr ? nullptr : unit->Attribute("meter");
  if (meter == nullptr) return;
  // A decimal comma ("0,010000") reads as a point. Lengths in a unit that
  // is not a positive, finite number of metres would collapse or vanish.
  double value = 0.0;
  const bool number = ReadNumber(meter, value);
  const float scale = float(value);
  if (!number || !(scale > 0.0f) || !std::isfinite(scale)) {
    WriteLogLine(TString::Format("TDaeFile: %s: unit meter=\"%s\" refused (not a positive number of metres): "
                                 "lengths are read as metres",
                                 mFileName.CStr(), meter));
    return;
  }
  mUnitScale = scale;
}

T3dEffectHandle TDaeReader::GetEffectForMaterial(const std::string& material) {
  if (!mLibrariesRead) {
    mLibrariesRead = true;
    ReadMaterialLibraries();
  }
  const auto found = mEffects.find(material);
  return found == mEffects.end() ? T3dEffectHandle() : found->second;
}

void TDaeReader::RegisterMesh(const TString& name, const TMeshHandle& mesh) {
  TAssetManager* manager = GetAssetManager();
  if (manager == nullptr) return;
  // The keys this load took stay taken (its meshes are alive), so the search
  // for a name goes on from the last key it took for it: a geometry of many
  // primitives costs one look-up each.
  TString& last = mLastKeys[name.CStr()];
  TString key = last.IsEmpty() ? name : last.Concat("_");
  while (manager->FindAsset(key)) key = key.Concat("_");
  manager->AddAsset(key, mesh);
  last = key;
}

void TDaeReader::LogSkipped(const char* kind, const TString& what, const char* instead) {
  if (!mSkipsLogged.insert(kind).second) return;
  WriteLogLine(TString::Format("TDaeFile: %s: %s not read (nor any later %s of this file): %s", mFileName.CStr(),
                               what.CStr(), kind, instead));
}

void TDaeReader::LogElement(const char* element, const std::string& id, const TString& problem) const {
  WriteLogLine(TString::Format("TDaeFile: %s: %s \"%s\" %s", mFileName.CStr(), element, id.c_str(), problem.CStr()));
}

}  // namespace TL50
