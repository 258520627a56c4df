// Frames, viewports and scissor rectangles, filled rectangles and the device
// life cycle of the device renderer, on the recording device.
#include "tests/platform/renderer/renderer_impl_fixture.h"

#include "core/asset/asset_manager.h"
#include "core/asset/loader.h"
#include "platform/texture/dx_texture_data.h"
#include "core/render/renderer_state.h"
#include "core/texture/surface_texture.h"
#include "platform/texture/texture_formats.h"

namespace TL50 {
namespace {

// Returns the last SetViewport call recorded, or an empty string when there is none.
std::string LastViewport(TRecordingDevice& device) {
  std::string last;
  for (const std::string& call : device.GetCalls()) {
    if (call.rfind("SetViewport", 0) == 0) last = call;
  }
  return last;
}

TEST_F(RendererImplTest, ViewportsAreCutToTheTargetAndScaledWhenEmbedded) {
  struct TCase {
    const char* name;
    TRect viewport;
    const char* expected;
  };
  // The viewport (left, top, right, bottom) is sent as x, y, width, height and the depth range.
  // (10, 20, 110, 220) gives width 100 and height 200. (-5, 0, 700, 480) is cut to the 640 by 480
  // target. (700, 0, 800, 480) is pulled back to x 639 with width 1.
  const TCase cases[] = {
      {"inside", TRect(10, 20, 110, 220), "SetViewport 10 20 100 200 0 1"},
      {"wider than the target", TRect(-5, 0, 700, 480), "SetViewport 0 0 640 480 0 1"},
      {"wholly to the right", TRect(700, 0, 800, 480), "SetViewport 639 0 1 480 0 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    mImpl->SetViewport(c.viewport.left, c.viewport.top, c.viewport.right, c.viewport.bottom);
    EXPECT_EQ(LastViewport(mDevice), c.expected);
  }

  // The display offset moves the screen's viewport.
  mDisplay->offset = TPoint(0, 25);
  // With an offset of (0, 25), the same full-screen viewport starts 25 rows lower.
  mImpl->SetViewport(0, 0, 640, 480);
  EXPECT_EQ(LastViewport(mDevice), "SetViewport 0 25 640 480 0 1");

  // Embedded at 1.5 in a client area too narrow: the right edge is the
  // client width times the scale.
  mDisplay->offset = TPoint(0, 0);
  mDisplay->embedded = true;
  mDisplay->scale = 1.5f;
  mDisplay->clientWidth = 400;
  mImpl->SetViewport(0, 0, 640, 480);
  // The right edge is 400 x 1.5 = 600, and the height is 480 x 1.5 = 720.
  EXPECT_EQ(LastViewport(mDevice), "SetViewport 0 0 600 720 0 1");

  // A viewport the device refuses is not recorded.
  mDisplay->embedded = false;
  mDevice.FailNext("SetViewport", kDeviceInvalidCall);
  // The device's error code comes back, and the stored viewport keeps the earlier 0 to 640
  // rectangle.
  EXPECT_EQ(mImpl->SetViewport(1, 1, 2, 2), kDeviceInvalidCall);
  EXPECT_EQ(mImpl->GetViewport().left, 0);
  EXPECT_EQ(mImpl->GetViewport().right, 640);
}

TEST_F(RendererImplTest, TheScissorTestIsOnOnlyForARectangleSmallerThanTheTarget) {
  mImpl->SetScissorRect(TRect(0, 0, 640, 480));
  // A rectangle covering the whole 640 by 480 target leaves the test off; one pixel narrower turns
  // it on.
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kScissorTestEnable), 0u);
  mImpl->SetScissorRect(TRect(0, 0, 639, 480));
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kScissorTestEnable), 1u);
  mDisplay->offset = TPoint(3, 4);
  // The offset (3, 4) moves the rectangle: left 0 + 3 = 3, bottom 10 + 4 = 14.
  mImpl->SetScissorRect(TRect(0, 0, 10, 10));
  EXPECT_EQ(mDevice.GetScissorRect().left, 3);
  EXPECT_EQ(mDevice.GetScissorRect().bottom, 14);
}

TEST_F(RendererImplTest, ALostSceneKeepsTheFrameFromBeginningUntilAReset) {
  mDevice.FailNext("BeginScene", kDeviceLost);
  // A lost device on BeginScene fails the frame, logs the error and marks the device as not ready.
  EXPECT_FALSE(mRenderer->BeginDraw());
  EXPECT_NE(TakeLog().find("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene"),
            std::string::npos);
  EXPECT_FALSE(mImpl->IsDeviceReady());
  mDevice.ClearCalls();
  // While the device is not ready, BeginDraw fails without calling BeginScene at all.
  EXPECT_FALSE(mRenderer->BeginDraw());
  EXPECT_EQ(mDevice.CountCalls("BeginScene"), 0);

  // The lost, reset and reset-done sequence makes the device ready again, after which a frame can
  // begin and end.
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceLost);
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceResetDone);
  EXPECT_TRUE(mImpl->IsDeviceReady());
  EXPECT_TRUE(mRenderer->BeginDraw());
  mRenderer->EndDraw(1);
}

TEST_F(RendererImplTest, LossPausesTheLoaderOnceAndTheResetRebuildsTheCubeMapOnce) {
  TLoader loader;
  ASSERT_TRUE(SelectTextureFormats(mDevice, 0, 1, TDeviceFormat::kX8R8G8B8));
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceResetDone);
  ASSERT_TRUE(mImpl->HasNormalizationCubeMap());
  // The cube map is created once, 128 pixels on a side.
  EXPECT_EQ(mDevice.CountCalls("CreateCubeTexture 128 1 0 22 1"), 1);

  // Losing the device drops the cube map and pauses the loader; a second loss must not pause it
  // again.
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceLost);
  EXPECT_FALSE(mImpl->HasNormalizationCubeMap());
  EXPECT_TRUE(mImpl->IsLoaderPaused());
  EXPECT_FALSE(loader.IsEnabled());
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceLost);  // no second pause
  EXPECT_FALSE(loader.IsEnabled());

  TLight light;
  // The light set while the device is lost is sent again on the reset, which also restores the
  // full-screen viewport and resumes the loader. The cube map waits for reset-done.
  mImpl->SetLight(0, light);
  mDevice.ClearCalls();
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
  EXPECT_TRUE(loader.IsEnabled());
  EXPECT_FALSE(mImpl->IsLoaderPaused());
  EXPECT_EQ(mDevice.CountCalls("LightEnable 0 0"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetViewport 0 0 640 480"), 1);
  EXPECT_FALSE(mImpl->HasNormalizationCubeMap());
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceResetDone);
  EXPECT_TRUE(mImpl->HasNormalizationCubeMap());
  // The count runs from ClearCalls, so the rebuild made exactly one cube texture.
  EXPECT_EQ(mDevice.CountCalls("CreateCubeTexture"), 1);

  // A reset's end without a reset before it builds nothing.
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceLost);
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceResetDone);
  EXPECT_FALSE(mImpl->HasNormalizationCubeMap());
  // The closing reset gives back the loader pause taken by the last loss.
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
}

// The faces come from the six images in the engine's data, each pixel the
// direction through it: the centre of +x looks along +x, that of -y along -y.
TEST_F(RendererImplTest, TheCubeMapFacesHoldTheirDirections) {
  // Textures and an asset manager are set up before the reset-done that builds the cube map from
  // the engine's images.
  InstallTextures();
  auto assets = std::make_unique<TAssetManager>();
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceResetDone);
  ASSERT_TRUE(mImpl->HasNormalizationCubeMap());
  mRenderer->BeginDraw();
  mImpl->SetShadingMode(3);
  std::vector<TLitVertex> lit(3);
  mImpl->DrawVertices(kTriangleList, TVertexArray::FromLitVertices(lit.data(), 3));
  mRenderer->EndDraw(1);
  // After a toon draw, the cube map sits on stage 0.
  auto* cube = dynamic_cast<TRecordingDeviceCubeTexture*>(mDevice.GetStageTexture(0).get());
  ASSERT_NE(cube, nullptr);
  auto centre = [&](TDeviceCubeFace face) {
    TDeviceLockedRect locked;
    cube->LockRect(face, 0, &locked, nullptr, kDeviceLockReadOnly);
    // Row 64, column 64 is the middle of a 128-pixel face; the byte pitch is divided by 4 to index
    // 32-bit pixels.
    uint32_t value = static_cast<const uint32_t*>(locked.bits)[64 * locked.pitch / 4 + 64];
    cube->UnlockRect(face, 0);
    return value & 0xFFFFFF;
  };
  // Red, green, blue: (c + 1) / 2 x 255 of the direction's x, y, z.
  const uint32_t posX = centre(TDeviceCubeFace::kPositiveX);
  // For +x the direction is (1, 0, 0): red is (1 + 1) / 2 x 255 = 255, and green is (0 + 1) / 2 x
  // 255 = 127.5.
  EXPECT_GE(posX >> 16, 254u);
  EXPECT_NEAR(double((posX >> 8) & 0xFF), 127.0, 2.0);
  const uint32_t negY = centre(TDeviceCubeFace::kNegativeY);
  // For -y the direction is (0, -1, 0): green is 0, and red is 127.5.
  EXPECT_LE((negY >> 8) & 0xFF, 1u);
  EXPECT_NEAR(double(negY >> 16), 128.0, 2.0);
  assets.reset();
}

// A render-target pass that cannot begin leaves target, viewport, target
// rectangle and depth surface as they were; a target larger than the
// screen's depth buffer gets one of its own.
TEST_F(RendererImplTest, RenderTargetPassesTakeADepthBufferAndUndoAFailedBegin) {
  InstallTextures();
  TSurfaceTextureHandle target = CreateRenderTargetTexture(1024, 1024, true, kSurfaceRenderTarget);
  ASSERT_TRUE(target);
  TDeviceSurfaceHandle screen;
  TDeviceSurfaceHandle screenDepth;
  // The screen's colour and depth surfaces are kept so they can be compared with what is bound
  // after each pass.
  mDevice.GetRenderTarget(0, &screen);
  mDevice.GetDepthStencilSurface(&screenDepth);
  mDevice.ClearCalls();

  ASSERT_TRUE(mRenderer->BeginRenderTarget(target));
  // A 1024 target is larger than the 640 by 480 screen's depth buffer, so the pass creates its own
  // depth surface of that size.
  EXPECT_EQ(mDevice.CountCalls("CreateDepthStencilSurface 1024 1024 80"), 1);  // D16
  EXPECT_EQ(mImpl->GetTargetRect().right, 1024);
  mRenderer->EndRenderTarget();
  TDeviceSurfaceHandle now;
  mDevice.GetRenderTarget(0, &now);
  EXPECT_EQ(now, screen);
  mDevice.GetDepthStencilSurface(&now);
  EXPECT_EQ(now, screenDepth);

  // The scene cannot begin: everything set for the pass is undone.
  mDevice.FailNext("BeginScene", kDeviceWasStillDrawing);
  EXPECT_FALSE(mRenderer->BeginRenderTarget(target));
  mDevice.GetRenderTarget(0, &now);
  EXPECT_EQ(now, screen);
  mDevice.GetDepthStencilSurface(&now);
  EXPECT_EQ(now, screenDepth);
  EXPECT_EQ(mImpl->GetTargetRect().right, 640);
  EXPECT_EQ(mImpl->GetViewport().right, 640);
  EXPECT_EQ(mRenderer->GetViewport().right, 640);
  EXPECT_TRUE(mRenderer->IsRenderingToScreen());
  // A lock count of zero shows that the failed begin also released the renderer mutex.
  EXPECT_EQ(TRenderer::GetMutex().GetLockCount(), 0);

  // An ordinary texture is refused without a word.
  TSurfaceTextureHandle plain = TSurfaceTexture::Create(8, 8, true, kSurfacePlain, true, true);
  // Clears the earlier log text so the check sees only what the refused call writes.
  TakeLog();
  EXPECT_FALSE(mRenderer->BeginRenderTarget(plain));
  EXPECT_EQ(TakeLog().find("BeginRenderTarget"), std::string::npos);
}

TEST_F(RendererImplTest, ALossWithTheLoaderAlreadyPausedGivesBackNothingItDidNotTake) {
  TLoader loader;
  // The test holds its own pause. The renderer notes the loader as paused on the loss, but it must
  // not resume a pause it did not take.
  loader.Pause();
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceLost);
  EXPECT_TRUE(mImpl->IsLoaderPaused());
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
  EXPECT_FALSE(loader.IsEnabled());  // still the test's pause
  // Gives back the test's own pause.
  loader.Resume();
}

TEST_F(RendererImplTest, CursorOptionsAndResourceStatistics) {
  mDisplay->pointer = TPoint(100, 50);
  mDisplay->offset = TPoint(10, 5);
  // With x at -1 the call only reads: pointer (100, 50) less offset (10, 5) gives (90, 45), and
  // nothing goes to the device.
  const TPoint read = mImpl->SetCursorPosition(-1, 7);
  EXPECT_EQ(read.x, 90);
  EXPECT_EQ(read.y, 45);
  EXPECT_EQ(mDevice.CountCalls("SetCursorPosition"), 0);
  mImpl->SetCursorPosition(20, 30);
  // Setting (20, 30) adds the offset, so (30, 35) goes to the device.
  EXPECT_EQ(mDevice.CountCalls("SetCursorPosition 30 35 0"), 1);

  EXPECT_EQ(mImpl->GetOption("gfxnull"), TString("0"));
  SetGlobalSetting("shutdown", "1");
  // gfxnull follows the shutdown setting, and an unknown option reads empty.
  EXPECT_EQ(mImpl->GetOption("gfxnull"), TString("1"));
  EXPECT_EQ(mImpl->GetOption("other"), TString());
  mImpl->SetOption("failure", "texture:create");
  EXPECT_NE(TakeLog().find("DirectX Failure: texture:create"), std::string::npos);

  // Without the resource-manager query (a retail runtime) the statistics
  // say so, and dumping does nothing.
  mDevice.FailNext("CreateQuery", kDeviceNotAvailable);
  mImpl->EnableResourceStats(true);
  mImpl->DumpResourceStats();
  std::string log = TakeLog();
  EXPECT_NE(log.find("This requires that you're running the debug DX libs."), std::string::npos);
  EXPECT_EQ(log.find("This frame:"), std::string::npos);
  mImpl->EnableResourceStats(true);
  mImpl->DumpResourceStats();
  log = TakeLog();
  EXPECT_NE(log.find("Thrashing                               false"), std::string::npos);
}

// FillRect inside a 3D block draws two primitives of 24-byte vertices. It must leave the 3D block,
// the view matrix and the desired blend mode as it found them.
TEST_F(RendererImplTest, FillRectInThreeDLeavesTheBlockTheMatricesAndTheDesiredState) {
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin3d());
  TMat4 view;
  view[3] = TVec4(1, 2, 3, 1);
  mRenderer->SetViewMatrix(view);
  mImpl->SetBlendMode(2);
  mDevice.ClearCalls();
  mRenderer->FillRect(TRect(10, 10, 20, 20), TColor(1, 0, 0, 1));
  EXPECT_TRUE(mRenderer->IsIn3d());
  EXPECT_EQ(mRenderer->GetViewMatrix()[3].y, 2.0f);
  EXPECT_EQ(mImpl->GetDesiredState().blendMode, 2);
  EXPECT_EQ(mDevice.CountCalls("DrawPrimitiveUP 6 2 24"), 1);
  mRenderer->End3d();
  mRenderer->EndDraw(1);
}

}  // namespace
}  // namespace TL50
