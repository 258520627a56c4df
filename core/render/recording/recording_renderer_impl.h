// A renderer implementation without a device: it records every call (name
// and arguments as text) and every draw (vertices, indices and the desired
// state at that moment), for tests and benchmarks of the renderer front.
//
// With recording off it keeps only the counts; the renderer uses it so when
// no device implementation is installed.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/render/renderer_impl.h"

namespace TL50 {

struct TRecordedDraw {
  int32_t primitiveType = 0;
  int32_t kind = 0;
  int32_t vertexCount = 0;
  bool indexed = false;
  std::vector<uint8_t> vertices;  // vertexCount vertices of the kind, as raw bytes
  std::vector<uint16_t> indices;
  TRenderState state;  // the desired state when the draw was made

  // Vertex i as a record of the kind (the caller picks the matching type).
  template <class TVertex>
  TVertex Vertex(int32_t i) const {
    TVertex vertex;
    std::memcpy(&vertex, vertices.data() + size_t(i) * sizeof(TVertex), sizeof(TVertex));
    return vertex;
  }
};

class TRecordingRendererImpl : public TRendererImpl {
 public:
  explicit TRecordingRendererImpl(bool record = true) : mRecord(record) {}

  // ---- What was recorded ----
  const std::vector<std::string>& GetCalls() const { return mCalls; }
  const std::vector<TRecordedDraw>& GetDraws() const { return mDraws; }
  // Calls whose text starts with the prefix (counted also with recording off
  // for the draws: "DrawVertices" and "DrawIndexedVertices").
  int32_t CountCalls(const std::string& prefix) const;
  int64_t GetDrawCallCount() const { return mDrawCallCount; }
  void ClearCalls();

  // ---- Answers ----
  void SetBeginDrawResult(bool result) { mBeginDrawResult = result; }
  void SetBeginRenderTargetResult(bool result) { mBeginRenderTargetResult = result; }
  void SetMaxPrimitiveCount(int32_t count) { mMaxPrimitiveCount = count; }
  void SetOptionAnswer(const TString& key, const TString& value);

  // ---- TRendererImpl ----
  bool RequiresSquareTextures() override { return false; }
  bool RequiresPow2Textures() override { return false; }
  int32_t GetMaxPrimitiveCount() override { return mMaxPrimitiveCount; }
  bool IsDeviceReady() override { return true; }

  bool OnBegin2d() override;
  bool OnBegin3d() override;
  void OnEnd2d() override;
  void OnEnd3d() override;
  void OnFrameEnd(int32_t flag) override;

  bool BeginDraw() override;
  void EndDraw(int32_t flag) override;
  bool BeginRenderTarget(const TTextureHandle& texture) override;
  void EndRenderTarget() override;

  uint32_t SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  TRect GetViewport() override { return mViewport; }
  void SetScissorRect(const TRect& rect) override;
  void ClearDepth(float depth) override;
  void Set2dProjection(float nearZ, float farZ) override;
  void SetWorldMatrix(const TMat4& matrix) override;
  void SetViewMatrix(const TMat4& matrix) override;
  void SetProjectionMatrix(const TMat4& matrix) override;
  void GetWorldMatrix(TMat4& matrix) override { matrix = mWorld; }
  void GetViewMatrix(TMat4& matrix) override { matrix = mView; }
  void GetProjectionMatrix(TMat4& matrix) override { matrix = mProjection; }

  void FillRect(const TRect& rect, const TColor& color, const TTextureHandle& texture) override;
  void DrawVertices(int32_t primitiveType, const TVertexArray& vertices) override;
  void DrawIndexedVertices(int32_t primitiveType, const TVertexArray& vertices,
                           const uint16_t* indices, int32_t indexCount) override;

  void SetOption(const TString& key, const TString& value) override;
  TString GetOption(const TString& key) override;

 private:
  void Record(std::string call);
  void RecordDraw(int32_t primitiveType, const TVertexArray& vertices, const uint16_t* indices,
                  int32_t indexCount);

  bool mRecord;
  std::vector<std::string> mCalls;
  std::vector<TRecordedDraw> mDraws;
  int64_t mDrawCallCount = 0;
  bool mBeginDrawResult = true;
  bool mBeginRenderTargetResult = true;
  int32_t mMaxPrimitiveCount = 0xFFFFF;
  std::map<std::string, TString> mOptionAnswers;
  TRect mViewport;
  TMat4 mWorld;
  TMat4 mView;
  TMat4 mProjection;
};

}  // namespace TL50
