// Models from and to model-file messages.
#include "core/asset/kind_cast.h"
#include "core/effect/effect_factory.h"
#include "core/model/message_convert.h"
#include "core/model/model.h"
#include "core/model/model_object_key.h"
#include "core/model/proto/model.pb.h"

namespace TL50 {

TModel::TMeshList ModelMeshListFromMessage(const TString& baseName, const TlProtoBuf::Model& message) {
  TModel::TMeshList entries;
  for (const TlProtoBuf::Model_MeshData& data : message.meshes()) {
    // Meshes must already be registered under the container's key. A missing name, or an asset
    // that is not a TMesh, is skipped without a log line.
    TMeshHandle mesh = KindCast<TMesh>(FindModelObject(baseName, MessageText(data.mesh_name())));
    if (!mesh) continue;
    TModel::TModelMeshData entry(std::move(mesh));
    // Without an effect message, the entry keeps an empty effect handle.
    if (data.has_effect()) entry.effect = CreateEffectFromMessage(baseName, data.effect());
    entry.flag = data.flag();
    entries.PushBack(entry);
  }
  return entries;
}

TModelHandle CreateModelFromMessage(const TString& baseName, const TlProtoBuf::Model& message) {
  if (!message.has_skeleton()) return TModelHandle();
  // If the creator returns an empty skeleton handle, the model holds no skeleton and draws as
  // TModelImpl.
  TSkeletonHandle skeleton = CreateSkeletonFromMessage(baseName, message.skeleton());
  const TModel::TMeshList entries = ModelMeshListFromMessage(baseName, message);
  const TString name = MessageText(message.name());
  auto model = std::make_shared<TSkinnedModel>(name, skeleton, entries, Mat4FromMessage(message.transform()));
  RegisterModelObject(baseName, name, model);
  return model;
}

void TModelImpl::WriteMessage(TlProtoBuf::Model* message) {
  message->set_name(MessageString(GetName()));
  // GetTransform loads the model first if it is still unloaded.
  Mat4ToMessage(GetTransform(), message->mutable_transform());
  for (auto it = mEntries.Begin(), end = mEntries.End(); !it->Equals(*end); it->Next()) {
    const TModelMeshData& entry = it->Get();
    TlProtoBuf::Model_MeshData* data = message->add_meshes();
    // An entry with no mesh writes an empty mesh name.
    data->set_mesh_name(entry.mesh ? MessageString(entry.mesh->GetName()) : std::string());
    data->set_flag(entry.flag);
    data->set_node_name(MessageString(entry.nodeName));
    if (entry.effect) entry.effect->WriteMessage(data->mutable_effect());
  }
}

void TSkinnedModel::WriteMessage(TlProtoBuf::Model* message) {
  // A skeleton is what makes CreateModelFromMessage build a model on reading, so a model written
  // without one is not read back.
  if (mSkeleton) mSkeleton->WriteMessage(message->mutable_skeleton());
  TModelImpl::WriteMessage(message);
}

}  // namespace TL50
