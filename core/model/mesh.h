// Meshes: indexed geometry the renderer draws in one call (a vertex array of
// lit or coloured vertices, 16-bit indices and a primitive type).
//
// TMesh is the base of every mesh kind; TMeshImpl holds its vertices and
// indices in ordinary memory (a TMeshImpl reports itself as a TMesh); the
// skinned mesh (skin_mesh.h) wraps one. Meshes are built complete (load state
// 1) and never reload: Release and Restore have nothing to do.
//
// Threads: built on the thread that loads their file (normally the loader),
// drawn on the main thread inside the renderer's 3D block; once built a
// TMeshImpl never changes, so any thread may read it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/asset/asset.h"
#include "core/base/tstring.h"
#include "core/render/vertex_array.h"

namespace TlProtoBuf {
class Mesh;
}  // namespace TlProtoBuf

namespace TL50 {

// The most vertices one draw takes: indices are 16-bit.
constexpr int32_t kMaxMeshVertices = 65535;

class TMesh : public TAsset {
 public:
  explicit TMesh(TString name) : mName(std::move(name)) {}

  static const void* GetClassId();
  const char* GetClassName() const override { return "TMesh"; }
  // Its own and TAsset's ids, else the inner asset's test.
  bool IsKindOf(const void* classId) const override;
  // Its own and TAsset's ids only.
  bool IsA(const void* classId) const override;
  ~TMesh() override;
  bool Load() override { return false; }

  virtual TAssetHandle GetInner() const { return TAssetHandle(); }
  // One draw through the renderer; the caller has set the world matrix and
  // the effect.
  virtual void Draw() = 0;
  virtual const uint16_t* GetIndices() const = 0;
  virtual int32_t GetIndexCount() const = 0;
  // The lit vertices, or null for a mesh of coloured vertices.
  virtual TLitVertex* GetVertices() = 0;
  // The coloured vertices, or null for a mesh of lit vertices.
  virtual TColorVertex* GetColorVertices() = 0;
  virtual int32_t GetVertexCount() const = 0;
  // Writes the mesh into a model-file message; nothing here.
  virtual void WriteMessage(TlProtoBuf::Mesh* /*message*/) const {}

  const TString& GetName() const { return mName; }

 private:
  TString mName;
};

using TMeshHandle = std::shared_ptr<TMesh>;

class TMeshImpl;
using TMeshImplHandle = std::shared_ptr<TMeshImpl>;

class TMeshImpl : public TMesh {
 public:
  // Lit vertices: normals are made for the vertices that have none
  // (GenerateNormals). Both forms set the load state to 1. Indices past the
  // last vertex, or more vertices than kMaxMeshVertices, make a mesh that
  // draws nothing (the readers refuse such meshes before they get here).
  TMeshImpl(TString name, std::vector<TLitVertex> vertices, std::vector<uint16_t> indices, int32_t primitiveType);
  TMeshImpl(TString name, std::vector<TColorVertex> vertices, std::vector<uint16_t> indices, int32_t primitiveType);
  ~TMeshImpl() override;

  bool Load() override { return GetLoadState() == kAssetLoaded; }
  // Nothing for a mesh without indices.
  void Draw() override;
  const uint16_t* GetIndices() const override { return mIndices.data(); }
  int32_t GetIndexCount() const override { return int32_t(mIndices.size()); }
  TLitVertex* GetVertices() override { return mLitVertices.empty() ? nullptr : mLitVertices.data(); }
  TColorVertex* GetColorVertices() override { return mColorVertices.empty() ? nullptr : mColorVertices.data(); }
  int32_t GetVertexCount() const override { return mVertexCount; }
  void WriteMessage(TlProtoBuf::Mesh* message) const override;

  int32_t GetPrimitiveType() const { return mPrimitiveType; }
  bool HasLitVertices() const { return !mLitVertices.empty(); }
  const TLitVertex* GetLitVertexData() const { return mLitVertices.data(); }
  const TColorVertex* GetColorVertexData() const { return mColorVertices.data(); }
  // False when the indices or the vertex count do not fit one draw.
  bool IsDrawable() const { return mDrawable; }

  // The renderer's draw of these vertices with the mesh's indices and
  // primitive type (a skinned mesh draws its moved copy so).
  void DrawVertices(const TVertexArray& vertices) const;

 private:
  void CheckDrawable();

  int32_t mPrimitiveType;
  std::vector<TLitVertex> mLitVertices;
  std::vector<TColorVertex> mColorVertices;
  std::vector<uint16_t> mIndices;
  int32_t mVertexCount;
  bool mDrawable = false;
};

// Normals for the lit vertices of triangle lists (4), strips (5) and fans (6)
// whose normal is exactly (0, 0, 0): each such vertex gets the normalised
// sum of the unnormalised face normals of the triangles it is a corner of
// (strip triangles all in index order). Vertices with a normal, and other
// primitive types, are left alone; triangles with an index past the last
// vertex are skipped.
void GenerateNormals(TLitVertex* vertices, int32_t vertexCount, const uint16_t* indices, int32_t indexCount,
                     int32_t primitiveType);

// Whether a mesh of vertexCount vertices and these (untruncated) indices can
// be drawn: at most kMaxMeshVertices vertices and every index below the
// vertex count. Otherwise false, with the reason.
bool CheckMeshGeometry(int32_t vertexCount, const uint32_t* indices, size_t indexCount, TString& reason);

// The mesh of a model-file message, registered under the container's key;
// empty (logged) for a message without vertices, of a vertex type other
// than 1 or 2, or whose geometry fails CheckMeshGeometry.
TMeshImplHandle CreateMeshFromMessage(const TString& baseName, const TlProtoBuf::Mesh& message);

}  // namespace TL50
