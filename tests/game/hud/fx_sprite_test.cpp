// Effect sprites: the shared task's fixed steps, registration, "CreateFx"
// children (and their parent's liveness in the shared script state), and
// done children leaving their parents.
#include "game/hud/fx_sprite.h"

#include <gtest/gtest.h>

#include "core/settings/global_settings.h"
#include "game/hud/fx_sprite_anim_task.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// Each test gets its own script files through AddFile, and the shared task is advanced by hand
// with the fake clock time_.
class FxSpriteTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Counts the updates of the effect in its own state.
    AddFile("fx/count.lua", "SetNumParticles(4)\nfunction Update(s) gUpdates = (gUpdates or 0) + 1 end\n");
  }
  // The shared task instance and the "lpsonescript" setting outlive a test unless they are reset
  // here, so the next test would otherwise start with a task still listing old sprites, or in the
  // shared state.
  void TearDown() override {
    TFxSpriteAnimTask::DestroyUnlistedInstance();
    SetGlobalSetting("lpsonescript", "");
    WindowFixture::TearDown();
  }

  // Reads the counter from the effect's own script state; the undrawn case expects 0 from an
  // effect whose Update never ran.
  static double Updates(TFxSprite& sprite) { return sprite.GetParticleSystem().GetScript()->GetGlobalNumber("gUpdates"); }
  // Drawing the whole tree once with a default spec is what marks an effect as drawn, and only
  // drawn effects are stepped.
  static void DrawOnce(TSprite& sprite) { sprite.Draw(TDrawSpec(), kSpriteWholeTree); }
  // Runs the shared task as its list would; false when it ended.
  static bool RunTask() { return TFxSpriteAnimTask::GetInstance()->Animate(); }
};

TEST_F(FxSpriteTest, TheTaskStepsDrawnEffectsIn12MsStepsAtMostFourAtATime) {
  TFxSpriteHandle drawn = TFxSprite::Create(0, "fx/count.lua", nullptr);
  TFxSpriteHandle undrawn = TFxSprite::Create(0, "fx/count.lua", nullptr);
  TFxSpriteAnimTask* task = TFxSpriteAnimTask::GetInstance();
  EXPECT_TRUE(task->IsRegistered(drawn.get()));
  DrawOnce(*drawn);
  const struct {
    uint32_t gap;
    double updates;
  } rows[] = {{15, 1}, {15, 2}, {60, 6}, {500, 10}, {11, 10}};
  for (const auto& row : rows) {
    time_.Advance(row.gap);
    EXPECT_TRUE(RunTask());
    EXPECT_EQ(Updates(*drawn), row.updates) << "after a gap of " << row.gap;
  }
  EXPECT_EQ(Updates(*undrawn), 0) << "an effect never drawn never advances";
  // Never being drawn only skips the stepping; the effect stays in the task's list.
  EXPECT_TRUE(task->IsRegistered(undrawn.get()));
}

TEST_F(FxSpriteTest, AFailedScriptIsNotRegisteredButTheSpriteIsMade) {
  // The unclosed call makes this script fail to load.
  AddFile("fx/broken.lua", "SetNumParticles(4\n");
  TFxSpriteHandle broken = TFxSprite::Create(2, "fx/broken.lua", nullptr);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->GetLayer(), 2);
  EXPECT_TRUE(broken->GetSpecName().IsEmpty());
  // PeekInstance may be null here because no successful effect created the task; either way the
  // broken sprite must not be listed.
  EXPECT_TRUE(TFxSpriteAnimTask::PeekInstance() == nullptr || !TFxSpriteAnimTask::PeekInstance()->IsRegistered(broken.get()));
  EXPECT_TRUE(TFxSprite::Create(0, "fx/missing.lua", nullptr));
  EXPECT_EQ(FxSpriteCast(broken), broken);
  // Casting a plain sprite gives an empty handle, not the sprite itself.
  EXPECT_FALSE(FxSpriteCast(TSprite::Create(0)));
}

TEST_F(FxSpriteTest, DrawFeedsThePositionAndUpDirection) {
  TSpriteHandle root = TSprite::Create(0);
  TFxSpriteHandle effect = TFxSprite::Create(0, "fx/count.lua", nullptr);
  // Before any draw the emitter sits at its default locus with the up direction pointing to
  // negative y.
  EXPECT_EQ(effect->GetEmitterLocus().x, 400.0f);
  EXPECT_EQ(effect->GetEmitterUp().y, -1.0f);
  root->AddChild(effect);
  // rows[2] holds the translation. Drawing at 100,200 with this 30,40 offset gives the 130,240
  // checked below.
  effect->GetDrawSpec().transform.rows[2] = TVec3(30, 40, 1);
  root->Draw(TDrawSpec(100, 200, 1, 1, 0), kSpriteWholeTree);
  EXPECT_EQ(effect->GetEmitterLocus().x, 130.0f);
  EXPECT_EQ(effect->GetEmitterLocus().y, 240.0f);
  EXPECT_EQ(effect->GetEmitterUp().y, -1.0f);
  EXPECT_TRUE(effect->IsDrawn());
}

TEST_F(FxSpriteTest, CreateFxPrefixesTheBasePathAndDoneChildrenLeave) {
  // The child's spec is given without its folder and with a fractional layer.
  AddFile("fx/fire.lua", "SetNumParticles(4)\nCreateFx({ spec = 'spark.lua', x = 5, y = 6, layer = 2.7 })\n");
  AddFile("fx/spark.lua", "SetNumParticles(4)\nfunction Update(s) Done() end\n");
  TFxSpriteHandle fire = TFxSprite::Create(0, "fx/fire.lua", nullptr);
  // The base path is the spec's folder, so "spark.lua" resolves to "fx/spark.lua", and the layer
  // 2.7 ends up as 2.
  EXPECT_EQ(fire->GetBasePath(), TString("fx"));
  ASSERT_EQ(fire->GetChildren().size(), 1u);
  TFxSpriteHandle spark = FxSpriteCast(fire->GetChildren()[0]);
  ASSERT_TRUE(spark);
  EXPECT_EQ(spark->GetSpecName(), TString("fx/spark.lua"));
  EXPECT_EQ(spark->GetLayer(), 2);
  EXPECT_EQ(spark->GetDrawSpec().transform.rows[2].x, 5.0f);
  EXPECT_EQ(spark->GetDrawSpec().transform.rows[2].y, 6.0f);

  DrawOnce(*fire);
  time_.Advance(15);
  // The first step only runs the spark's Update, which calls Done; the spark stays a child until
  // the next step.
  EXPECT_TRUE(RunTask());  // the spark's update marks it done
  EXPECT_TRUE(spark->GetParticleSystem().IsDone());
  time_.Advance(15);
  EXPECT_TRUE(RunTask());
  EXPECT_TRUE(fire->GetChildren().empty());
  // The finished child is both unlinked from its parent and dropped from the task's list.
  EXPECT_FALSE(TFxSpriteAnimTask::GetInstance()->IsRegistered(spark.get()));
}

TEST_F(FxSpriteTest, ReinitialisingPublishesTheEmittersButNotTheParentOrCreateFx) {
  TFxSpriteHandle effect = TFxSprite::Create(0, "fx/count.lua", nullptr);
  DrawOnce(*effect);
  // Reloading with the reinitialise flag set clears the drawn mark, so the effect is not stepped
  // until it is drawn again.
  ASSERT_TRUE(effect->LoadSpec("fx/count.lua", nullptr, true));
  EXPECT_FALSE(effect->IsDrawn());
  TScript* script = effect->GetParticleSystem().GetScript();
  script->DoLuaString("__locus = type(dLocus); __fx = type(CreateFx); __parent = type(gParent)");
  EXPECT_EQ(script->GetGlobalString("__locus"), TString("userdata"));
  EXPECT_EQ(script->GetGlobalString("__fx"), TString("nil"));
  EXPECT_EQ(script->GetGlobalString("__parent"), TString("nil"));
}

TEST_F(FxSpriteTest, InTheSharedStateADeadParentGetsALogLineAndNoChild) {
  // With "lpsonescript" set, effects share one script state, so the later effect's bindings
  // replace the earlier one's.
  SetGlobalSetting("lpsonescript", "1");
  AddFile("fx/spark.lua", "SetNumParticles(4)\n");
  // gMade limits the CreateFx call to the first Update only.
  AddFile("fx/once.lua", "SetNumParticles(4)\nfunction Update(s) if not gMade then gMade = true CreateFx({ spec = 'spark.lua' }) end end\n");
  TFxSpriteHandle first = TFxSprite::Create(0, "fx/once.lua", nullptr);
  TFxSpriteHandle newest = TFxSprite::Create(0, "fx/count.lua", nullptr);
  // "gParent" and "CreateFx" now name the newest effect, which goes.
  newest.reset();
  // The log is cleared first, so the search below sees only what this step logged.
  TakeLog();
  DrawOnce(*first);
  time_.Advance(15);
  RunTask();
  EXPECT_TRUE(first->GetChildren().empty());
  // The dead parent is reported in the log instead of receiving a child.
  EXPECT_NE(TakeLog().find("CreateFx: the parent effect is gone"), std::string::npos);
}

TEST_F(FxSpriteTest, TheTaskEndsWhenNoEffectIsLeft) {
  TFxSpriteHandle effect = TFxSprite::Create(0, "fx/count.lua", nullptr);
  effect.reset();
  time_.Advance(15);
  // Once its last effect is released, Animate returns false and the shared instance goes away.
  EXPECT_FALSE(RunTask());
  EXPECT_EQ(TFxSpriteAnimTask::PeekInstance(), nullptr);
}

}  // namespace
}  // namespace TL50
