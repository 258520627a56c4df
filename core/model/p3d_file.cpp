/*
 * Reads a .p3d file whole, parses it into one message and hands each list to its creator, keeping
 * the non-empty results. Meshes and skins are created before models because model entries look
 * their meshes up in the asset cache.
 */
#include "core/model/p3d_file.h"

#include <vector>

#include "core/asset/asset_options.h"
#include "core/base/debug_log.h"
#include "core/file/tfile.h"
#include "core/model/camera.h"
#include "core/model/message_parse.h"
#include "core/model/proto/p3dfile.pb.h"
#include "core/model/skeletal_animation.h"
#include "core/model/skin_mesh.h"

namespace TL50 {

namespace {

template <class THandle, class TList>
void Append(TList& list, const THandle& object) {
  // Creators return empty handles for refused objects, and those are dropped here.
  if (object) list.PushBack(object);
}

}  // namespace

const void* TP3dFile::GetClassId() { return reinterpret_cast<const void*>(&TP3dFile::GetClassId); }

TP3dFile::~TP3dFile() = default;

bool TP3dFile::ReadContents() {
  if (GetFileName().IsEmpty()) return false;
  const TString path = StripAssetOptions(GetFileName());
  TlProtoBuf::P3dFile file;
  {
    std::vector<uint8_t> bytes;
    TFile input;
    if (!input.Open(path, 0)) {
      WriteLogLine(TString::Format("TP3dFile::Load: cannot open %s", path.CStr()));
      return false;
    }
    const uint32_t size = input.GetSize();
    // One spare byte keeps the vector non-empty, so data() points at storage even for a
    // zero-length file.
    bytes.resize(size_t(size) + 1);
    if (input.Read(bytes.data(), size) != size) {
      WriteLogLine(TString::Format("TP3dFile::Load: cannot read the %u bytes of %s", size, path.CStr()));
      return false;
    }
    if (!ParseModelMessage(bytes.data(), size, file)) {
      WriteLogLine(TString::Format("TP3dFile::Load: %s is not a readable model file", path.CStr()));
      return false;
    }
  }

  const TString base = GetBaseName();
  for (const auto& message : file.animations()) Append(mAnimations, TAnimationHandle(CreateAnimationFromMessage(base, message)));
  for (const auto& message : file.cameras()) Append(mCameras, TCameraHandle(CreateCameraFromMessage(base, message)));
  for (const auto& message : file.meshes()) Append(mMeshes, TMeshHandle(CreateMeshFromMessage(base, message)));
  for (const auto& message : file.skins()) Append(mMeshes, TMeshHandle(CreateSkinMeshFromMessage(base, message)));
  for (const auto& message : file.models()) {
    // Only models with a skeleton are passed on; the others are skipped.
    if (message.has_skeleton()) Append(mModels, CreateModelFromMessage(base, message));
  }
  return true;
}

}  // namespace TL50
