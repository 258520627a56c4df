// The demo particle effect on the OpenGL device under Xvfb and Mesa, with
// its generator seeded, after 50 steps of 12 ms, against a golden image.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/asset/asset_manager.h"
#include "core/file/asset_map.h"
#include "core/particle/lua_particle_system.h"
#include "core/particle/particle_random.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {
namespace {

// Reads the demo file whole in binary mode through its stream buffer; if the file cannot be opened
// the string comes back empty, which the test's ASSERT_FALSE checks then report.
std::string DemoFile(const char* name) {
  std::ifstream in(std::filesystem::path(TRELLIS_DEMO_DIR) / name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ParticleGoldenTest : public RendererImplTest {
 protected:
  // SetUp does nothing, so the test opens the context itself at its own 208 by 176 size.
  void SetUp() override {}

  // The renderer is torn down before the asset manager is reset; each memory file name is then
  // registered again with no bytes, and the seed is cleared so later tests do not inherit the
  // seeded generator.
  void TearDown() override {
    RendererImplTest::TearDown();
    mAssets.reset();
    for (const char* name : {"fx/demo.lua", "fx/dot.png"}) RegisterMemoryFile(name, nullptr, 0);
    ClearParticleRandomSeed();
  }

  TGlTestContext mContext;
  std::unique_ptr<TAssetManager> mAssets;
};

TEST_F(ParticleGoldenTest, TheDemoEffectAfterFiftySteps) {
  constexpr int32_t kWidth = 208;
  constexpr int32_t kHeight = 176;
  std::string problem;
  ASSERT_TRUE(mContext.Open(kWidth, kHeight, &problem)) << problem;
  Start(mContext.GetDevice(), kWidth, kHeight);
  InstallTextures();
  mAssets = std::make_unique<TAssetManager>();
  const std::string effect = DemoFile("fx/demo.lua");
  const std::string dot = DemoFile("fx/dot.png");
  ASSERT_FALSE(effect.empty());
  ASSERT_FALSE(dot.empty());
  RegisterMemoryFile("fx/demo.lua", effect.data(), uint32_t(effect.size()));
  RegisterMemoryFile("fx/dot.png", dot.data(), uint32_t(dot.size()));
  // With a fixed seed the 50 updates spawn the same particles on every run, which a pixel
  // comparison against a golden image needs.
  SeedParticleRandomForTests(2024);

  TLuaParticleSystem system;
  ASSERT_TRUE(system.Load("fx/demo.lua"));
  // 50 updates of 12 ms each advance the effect by 600 ms in all.
  for (int step = 0; step < 50; ++step) system.Update(12);
  // At least one particle must still be alive, or the drawing would show only the clear colour.
  ASSERT_GT(system.GetCollection().GetLiveCount(), 0);

  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  // The emitter (400, 300) near the bottom middle of the picture.
  const TVec3 offset(float(kWidth / 2) - 400.0f, float(kHeight - 24) - 300.0f, 0.0f);
  // The offset moves the emitter at (400, 300) to (104 - 400 + 400, 152 - 300 + 300) = (104, 152):
  // kWidth / 2 = 104 and kHeight - 24 = 152.
  system.Draw(&offset);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();
  // The pixel at column 0, row kHeight - 1 must stay opaque black, showing the particles do not
  // spread to that corner.
  EXPECT_EQ(picture.At(0, kHeight - 1), 0xFF000000u) << "a corner stays clear";
  // A tolerance of 2 is passed to the golden comparison; an empty answer counts as a match.
  EXPECT_EQ(CompareWithGolden("particles_demo_50_steps.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
