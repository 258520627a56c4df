// Plans run programs as their streams do: the same record, result and
// alive flag for every particle, on programs that take the fast paths and on
// those that leave them.
#include "core/particle/particle_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/particle/particle_random.h"
#include "tests/core/particle/particle_test_support.h"

namespace TL50 {
namespace {

class ParticlePlanTest : public ParticleFixture {};

// A published function that leaves a value of another size than it reports.
class TMisreporting : public TParticleFunction {
 public:
  uint8_t GetResultDimension(int32_t, const uint8_t*) const override { return 1; }
  bool Evaluate(TParticleContext&, TParticleArgs& args) override {
    const float value[3] = {4, 5, 6};
    return args.PushResult(value, 3);
  }
};

TEST_F(ParticlePlanTest, PlansAgreeWithTheirStreams) {
  const char* programs[] = {
      // The demo effect's rules.
      "SetUpGravity(320) pPosition:Anim(pPosition + fTimeScale(pVelocity)) pAge:Anim(pAge + fTimeScale(1))"
      " pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 0.8, 1, 0.8, 0)))"
      " pUp:Anim(Vec2(0, -1) * fFade(pAge, 1, 1.6, 0.4)) Anim(fExpire(fLess(1.6, pAge)))",
      // Vectors of expressions, comparisons, division, negation.
      "pUp:Anim(Vec2(pPosition[2], fAge() / 4)) pScale:Anim(-fLessEqual(pAge, 3) + pScale[1])"
      " pPosition:Anim(fVec(pAge, Vec3(7, 8, 9)))",
      // A member written while an earlier read of it waits on the stack.
      "pScale:Anim(pScale + CreateValue('newindex', { 4, 1, 9 }))",
      // Functions called through the stack, and one whose pick differs in size.
      "pColor:Anim(fHsl(Color(0.3, 0.5, 0.5, 1)) + fRange(Color(0,0,0,0), Color(1,1,1,1)))"
      " pPosition:Anim(fSelect(pAge, Vec2(1, 2), 7) + Vec2(1, 1)) pUp:Anim(f2dRadius(pScale))",
      // A published function that misreports its size.
      "pScale:Anim(dOdd + 1) pUp:Anim(Vec2(3, 3))",
      // Steps that fail for every particle, and a write past the record.
      "pScale:Anim(CreateValue('add', { pPosition, 1 })) pUp:Anim(Vec2(1, 1))",
      "pPosition:Anim(Vec2(5, 5)) Anim(CreateValue('assign', { Color(1, 2, 3, 4), 10, 4 })) pUp:Anim(Vec2(2, 2))",
      // A big member, fDebug and leftovers on the stack.
      "pWide:Anim(pWide + pWide) Anim(pScale + 1) Anim(fDebug(pAge, pScale)) pScale:Anim(pWide[6])",
  };
  for (const char* program : programs) {
    TLuaParticleSystem system;
    system.AddParticleFunction("dOdd", std::make_shared<TMisreporting>());
    Run(system, "pAge = Allocate(1) pWide = Allocate(6)");
    Run(system, program);
    const TParticleStream& stream = system.GetAnimStream();
    ASSERT_FALSE(stream.empty()) << program;
    TParticlePlan plan;
    plan.Build(stream, system.GetRecordWidth());

    const int32_t width = system.GetRecordWidth();
    for (int particle = 0; particle < 20; ++particle) {
      std::vector<float> start(static_cast<size_t>(width));
      for (int32_t k = 0; k < width; ++k) start[size_t(k)] = float((particle * 7 + k * 3) % 11) * 0.25f - 0.5f;
      start[13] = particle * 0.1f;  // pAge
      std::vector<float> byStream = start;
      std::vector<float> byPlan = start;
      bool alive[2];
      bool result[2];
      for (int run = 0; run < 2; ++run) {
        SeedParticleRandomForTests(uint32_t(100 + particle));
        TParticleScratch scratch;
        TParticleContext context;
        context.record = run == 0 ? byStream.data() : byPlan.data();
        context.recordWidth = width;
        context.elapsed = 16;
        TParticleArgs args;
        args.system = &system;
        args.stack = &scratch.stack;
        result[run] = run == 0 ? RunParticleProgram(stream, context, args) : plan.Run(context, args);
        alive[run] = context.alive;
      }
      EXPECT_EQ(result[0], result[1]) << program << " particle " << particle;
      EXPECT_EQ(alive[0], alive[1]) << program << " particle " << particle;
      EXPECT_EQ(std::memcmp(byStream.data(), byPlan.data(), byPlan.size() * sizeof(float)), 0)
          << program << " particle " << particle;
    }
  }
  EXPECT_EQ(CountLog("dropped"), 0) << LogText();
}

}  // namespace
}  // namespace TL50
