// Cameras of a model file: a name and the file's 4x4 matrix, reached through
// their container only (they are not entered into the asset cache).
//
// Threads: made on the loader thread; read on any thread once the container
// is loaded; SetMatrix on the thread that owns the camera.
#pragma once

#include <memory>

#include "core/asset/asset.h"
#include "core/base/matrix.h"
#include "core/base/tstring.h"

namespace TlProtoBuf {
class Camera;
}  // namespace TlProtoBuf

namespace TL50 {

class TCamera : public TAsset {
 public:
  // Load state 1.
  explicit TCamera(TString name);
  ~TCamera() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TCamera"; }
  bool IsKindOf(const void* classId) const override { return classId == GetClassId() || TAsset::IsKindOf(classId); }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  virtual TMat4 GetMatrix() const = 0;
  virtual void SetMatrix(const TMat4& matrix) = 0;
  virtual void WriteMessage(TlProtoBuf::Camera* message) const = 0;

  const TString& GetName() const { return mName; }

 private:
  TString mName;
};

using TCameraHandle = std::shared_ptr<TCamera>;

class TCameraImpl : public TCamera {
 public:
  // The matrix starts as the identity.
  explicit TCameraImpl(TString name) : TCamera(std::move(name)) {}

  static const void* GetClassId();
  const char* GetClassName() const override { return "TCameraImpl"; }
  bool IsKindOf(const void* classId) const override { return classId == GetClassId() || TCamera::IsKindOf(classId); }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  bool Load() override { return GetLoadState() == kAssetLoaded; }

  TMat4 GetMatrix() const override { return mMatrix; }
  void SetMatrix(const TMat4& matrix) override { mMatrix = matrix; }
  void WriteMessage(TlProtoBuf::Camera* message) const override;

 private:
  TMat4 mMatrix;
};

// The camera of a model-file message; an absent matrix is the zero matrix.
// The base name is not used: cameras are not registered.
std::shared_ptr<TCameraImpl> CreateCameraFromMessage(const TString& baseName, const TlProtoBuf::Camera& message);

}  // namespace TL50
