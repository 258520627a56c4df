/*
 * Drives drawing through one lazily created TRenderer, which owns a device implementation and a
 * TRendererState. The state holds the mutex, flags, stacks, statistics and the draw cache. A frame
 * or a render-target pass holds the state's mutex from its begin to its end, and 2D or 3D blocks
 * open inside it. Draws pass through the current effect chain into the draw cache. Every call that
 * changes device state flushes the cache first, so each batch is drawn under the state it was
 * queued with.
 */
#include "core/render/renderer.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/effect/effect.h"
#include "core/effect/effect_2d.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "core/settings/global_settings.h"
#include "core/task/task.h"
#include "core/texture/proxy_texture.h"
#include "core/texture/texture_tracker.h"

namespace TL50 {

namespace {

// The renderer and three hooks set by SetImplFactory, SetRootRectSource and SetStatsTextDrawer; an
// empty hook is skipped where it is used.
TRenderer* gRenderer = nullptr;
TRendererImplFactory gImplFactory;
TRootRectSource gRootRectSource;
TStatsTextDrawer gStatsTextDrawer;

// When the statistics were last recomputed (engine milliseconds).
uint32_t gLastStatsTime = 0;

// The engine version shown in the statistics overlay.
constexpr int32_t kVersion[4] = {5, 0, 12, 0};

bool SameRect(const TRect& a, const TRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// ---- Life cycle -------------------------------------------------------------

TRenderer* TRenderer::GetInstance() {
  if (gRenderer == nullptr) {
    // The state (with the mutex) exists before the implementation, whose
    // constructor may reach the renderer.
    gRenderer = new TRenderer();
    // An empty factory, or one that returns null, falls back to a recorder with recording off,
    // which only counts draws.
    std::unique_ptr<TRendererImpl> impl;
    if (gImplFactory) impl = gImplFactory();
    if (!impl) {
      // Without a device implementation (no display, or tests that set none)
      // draws are recorded and never reach the screen.
      static bool logged = false;
      if (!logged) {
        logged = true;
        WriteLogLine("TRenderer: no renderer implementation registered; draws are recorded, not shown");
      }
      impl = std::make_unique<TRecordingRendererImpl>(false);
    }
    gRenderer->mImpl = std::move(impl);
    // The state is attached after the move, so it sees the pointer the renderer owns.
    gRenderer->mState->AttachImpl(gRenderer->mImpl.get());
  }
  return gRenderer;
}

void TRenderer::DestroyInstance() {
  TTextureTracker::GetInstance().Clear();
  // The tracker is cleared even when no renderer exists.
  if (gRenderer == nullptr) return;
  TRenderer* renderer = gRenderer;
  // The global is cleared before the delete, so GetInstance during teardown does not return the
  // renderer being destroyed.
  gRenderer = nullptr;
  delete renderer;
}

TMutex& TRenderer::GetMutex() {
  if (TRendererState* state = TRendererState::GetInstance()) return state->GetMutex();
  // Before the renderer exists there is no device work to guard.
  static TMutex spare;
  return spare;
}

void TRenderer::SetImplFactory(TRendererImplFactory factory) { gImplFactory = std::move(factory); }
void TRenderer::SetRootRectSource(TRootRectSource source) { gRootRectSource = std::move(source); }
void TRenderer::SetStatsTextDrawer(TStatsTextDrawer drawer) { gStatsTextDrawer = std::move(drawer); }

TRenderer::TRenderer() : mState(std::make_unique<TRendererState>()) {}

TRenderer::~TRenderer() {
  // The implementation goes first, then the state with its draw cache.
  mImpl.reset();
  mState.reset();
}

// ---- Frames and render-target passes ----------------------------------------

bool TRenderer::BeginDraw() {
  TTextureTracker::GetInstance().BeginFrame();
  // The lock is held from a successful BeginDraw until EndDraw; if the implementation refuses, it
  // is released at once.
  mState->mMutex.Lock(kInfinite);
  mState->mDrawing = mImpl->BeginDraw();
  if (!mState->mDrawing) mState->mMutex.Unlock();
  return mState->mDrawing;
}

bool TRenderer::EndDraw(int32_t flag) {
  // Returns whether a frame was open on entry. The batch is flushed and the overlay drawn before
  // the implementation ends the frame, and OnFrameEnd runs after the unlock.
  const bool wasDrawing = IsDrawing();
  mState->Flush();
  UpdateStatistics();
  if (mState->mOverlayShown) DrawStatsOverlay();
  mImpl->EndDraw(flag);
  mState->mDrawing = false;
  mState->mMutex.Unlock();
  mImpl->OnFrameEnd(flag);
  return wasDrawing;
}

void TRenderer::UpdateStatistics() {
  TRendererState& s = *mState;
  const uint32_t now = GetTaskPlatformTime();
  // The time since the previous frame comes from the slot before the ring index: at index 0, that
  // is slot kStatsFrames - 1.
  s.mLastFrameTime = now - s.mTimeStamps[(s.mRingIndex + kStatsFrames - 1) % kStatsFrames];
  s.mTimeStamps[s.mRingIndex] = now;
  s.mTextureBytes[s.mRingIndex] = uint32_t(TTextureTracker::GetInstance().GetFrameBytes());
  s.mRingIndex = (s.mRingIndex + 1) % kStatsFrames;
  // The rest runs only when the ring wraps to 0, once per kStatsFrames frames.
  if (s.mRingIndex != 0) return;

  // Sixty frames ending within one millisecond leave the rate as it was.
  const uint32_t span = now - s.mTimeStamps[0];
  // Example: sixty frames over 1000 ms give 60000 / 1000 = 60.0 frames a second.
  if (span != 0) s.mFrameRate = 60000.0f / float(span);

  // Unsigned subtraction stays right when the millisecond clock wraps. The texture averages are
  // recomputed only when more than 1000 ms have passed.
  if (now - gLastStatsTime <= 1000) return;
  float sum = 0.0f;
  uint32_t maximum = 0;
  for (uint32_t bytes : s.mTextureBytes) {
    sum += float(bytes);
    maximum = std::max(maximum, bytes);
  }
  s.mAverageThrash = sum / float(kStatsFrames);
  s.mMaxThrash = maximum;
  // The setting is read as bytes and shown divided by 1048576.
  const int32_t virtualVram = GetGlobalSetting("virtualvram").ToInt();
  // The text line is built only when the fps option is on; the numbers above are kept either way.
  if (s.mLogFrameRate) {
    s.mStatsLine = TString::Format(
        "fps: %5.2f | avg thrash: %9.1fkB  max thrash: %dkB @ virtual VRAM capacity %dMb",
        double(s.mFrameRate), double(s.mAverageThrash / 1024.0f), int(s.mMaxThrash / 1024),
        int(virtualVram / 1048576));
  }
  gLastStatsTime = now;
}

void TRenderer::DrawStatsOverlay() {
  const TRendererState& s = *mState;
  const int32_t sprites = GetGlobalSetting("current_sprite_count").ToInt();
  const char* marker = IsEnabled("cheatmode") ? "CHEAT" : "";
  const TString text = TString::Format(
      "Trellis Version %d.%d.%d.%d %s<br>%4.1f FPS<tab pos='75'>%dms<tab pos='140'>Sprites: "
      "%d<br>Mem: %dkB<tab pos='140'>AvgTexThrash: %dkB<br>MaxMem: %dkB<tab "
      "pos='140'>MaxTexThrash: %dkB<br>",
      kVersion[0], kVersion[1], kVersion[2], kVersion[3], marker, double(s.mFrameRate),
      int(s.mLastFrameTime), int(sprites), int(GetMemoryInUse() / 1024),
      int(s.mAverageThrash / 1024.0f), int(GetMaxMemoryInUse() / 1024), int(s.mMaxThrash >> 10));

  T2dDrawScope scope;
  // A fixed 320 by 64 box at the top-left is filled under the text. The text itself appears only
  // when a drawer is installed.
  FillRect(TRect(0, 0, 320, 64), TColor(0.0f, 0.0f, 0.0f, 0.0f));
  if (gStatsTextDrawer) gStatsTextDrawer(text);
}

bool TRenderer::BeginRenderTarget(const TTextureHandle& texture) {
  TRendererState& s = *mState;
  s.Flush();
  // Refuses inside a frame or another pass, so passes never nest. The batch is flushed before this
  // check.
  if (s.mDrawing || s.mRenderTarget) return false;
  s.mMutex.Lock(kInfinite);
  // The target's size is stored for FillRect's limits, and the flag is then replaced by the
  // implementation's answer.
  s.mRenderTarget = true;
  s.mTargetWidth = texture ? texture->GetWidth() : 0;
  s.mTargetHeight = texture ? texture->GetHeight() : 0;
  s.mRenderTarget = mImpl->BeginRenderTarget(texture);
  s.mDrawing = s.mRenderTarget;
  if (!s.mRenderTarget) s.mMutex.Unlock();
  // The depth is cleared to 1 at the start of the pass.
  ClearDepth(1.0f);
  return s.mRenderTarget;
}

void TRenderer::EndRenderTarget() {
  TRendererState& s = *mState;
  // The flush comes before the implementation ends the pass, so queued vertices land in the
  // target.
  s.Flush();
  mImpl->EndRenderTarget();
  s.mDrawing = false;
  s.mRenderTarget = false;
  s.mMutex.Unlock();
}

// ---- 2D and 3D blocks ---------------------------------------------------------

bool TRenderer::Begin2d() {
  TRendererState& s = *mState;
  if (s.mIn2d) {
    WriteLogLine("Begin2d called when already in Begin2d state");
    return false;
  }
  if (s.mIn3d) {
    WriteLogLine("Begin2d called when already in Begin3d state");
    return false;
  }
  if (!IsDrawing()) {
    WriteLogLine("ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!");
    return false;
  }
  // This must come before mIn2d is set, because SetEffect ignores calls inside a 2D block.
  SetEffect(s.mDefaultEffect);
  // The default effect's switches are reset on every Begin2d, undoing whatever the last 2D block
  // changed.
  T2dEffect& effect = *s.mDefaultEffect;
  effect.SetColorWrite(true);
  effect.SetAlphaWrite(true);
  effect.SetTextureAddress(0, 0);
  effect.SetBlendMode(0);
  effect.SetTextureFilter(1);
  effect.SetDepthTest(false);
  effect.SetDepthWrite(false);
  effect.SetCullMode(1);
  // Each 2D flag says the front itself last set that matrix; any matrix or projection call clears
  // it, so identity is set again only when needed. The flag is set after the call because the call
  // clears it.
  if (!s.mViewIs2d) {
    SetViewMatrix(TMat4::Identity);
    s.mViewIs2d = true;
  }
  if (!s.mWorldIs2d) {
    SetWorldMatrix(TMat4::Identity);
    s.mWorldIs2d = true;
  }
  // OnBegin2d runs once until Begin3d clears m2dSetUpDone. If it fails, the block does not open
  // and the implementation is asked again next time.
  if (!s.m2dSetUpDone) s.m2dSetUpDone = mImpl->OnBegin2d();
  s.mIn2d = s.m2dSetUpDone;
  if (!s.mProjectionIs2d) {
    Set2dProjection(0.0f, 1.0f);
    s.mProjectionIs2d = true;
  }
  return s.mIn2d;
}

void TRenderer::End2d() {
  TRendererState& s = *mState;
  if (!s.mIn2d) {
    WriteLogLine("End2d called when not in Begin2d state");
    return;
  }
  // The problem is only logged; the block still closes.
  if (!IsDrawing()) WriteLogLine("ERROR: Calling End2d after EndDraw or EndRenderTarget!");
  mImpl->OnEnd2d();
  // Identity is restored only if something inside the block replaced a matrix.
  if (!s.mViewIs2d) SetViewMatrix(TMat4::Identity);
  if (!s.mWorldIs2d) SetWorldMatrix(TMat4::Identity);
  s.mIn2d = false;
}

bool TRenderer::Begin3d() {
  TRendererState& s = *mState;
  if (s.mIn2d) {
    WriteLogLine("Begin3d called when already in Begin2d state");
    return false;
  }
  if (s.mIn3d) {
    WriteLogLine("Begin3d called when already in Begin3d state");
    return false;
  }
  if (!IsDrawing()) {
    WriteLogLine("ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!");
    return false;
  }
  // The next Begin2d will call OnBegin2d again. The three identity calls below also clear the 2D
  // flags.
  s.m2dSetUpDone = false;
  SetViewMatrix(TMat4::Identity);
  SetWorldMatrix(TMat4::Identity);
  SetProjectionMatrix(TMat4::Identity);
  // The block opens only if the implementation agrees.
  s.mIn3d = mImpl->OnBegin3d();
  return s.mIn3d;
}

void TRenderer::End3d() {
  TRendererState& s = *mState;
  if (!s.mIn3d) {
    WriteLogLine("End3d called when not in Begin3d state");
    return;
  }
  if (!IsDrawing()) WriteLogLine("Calling End3d after EndDraw or EndRenderTarget!");
  mImpl->OnEnd3d();
  SetWorldMatrix(TMat4::Identity);
  SetViewMatrix(TMat4::Identity);
  s.mIn3d = false;
}

// ---- Effects ------------------------------------------------------------------

void TRenderer::SetEffect(const std::shared_ptr<TEffect>& effect) {
  TRendererState& s = *mState;
  // Inside a 2D block the effect stays the one Begin2d chose. A different pointer flushes, but the
  // same pointer does not, even if its settings changed; HasChanged catches that at draw time.
  if (s.mIn2d) return;
  if (effect != s.mCurrentEffect) s.Flush();
  s.mCurrentEffect = effect;
}

std::shared_ptr<TEffect> TRenderer::GetEffect() const { return mState->mCurrentEffect; }

std::shared_ptr<T2dEffect> TRenderer::GetDefaultEffect() const { return mState->mDefaultEffect; }

// ---- Drawing ------------------------------------------------------------------

void TRenderer::DrawVertices(int32_t primitiveType, const TVertexArray& vertices) {
  // Draws outside a 2D or 3D block are logged and dropped.
  if (!mState->mIn2d && !mState->mIn3d) {
    WriteLogLine("DrawVertices called when not in Begin2d or Begin3d state");
    return;
  }
  DrawThroughEffects(primitiveType, vertices, nullptr, 0, false);
}

void TRenderer::DrawIndexedVertices(int32_t primitiveType, const TVertexArray& vertices,
                                    const uint16_t* indices, int32_t indexCount) {
  if (!mState->mIn2d && !mState->mIn3d) {
    WriteLogLine("DrawIndexedVertices called when not in Begin2d or Begin3d state");
    return;
  }
  DrawThroughEffects(primitiveType, vertices, indices, indexCount, true);
}

void TRenderer::DrawThroughEffects(int32_t primitiveType, const TVertexArray& vertices,
                                   const uint16_t* indices, int32_t indexCount, bool indexed) {
  TRendererState& s = *mState;
  TEffect* effect = s.mCurrentEffect.get();
  if (effect == nullptr) return;
  // An effect whose settings changed flushes what was batched under the old settings.
  if (effect->HasChanged()) s.Flush();
  // The chain is held while it draws, so an effect that drops its next one
  // does not pull the pass from under the loop.
  std::shared_ptr<TEffect> holder = s.mCurrentEffect;
  // The last pass of a chain is drawn before the next draw's first pass,
  // whose state differs.
  const bool chained = effect->GetNext() != nullptr;
  while (effect != nullptr) {
    // Each pass sets its own texture, and the implementation binds what the state's SetTexture
    // returns.
    mImpl->SetTexture(s.SetTexture(effect->GetTexture()));
    // A true result from Apply lets the pass batch; a false one leaves the drawing to the effect
    // itself.
    if (effect->Apply(*mImpl, s)) {
      if (indexed) {
        s.mDrawCache->AddIndexed(primitiveType, vertices, indices, indexCount);
      } else {
        s.mDrawCache->Add(primitiveType, vertices);
      }
    } else {
      effect->Draw(s, primitiveType, vertices, indices, indexCount);
    }
    std::shared_ptr<TEffect> next = effect->GetNext();
    // Example: for a chain A then B, A's vertices are flushed before B applies, and B's before the
    // next draw. A single-effect chain flushes nothing here, so consecutive draws batch.
    if (next || chained) s.Flush();
    holder = std::move(next);
    effect = holder.get();
  }
}

void TRenderer::FillRect(const TRect& rect, const TColor& color, const TTextureHandle& target) {
  TRendererState& s = *mState;
  s.Flush();
  // A render-target texture is filled through its own pass: viewport and clip cover the whole
  // texture, the fill recurses with no target, and both stacks are popped afterwards.
  // BeginRenderTarget refuses while a frame or pass is open, so this path draws only outside them.
  if (target && target->IsRenderTarget()) {
    const TRect whole(0, 0, target->GetWidth(), target->GetHeight());
    PushViewport(whole);
    PushClipRect(whole);
    if (BeginRenderTarget(target)) {
      FillRect(rect, color, nullptr);
      EndRenderTarget();
    } else {
      WriteLogLine(
          "Attempt to draw to a render target texture with FillRect, and BeginRenderTarget() "
          "failed");
    }
    PopClipRect();
    PopViewport();
    return;
  }

  // Example: rect (10, 10, 50, 50) in viewport (100, 100, 200, 200) becomes (110, 110, 150, 150).
  // A texture that is not a render target takes the rect as given, limited by its own size.
  TRect r = rect;
  // The screen, or inside a render-target pass the pass's target.
  int32_t limitWidth = s.mRenderTarget ? s.mTargetWidth : s.mScreenWidth;
  int32_t limitHeight = s.mRenderTarget ? s.mTargetHeight : s.mScreenHeight;
  if (target) {
    limitWidth = target->GetWidth();
    limitHeight = target->GetHeight();
  } else {
    const TRect viewport = GetViewport();
    r.Set(r.left + viewport.left, r.top + viewport.top, r.right + viewport.left,
          r.bottom + viewport.top);
    r.Intersect(r, viewport);
  }
  // A rect wholly past the right or bottom limit, or wholly left of or above 0, is skipped. The
  // rest is clamped, so a right edge of 1300 on a 1280-wide screen becomes 1280.
  if (r.left > limitWidth || r.top > limitHeight || r.right < 0 || r.bottom < 0) return;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, limitWidth);
  r.bottom = std::min(r.bottom, limitHeight);
  mImpl->FillRect(r, color, target);
  // The implementation's fill changes the projection.
  s.mProjectionIs2d = false;
}

// ---- Transforms and depth -------------------------------------------------------

void TRenderer::SetWorldMatrix(const TMat4& matrix) {
  // Each matrix setter flushes first, so queued vertices draw under the old matrix. It also clears
  // its 2D flag, so Begin2d sets the matrix again.
  mState->Flush();
  mState->mWorldIs2d = false;
  mImpl->SetWorldMatrix(matrix);
}

void TRenderer::SetViewMatrix(const TMat4& matrix) {
  mState->Flush();
  mState->mViewIs2d = false;
  mImpl->SetViewMatrix(matrix);
}

void TRenderer::SetProjectionMatrix(const TMat4& matrix) {
  mState->Flush();
  mState->mProjectionIs2d = false;
  mImpl->SetProjectionMatrix(matrix);
}

TMat4 TRenderer::GetWorldMatrix() const {
  TMat4 matrix;
  mImpl->GetWorldMatrix(matrix);
  return matrix;
}

TMat4 TRenderer::GetViewMatrix() const {
  TMat4 matrix;
  mImpl->GetViewMatrix(matrix);
  return matrix;
}

TMat4 TRenderer::GetProjectionMatrix() const {
  TMat4 matrix;
  mImpl->GetProjectionMatrix(matrix);
  return matrix;
}

void TRenderer::Set2dProjection(float nearZ, float farZ) {
  mState->Flush();
  mState->mProjectionIs2d = false;
  mImpl->Set2dProjection(nearZ, farZ);
}

void TRenderer::ClearDepth(float depth) {
  mState->Flush();
  mImpl->ClearDepth(depth);
}

// ---- Viewport and clip stacks -----------------------------------------------------

void TRenderer::SetViewport(const TRect& rect) {
  TRendererState& s = *mState;
  // The first viewport seeds the stack, and later ones replace its top. An unchanged rect skips
  // the flush but is still sent to the implementation.
  if (s.mViewports.empty()) {
    s.mViewports.push_back(rect);
    s.mProjectionIs2d = false;
    s.Flush();
  } else if (!SameRect(s.mViewports.back(), rect)) {
    s.mProjectionIs2d = false;
    s.Flush();
    s.mViewports.back() = rect;
  }
  mImpl->SetViewport(rect.left, rect.top, rect.right, rect.bottom);
}

void TRenderer::PushViewport(const TRect& rect) {
  // Trace: with the stack at [A], Push(B) pushes the current viewport A, then SetViewport replaces
  // the new top, giving [A, B]. Pop sets A again and drops the top, back to [A].
  mState->mViewports.push_back(GetViewport());
  SetViewport(rect);
}

void TRenderer::PopViewport() {
  std::vector<TRect>& stack = mState->mViewports;
  // The bottom entry is never popped.
  if (stack.size() < 2) return;
  SetViewport(stack[stack.size() - 2]);
  stack.pop_back();
}

void TRenderer::PushClipRect(const TRect& rect) {
  mState->Flush();
  mState->mClipRects.push_back(rect);
  mImpl->SetScissorRect(rect);
}

void TRenderer::PopClipRect() {
  std::vector<TRect>& stack = mState->mClipRects;
  // The bottom clip is kept, and the flush comes before the scissor changes.
  if (stack.size() < 2) return;
  mState->Flush();
  stack.pop_back();
  mImpl->SetScissorRect(stack.back());
}

TRect TRenderer::GetClipRect() const {
  const std::vector<TRect>& stack = mState->mClipRects;
  return stack.empty() ? TRect() : stack.back();
}

// ---- Options, statistics, capture ---------------------------------------------------

void TRenderer::SetOption(const TString& key, const TString& value) {
  TRendererState& s = *mState;
  // "initcache" is handled here and not passed on. fps, width and height are noted here and also
  // forwarded.
  if (key == "initcache") {
    s.mDrawCache->InitCache();
    return;
  }
  if (key == "fps") {
    s.mLogFrameRate = value.ToInt() != 0;
  } else if (key == "width") {
    // The screen size bounds FillRect outside render-target passes.
    s.mScreenWidth = value.ToInt();
  } else if (key == "height") {
    s.mScreenHeight = value.ToInt();
  }
  mImpl->SetOption(key, value);
}

bool TRenderer::ToggleStatsDisplay() {
  mState->mOverlayShown = !mState->mOverlayShown;
  return mState->mOverlayShown;
}

void TRenderer::SetCaptureTexture(const TTextureHandle& texture) {
  // A texture must match the root rectangle's size and resolve to a surface; any refusal,
  // including a missing root source, keeps the previous capture. A null handle clears it.
  if (texture) {
    TRect root;
    if (!gRootRectSource || !gRootRectSource(root)) return;
    if (texture->GetWidth() != root.GetWidth() || texture->GetHeight() != root.GetHeight()) return;
    if (!ResolveSurfaceTexture(texture)) return;
  }
  mState->mCaptureTexture = texture;
}

}  // namespace TL50
