// Meshes from and to model-file messages.
#include "core/base/debug_log.h"
#include "core/model/mesh.h"
#include "core/model/message_convert.h"
#include "core/model/model_object_key.h"
#include "core/model/proto/mesh.pb.h"

namespace TL50 {

TMeshImplHandle CreateMeshFromMessage(const TString& baseName, const TlProtoBuf::Mesh& message) {
  const TString name = MessageText(message.name());
  // The file's primitive number is mapped to the renderer's numbering; a value outside 1..6
  // becomes 6.
  const int32_t primitiveType = PrimitiveTypeFromMessage(message.primitive_type());
  const int32_t vertexCount = message.vertices_size();
  // An empty vertex list gives an empty handle silently: no log line, nothing registered.
  if (vertexCount == 0) return TMeshImplHandle();
  const int32_t vertexType = message.vertex_type();
  // Only the lit and coloured layouts are built; any other vertex type is logged and refused.
  if (vertexType != TlProtoBuf::VERTEX_LIT && vertexType != TlProtoBuf::VERTEX_COLORED) {
    WriteLogLine(TString::Format("TMeshImpl : Attempt to create a mesh with unknown vertex type %d", vertexType));
    return TMeshImplHandle();
  }
  TString reason;
  // Indices are checked against the vertex count before anything is copied; a refusal logs the
  // cache key and the reason the check fills in.
  if (!CheckMeshGeometry(vertexCount, message.indices().data(), size_t(message.indices_size()), reason)) {
    LogModelObjectRefused("TMeshImpl", baseName, name, reason);
    return TMeshImplHandle();
  }
  std::vector<uint16_t> indices(message.indices().begin(), message.indices().end());

  TMeshImplHandle mesh;
  // Each message vertex becomes one engine vertex, so the reserve avoids regrowth; the vertex
  // vector's type picks which TMeshImpl layout is built.
  if (vertexType == TlProtoBuf::VERTEX_LIT) {
    std::vector<TLitVertex> vertices;
    vertices.reserve(size_t(vertexCount));
    for (const TlProtoBuf::Vertex& vertex : message.vertices()) vertices.push_back(VertexFromMessage(vertex));
    mesh = std::make_shared<TMeshImpl>(name, std::move(vertices), std::move(indices), primitiveType);
  } else {
    std::vector<TColorVertex> vertices;
    vertices.reserve(size_t(vertexCount));
    for (const TlProtoBuf::Vertex& vertex : message.vertices()) vertices.push_back(ColorVertexFromMessage(vertex));
    mesh = std::make_shared<TMeshImpl>(name, std::move(vertices), std::move(indices), primitiveType);
  }
  // Registered under the container's key so that models read later can find this mesh by name.
  RegisterModelObject(baseName, name, mesh);
  return mesh;
}

void TMeshImpl::WriteMessage(TlProtoBuf::Mesh* message) const {
  message->set_name(MessageString(GetName()));
  message->set_primitive_type(PrimitiveTypeToMessage(mPrimitiveType));
  for (uint16_t index : mIndices) message->add_indices(index);
  // vertex_type is set to the layout actually written, so reading the message back takes the same
  // branch.
  if (HasLitVertices()) {
    for (const TLitVertex& vertex : mLitVertices) VertexToMessage(vertex, message->add_vertices());
    message->set_vertex_type(TlProtoBuf::VERTEX_LIT);
  } else {
    for (const TColorVertex& vertex : mColorVertices) ColorVertexToMessage(vertex, message->add_vertices());
    message->set_vertex_type(TlProtoBuf::VERTEX_COLORED);
  }
}

}  // namespace TL50
