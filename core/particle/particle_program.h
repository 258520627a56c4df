// Compiled particle programs: steps in postfix order, run on one particle at
// a time against the scratch stack.
//
// A stream of steps is what the compiler produces and what a program means.
// To run it fast it is first turned into a plan. The plan works out, once,
// where every entry of the scratch stack lies (the dimensions of literals,
// members and operator results do not depend on the particle), so its steps
// read and write fixed places. Literals and member reads are not copied at
// all: the steps that use them read them where they are (a member is read
// before anything can write it). "push base, push size, assign" is one store;
// the operators and the common value types (fTimeScale, fExpire, fVec,
// fFade, fAlpha) run inline on values of up to four components; every other
// function is called on the laid-out stack as the stream would call it. A
// step whose arguments can never fit ends the program for every particle,
// as it would at run time. Should a called function leave a result of
// another size than it reported to the compiler, the rest of that particle's
// program runs step by step as a stream.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/particle/particle_function.h"
#include "core/particle/particle_stack.h"

namespace TL50 {

// One step: a function and the number of entries it takes from the stack.
struct TParticleStep {
  TParticleFunctionHandle function;
  int32_t argCount = 0;
};

using TParticleStream = std::vector<TParticleStep>;

// Runs the steps in order on the context's particle; each takes the top
// argCount entries of the scratch stack as its arguments. Stops at the
// first step that fails or finds fewer entries than it takes; false then.
bool RunParticleProgram(const TParticleStream& stream, TParticleContext& context, TParticleArgs& args);
// The same from step first on, with position entries already on the stack.
bool RunParticleProgramFrom(const TParticleStream& stream, size_t first, int32_t position,
                            TParticleContext& context, TParticleArgs& args);

class TParticlePlan {
 public:
  // The plan of the stream for records of the width. The stream must
  // outlive the plan, and the plan is built again when either changes.
  void Build(const TParticleStream& stream, int32_t recordWidth);
  // RunParticleProgram's result, with the same effects.
  bool Run(TParticleContext& context, TParticleArgs& args) const;
  size_t GetOpCount() const { return mOps.size(); }

  // Where a value lies: in the scratch stack, in the particle's record or
  // among the plan's literals, at a float offset.
  enum TSource : uint8_t { kInStack, kInRecord, kInLiterals };
  struct TOperand {
    TSource source = kInStack;
    uint8_t dim = 0;
    int32_t offset = 0;
  };

 private:
  enum TOpKind : uint8_t {
    kCopy,        // operand a to the stack at out (n floats)
    kStore,       // operand a to the record at base (n floats)
    kAdd, kSub,   // out[i] = a[i] op b[i]
    kMul, kDiv,   // out[i] = a[i] op b[0]
    kUnm,         // out[i] = -a[i]
    kLt, kLe,     // out[0] = a[0] op b[0]
    kTimeScale,   // out[i] = a[i] * seconds
    kExpire,      // a[0] != 0 clears the alive flag; out[0] = 1 or 0
    kVec,         // out = the first n floats of the operands
    kFade,        // out = the key values of the operands over operand 0
    kAlpha,       // out = a[0..2], b[0]
    kCall,        // the function on argCount entries from first
    kStream,      // the rest runs as the stream, from step
    kFail,        // the program ends here for every particle
  };
  struct TOp {
    TOpKind kind = kFail;
    uint8_t n = 0;              // floats written
    uint8_t resultDim = 0;      // kCall: the reported dimension (0: none)
    TOperand a;
    TOperand b;
    int32_t out = 0;            // stack float offset of the result
    int32_t base = 0;           // kStore: record float
    int32_t first = 0;          // kCall: first argument entry
    int32_t argCount = 0;       // kCall; kVec, kFade: operands
    int32_t entries = 0;        // kCall, kStream: entries laid out before the step
    size_t operands = 0;        // kVec, kFade: first of argCount operands in mOperands
    size_t layoutDims = 0;      // kCall, kStream: the layout written before the step
    size_t layoutOffsets = 0;
    size_t step = 0;            // kCall, kStream: the step in the stream
    TParticleFunction* function = nullptr;
  };

  void WriteLayout(const TOp& op, TParticleStack& stack) const;

  const TParticleStream* mStream = nullptr;
  std::vector<TOp> mOps;
  std::vector<TOperand> mOperands;
  std::vector<float> mLiterals;
  // The layout of the entries before each call: dimensions and offsets (one
  // more offset than dimensions), which functions and the stream read.
  std::vector<uint8_t> mLayoutDims;
  std::vector<int32_t> mLayoutOffsets;
};

}  // namespace TL50
