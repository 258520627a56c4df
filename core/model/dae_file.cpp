/*
 * Loads a COLLADA container: opens the file, parses it as XML, requires a "COLLADA" root and hands
 * that root to TDaeReader, which builds everything in its constructor. The reader's meshes, models
 * and animations are then copied into the container's lists and registered together; the result is
 * the reader's success, so contents from a partly failed read stay registered.
 */
#include "core/model/dae_file.h"

#include <tinyxml.h>

#include <cstring>

#include "core/asset/asset_options.h"
#include "core/base/debug_log.h"
#include "core/file/tfile.h"
#include "core/file/xml_file.h"
#include "core/model/dae/dae_reader.h"

namespace TL50 {

const void* TDaeFile::GetClassId() { return reinterpret_cast<const void*>(&TDaeFile::GetClassId); }

TDaeFile::~TDaeFile() = default;

bool TDaeFile::ReadContents() {
  const TString path = StripAssetOptions(GetFileName());
  TFile file;
  if (path.IsEmpty() || !file.Open(path, 0)) {
    WriteLogLine(TString::Format("TDaeFile::Load: cannot open %s", path.CStr()));
    return false;
  }
  TiXmlDocument document;
  // A document the parser gave up on has no root, whatever it read first.
  const TiXmlElement* root = LoadXmlDocument(document, file) ? document.RootElement() : nullptr;
  if (root == nullptr) {
    WriteLogLine(TString::Format("ERROR: Collada File %s has no root element.", GetFileName().CStr()));
    // The parser's row and column are logged only when it recorded an error; a document parsed
    // without a root gets the first line alone.
    if (document.Error()) {
      WriteLogLine(TString::Format("%s (row %d, column %d)", XmlErrorText(document).CStr(), document.ErrorRow(),
                                   document.ErrorCol()));
    }
    return false;
  }
  if (std::strcmp(root->Value(), "COLLADA") != 0) {
    WriteLogLine(TString::Format("ERROR: Collada File %s missing 'COLLADA' element.", GetFileName().CStr()));
    return false;
  }

  const TDaeReader reader(GetFileName(), GetBaseName(), root, TString());
  for (const TMeshHandle& mesh : reader.GetMeshes()) mMeshes.PushBack(mesh);
  for (const TModelHandle& model : reader.GetModels()) mModels.PushBack(model);
  for (const TAnimationHandle& animation : reader.GetAnimations()) mAnimations.PushBack(animation);
  RegisterContents();
  return reader.Succeeded();
}

}  // namespace TL50
