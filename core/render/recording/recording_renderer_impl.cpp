/*
 * Stands in for a device. Each call becomes a text line in mCalls and each draw becomes a
 * TRecordedDraw in mDraws, but both are kept only while mRecord is set. mDrawCallCount counts
 * every draw either way. What the front reads back (begin results, options, viewport and matrices)
 * comes from the answer setters or from the last value stored. ClearCalls empties both logs and
 * the count between test steps.
 */
#include "core/render/recording/recording_renderer_impl.h"

#include <cstdio>
#include <cstring>

namespace TL50 {

namespace {

std::string RectText(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // 64 bytes hold four of the longest 32-bit values (11 characters each), three spaces and the
  // terminator, which needs 48 bytes.
  char text[64];
  std::snprintf(text, sizeof(text), "%d %d %d %d", left, top, right, bottom);
  return text;
}

std::string RectText(const TRect& r) { return RectText(r.left, r.top, r.right, r.bottom); }

}  // namespace

int32_t TRecordingRendererImpl::CountCalls(const std::string& prefix) const {
  int32_t count = 0;
  for (const std::string& call : mCalls) {
    // A call shorter than the prefix never matches, and an empty prefix matches every call. The
    // prefix "Draw" matches both draw lines.
    if (call.compare(0, prefix.size(), prefix) == 0) ++count;
  }
  return count;
}

void TRecordingRendererImpl::ClearCalls() {
  mCalls.clear();
  mDraws.clear();
  // Option answers, the viewport and the matrices survive the clear.
  mDrawCallCount = 0;
}

void TRecordingRendererImpl::SetOptionAnswer(const TString& key, const TString& value) {
  // A later answer for the same key replaces the earlier one.
  mOptionAnswers[key.CStr()] = value;
}

void TRecordingRendererImpl::Record(std::string call) {
  if (mRecord) mCalls.push_back(std::move(call));
}

bool TRecordingRendererImpl::OnBegin2d() {
  Record("OnBegin2d");
  return true;
}

bool TRecordingRendererImpl::OnBegin3d() {
  Record("OnBegin3d");
  return true;
}

void TRecordingRendererImpl::OnEnd2d() { Record("OnEnd2d"); }
void TRecordingRendererImpl::OnEnd3d() { Record("OnEnd3d"); }
void TRecordingRendererImpl::OnFrameEnd(int32_t flag) {
  // The flag is checked before the text is built, so an unrecorded call does no string work; the
  // other formatted calls use the same guard.
  if (mRecord) Record("OnFrameEnd " + std::to_string(flag));
}

bool TRecordingRendererImpl::BeginDraw() {
  Record("BeginDraw");
  return mBeginDrawResult;
}

void TRecordingRendererImpl::EndDraw(int32_t flag) {
  if (mRecord) Record("EndDraw " + std::to_string(flag));
}

bool TRecordingRendererImpl::BeginRenderTarget(const TTextureHandle&) {
  Record("BeginRenderTarget");
  return mBeginRenderTargetResult;
}

void TRecordingRendererImpl::EndRenderTarget() { Record("EndRenderTarget"); }

uint32_t TRecordingRendererImpl::SetViewport(int32_t left, int32_t top, int32_t right,
                                             int32_t bottom) {
  if (mRecord) Record("SetViewport " + RectText(left, top, right, bottom));
  // The viewport is stored even with recording off, because GetViewport answers from it.
  mViewport.Set(left, top, right, bottom);
  return 0;
}

void TRecordingRendererImpl::SetScissorRect(const TRect& rect) {
  if (mRecord) Record("SetScissorRect " + RectText(rect));
}

void TRecordingRendererImpl::ClearDepth(float depth) {
  if (mRecord) Record("ClearDepth " + std::to_string(depth));
}

void TRecordingRendererImpl::Set2dProjection(float nearZ, float farZ) {
  if (mRecord) Record("Set2dProjection " + std::to_string(nearZ) + " " + std::to_string(farZ));
}

void TRecordingRendererImpl::SetWorldMatrix(const TMat4& matrix) {
  Record("SetWorldMatrix");
  mWorld = matrix;
}

void TRecordingRendererImpl::SetViewMatrix(const TMat4& matrix) {
  Record("SetViewMatrix");
  mView = matrix;
}

void TRecordingRendererImpl::SetProjectionMatrix(const TMat4& matrix) {
  Record("SetProjectionMatrix");
  mProjection = matrix;
}

void TRecordingRendererImpl::FillRect(const TRect& rect, const TColor&,
                                      const TTextureHandle& texture) {
  if (mRecord) Record("FillRect " + RectText(rect) + (texture ? " texture" : ""));
}

void TRecordingRendererImpl::DrawVertices(int32_t primitiveType, const TVertexArray& vertices) {
  // The count rises before RecordDraw's early return, so it holds with recording off.
  ++mDrawCallCount;
  RecordDraw(primitiveType, vertices, nullptr, 0);
}

void TRecordingRendererImpl::DrawIndexedVertices(int32_t primitiveType,
                                                 const TVertexArray& vertices,
                                                 const uint16_t* indices, int32_t indexCount) {
  ++mDrawCallCount;
  RecordDraw(primitiveType, vertices, indices, indexCount);
}

void TRecordingRendererImpl::RecordDraw(int32_t primitiveType, const TVertexArray& vertices,
                                        const uint16_t* indices, int32_t indexCount) {
  if (!mRecord) return;
  const bool indexed = indices != nullptr;
  char text[96];
  // The longest line, an indexed draw with four 11-character numbers, needs 87 bytes, which fits
  // within the 96.
  std::snprintf(text, sizeof(text), "%s %d kind=%d count=%d indices=%d",
                indexed ? "DrawIndexedVertices" : "DrawVertices", primitiveType,
                vertices.GetKind(), vertices.GetCount(), indexCount);
  Record(text);
  TRecordedDraw draw;
  draw.primitiveType = primitiveType;
  draw.kind = vertices.GetKind();
  draw.vertexCount = vertices.GetCount();
  draw.indexed = indexed;
  // The byte length is the count times the kind's vertex size. A null data pointer leaves the
  // vertex copy empty, while indices are copied whenever a pointer is given.
  const size_t bytes = size_t(vertices.GetCount()) * size_t(GetVertexSize(vertices.GetKind()));
  const uint8_t* data = static_cast<const uint8_t*>(vertices.GetData());
  if (data != nullptr) draw.vertices.assign(data, data + bytes);
  if (indexed) draw.indices.assign(indices, indices + indexCount);
  // The state is copied, so later state changes leave the record as it was.
  draw.state = mDesired;
  mDraws.push_back(std::move(draw));
}

void TRecordingRendererImpl::SetOption(const TString& key, const TString& value) {
  Record(std::string("SetOption ") + key.CStr() + "=" + value.CStr());
}

TString TRecordingRendererImpl::GetOption(const TString& key) {
  auto found = mOptionAnswers.find(key.CStr());
  // An unknown key answers with an empty TString.
  return found != mOptionAnswers.end() ? found->second : TString();
}

}  // namespace TL50
