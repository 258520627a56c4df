// The container of a ".dae" file, a COLLADA document: its geometries,
// skin controllers, visual scenes and matrix animations become meshes,
// skinned meshes, skinned models and skeletal animations (dae/dae_reader.h),
// entered into the asset cache under the container's keys once all are
// read. A COLLADA file yields no cameras.
//
// A file that cannot be opened, is no XML or whose root is not "COLLADA"
// leaves the container failed (load state 2) with empty lists, logged with
// its name; so does a file from which nothing is read. A file some of whose
// elements fail keeps what the others made, registered, in load state 2.
//
// Threads: as TContainerFileImpl (container_file.h).
#pragma once

#include "core/model/container_file.h"

namespace TL50 {

class TDaeFile : public TContainerFileImpl {
 public:
  // Only the container factory makes one (GetContainerFile).
  explicit TDaeFile(TString fileName) : TContainerFileImpl(std::move(fileName)) {}
  ~TDaeFile() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TDaeFile"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TContainerFileImpl::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

 protected:
  // Opens the file name less its "?" options.
  bool ReadContents() override;
};

}  // namespace TL50
