// Small hostile effects, one per way an effect could break its system: each
// must leave the system sound (the sanitizer build checks the memory side).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/core/particle/particle_test_support.h"

namespace TL50 {
namespace {

// These using-declarations make the fixture's CountLog and Number public, so the case lambdas can
// call them through the reference they are given.
class ParticleHostileTest : public ParticleFixture {
 public:
  using ParticleFixture::CountLog;
  using ParticleFixture::Number;
};

// script is loaded into a fresh system (null skips loading), check runs, and then one Update(12)
// exercises what the case left behind.
struct THostileCase {
  const char* name;
  const char* script;
  std::function<void(ParticleHostileTest&, TLuaParticleSystem&)> check;
};

TEST_F(ParticleHostileTest, HostileEffectsLeaveTheSystemSound) {
  const THostileCase cases[] = {
      {"a member allocated after the particle count", R"(
         SetNumParticles(4)
         pExtra = Allocate(6)
         pExtra:Init(fVec(1, 2, 3, 4))
         CreateParticles(4)
       )",
       [](ParticleHostileTest&, TLuaParticleSystem& system) {
         // The built-in members fill offsets 0 to 9, so pExtra takes 10 to 15 and the width grows
         // to 16. The capacity set earlier stays at 4.
         EXPECT_EQ(system.GetRecordWidth(), 16);
         EXPECT_EQ(system.GetCollection().GetStride(), 16 * 4);
         EXPECT_EQ(system.GetCollection().GetCapacity(), 4);
         EXPECT_EQ(system.GetCollection().GetLiveCount(), 4);
         // fVec(1, 2, 3, 4) fills from offset 10, so its fourth value sits at 13.
         EXPECT_EQ(system.GetCollection().GetLiveList().Front()[13], 4);
       }},
      {"a record wider than 255 floats", R"(
         pWide = Allocate(240)
         pWider = Allocate(10)
         SetNumParticles(2)
       )",
       [](ParticleHostileTest& test, TLuaParticleSystem& system) {
         // 10 + 240 = 250, and another 10 would pass 255, so pWider stays nil.
         EXPECT_EQ(system.GetRecordWidth(), 250);
         EXPECT_EQ(test.Number(system, "pWider == nil and 1 or 0"), 1);
         EXPECT_EQ(test.CountLog("Allocate(10) refused"), 1);
       }},
      {"negative and huge particle counts", R"(
         SetNumParticles(5)
         SetNumParticles(-1)
         SetNumParticles(1e12)
         SetNumParticles("lots")
       )",
       [](ParticleHostileTest& test, TLuaParticleSystem& system) {
         EXPECT_EQ(system.GetCollection().GetCapacity(), 5);
         // Only -1 and 1e12 produce this message, and the count of 5 survives all three.
         EXPECT_EQ(test.CountLog("refused; 5 particles kept"), 2);
       }},
      {"a statement deeper than the scratch stack", R"(
         SetNumParticles(2)
         local ones = {}
         for i = 1, 300 do ones[i] = 1 end
         pScale:Init(CreateValue("fVec", ones))
         pScale:Init(3)
         CreateParticles(1)
       )",
       [](ParticleHostileTest& test, TLuaParticleSystem& system) {
         EXPECT_EQ(test.CountLog("a statement needing 300 stack entries (at most 255) was dropped"), 1);
         // The oversized statement is dropped, but the next one compiles and sets pScale (offset
         // 4) to 3.
         EXPECT_EQ(system.GetCollection().GetLiveList().Front()[4], 3);
       }},
      {"statements that pile values up on the stack", R"(
         for i = 1, 300 do Anim(7) end
       )",
       [](ParticleHostileTest& test, TLuaParticleSystem& system) {
         EXPECT_EQ(system.GetAnimStream().size(), 255u);
         // Each Anim(7) leaves a value on the stack. After 255 steps, the remaining 300 - 255 = 45
         // statements are each dropped with this log.
         EXPECT_EQ(test.CountLog("needing 256 stack entries"), 45);
       }},
      {"an expression nested without end", R"(
         local e = pScale
         for i = 1, 500 do e = -e end
         pScale:Init(e)
         local loop = {}
         loop[1] = loop
         pScale:Init(loop)
       )",
       [](ParticleHostileTest& test, TLuaParticleSystem& system) {
         EXPECT_TRUE(system.GetInitStream().empty());
         // Both 500 negations and a table that contains itself pass 64 levels, so both statements
         // are dropped.
         EXPECT_EQ(test.CountLog("an expression nested deeper than 64 levels"), 2);
       }},
      {"emission counts that are not numbers", R"(
         SetNumParticles(10)
         CreateParticles(0/0)
         CreateParticles(-1/0)
         CreateParticles("3")
         CreateParticles(1)
       )",
       [](ParticleHostileTest&, TLuaParticleSystem& system) {
         // NaN, negative infinity and the string "3" create nothing, so only the final call adds a
         // particle.
         EXPECT_EQ(system.GetCollection().GetLiveCount(), 1);
       }},
      {"a rate of zero particles a second", R"(
         rate = NewParticleGenerator()
         for i = 1, 10 do rate(0, 12) end
       )",
       [](ParticleHostileTest& test, TLuaParticleSystem& system) {
         // Ten calls at rate 0 leave nothing behind, so 30 a second over 1000 ms gives 30.
         EXPECT_EQ(test.Number(system, "rate(30, 1000)"), 30);
       }},
      {"reads and writes outside the record", R"(
         SetNumParticles(2)
         pScale:Init(CreateValue("index", { 9, 3 }))
         pScale:Init(CreateValue("newindex", { 9, 9, 5 }))
         Init(CreateValue("assign", { Color(1, 2, 3, 4), 8, 4 }))
         pScale:Init(fSelect(5, 1, 2))
         CreateParticles(1)
         pScale:Anim(CreateValue("assign", { Vec2(1, 1), 9, 2 }))
       )",
       [](ParticleHostileTest& test, TLuaParticleSystem& system) {
         // The Anim assign at base 9, size 2 runs here and is refused, so record[9] stays 0.
         system.Update(12);
         const float* record = system.GetCollection().GetLiveList().Front();
         EXPECT_EQ(record[4], 1);
         EXPECT_EQ(record[9], 0);
         EXPECT_EQ(test.CountLog("Out of range parameter index [3]"), 1);
       }},
      {"an inline effect that does not compile", nullptr,
       [](ParticleHostileTest&, TLuaParticleSystem& system) {
         EXPECT_FALSE(system.Load("SetNumParticles(4"));
         // Load fails only when the text does not compile; a runtime error does not make it return
         // false.
         EXPECT_TRUE(system.Load("SetNumParticles(4) error('boom')"));
       }},
      {"a forged member handle", R"(
         SetNumParticles(2)
         pScale:Init(newproxy(true))
         pScale:Init(_SCRIPT)
         CreateParticles(1)
       )",
       [](ParticleHostileTest& test, TLuaParticleSystem& system) {
         EXPECT_TRUE(system.GetInitStream().empty());
         // Neither a newproxy userdata nor _SCRIPT is a member value, so both statements are
         // dropped.
         EXPECT_EQ(test.CountLog("dropped"), 2);
       }},
  };
  for (const THostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log folder is set again for each case so CountLog reads only that case's output.
    SetLogDirectory(mFolder.c_str());
    TLuaParticleSystem system;
    if (c.script) {
      ASSERT_TRUE(system.Load(c.script));
    }
    c.check(*this, system);
    system.Update(12);
  }
}

// A script function that makes a child effect, as effect sprites do from
// inside an update.
std::vector<std::unique_ptr<TLuaParticleSystem>> gChildren;

// A lua_CFunction cannot capture, so children go into the global gChildren, which the test clears
// before the parent is destroyed. It returns no Lua results.
int MakeChild(lua_State*) {
  gChildren.push_back(std::make_unique<TLuaParticleSystem>());
  gChildren.back()->Load("SetNumParticles(10)");
  return 0;
}

TEST_F(ParticleHostileTest, SharedStateKeepsEverySystemToItself) {
  SetGlobalSetting("lpsonescript", "1");
  {
    TLuaParticleSystem parent;
    lua_register(parent.GetScript()->GetLuaState(), "MakeChild", &MakeChild);
    ASSERT_TRUE(parent.Load(R"(
      RequireVelocity()
      SetNumParticles(10)
      function Update(s) MakeChild() CreateParticles(3) if s > 1 then Done() end end
    )"));
    // The script's Update makes one child per call and creates three particles in the parent only.
    parent.Update(12);
    ASSERT_EQ(gChildren.size(), 1u);
    EXPECT_EQ(parent.GetCollection().GetLiveCount(), 3);
    EXPECT_EQ(gChildren[0]->GetCollection().GetLiveCount(), 0);
    // The second call passes s > 1, so Done ends the parent, and the child it made remains its own
    // unfinished system.
    parent.Update(2000);
    EXPECT_TRUE(parent.IsDone());
    EXPECT_FALSE(gChildren[1]->IsDone());

    // Another effect's velocity handle does not leak into a new system.
    TLuaParticleSystem other;
    ASSERT_TRUE(other.Load("RequireVelocity() SetNumParticles(2) pVelocity:Init(Vec2(5, 6)) CreateParticles(1)"));
    // Width 12 is the default 10 plus velocity, so this system's pVelocity is at offsets 10 and
    // 11, giving 6 at 11.
    EXPECT_EQ(other.GetRecordWidth(), 12);
    EXPECT_EQ(other.GetCollection().GetLiveList().Front()[11], 6);
    // Children are freed inside the scope, before parent and other are destroyed.
    gChildren.clear();
  }
  EXPECT_EQ(CountLog("Lua error"), 0) << LogText();
}

}  // namespace
}  // namespace TL50
