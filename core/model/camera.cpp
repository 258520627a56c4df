/*
 * Implements cameras, which hold only a name and a matrix, and converts them to and from their
 * protobuf message.
 */
#include "core/model/camera.h"

#include "core/model/message_convert.h"
#include "core/model/model_object_key.h"
#include "core/model/proto/camera.pb.h"

namespace TL50 {

// There is nothing to read later, so a camera counts as loaded from the start.
TCamera::TCamera(TString name) : mName(std::move(name)) { SetLoadState(kAssetLoaded); }

TCamera::~TCamera() = default;

// The address of this function serves as a class id that belongs to TCamera alone.
const void* TCamera::GetClassId() { return reinterpret_cast<const void*>(&TCamera::GetClassId); }

const void* TCameraImpl::GetClassId() { return reinterpret_cast<const void*>(&TCameraImpl::GetClassId); }

void TCameraImpl::WriteMessage(TlProtoBuf::Camera* message) const {
  message->set_name(MessageString(GetName()));
  Mat4ToMessage(GetMatrix(), message->mutable_matrix());
}

std::shared_ptr<TCameraImpl> CreateCameraFromMessage(const TString& /*baseName*/, const TlProtoBuf::Camera& message) {
  auto camera = std::make_shared<TCameraImpl>(MessageText(message.name()));
  camera->SetMatrix(Mat4FromMessage(message.matrix()));
  return camera;
}

}  // namespace TL50
