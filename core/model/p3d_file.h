// The container of a ".p3d" file: one serialised P3dFile message, read
// whole and turned list by list into animations, cameras, meshes, skinned
// meshes and models (models last: they find their meshes by name in the
// asset cache).
//
// A file that cannot be opened, read or parsed leaves the container failed
// (load state 2) with empty lists and nothing registered, logged with its
// name; an object the creators refuse is left out with a log line naming it
// and the rest loads.
//
// Threads: as TContainerFileImpl (container_file.h).
#pragma once

#include <memory>

#include "core/model/container_file.h"

namespace TL50 {

class TP3dFile : public TContainerFileImpl {
 public:
  // Only the container factory makes one (GetContainerFile).
  explicit TP3dFile(TString fileName) : TContainerFileImpl(std::move(fileName)) {}
  ~TP3dFile() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TP3dFile"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TContainerFileImpl::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

 protected:
  // Opens the file name less its "?" options.
  bool ReadContents() override;
};

}  // namespace TL50
