// Compiling effect statements into programs.
#include <gtest/gtest.h>

#include "tests/core/particle/particle_test_support.h"

namespace TL50 {
namespace {

class ParticleCompilerTest : public ParticleFixture {};

TEST_F(ParticleCompilerTest, StatementsCompileToPostfixSteps) {
  struct Case {
    const char* statement;
    const char* initProgram;
    const char* animProgram;
  };
  const Case cases[] = {
      {"pPosition:Anim(pPosition + fTimeScale(pVelocity))", "",
       "get 0 2\nget 10 2\nFTimeScale 1\nFAdd 2\npush 0\npush 2\nFAssign 3\n"},
      {"pVelocity:Init(-pVelocity)", "get 10 2\nFUnm 1\npush 10\npush 2\nFAssign 3\n", ""},
      {"pColor:Init(Color(1, 0.5, 0, 1))", "push 1 0.5 0 1\npush 5\npush 4\nFAssign 3\n", ""},
      {"pScale:Init(pColor[4])", "push 5\npush 4\nFIndex 2\npush 4\npush 1\nFAssign 3\n", ""},
      {"pUp:Init(Vec2(pPosition[2], 3))", "push 0\npush 2\nFIndex 2\npush 3\nFVec 2\npush 2\npush 2\nFAssign 3\n", ""},
      {"pScale:Anim(fFade(fAge(), 0, 100, 1)[1])",
       "", "FAge 0\npush 0\npush 100\npush 1\nFFade 4\npush 1\nFVIndex 2\npush 4\npush 1\nFAssign 3\n"},
      // The global Init feeds the animation program, like Anim.
      {"Init(fDebug(pPosition))", "", "get 0 2\nFDebug 1\n"},
      {"Anim(fExpire(fGreater(fAge(), 5)))", "", "push 5\nFAge 0\nFLt 2\nFExpire 1\n"},
      {"SetUpGravity(30)", "", "get 10 2\npush 0 30\nFTimeScale 1\nFAdd 2\npush 10\npush 2\nFAssign 3\n"},
  };
  for (const Case& c : cases) {
    TLuaParticleSystem system;
    Run(system, "pVelocity = Allocate(2)");
    Run(system, c.statement);
    EXPECT_EQ(DumpStream(system.GetInitStream()), c.initProgram) << c.statement;
    EXPECT_EQ(DumpStream(system.GetAnimStream()), c.animProgram) << c.statement;
  }
  EXPECT_EQ(LogText().find("Lua"), std::string::npos) << LogText();
}

TEST_F(ParticleCompilerTest, ValuesThatCompileToNothingDropTheirStatement) {
  TLuaParticleSystem system;
  // A one-number table compiles to no step and gives no dimension.
  Run(system, "__d = CompileParam({3})");
  EXPECT_EQ(system.GetScript()->GetGlobalString("__d"), TString(""));
  Run(system, "AccumulateInitStream()");
  EXPECT_EQ(DumpStream(system.GetInitStream()), "");

  // An unknown type is reported, and the statement that uses it goes whole.
  Run(system, "pPosition:Init(CreateValue('fWobble', { 1, 2 }))");
  EXPECT_EQ(CountLog("Type not found: fWobble"), 1);
  EXPECT_EQ(CountLog("a statement with a value that compiles to nothing was dropped"), 1);
  // So does one whose argument leaves no value; later statements compile.
  Run(system, "pPosition:Init(pPosition + {3})");
  Run(system, "pScale:Init(2)");
  EXPECT_EQ(CountLog("a statement with a value that compiles to nothing was dropped"), 2);
  EXPECT_EQ(DumpStream(system.GetInitStream()), "push 2\npush 4\npush 1\nFAssign 3\n");
}

TEST_F(ParticleCompilerTest, OperatorsFollowLuaRules) {
  TLuaParticleSystem system;
  // A member compared with a number by < is a Lua error (no metamethod).
  Run(system, "__ok = pcall(function() return pScale < 1 end)");
  EXPECT_EQ(system.GetScript()->GetGlobalString("__ok"), TString(""));
  Run(system, "__ok = tostring(pcall(function() return fLess(pScale, 1) end))");
  EXPECT_EQ(system.GetScript()->GetGlobalString("__ok"), TString("true"));
  // Member parts, the globals the methods leave, the blend names.
  Run(system, "__b, __s = GetParticleMemberParts(pColor); local _ = pFrame.Init");
  EXPECT_EQ(system.GetScript()->GetGlobalNumber("__b"), 5);
  EXPECT_EQ(system.GetScript()->GetGlobalNumber("__s"), 4);
  EXPECT_EQ(system.GetScript()->GetGlobalNumber("base"), 9);
  EXPECT_EQ(system.GetScript()->GetGlobalNumber("size"), 1);
  EXPECT_EQ(Number(system, "kBlendAdditiveAlpha + kBlendMultiplicative"), 6);
  EXPECT_EQ(system.GetScript()->GetGlobalString("t"), TString(""));
  Run(system, "local _ = fRange(1, 2)");
  EXPECT_EQ(Number(system, "#t.params"), 2);
}

}  // namespace
}  // namespace TL50
