/*
 * Tests each particle function object on its own. A factory makes the function, and the fixture's
 * Evaluate runs it on argument vectors (plus an optional TParticleContext), returning whether it
 * succeeded and the values it pushed. The table test covers arithmetic, comparisons, fades,
 * selection, colour and index functions, with both accepted and refused argument shapes. The other
 * tests cover per-object cycle counters, random ranges, the context's time and alive flag,
 * bounds-checked reads and writes of a record, one-time HSL logging per object, and class ids.
 */
#include "core/particle/functions/particle_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/particle/particle_test_support.h"

namespace TL50 {
namespace {

using TArgs = std::vector<std::vector<float>>;

// One table row. The factory is called anew for each row, so no state carries over between rows.
struct TFunctionCase {
  const char* name;
  TParticleFunctionFactory factory;
  TArgs arguments;
  bool ok;                    // the evaluation succeeds
  std::vector<float> pushed;  // the entry it leaves (empty: none)
};

class ParticleFunctionTest : public ParticleFixture {};

TEST_F(ParticleFunctionTest, FunctionsPushTheirValueOrRefuse) {
  // Index-style arguments count from 1, and fSelect counts from 0 after truncation. fFade takes a
  // time followed by alternating key values and durations. Halfway means 50 of 0..100 between 0
  // and 1, giving 0.5. In the multi-key row, 15 is midway in the second 10-long span from (2, 4)
  // to (4, 8), giving (3, 6). Times outside the keys clamp to the first or last key. fSelect(1.9)
  // picks (6, 7), and vindex 2 of (7, 8, 9) is 8.
  const TFunctionCase cases[] = {
      {"add of two 2-vectors", &FAdd::Create, {{1, 2}, {10, 20}}, true, {11, 22}},
      {"add with a shorter partner", &FAdd::Create, {{1, 2}, {10}}, false, {}},
      {"add with one argument", &FAdd::Create, {{1, 2}}, false, {}},
      {"sub", &FSub::Create, {{5, 5, 5}, {1, 2, 3}}, true, {4, 3, 2}},
      {"mul by a scalar", &FMul::Create, {{1, 2}, {3}}, true, {3, 6}},
      {"mul by a 2-vector", &FMul::Create, {{1, 2}, {3, 4}}, false, {}},
      {"div by a scalar", &FDiv::Create, {{3, 6}, {3}}, true, {1, 2}},
      {"unm", &FUnm::Create, {{1, -2}}, true, {-1, 2}},
      {"fLess 2 3", &FLt::Create, {{2}, {3}}, true, {1}},
      {"fLess 3 3", &FLt::Create, {{3}, {3}}, true, {0}},
      {"fLessEqual 3 3", &FLe::Create, {{3}, {3}}, true, {1}},
      {"fLess of vectors", &FLt::Create, {{1, 2}, {3, 4}}, false, {}},
      {"fVec of three numbers", &FVec::Create, {{1}, {2}, {3}}, true, {1, 2, 3}},
      {"fVec of five", &FVec::Create, {{1}, {2}, {3}, {4}, {5}}, false, {}},
      {"fFade halfway", &FFade::Create, {{50}, {0}, {100}, {1}}, true, {0.5f}},
      {"fFade at the end", &FFade::Create, {{100}, {0}, {100}, {1}}, true, {1}},
      {"fFade after the end", &FFade::Create, {{250}, {0}, {100}, {1}}, true, {1}},
      {"fFade before the start", &FFade::Create, {{-5}, {0}, {100}, {1}}, true, {0}},
      {"fFade between the second keys", &FFade::Create, {{15}, {0, 0}, {10}, {2, 4}, {10}, {4, 8}}, true, {3, 6}},
      {"fFade with one key", &FFade::Create, {{7}, {3, 4}}, true, {3, 4}},
      {"fFade with a key of another size", &FFade::Create, {{5}, {0}, {10}, {1, 1}}, false, {}},
      {"fFade ending on a duration", &FFade::Create, {{5}, {0}, {10}}, false, {}},
      {"fSelect 1", &FSelect::Create, {{1.9f}, {5}, {6, 7}}, true, {6, 7}},
      {"fSelect past the list", &FSelect::Create, {{2}, {5}, {6}}, false, {}},
      {"fSelect below 0", &FSelect::Create, {{-1}, {5}, {6}}, false, {}},
      {"fAlpha", &FAlpha::Create, {{0.1f, 0.2f, 0.3f}, {0.5f}}, true, {0.1f, 0.2f, 0.3f, 0.5f}},
      {"fAlpha of a 2-vector", &FAlpha::Create, {{0.1f, 0.2f}, {0.5f}}, false, {}},
      {"fDistance", &FDistance::Create, {{0, 0}, {3, 4}}, true, {5}},
      {"fDistance of unequal sizes", &FDistance::Create, {{0, 0}, {3}}, false, {}},
      {"f2dRotation of 0", &F2dRotation::Create, {{0}}, true, {1, 0}},
      {"f2dRadius with a 3-vector", &F2dRadius::Create, {{5}, {1, 2, 3}}, false, {}},
      {"vindex 2", &FVIndex::Create, {{7, 8, 9}, {2}}, true, {8}},
      {"vindex past the value", &FVIndex::Create, {{7, 8}, {3}}, false, {}},
      {"vindex 0", &FVIndex::Create, {{7, 8}, {0}}, false, {}},
      {"fExpire 0", &FExpire::Create, {{0}}, true, {0}},
      {"fHsl of black", &FHSL::Create, {{0, 0, 0, 1}}, true, {0, 0, 0, 1}},
      {"fDebug leaves nothing", &FDebug::Create, {{1, 2}, {3}}, true, {}},
  };
  for (const TFunctionCase& c : cases) {
    TParticleFunctionHandle function = c.factory();
    const TEvalResult result = Evaluate(*function, c.arguments);
    EXPECT_EQ(result.ok, c.ok) << c.name;
    // ASSERT stops the test on a length mismatch, so the loop below never reads past
    // result.values.
    ASSERT_EQ(result.values.size(), c.pushed.size()) << c.name;
    for (size_t i = 0; i < c.pushed.size(); ++i) EXPECT_NEAR(result.values[i], c.pushed[i], 1e-6) << c.name;
  }
  // Only the fDebug row logs. It prints each argument with six decimals, and a count of 1 shows no
  // other row wrote this line.
  EXPECT_EQ(CountLog("Particle Values: (1.000000,2.000000) (3.000000) "), 1);
}

TEST_F(ParticleFunctionTest, CyclesCountTheirOwnEvaluations) {
  TParticleFunctionHandle open = FOpenCycle::Create();
  // Start 0, end 10, four steps: each evaluation adds 10 / 4 = 2.5, and the fifth wraps to 0
  // before reaching 10.
  const float expectedOpen[] = {0, 2.5f, 5, 7.5f, 0};
  for (float expected : expectedOpen) {
    EXPECT_FLOAT_EQ(Evaluate(*open, {{0}, {10}, {4}}).values.at(0), expected);
  }
  TParticleFunctionHandle closed = FClosedCycle::Create();
  // Three steps on a closed cycle divide by 3 - 1, giving 0, 5 and 10 (end included) before
  // wrapping.
  const float expectedClosed[] = {0, 5, 10, 0};
  for (float expected : expectedClosed) {
    EXPECT_FLOAT_EQ(Evaluate(*closed, {{0}, {10}, {3}}).values.at(0), expected);
  }
  // Another object counts from 0 again; a cycle of vectors gives one component.
  const TEvalResult vector = Evaluate(*FOpenCycle::Create(), {{1, 2}, {3, 4}, {2}});
  // A fresh object starts at count 0, so the result is the first component of the start vector (1,
  // 2).
  EXPECT_EQ(vector.values, std::vector<float>{1});
}

TEST_F(ParticleFunctionTest, RandomFunctionsStayInTheirRange) {
  TParticleFunctionHandle range = FRange::Create();
  TParticleFunctionHandle radius = F2dRadius::Create();
  TParticleFunctionHandle pick = FPick::Create();
  bool pickedEach[3] = {false, false, false};
  for (int i = 0; i < 200; ++i) {
    // Each component draws between the matching components of the two bounds: [0, 1) and [10, 20).
    const std::vector<float> r = Evaluate(*range, {{0, 10}, {1, 20}}).values;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0] >= 0 && r[0] < 1);
    EXPECT_TRUE(r[1] >= 10 && r[1] < 20);
    const std::vector<float> p = Evaluate(*radius, {{5}, {1, 1}}).values;
    ASSERT_EQ(p.size(), 2u);
    // With radius 5 the point always lies 5 from the origin, within float error.
    EXPECT_NEAR(std::hypot(p[0], p[1]), 5.0, 1e-4);
    const float picked = Evaluate(*pick, {{0}, {1}, {2}}).values.at(0);
    // picked must be 0, 1 or 2 to index pickedEach. Over 200 draws, each of the three choices must
    // appear.
    pickedEach[int(picked)] = true;
  }
  EXPECT_TRUE(pickedEach[0] && pickedEach[1] && pickedEach[2]);
}

TEST_F(ParticleFunctionTest, TimeAndExpiryReadTheContext) {
  TParticleContext context;
  context.elapsed = 250;
  // With 250 elapsed, (4, 8) scales to (1, 2), a quarter of its value.
  EXPECT_EQ(Evaluate(*FTimeScale::Create(), {{4, 8}}, &context).values, (std::vector<float>{1, 2}));
  EXPECT_EQ(Evaluate(*FAge::Create(), {}, &context).values, std::vector<float>{250});
  context.elapsed = 0;  // an initialisation program
  EXPECT_EQ(Evaluate(*FTimeScale::Create(), {{4, 8}}, &context).values, (std::vector<float>{0, 0}));

  EXPECT_TRUE(context.alive);
  // An argument of 1 clears alive and pushes 1, while the table's fExpire 0 pushed 0.
  EXPECT_EQ(Evaluate(*FExpire::Create(), {{1}}, &context).values, std::vector<float>{1});
  EXPECT_FALSE(context.alive);
}

TEST_F(ParticleFunctionTest, RecordAccessStaysInsideTheRecord) {
  float record[6] = {1, 2, 3, 4, 5, 6};
  TParticleContext context;
  context.record = record;
  context.recordWidth = 6;

  // The arguments are base and index, read at record[base + index - 1]: 2 + 3 - 1 = 4, which holds
  // 5.
  EXPECT_EQ(Evaluate(*FIndex::Create(), {{2}, {3}}, &context).values, std::vector<float>{5});
  // Index 5 would reach record[6], past the width of 6, and index 0 falls before the base. Each
  // refusal logs its index once.
  EXPECT_FALSE(Evaluate(*FIndex::Create(), {{2}, {5}}, &context).ok);
  EXPECT_FALSE(Evaluate(*FIndex::Create(), {{2}, {0}}, &context).ok);
  EXPECT_EQ(CountLog("Out of range parameter index [0]"), 1);
  EXPECT_EQ(CountLog("Out of range parameter index [5]"), 1);

  // The arguments are value, base and size, so (9, 8) lands in record[4] and record[5]. Base 5
  // with size 2 would need record[6].
  EXPECT_TRUE(Evaluate(*FAssign::Create(), {{9, 8}, {4}, {2}}, &context).ok);
  EXPECT_EQ(record[4], 9);
  EXPECT_EQ(record[5], 8);
  EXPECT_FALSE(Evaluate(*FAssign::Create(), {{9, 8}, {5}, {2}}, &context).ok);
  EXPECT_FALSE(Evaluate(*FAssign::Create(), {{9}, {-1}, {1}}, &context).ok);

  // This writes 7 to record[0 + 2 - 1] = record[1] and pushes the written value.
  EXPECT_EQ(Evaluate(*FNewIndex::Create(), {{0}, {2}, {7}}, &context).values, std::vector<float>{7});
  EXPECT_EQ(record[1], 7);
  EXPECT_FALSE(Evaluate(*FNewIndex::Create(), {{5}, {2}, {7}}, &context).ok);
  EXPECT_FALSE(Evaluate(*FNewIndex::Create(), {{-1}, {1}, {7}}, &context).ok);

  // This reads the two values FAssign wrote above, so the order of these steps matters.
  EXPECT_EQ(Evaluate(*std::make_shared<FGetParticleParam>(4, 2), {}, &context).values, (std::vector<float>{9, 8}));
  EXPECT_FALSE(Evaluate(*std::make_shared<FGetParticleParam>(5, 2), {}, &context).ok);
  EXPECT_EQ(record[0], 1);  // nothing else written
}

TEST_F(ParticleFunctionTest, HslReportsWhatItCannotConvert) {
  TParticleFunctionHandle hsl = FHSL::Create();
  // Three components are not a Color value, so the call is refused and logs the message.
  EXPECT_FALSE(Evaluate(*hsl, {{0.5f, 1, 0.5f}}).ok);
  EXPECT_EQ(CountLog("fHsl: Parameter not a Color() value"), 1);
  EXPECT_FALSE(Evaluate(*FHSL::Create(), {{0, 0, 0, 1}, {1}}).ok);
  EXPECT_EQ(CountLog("fHsl: Wrong number of parameters. Expecting 1, found 2"), 1);
  // A step reports once, however many particles it fails for.
  EXPECT_FALSE(Evaluate(*hsl, {{0.5f, 1, 0.5f}}).ok);
  // The same object fails again without logging, so the count stays at 1.
  EXPECT_EQ(CountLog("fHsl: Parameter not a Color() value"), 1);
  // Hue 0, saturation 1 and lightness 0.5 give red (1, 0, …), and alpha 0.25 passes through
  // unchanged.
  const std::vector<float> red = Evaluate(*hsl, {{0, 1, 0.5f, 0.25f}}).values;
  EXPECT_NEAR(red.at(0), 1, 1e-6);
  EXPECT_NEAR(red.at(1), 0, 1e-6);
  EXPECT_NEAR(red.at(3), 0.25f, 1e-6);
}

TEST_F(ParticleFunctionTest, ClassIdsAreTheFactories) {
  TParticleFunctionHandle add = FAdd::Create();
  EXPECT_TRUE(add->IsKindOf(FAdd::GetClassId()));
  EXPECT_TRUE(add->IsKindOf(TParticleFunction::GetClassId()));
  EXPECT_FALSE(add->IsKindOf(FSub::GetClassId()));
  // A class id is the address of the class's Create function.
  EXPECT_EQ(FAdd::GetClassId(), reinterpret_cast<const void*>(&FAdd::Create));
  EXPECT_FALSE(FClosedCycle::Create()->IsKindOf(FOpenCycle::GetClassId()));
  const float value = 1;
  FPush<1> push(&value);
  // An FPush built directly reports its base's name and id.
  EXPECT_STREQ(push.GetClassName(), "TParticleFunction");
  EXPECT_TRUE(push.IsKindOf(TParticleFunction::GetClassId()));
  EXPECT_EQ(FVec::Create()->GetResultDimension(3, std::vector<uint8_t>{1, 1, 1}.data()), 1);
  // Fade keys of size 3 give a result of size 3.
  EXPECT_EQ(FFade::Create()->GetResultDimension(4, std::vector<uint8_t>{1, 3, 1, 3}.data()), 3);
  EXPECT_EQ(FAdd::Create()->GetResultDimension(0, nullptr), 0);
}

}  // namespace
}  // namespace TL50
