// The particle system: records, emission, the update cycle, loading, the
// script library's rate and timeout functions and the shared script state.
#include "core/particle/lua_particle_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/particle/particle_collection.h"
#include "tests/core/particle/particle_test_support.h"

namespace TL50 {
namespace {

class ParticleSystemTest : public ParticleFixture {
 protected:
  // The collection's live count, read after whatever Update or script call the test made.
  static int32_t Live(TLuaParticleSystem& system) { return system.GetCollection().GetLiveCount(); }
};

TEST(ParticleCollectionTest, RecordsAreHandedOutLastFirstAndReturnToTheFront) {
  float storage[12];
  TParticleCollection collection;
  collection.Allocate(3, 4, storage);
  // Stride is in bytes: four floats of four bytes.
  EXPECT_EQ(collection.GetStride(), 16);
  TParticleList& freeList = collection.GetFreeList();
  TParticleList& live = collection.GetLiveList();
  // Storage is handed out last record first.
  for (float* expected : {storage + 8, storage + 4, storage}) {
    ASSERT_EQ(freeList.Front(), expected);
    live.PushFront(freeList.Front());
    freeList.PopFront();
    collection.CountLive();
  }
  EXPECT_TRUE(freeList.IsEmpty());
  // Remove the middle record (storage + 4): it is the next one handed out.
  TParticleList::TIterator it = live.Begin();
  // After three front pushes the live list runs storage, storage + 4, storage + 8, so one step
  // reaches the middle record.
  it->Next();
  collection.Remove(it);
  EXPECT_EQ(collection.GetLiveCount(), 2);
  // A removed record goes back to the front of the free list.
  EXPECT_EQ(freeList.Front(), storage + 4);
  collection.Reset();
  // Reset drops the storage along with the live list.
  EXPECT_EQ(collection.GetCapacity(), 0);
  EXPECT_TRUE(live.IsEmpty());
}

TEST_F(ParticleSystemTest, EmissionCarriesFractionsAndStopsAtTheLastFreeRecord) {
  TLuaParticleSystem system;
  Run(system, "CreateParticles(5)");
  EXPECT_EQ(Live(system), 0);  // no storage yet
  Run(system, "SetNumParticles(4)");
  // Fractions carry between calls: the first 0.5 makes one particle, the second none, so two
  // halves make one.
  Run(system, "CreateParticles(0.5)");
  EXPECT_EQ(Live(system), 1);
  Run(system, "CreateParticles(0.5)");
  EXPECT_EQ(Live(system), 1);
  Run(system, "CreateParticles(2.5)");
  // 2.5 brings the total to 4, which fills the last free record.
  EXPECT_EQ(Live(system), 4);
  Run(system, "CreateParticles(9)");  // nothing free: the carry is cleared
  EXPECT_EQ(Live(system), 4);
  Run(system, "pScale:Anim(fExpire(1))");
  // fExpire(1) removes every particle on the first update.
  system.Update(12);
  EXPECT_EQ(Live(system), 0);
  Run(system, "CreateParticles(0.5)");
  // After the cleared carry, 0.5 makes one particle again, just as at the start.
  EXPECT_EQ(Live(system), 1);
  EXPECT_EQ(Number(system, "GetParticleCount()"), 1);
}

TEST_F(ParticleSystemTest, NewRecordsGetTheDefaultsThenTheInitProgram) {
  TLuaParticleSystem system;
  Run(system, "pSpin = Allocate(3); SetNumParticles(2)");
  // The default record is 10 floats, so Allocate(3) places pSpin at 10 to 12.
  EXPECT_EQ(system.GetRecordWidth(), 13);
  Run(system, "pSpin:Init(Vec3(1, 2, 3)); pScale:Init(fTimeScale(5))");
  Run(system, "CreateParticles(1)");
  const float* record = system.GetCollection().GetLiveList().Front();
  // Scale at 4 is 0 because fTimeScale scales by the elapsed time, and no update is running when
  // CreateParticles is called from the script.
  const float expected[13] = {0, 0, 0, -1, 0, 1, 1, 1, 1, 0, 1, 2, 3};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(record[i], expected[i]) << i;
}

TEST_F(ParticleSystemTest, TheAnimationProgramRunsOnEveryLiveParticle) {
  TLuaParticleSystem system;
  Run(system, R"(
    SetNumParticles(10)
    RequireVelocity()
    pVelocity:Init(Vec2(100, -50))
    pPosition:Anim(pPosition + fTimeScale(pVelocity))
    pScale:Anim(pScale + fAge())
    CreateParticles(3)
  )");
  // Two updates of 500 ms: velocity (100, −50) over one second moves each particle to (100, −50).
  system.Update(500);
  system.Update(500);
  for (auto it = system.GetCollection().GetLiveList().Begin(), end = system.GetCollection().GetLiveList().End();
       !it->Equals(*end); it->Next()) {
    EXPECT_FLOAT_EQ(it->Get()[0], 100);
    EXPECT_FLOAT_EQ(it->Get()[1], -50);
    EXPECT_FLOAT_EQ(it->Get()[4], 1001);
  }
  // fExpire removes the particle after its program, which goes on running.
  Run(system, "Anim(fExpire(fLess(1600, pScale))); pUp:Anim(Vec2(7, 7))");
  system.Update(500);
  EXPECT_EQ(Live(system), 3);
  system.Update(500);
  EXPECT_EQ(Live(system), 0);
  // The freed record at the front still got up (7, 7), so the program ran past fExpire.
  EXPECT_EQ(system.GetCollection().GetFreeList().Front()[2], 7);
}

TEST_F(ParticleSystemTest, RateAndTimeoutFunctions) {
  TLuaParticleSystem system;
  Run(system, "rate = NewParticleGenerator()");
  // 30 a second over 100 ms is 3. Over 10 ms it is 0.3, and the carry builds 0.6, then 0.9, then
  // 1.2, so only the fourth call emits.
  EXPECT_EQ(Number(system, "rate(30, 100)"), 3);
  EXPECT_EQ(Number(system, "rate(30, 10)"), 0);
  EXPECT_EQ(Number(system, "rate(30, 10)"), 0);
  EXPECT_EQ(Number(system, "rate(30, 10)"), 0);
  EXPECT_EQ(Number(system, "rate(30, 10)"), 1);
  // The generator is the same Lua value as the global ParticlesPerSecond.
  EXPECT_EQ(Number(system, "ParticlesPerSecond == rate and 1 or 0"), 1);
  // A rate of 0 or less emits nothing and keeps what was carried.
  Run(system, "rate2 = NewParticleGenerator(); rate2(30, 20)");
  EXPECT_EQ(Number(system, "rate2(0, 100)"), 0);
  EXPECT_EQ(Number(system, "rate2(-5, 100)"), 0);
  // 0.6 was carried over the zero and negative rates; 0.6 + 0.6 = 1.2 emits 1.
  EXPECT_EQ(Number(system, "rate2(30, 20)"), 1);
  // 30 a second for 1000 ms gives 30, with 0.2 still carried.
  EXPECT_EQ(Number(system, "rate2(30, 1000)"), 30);

  Run(system, "timeout = NewTimeout(1)");
  std::string answers;
  for (int i = 0; i < 4; ++i) {
    Run(system, "__t = tostring(timeout(0.5))");
    answers += system.GetScript()->GetGlobalString("__t").CStr();
    answers += " ";
  }
  // Four calls of 0.5 against a timeout of 1: only the fourth returns true.
  EXPECT_EQ(answers, "false false false true ");
}

TEST_F(ParticleSystemTest, RandomScriptFunctions) {
  TLuaParticleSystem system;
  for (int i = 0; i < 50; ++i) {
    const double value = Number(system, "RandomFloat()");
    EXPECT_TRUE(value >= 0.0 && value < 1.0);
    const double range = Number(system, "RandomRange(3, 5)");
    // RandomRange includes both ends.
    EXPECT_TRUE(range == 3 || range == 4 || range == 5);
  }
  // The top 32-bit output stays below 1.
  EXPECT_LT(4294967295.0 * 2.3283063671497593e-10, 1.0);
}

TEST_F(ParticleSystemTest, LoadingEffectsByFileAndAsSource) {
  AddFile("fx/puff.lua", "SetNumParticles(8)\nfunction Update(s) CreateParticles(2) end\n");
  AddFile("fx/broken.lua", "SetNumParticles(8\n");
  AddFile("fx/fails.lua", "SetNumParticles(8)\nerror('puff')\n");
  TLuaParticleSystem system;
  // Update(12) runs the file's Update once and creates two particles.
  EXPECT_TRUE(system.Load("fx/puff.lua"));
  system.Update(12);
  EXPECT_EQ(Live(system), 2);
  EXPECT_FALSE(system.Load("fx/missing.lua"));
  EXPECT_FALSE(system.Load("fx/broken.lua"));
  // A run-time error still counts as loaded, but a missing file or a syntax error does not; the
  // error text is logged.
  EXPECT_TRUE(system.Load("fx/fails.lua"));
  EXPECT_EQ(CountLog("puff"), 1);

  TLuaParticleSystem inline_;
  // Text that names no file is run as source, at once.
  EXPECT_TRUE(inline_.Load("SetNumParticles(3) CreateParticles(3)"));
  EXPECT_EQ(Live(inline_), 3);
  EXPECT_FALSE(inline_.Load("SetNumParticles(3"));
  EXPECT_TRUE(inline_.Load("error('inline run error')"));
  EXPECT_EQ(CountLog(":1: inline run error"), 1);
}

TEST_F(ParticleSystemTest, DoneMarksTheSystemAndLoadClearsIt) {
  TLuaParticleSystem system;
  ASSERT_TRUE(system.Load("function Update(s) Done() end"));
  EXPECT_FALSE(system.IsDone());
  system.Update(12);
  // Done takes effect through Update calling the script's Update.
  EXPECT_TRUE(system.IsDone());
  ASSERT_TRUE(system.Load("function Update(s) end"));
  // Loading again clears the done mark.
  EXPECT_FALSE(system.IsDone());
}

// A published function: a fixed 2-vector.
class TFixedVector : public TParticleFunction {
 public:
  TFixedVector(float x, float y) : mValue{x, y} {}
  uint8_t GetResultDimension(int32_t, const uint8_t*) const override { return 2; }
  bool Evaluate(TParticleContext&, TParticleArgs& args) override { return args.PushResult(mValue, 2); }

 private:
  float mValue[2];
};

TEST_F(ParticleSystemTest, PublishedFunctionsAreNegativeMembers) {
  TLuaParticleSystem system;
  // Each published function gets the next negative member id: −1, then −2.
  EXPECT_EQ(system.AddParticleFunction("dLocus", std::make_shared<TFixedVector>(40, 30)), -1);
  EXPECT_EQ(system.AddParticleFunction("dUp", std::make_shared<TFixedVector>(0, -1)), -2);
  Run(system, "__b, __s = GetParticleMemberParts(dLocus)");
  EXPECT_EQ(system.GetScript()->GetGlobalNumber("__b"), -1);
  // The member parts are its base (the id) and its size (2).
  EXPECT_EQ(system.GetScript()->GetGlobalNumber("__s"), 2);
  Run(system, "SetNumParticles(2); pPosition:Init(dLocus + Vec2(1, 1)); pScale:Init(dLocus[2]); CreateParticles(1)");
  const float* record = system.GetCollection().GetLiveList().Front();
  EXPECT_EQ(record[0], 41);
  EXPECT_EQ(record[1], 31);
  // Members index from 1: dLocus[2] is 30.
  EXPECT_EQ(record[4], 30);
  Run(system, "pScale:Init(dUp[3]); CreateParticles(1)");
  // An index past the size is logged by name.
  EXPECT_EQ(CountLog("Out of range parameter index [3] when indexing dUp"), 1);
  // Writing through a published function's base is refused.
  Run(system, "pScale:Init(CreateValue('newindex', { -1, 1, 5 })); CreateParticles(1)");
  // The refused write through base −1 leaves two live particles.
  EXPECT_EQ(Live(system), 2);
}

TEST_F(ParticleSystemTest, SharedStateKeepsAnUpdateFunctionPerSystem) {
  // With the shared-state setting, both systems get one script; TearDown clears it again.
  SetGlobalSetting("lpsonescript", "1");
  auto first = std::make_unique<TLuaParticleSystem>();
  auto second = std::make_unique<TLuaParticleSystem>();
  EXPECT_EQ(first->GetScript(), second->GetScript());
  EXPECT_EQ(first->GetSystemId(), 0);
  EXPECT_EQ(second->GetSystemId(), 1);
  ASSERT_TRUE(first->Load("SetNumParticles(50) function Update(s) CreateParticles(1) end"));
  // A burst-only effect after a streaming one does not stream.
  ASSERT_TRUE(second->Load("SetNumParticles(50) CreateParticles(5)"));
  first->Update(12);
  second->Update(12);
  first->Update(12);
  second->Update(12);
  EXPECT_EQ(Live(*first), 2);
  EXPECT_EQ(Live(*second), 5);
  TScript* script = first->GetScript();
  // GetGlobalString looks up a global by name and does not evaluate it, so "type(Update0)" reads
  // as empty.
  EXPECT_EQ(script->GetGlobalString("type(Update0)"), TString(""));
  ParticleFixture::Run(*first, "__t0 = type(Update0); __t1 = type(Update1)");
  EXPECT_EQ(script->GetGlobalString("__t0"), TString("function"));
  EXPECT_EQ(script->GetGlobalString("__t1"), TString("function"));
  second.reset();
  ParticleFixture::Run(*first, "__t1 = type(Update1)");
  // Destroying a system removes its Update from the shared state.
  EXPECT_EQ(script->GetGlobalString("__t1"), TString("nil"));
  first->Update(12);
  // The first system keeps streaming on its own.
  EXPECT_EQ(Live(*first), 3);
}

TEST_F(ParticleSystemTest, DemoEffectStreamsSteadiesAndEnds) {
  // The demo file is read from disk and served from memory, because Load looks it up by name.
  const std::filesystem::path demo = std::filesystem::path(TRELLIS_DEMO_DIR) / "fx/demo.lua";
  std::ifstream in(demo);
  ASSERT_TRUE(in.good()) << demo;
  std::stringstream text;
  text << in.rdbuf();
  AddFile("fx/demo.lua", text.str());

  TLuaParticleSystem system;
  ASSERT_TRUE(system.Load("fx/demo.lua"));
  std::vector<int32_t> counts;
  // 200 steps of 12 ms cover 2.4 s.
  for (int step = 0; step < 200; ++step) {
    system.Update(12);
    counts.push_back(Live(system));
  }
  EXPECT_GT(counts[20], 0);
  EXPECT_LT(counts[20], counts[120]);  // rising
  // Steady once the first particles expire (1.6 s of life, 600 a second).
  const int32_t late = counts[199];
  // About 600 a second for 1.6 s of life is 960, so the count should sit between 800 and 1100.
  EXPECT_GT(late, 800);
  EXPECT_LT(late, 1100);
  // Step 170, about 2 s in, is already past the first expiries at 1.6 s.
  EXPECT_NEAR(counts[170], late, 60);
  EXPECT_FALSE(system.IsDone());
  int steps = 0;
  // The limit of 2000 steps (24 s) stops a run that never ends.
  while (!system.IsDone() && steps < 2000) {
    system.Update(12);
    ++steps;
  }
  EXPECT_TRUE(system.IsDone());
  EXPECT_EQ(Live(system), 0);
  // Only the missing texture (no asset manager here) was logged.
  EXPECT_EQ(CountLog("texture fx/dot.png not found"), 1);
  EXPECT_EQ(CountLog("Lua error"), 0) << LogText();
  EXPECT_EQ(CountLog("dropped"), 0) << LogText();
}

}  // namespace
}  // namespace TL50
