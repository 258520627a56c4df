/*
 * Meshes keep their vertices and 16-bit indices and draw them in one renderer call. Each TMeshImpl
 * constructor takes the vectors over, marks the mesh loaded and decides once whether it is
 * drawable; the lit form also fills missing normals with GenerateNormals. Draw picks the lit or
 * coloured vertex array and passes it to DrawVertices, which refuses an undrawable mesh with a log
 * entry. CheckMeshGeometry applies the same limits, with a reason, to 32-bit indices before any
 * mesh is built.
 */
#include "core/model/mesh.h"

#include <algorithm>

#include "core/base/log_once.h"
#include "core/render/renderer.h"

namespace TL50 {

// The address of each class's own static GetClassId serves as its id, distinct per class.
const void* TMesh::GetClassId() { return reinterpret_cast<const void*>(&TMesh::GetClassId); }

TMesh::~TMesh() = default;

bool TMesh::IsKindOf(const void* classId) const {
  if (classId == GetClassId() || TAsset::IsKindOf(classId)) return true;
  // A wrapping mesh, one whose GetInner returns an asset, also answers for the kinds of the asset
  // it wraps; IsA below does not ask it.
  const TAssetHandle inner = GetInner();
  return inner && inner->IsKindOf(classId);
}

bool TMesh::IsA(const void* classId) const { return classId == GetClassId() || TAsset::IsKindOf(classId); }

TMeshImpl::TMeshImpl(TString name, std::vector<TLitVertex> vertices, std::vector<uint16_t> indices,
                     int32_t primitiveType)
    : TMesh(std::move(name)),
      mPrimitiveType(primitiveType),
      mLitVertices(std::move(vertices)),
      mIndices(std::move(indices)),
      mVertexCount(int32_t(mLitVertices.size())) {
  SetLoadState(kAssetLoaded);
  CheckDrawable();
  GenerateNormals(mLitVertices.data(), mVertexCount, mIndices.data(), GetIndexCount(), mPrimitiveType);
}

TMeshImpl::TMeshImpl(TString name, std::vector<TColorVertex> vertices, std::vector<uint16_t> indices,
                     int32_t primitiveType)
    : TMesh(std::move(name)),
      mPrimitiveType(primitiveType),
      mColorVertices(std::move(vertices)),
      mIndices(std::move(indices)),
      mVertexCount(int32_t(mColorVertices.size())) {
  SetLoadState(kAssetLoaded);
  CheckDrawable();
}

TMeshImpl::~TMeshImpl() = default;

void TMeshImpl::CheckDrawable() {
  mDrawable = mVertexCount <= kMaxMeshVertices &&
              std::all_of(mIndices.begin(), mIndices.end(), [this](uint16_t index) { return index < mVertexCount; });
}

void TMeshImpl::Draw() {
  if (HasLitVertices()) {
    DrawVertices(TVertexArray::FromLitVertices(mLitVertices.data(), mVertexCount));
  } else {
    DrawVertices(TVertexArray::FromColorVertices(mColorVertices.data(), mVertexCount));
  }
}

void TMeshImpl::DrawVertices(const TVertexArray& vertices) const {
  if (mIndices.empty()) return;
  if (!mDrawable) {
    // The key holds the mesh's name, so each undrawable mesh is logged once rather than on every
    // draw.
    WriteLogLineOnce(TString("TMeshImpl::Draw ").Concat(GetName()),
                     TString::Format("TMeshImpl::Draw: mesh %s not drawn: its indices or vertex count do not fit "
                                     "one draw",
                                     GetName().CStr()));
    return;
  }
  TRenderer::GetInstance()->DrawIndexedVertices(mPrimitiveType, vertices, mIndices.data(), GetIndexCount());
}

namespace {

// Adds the face normal of the triangle (a, b, c) to those of its corners
// that had no normal of their own.
void AddFaceNormal(TLitVertex* vertices, const std::vector<bool>& hasNormal, uint32_t a, uint32_t b, uint32_t c) {
  const TVec3 face = TVec3::Cross(vertices[b].position - vertices[a].position,
                                  vertices[c].position - vertices[a].position);
  for (uint32_t corner : {a, b, c}) {
    // The cross product is unnormalised, its length twice the triangle's area, so larger triangles
    // weigh more in the sum.
    if (!hasNormal[corner]) vertices[corner].normal += face;
  }
}

}  // namespace

void GenerateNormals(TLitVertex* vertices, int32_t vertexCount, const uint16_t* indices, int32_t indexCount,
                     int32_t primitiveType) {
  if (primitiveType != kTriangleList && primitiveType != kTriangleStrip && primitiveType != kTriangleFan) return;
  if (vertices == nullptr || vertexCount <= 0) return;
  std::vector<bool> hasNormal(static_cast<size_t>(vertexCount));
  bool allHave = true;
  for (int32_t v = 0; v < vertexCount; ++v) {
    hasNormal[size_t(v)] = vertices[v].normal != TVec3::Zero;
    allHave = allHave && hasNormal[size_t(v)];
  }
  if (allHave) return;
  const uint32_t count = uint32_t(vertexCount);
  // Example: a list of 6 indices gives triangles at k 0 and 3; a strip of 5 gives (i0,i1,i2),
  // (i1,i2,i3), (i2,i3,i4); a fan of 5 gives (i0,i1,i2), (i0,i2,i3), (i0,i3,i4).
  const int32_t step = primitiveType == kTriangleList ? 3 : 1;
  for (int32_t k = 0; k + 2 < indexCount; k += step) {
    const uint32_t a = primitiveType == kTriangleFan ? indices[0] : indices[k];
    const uint32_t b = indices[k + 1];
    const uint32_t c = indices[k + 2];
    // The constructors accept indices past the last vertex, so each triangle is checked here
    // before its corners are written.
    if (a >= count || b >= count || c >= count) continue;
    AddFaceNormal(vertices, hasNormal, a, b, c);
  }
  for (int32_t v = 0; v < vertexCount; ++v) {
    // Only made normals are normalised; a vertex's own normal is left as given.
    if (!hasNormal[size_t(v)]) vertices[v].normal.Normalize();
  }
}

bool CheckMeshGeometry(int32_t vertexCount, const uint32_t* indices, size_t indexCount, TString& reason) {
  if (vertexCount > kMaxMeshVertices) {
    reason = TString::Format("%d vertices, more than one draw takes (%d)", vertexCount, kMaxMeshVertices);
    return false;
  }
  for (size_t i = 0; i < indexCount; ++i) {
    // Checked on the 32-bit indices before they are cut to 16 bits: index 70000 with 100 vertices
    // fails here, though cut to 16 bits it would read 4464 and pass.
    if (indices[i] >= uint32_t(vertexCount)) {
      reason = TString::Format("index %u (position %zu) past the last vertex (%d vertices)", indices[i], i,
                               vertexCount);
      return false;
    }
  }
  return true;
}

}  // namespace TL50
