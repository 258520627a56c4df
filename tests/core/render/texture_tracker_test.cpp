/*
 * Checks that the texture tracker counts texture bytes per frame against the "virtualvram" budget
 * setting. Each frame sets the budget and then calls BeginFrame. TouchTexture adds a texture's
 * bytes unless the texture is still held in the model from earlier frames. TearDown clears the
 * setting and starts a frame, so the empty budget is in force again.
 */
#include "core/texture/texture_tracker.h"

#include <gtest/gtest.h>

#include "core/settings/global_settings.h"
#include "tests/core/render/render_test_support.h"

namespace TL50 {
namespace {

class TextureTrackerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetGlobalSetting("virtualvram", "");
    mTracker.BeginFrame();
  }
  void StartFrame(const char* budget) {
    SetGlobalSetting("virtualvram", budget);
    mTracker.BeginFrame();
  }
  TTextureTracker mTracker;
};

TEST_F(TextureTrackerTest, BytesCountOncePerFrameWhileTheTextureStaysInTheModel) {
  auto a = std::make_shared<TFakeTexture>(256, 256);
  StartFrame("0");
  mTracker.TouchTexture(a);
  mTracker.TouchTexture(a);
  // A 256 × 256 texture costs 262144 bytes, which is 4 bytes per pixel. With a budget of 0 nothing
  // is kept, so each touch counts again.
  EXPECT_EQ(mTracker.GetFrameBytes(), 2 * 262144);  // nothing fits a budget of 0

  StartFrame("1000000");
  mTracker.TouchTexture(a);
  mTracker.TouchTexture(a);
  EXPECT_EQ(mTracker.GetFrameBytes(), 262144);

  // Five textures in turn: the last three stay, the two oldest are dropped.
  std::vector<std::shared_ptr<TFakeTexture>> five;
  for (int i = 0; i < 5; ++i) five.push_back(std::make_shared<TFakeTexture>(256, 256));
  // A budget of 1000001 holds three textures (786432 bytes) but not four (1048576). After the
  // frame, only the last three remain, so touching them costs nothing, while five[0] counts again.
  StartFrame("1000001");
  for (auto& t : five) mTracker.TouchTexture(t);
  mTracker.BeginFrame();
  for (int i = 2; i < 5; ++i) mTracker.TouchTexture(five[size_t(i)]);
  EXPECT_EQ(mTracker.GetFrameBytes(), 0);
  mTracker.TouchTexture(five[0]);
  EXPECT_EQ(mTracker.GetFrameBytes(), 262144);
}

TEST_F(TextureTrackerTest, ProxiesCountTheirPage) {
  auto page = std::make_shared<TFakeTexture>(512, 256);
  StartFrame("1000000");
  mTracker.TouchTexture(CreateProxyTexture("image", TRect(0, 0, 16, 16), page, false));
  mTracker.TouchTexture(CreateProxyTexture("image", TRect(0, 0, 16, 16), page, false));
  // Both proxies point at one 512 × 256 page, so the page's 524288 bytes are counted once.
  EXPECT_EQ(mTracker.GetFrameBytes(), 524288);
}

}  // namespace
}  // namespace TL50
