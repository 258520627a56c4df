// Skinned meshes from and to model-file messages.
#include <algorithm>

#include "core/model/message_convert.h"
#include "core/model/model_object_key.h"
#include "core/model/proto/skin.pb.h"
#include "core/model/skin_mesh.h"

namespace TL50 {

// Builds the skin's mesh first and refuses the whole skin, logging why, when that yields no mesh.
// Otherwise it copies the per-vertex influences, joint names and inverse-bind matrices into a new
// TSkinMesh, registers it under baseName and the message's name, and returns it.
TSkinMeshHandle CreateSkinMeshFromMessage(const TString& baseName, const TlProtoBuf::Skin& message) {
  const TString name = MessageText(message.name());
  TMeshImplHandle source = CreateMeshFromMessage(baseName, message.mesh());
  if (!source) {
    LogModelObjectRefused("TSkinMesh", baseName, name, "its mesh builds nothing");
    return TSkinMeshHandle();
  }

  // Only what a record holds is kept: whole pairs, the first four.
  const size_t recordCount = std::min(size_t(message.vertex_weights_size()), size_t(source->GetVertexCount()));
  // There are never more influence records than mesh vertices: 120 weight records on a 100-vertex
  // mesh give 100 entries, and the extra 20 are dropped.
  std::vector<TVertexInfluence> influences(recordCount);
  for (size_t v = 0; v < recordCount; ++v) {
    const TlProtoBuf::Skin_VertexSkinData& data = message.vertex_weights(int(v));
    // A vertex with 3 bone indices and 5 weights yields 3 pairs. Its fourth slot keeps the value
    // the vector was created with.
    const int pairs = std::min({data.bone_indices_size(), data.weights_size(), 4});
    for (int j = 0; j < pairs; ++j) {
      // Bone indices are stored as 16-bit joint numbers.
      influences[v].joints[j] = uint16_t(data.bone_indices(j));
      influences[v].weights[j] = data.weights(j);
    }
  }

  std::vector<TString> jointNames;
  jointNames.reserve(size_t(message.joint_names_size()));
  for (const std::string& jointName : message.joint_names()) jointNames.push_back(MessageText(jointName));
  std::vector<TMat4> inverseBinds;
  inverseBinds.reserve(size_t(message.inverse_bind_matrices_size()));
  for (const TlProtoBuf::Mat4& matrix : message.inverse_bind_matrices()) {
    inverseBinds.push_back(Mat4FromMessage(matrix));
  }

  auto skin = std::make_shared<TSkinMesh>(name, std::move(source), std::move(influences), inverseBinds,
                                          std::move(jointNames));
  RegisterModelObject(baseName, name, skin);
  return skin;
}

// Writes the influences in stored order, then the mesh, the joint names, and one inverse-bind
// matrix for each joint record.
void TSkinMesh::WriteSkinMessage(TlProtoBuf::Skin* message) const {
  message->set_name(MessageString(GetName()));
  for (const TVertexInfluence& influence : mInfluences) {
    TlProtoBuf::Skin_VertexSkinData* data = message->add_vertex_weights();
    // Writing stops at the first zero weight, so weights {0.6, 0.4, 0, 0.2} write two pairs and
    // the 0.2 after the zero is not written.
    for (int i = 0; i < 4 && influence.weights[i] != 0.0f; ++i) {
      data->add_bone_indices(influence.joints[i]);
      data->add_weights(influence.weights[i]);
    }
  }
  mSource->WriteMessage(message->mutable_mesh());
  for (const TString& jointName : mJointNames) message->add_joint_names(MessageString(jointName));
  for (const TJointRecord& joint : mJoints) Mat4ToMessage(joint.inverseBind, message->add_inverse_bind_matrices());
}

}  // namespace TL50
