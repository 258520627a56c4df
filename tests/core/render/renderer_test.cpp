/*
 * Drives the renderer singleton over the recording implementation from the RendererTest fixture,
 * then inspects the draws and call strings it recorded. Most tests open a frame with BeginDraw,
 * then a 2D or 3D block, draw quads, and close both blocks again. Between those calls the renderer
 * batches compatible quads into triangle lists and flushes only on real state changes. It refuses
 * and logs calls made in the wrong state, and it holds its mutex for the length of each frame or
 * render-target pass. The last test installs its own implementation factory and cleans up after
 * itself.
 */
#include "core/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/effect/effect_2d.h"
#include "core/settings/global_settings.h"
#include "tests/core/render/render_test_support.h"

namespace TL50 {
namespace {

// Each DrawQuad sends a fan of 4 vertices. The renderer turns each fan into 6 triangle-list
// vertices, so two quads make 12. They share one texture and one state, so the batch is flushed as
// a single draw.
TEST_F(RendererTest, TwoSpriteQuadsWithOneTextureBecomeOneTwelveVertexList) {
  auto texture = std::make_shared<TFakeTexture>(64, 64);
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  mRenderer->GetDefaultEffect()->SetTexture(texture);
  DrawQuad(0, 0);
  DrawQuad(10, 0);
  mRenderer->End2d();
  EXPECT_TRUE(mRenderer->EndDraw(1));

  ASSERT_EQ(mImpl->GetDraws().size(), 1u);
  const TRecordedDraw& draw = mImpl->GetDraws()[0];
  EXPECT_EQ(draw.primitiveType, kTriangleList);
  EXPECT_EQ(draw.kind, kSpriteVertexKind);
  EXPECT_EQ(draw.vertexCount, 12);
  EXPECT_EQ(draw.state.texture, texture);
  EXPECT_EQ(draw.state.blendMode, 0);
  // The fan 0 1 2 3 is drawn as the triangles 0 1 2 and 0 2 3.
  const float expectedX[6] = {0, 8, 8, 0, 8, 0};
  // The second quad starts at x = 10, so its six vertices are the first quad's shifted by 10.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(draw.Vertex<TSpriteVertex>(i).position.x, expectedX[i]) << i;
    EXPECT_EQ(draw.Vertex<TSpriteVertex>(6 + i).position.x, expectedX[i] + 10) << i;
  }
  // The recorded strings show that the argument passed to EndDraw reaches both the
  // implementation's EndDraw and its frame-end call.
  EXPECT_EQ(mImpl->CountCalls("EndDraw 1"), 1);
  EXPECT_EQ(mImpl->CountCalls("OnFrameEnd 1"), 1);
}

// Each case starts from a fresh renderer and puts it into a state where the next call is wrong.
// The log is taken afterwards, so only the text written by the misuse is compared. The log must
// contain exactly one line, or nothing at all when expectedLog is null, and no draw may reach the
// implementation.
TEST_F(RendererTest, MisuseIsLoggedAndRefused) {
  struct Case {
    const char* name;
    void (*setUp)(TRenderer&);  // brings the renderer into the situation
    bool (*misuse)(TRenderer&);
    bool expectedResult;
    const char* expectedLog;  // null: nothing logged
  };
  // These are static because the case lambdas convert to plain function pointers, so they cannot
  // capture anything; statics are reachable without a capture.
  static TSpriteVertex quad[4];
  static const uint16_t indices[3] = {0, 1, 2};
  auto frame = [](TRenderer& r) { r.BeginDraw(); };
  auto frame2d = [](TRenderer& r) { r.BeginDraw(), r.Begin2d(); };
  auto frame3d = [](TRenderer& r) { r.BeginDraw(), r.Begin3d(); };
  auto idle = [](TRenderer&) {};
  // The End2d, End3d and Draw cases return the block state, or false, because those calls return
  // nothing. Render-target passes are refused without any log line. EndDraw without a frame logs a
  // line from the mutex's Unlock.
  const Case cases[] = {
      {"Begin2d twice", frame2d, [](TRenderer& r) { return r.Begin2d(); }, false,
       "Begin2d called when already in Begin2d state"},
      {"Begin2d in 3D", frame3d, [](TRenderer& r) { return r.Begin2d(); }, false,
       "Begin2d called when already in Begin3d state"},
      {"Begin2d outside a frame", idle, [](TRenderer& r) { return r.Begin2d(); }, false,
       "ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!"},
      {"Begin3d in 2D", frame2d, [](TRenderer& r) { return r.Begin3d(); }, false,
       "Begin3d called when already in Begin2d state"},
      {"Begin3d twice", frame3d, [](TRenderer& r) { return r.Begin3d(); }, false,
       "Begin3d called when already in Begin3d state"},
      {"Begin3d outside a frame", idle, [](TRenderer& r) { return r.Begin3d(); }, false,
       "ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!"},
      {"End2d outside a block", frame, [](TRenderer& r) { r.End2d(); return r.IsIn2d(); }, false,
       "End2d called when not in Begin2d state"},
      {"End3d outside a block", frame, [](TRenderer& r) { r.End3d(); return r.IsIn3d(); }, false,
       "End3d called when not in Begin3d state"},
      {"End2d after EndDraw closes the block", frame2d,
       [](TRenderer& r) { r.EndDraw(1); r.End2d(); return r.IsIn2d(); }, false,
       "ERROR: Calling End2d after EndDraw or EndRenderTarget!"},
      {"End3d after EndDraw closes the block", frame3d,
       [](TRenderer& r) { r.EndDraw(1); r.End3d(); return r.IsIn3d(); }, false,
       "Calling End3d after EndDraw or EndRenderTarget!"},
      {"DrawVertices outside a block", frame,
       [](TRenderer& r) {
         // The quad's contents do not matter, because the call is refused before anything is
         // drawn.
         r.DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));
         return false;
       },
       false, "DrawVertices called when not in Begin2d or Begin3d state"},
      {"DrawIndexedVertices outside a block", frame,
       [](TRenderer& r) {
         r.DrawIndexedVertices(kTriangleList, TVertexArray::FromSpriteVertices(quad, 3), indices, 3);
         return false;
       },
       false, "DrawIndexedVertices called when not in Begin2d or Begin3d state"},
      {"Render-target pass inside a frame", frame,
       [](TRenderer& r) { return r.BeginRenderTarget(std::make_shared<TFakeTexture>(8, 8)); },
       false, nullptr},
      {"Render-target pass inside a pass",
       [](TRenderer& r) { r.BeginRenderTarget(std::make_shared<TFakeTexture>(8, 8)); },
       [](TRenderer& r) { return r.BeginRenderTarget(std::make_shared<TFakeTexture>(8, 8)); },
       false, nullptr},
      {"FillRect into a render target inside a frame", frame,
       [](TRenderer& r) {
         // Flagging the fake as a render target makes FillRect try to open a pass of its own, and
         // that is refused inside an open frame.
         auto target = std::make_shared<TFakeTexture>(8, 8);
         target->fake.renderTarget = true;
         r.FillRect(TRect(0, 0, 4, 4), TColor(1, 0, 0, 1), target);
         return false;
       },
       false, "Attempt to draw to a render target texture with FillRect, and BeginRenderTarget() failed"},
      {"EndDraw without BeginDraw", idle, [](TRenderer& r) { return r.EndDraw(1); }, false,
       "TMutex::Unlock: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown closes any blocks the previous case left open and deletes its log folder. SetUp
    // then builds a new renderer and a new mImpl. The fixture's own TearDown still runs once at
    // the end of the test.
    TearDown();
    SetUp();
    c.setUp(*mRenderer);
    // TakeLog also restarts the log, so setup output is thrown away.
    TakeLog();
    mImpl->ClearCalls();
    EXPECT_EQ(c.misuse(*mRenderer), c.expectedResult);
    const std::string log = TakeLog();
    if (c.expectedLog == nullptr) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find(c.expectedLog), std::string::npos) << log;
      // The first newline must be the last character, so the log holds exactly one line.
      EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    }
    EXPECT_EQ(mImpl->GetDrawCallCount(), 0);
  }
}

// The refused second Begin2d must not close or corrupt the open block, so the quad drawn
// afterwards still arrives as one draw.
TEST_F(RendererTest, TheFirstBlockStaysUsableAfterARefusedBegin) {
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  EXPECT_FALSE(mRenderer->Begin2d());
  // SetEffect inside a 2D block changes nothing.
  auto other = T2dEffect::Create();
  mRenderer->SetEffect(other);
  EXPECT_EQ(mRenderer->GetEffect(), mRenderer->GetDefaultEffect());
  DrawQuad(0, 0);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  EXPECT_EQ(mImpl->GetDrawCallCount(), 1);
}

// GetLockCount shows the lock is taken in BeginDraw and released in EndDraw. A refused BeginDraw
// or a stray EndDraw must leave the count at zero, otherwise every later frame would be
// unbalanced.
TEST_F(RendererTest, TheMutexIsHeldFromBeginDrawToEndDrawAndSurvivesMisuse) {
  TMutex& mutex = TRenderer::GetMutex();
  ASSERT_TRUE(mRenderer->BeginDraw());
  EXPECT_EQ(mutex.GetLockCount(), 1);
  EXPECT_TRUE(mRenderer->EndDraw(1));
  EXPECT_EQ(mutex.GetLockCount(), 0);

  // A refused frame gives the mutex back at once.
  mImpl->SetBeginDrawResult(false);
  EXPECT_FALSE(mRenderer->BeginDraw());
  EXPECT_EQ(mutex.GetLockCount(), 0);
  mImpl->SetBeginDrawResult(true);

  // An EndDraw without a frame does not unbalance the mutex.
  EXPECT_FALSE(mRenderer->EndDraw(1));
  EXPECT_EQ(mutex.GetLockCount(), 0);
  ASSERT_TRUE(mRenderer->BeginDraw());
  EXPECT_EQ(mutex.GetLockCount(), 1);
  mRenderer->EndDraw(1);

  // A render-target pass holds it too and draws off the screen.
  ASSERT_TRUE(mRenderer->BeginRenderTarget(std::make_shared<TFakeTexture>(8, 8)));
  EXPECT_EQ(mutex.GetLockCount(), 1);
  EXPECT_FALSE(mRenderer->IsRenderingToScreen());
  mRenderer->EndRenderTarget();
  EXPECT_EQ(mutex.GetLockCount(), 0);
  EXPECT_TRUE(mRenderer->IsRenderingToScreen());
}

TEST_F(RendererTest, ViewportAndClipStacksKeepTheirBottomEntries) {
  const TRect screen(0, 0, 640, 480);
  const TRect inner(10, 20, 110, 220);
  auto same = [](const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };

  // One entry each: popping changes nothing.
  mRenderer->PopViewport();
  mRenderer->PopClipRect();
  EXPECT_TRUE(same(mRenderer->GetViewport(), screen));
  EXPECT_TRUE(same(mRenderer->GetClipRect(), screen));
  // Popping the last entry on either stack leaves it in place and sends nothing to the
  // implementation.
  EXPECT_EQ(mImpl->GetCalls().size(), 0u);

  mRenderer->PushViewport(inner);
  mRenderer->PushClipRect(inner);
  EXPECT_TRUE(same(mRenderer->GetViewport(), inner));
  EXPECT_TRUE(same(mRenderer->GetClipRect(), inner));
  mRenderer->PopViewport();
  mRenderer->PopClipRect();
  EXPECT_TRUE(same(mRenderer->GetViewport(), screen));
  EXPECT_TRUE(same(mRenderer->GetClipRect(), screen));
  // Popping the clip rectangle applies the screen scissor again, so the restored entry takes
  // effect straight away.
  EXPECT_EQ(mImpl->GetCalls().back(), "SetScissorRect 0 0 640 480");

  // Setting the viewport it already has does not flush the batch.
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  DrawQuad(0, 0);
  mRenderer->SetViewport(screen);
  DrawQuad(10, 0);
  mRenderer->SetViewport(inner);
  DrawQuad(20, 0);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  // Setting the unchanged viewport keeps the first two quads in one batch of 12 vertices.
  // Switching to the inner viewport flushes that batch, and the third quad becomes the second
  // draw.
  ASSERT_EQ(mImpl->GetDraws().size(), 2u);
  EXPECT_EQ(mImpl->GetDraws()[0].vertexCount, 12);

  // A fresh renderer has no clip rectangle.
  TRenderer::DestroyInstance();
  EXPECT_TRUE(same(TRenderer::GetInstance()->GetClipRect(), TRect()));
}

// A fill rectangle is moved by the viewport origin and then cut to the viewport. For example,
// (150, 150, 400, 400) in the viewport (100, 50, 300, 250) becomes (250, 200, 500, 450) and is cut
// to (250, 200, 300, 250). A rectangle with nothing left produces no FillRect call.
TEST_F(RendererTest, FillRectIsClippedToTheViewportAndTheScreen) {
  struct Case {
    const char* name;
    TRect viewport;
    TRect rect;
    const char* expectedFill;  // null: nothing filled
  };
  const Case cases[] = {
      {"inside", TRect(0, 0, 640, 480), TRect(10, 10, 20, 20), "FillRect 10 10 20 20"},
      {"moved by the viewport", TRect(100, 50, 300, 250), TRect(10, 10, 20, 20),
       "FillRect 110 60 120 70"},
      {"cut to the viewport", TRect(100, 50, 300, 250), TRect(150, 150, 400, 400),
       "FillRect 250 200 300 250"},
      {"off the screen", TRect(0, 0, 640, 480), TRect(-50, -50, -10, -10), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mRenderer->SetViewport(c.viewport);
    mImpl->ClearCalls();
    mRenderer->FillRect(c.rect, TColor(1, 1, 1, 1));
    EXPECT_EQ(mImpl->CountCalls("FillRect"), c.expectedFill ? 1 : 0);
    if (c.expectedFill) {
      EXPECT_EQ(mImpl->GetCalls().back(), c.expectedFill);
    }
  }

  // A render-target texture gets a pass of its own, inside its own viewport
  // and clip rectangle, which are popped again afterwards.
  auto target = std::make_shared<TFakeTexture>(32, 16);
  target->fake.renderTarget = true;
  mRenderer->SetViewport(TRect(0, 0, 640, 480));
  mImpl->ClearCalls();
  // The rectangle (4, 4, 100, 100) is cut to the 32 × 16 target, giving (4, 4, 32, 16). The
  // viewport and scissor are pushed before the pass and popped in reverse order after it, which
  // restores the screen values.
  mRenderer->FillRect(TRect(4, 4, 100, 100), TColor(1, 1, 1, 1), target);
  EXPECT_EQ(mImpl->GetCalls(),
            (std::vector<std::string>{"SetViewport 0 0 32 16", "SetScissorRect 0 0 32 16",
                                      "BeginRenderTarget", "ClearDepth 1.000000",
                                      "FillRect 4 4 32 16", "EndRenderTarget",
                                      "SetScissorRect 0 0 640 480", "SetViewport 0 0 640 480"}));
  // The pass FillRect opens is closed inside the same call, so no lock remains afterwards.
  EXPECT_EQ(TRenderer::GetMutex().GetLockCount(), 0);

  // Inside a render-target pass a fill is clipped to the target, not to
  // the screen.
  auto large = std::make_shared<TFakeTexture>(1024, 1024);
  large->fake.renderTarget = true;
  ASSERT_TRUE(mRenderer->BeginRenderTarget(large));
  mRenderer->SetViewport(TRect(0, 0, 1024, 1024));
  mImpl->ClearCalls();
  // The full 1024 × 1024 rectangle survives, even though it is larger than the 640 × 480 screen.
  mRenderer->FillRect(TRect(0, 0, 1024, 1024), TColor(1, 1, 1, 1));
  EXPECT_EQ(mImpl->GetCalls().back(), "FillRect 0 0 1024 1024");
  mRenderer->EndRenderTarget();

  // Before the screen size is known everything is clipped away.
  TRenderer::DestroyInstance();
  // The fresh renderer received no width or height options, so its screen is empty. The factory's
  // lambda has repointed mImpl to the new implementation.
  mRenderer = TRenderer::GetInstance();
  mRenderer->SetViewport(TRect(0, 0, 640, 480));
  mImpl->ClearCalls();
  mRenderer->FillRect(TRect(10, 10, 20, 20), TColor(1, 1, 1, 1));
  EXPECT_EQ(mImpl->CountCalls("FillRect"), 0);
}

// The batch is flushed only when the blend mode actually changes value. Quads 0 and 10 share blend
// mode 0, giving 12 vertices. Setting 2 flushes them. Quads 20, 30 and 40 then form 18 vertices,
// because setting 2 a second time changes nothing.
TEST_F(RendererTest, AnEffectChangeFlushesTheBatchOncePerRealChange) {
  auto effect = mRenderer->GetDefaultEffect();
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  DrawQuad(0, 0);
  effect->SetBlendMode(0);  // the value it has: no change
  DrawQuad(10, 0);
  effect->SetBlendMode(2);
  DrawQuad(20, 0);
  DrawQuad(30, 0);
  effect->SetBlendMode(2);
  DrawQuad(40, 0);
  mRenderer->End2d();
  mRenderer->EndDraw(1);

  ASSERT_EQ(mImpl->GetDraws().size(), 2u);
  EXPECT_EQ(mImpl->GetDraws()[0].vertexCount, 12);
  EXPECT_EQ(mImpl->GetDraws()[0].state.blendMode, 0);
  EXPECT_EQ(mImpl->GetDraws()[1].vertexCount, 18);
  EXPECT_EQ(mImpl->GetDraws()[1].state.blendMode, 2);
}

// Each quad is drawn once for every effect in the chain. That gives 4 draws whose blend modes
// alternate between the first effect's 0 and the second effect's 2.
TEST_F(RendererTest, AChainedEffectDrawsASecondPass) {
  auto first = T2dEffect::Create();
  auto second = T2dEffect::Create();
  second->SetBlendMode(2);
  first->SetNext(second);
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin3d());
  mRenderer->SetEffect(first);
  first->HasChanged();
  DrawQuad(0, 0);
  // The first quad's second pass is drawn before this quad's first pass.
  DrawQuad(10, 0);
  mRenderer->End3d();
  mRenderer->EndDraw(1);
  ASSERT_EQ(mImpl->GetDraws().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mImpl->GetDraws()[size_t(i)].state.blendMode, i % 2 == 0 ? 0 : 2) << i;
  }
}

// Two proxies on one page bind the same page texture, so their quads stay in one batch. Two
// different plain textures force a flush between the quads, while one plain texture used twice
// does not.
TEST_F(RendererTest, TextureBindingBatchesProxiesOfOnePageOnly) {
  auto page = std::make_shared<TFakeTexture>(256, 256);
  auto plainA = std::make_shared<TFakeTexture>(32, 32);
  auto plainB = std::make_shared<TFakeTexture>(32, 32);
  auto proxyA = CreateProxyTexture("a", TRect(0, 0, 128, 128), page, false);
  auto proxyB = CreateProxyTexture("b", TRect(128, 64, 192, 128), page, false);
  auto slow = std::make_shared<TFakeTexture>(32, 32);
  slow->fake.slow = true;
  auto animated = std::make_shared<TFakeAnimated>();
  animated->frame = plainA;  // a frame that is no proxy binds nothing

  struct Case {
    const char* name;
    TTextureHandle first;
    TTextureHandle second;
    size_t expectedDraws;
  };
  const Case cases[] = {
      {"two proxies of one page", proxyA, proxyB, 1},
      {"two plain textures", plainA, plainB, 2},
      {"one plain texture twice", plainA, plainA, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mImpl->ClearCalls();
    ASSERT_TRUE(mRenderer->BeginDraw());
    ASSERT_TRUE(mRenderer->Begin2d());
    mRenderer->GetDefaultEffect()->SetTexture(c.first);
    DrawQuad(0, 0);
    mRenderer->GetDefaultEffect()->SetTexture(c.second);
    DrawQuad(10, 0);
    mRenderer->End2d();
    mRenderer->EndDraw(1);
    EXPECT_EQ(mImpl->GetDraws().size(), c.expectedDraws);
  }

  // The proxy's coordinates are mapped into its part of the page.
  const TRecordedDraw& lastProxyDraw = [&]() -> const TRecordedDraw& {
    mImpl->ClearCalls();
    mRenderer->BeginDraw();
    mRenderer->Begin2d();
    mRenderer->GetDefaultEffect()->SetTexture(proxyB);
    DrawQuad(0, 0);
    mRenderer->End2d();
    mRenderer->EndDraw(1);
    return mImpl->GetDraws().at(0);
  }();
  EXPECT_EQ(lastProxyDraw.state.texture, proxyB);
  EXPECT_EQ(lastProxyDraw.Vertex<TSpriteVertex>(2).texCoord, TVec2(0.75f, 0.5f));

  // SetTexture answers with the proxy that gets bound, or null. A texture flagged slow gives null,
  // and so does an animated texture whose current frame is plain. Once its frame is a proxy, the
  // animated texture yields that proxy.
  TRendererState& state = mRenderer->GetState();
  EXPECT_EQ(state.SetTexture(slow), nullptr);
  EXPECT_EQ(state.SetTexture(animated), nullptr);
  animated->frame = proxyA;
  EXPECT_EQ(state.SetTexture(animated), proxyA);
}

TEST_F(RendererTest, FrameStatisticsUpdateEverySixtiethFrameWithoutDividingByZero) {
  // Each frame first advances the clock that the fixture installed as the engine timer, so elapsed
  // times are exact.
  auto frames = [this](int count, uint32_t step) {
    for (int i = 0; i < count; ++i) {
      gRenderTestNow += step;
      ASSERT_TRUE(mRenderer->BeginDraw());
      mRenderer->EndDraw(1);
    }
  };
  // Far from any statistics time an earlier test may have left behind.
  gRenderTestNow = 50000000;
  // Sixty frames within one millisecond leave the rate untouched.
  frames(60, 0);
  // The sixtieth frame arrives with no time elapsed, so the rate is not recomputed and stays a
  // finite 0.
  EXPECT_EQ(mRenderer->GetState().GetFrameRate(), 0.0f);
  EXPECT_TRUE(std::isfinite(mRenderer->GetState().GetFrameRate()));

  // 20 ms frames: the rate changes only at the sixtieth.
  frames(59, 20);
  EXPECT_EQ(mRenderer->GetState().GetFrameRate(), 0.0f);
  EXPECT_EQ(mRenderer->GetState().GetLastFrameTime(), 20u);
  frames(1, 20);
  // 60000 / (59 × 20) = 60000 / 1180, about 50.85, which is the figure the stats line begins with.
  EXPECT_FLOAT_EQ(mRenderer->GetState().GetFrameRate(), 60000.0f / (59 * 20));
  const std::string line = mRenderer->GetState().GetStatsLine().CStr();
  EXPECT_EQ(line.rfind("fps: 50.85 | avg thrash:", 0), 0u) << line;

  // Within the same second the line is not composed again.
  frames(60, 10);
  // The rate becomes 60000 / 590, about 101.69, while the line keeps the earlier text.
  EXPECT_FLOAT_EQ(mRenderer->GetState().GetFrameRate(), 60000.0f / (59 * 10));
  EXPECT_EQ(mRenderer->GetState().GetStatsLine().CStr(), line);
}

// With the display toggled on, EndDraw fills a 320 × 64 box at the origin and passes the composed
// text to the installed drawer. It then closes the 2D block it used. The drawer is removed
// straight away so that no later test writes into the local string.
TEST_F(RendererTest, TheStatsOverlayFillsItsBoxAndHandsItsTextOn) {
  std::string shown;
  TRenderer::SetStatsTextDrawer([&shown](const TString& text) { shown = text.CStr(); });
  EXPECT_TRUE(mRenderer->ToggleStatsDisplay());
  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->EndDraw(1);
  TRenderer::SetStatsTextDrawer(nullptr);
  EXPECT_EQ(shown.rfind("Trellis Version 5.0.12.0 <br>", 0), 0u) << shown;
  EXPECT_EQ(mImpl->CountCalls("FillRect 0 0 320 64"), 1);
  EXPECT_FALSE(mRenderer->IsIn2d());
  EXPECT_FALSE(mRenderer->ToggleStatsDisplay());
}

// The renderer consumes initcache itself. Every other option reaches the implementation as
// "SetOption name=value", and GetOption reads the answer back from the implementation.
TEST_F(RendererTest, OptionsReachTheImplementationExceptInitCache) {
  mRenderer->SetOption("initcache", "1");
  mRenderer->SetOption("fps", "0");
  mRenderer->SetOption("failure", "texture:create");
  EXPECT_EQ(mImpl->GetCalls(),
            (std::vector<std::string>{"SetOption fps=0", "SetOption failure=texture:create"}));
  mImpl->SetOptionAnswer("gfxnull", "1");
  EXPECT_EQ(std::string(mRenderer->GetOption("gfxnull").CStr()), "1");
}

// A capture texture is kept only when a root-rectangle source exists and the texture's size equals
// the root rectangle. Here 640 × 480 is kept and 320 × 240 is dropped. Passing nullptr clears it.
// The source is removed at the end so later tests start without one.
TEST_F(RendererTest, ACaptureTextureMustMatchTheRootWindow) {
  auto matching = std::make_shared<TFakeTexture>(640, 480);
  auto smaller = std::make_shared<TFakeTexture>(320, 240);
  mRenderer->SetCaptureTexture(matching);
  EXPECT_EQ(mRenderer->GetCaptureTexture(), nullptr);  // no root window yet

  TRenderer::SetRootRectSource([](TRect& rect) {
    rect = TRect(0, 0, 640, 480);
    return true;
  });
  mRenderer->SetCaptureTexture(smaller);
  EXPECT_EQ(mRenderer->GetCaptureTexture(), nullptr);
  mRenderer->SetCaptureTexture(matching);
  EXPECT_EQ(mRenderer->GetCaptureTexture(), matching);
  mRenderer->SetCaptureTexture(nullptr);
  EXPECT_EQ(mRenderer->GetCaptureTexture(), nullptr);
  TRenderer::SetRootRectSource(nullptr);
}

}  // namespace
}  // namespace TL50

namespace TL50 {
namespace {

// An implementation whose constructor reaches the renderer.
class TReachingImpl : public TRecordingRendererImpl {
 public:
  // Locking and unlocking the mutex and looking up both singletons proves that the renderer and
  // its state already exist while the factory builds the implementation.
  TReachingImpl() {
    TRenderer::GetMutex().Lock();
    TRenderer::GetMutex().Unlock();
    sawRenderer = TRenderer::GetInstance() != nullptr && TRendererState::GetInstance() != nullptr;
  }
  static inline bool sawRenderer = false;
};

// This test has no fixture, so it destroys the shared renderer and clears the factory itself. It
// also checks that the implementation the renderer holds is the one registered as the instance.
TEST(RendererConstruction, TheStateExistsBeforeTheImplementation) {
  TRenderer::DestroyInstance();
  TRenderer::SetImplFactory([] { return std::make_unique<TReachingImpl>(); });
  TReachingImpl::sawRenderer = false;
  TRenderer* renderer = TRenderer::GetInstance();
  EXPECT_TRUE(TReachingImpl::sawRenderer);
  EXPECT_EQ(&renderer->GetImpl(), TRendererImpl::GetInstance());
  TRenderer::DestroyInstance();
  TRenderer::SetImplFactory(nullptr);
}

}  // namespace
}  // namespace TL50
