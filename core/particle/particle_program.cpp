/*
 * Runs compiled particle programs, postfix streams of function steps, on one particle at a time,
 * either step by step or through a plan built once from the stream. The stream runner gives each
 * step the top argCount entries of the scratch stack and takes the next position from where the
 * function leaves args.first. TParticlePlan::Build simulates the stack with fixed dimensions,
 * turning literals and member reads into operands that point into the literals or the record. It
 * also fuses push base, push size, assign into stores, inlines operators and common functions, and
 * records the layout before every other call. Run replays those ops and hands over to
 * RunParticleProgramFrom when a call's result differs from its reported size, or at a kStream op.
 */
#include "core/particle/particle_program.h"

#include <algorithm>
#include <typeinfo>

#include "core/particle/functions/particle_functions.h"

namespace TL50 {

// With position 5 and a step taking 2, args.first is 3 and count 2. The function works on entries
// 3 and 4, and the next position is whatever args.first it leaves, so a function that pushes one
// result leaves args.first at 4.
bool RunParticleProgramFrom(const TParticleStream& stream, size_t first, int32_t position,
                            TParticleContext& context, TParticleArgs& args) {
  args.position = position;
  for (size_t i = first; i < stream.size(); ++i) {
    const TParticleStep& step = stream[i];
    const int32_t taken = step.argCount;
    // A step finding too few entries ends the whole program with false instead of reading below
    // the stack.
    if (args.position < taken) return false;
    args.first = args.position - taken;
    args.count = taken;
    if (!step.function->Evaluate(context, args)) return false;
    args.position = args.first;
  }
  // top is written only when every step succeeded, recording how many entries remain.
  args.stack->top = args.position;
  return true;
}

// Starts from an empty stack, with entry 0 beginning at float 0.
bool RunParticleProgram(const TParticleStream& stream, TParticleContext& context, TParticleArgs& args) {
  args.first = 0;
  args.count = 0;
  args.stack->offsets[0] = 0;
  args.stack->top = 0;
  return RunParticleProgramFrom(stream, 0, 0, context, args);
}

namespace {

using TOperand = TParticlePlan::TOperand;

// Matches the exact dynamic type only; a subclass of TFunction does not match, so such a function
// takes the generic call path in the plan.
template <class TFunction>
bool Is(const TParticleFunction* function) {
  return typeid(*function) == typeid(TFunction);
}

// The literal a step pushes: its size and floats; false for other steps.
bool ReadLiteral(const TParticleStep& step, uint8_t* size, float* values) {
  // Only argument-less FPush steps count as literals; anything else is planned as a function.
  if (step.argCount != 0) return false;
  TParticleFunction* function = step.function.get();
  const float* source = nullptr;
  if (Is<FPush<1>>(function)) {
    *size = 1;
    source = static_cast<FPush<1>*>(function)->GetValues();
  } else if (Is<FPush<2>>(function)) {
    *size = 2;
    source = static_cast<FPush<2>*>(function)->GetValues();
  } else if (Is<FPush<3>>(function)) {
    *size = 3;
    source = static_cast<FPush<3>*>(function)->GetValues();
  } else if (Is<FPush<4>>(function)) {
    *size = 4;
    source = static_cast<FPush<4>*>(function)->GetValues();
  } else {
    return false;
  }
  // Copies size floats, at most four, into the caller's four-float buffer.
  std::copy(source, source + *size, values);
  return true;
}

// One entry of the stack as the plan lays it out: its place in the scratch
// stack, and where its value is until something needs it there.
struct TEntry {
  // Floats in the entry.
  uint8_t dim = 0;
  // Float offset of the entry in the scratch stack; each entry starts where the previous one ends.
  int32_t slot = 0;
  // Where the entry is read from until it is materialised; kInStack once it sits in its slot.
  TOperand value;
};

// Runs an inline function's rule on its operands' dimensions: the result's
// dimension, or -1 when the function refuses them (as it would for every
// particle), or -2 when it is not inlined.
int32_t InlineResult(const TParticleFunction* f, const TEntry* args, int32_t count) {
  // Example: FMul with dims 3 and 1 gives 3, while dims 3 and 2 give -1, which Build turns into
  // kFail. Any result wider than four floats gives -2, so the function is called instead of
  // inlined.
  auto dim = [&](int32_t k) { return int32_t(args[k].dim); };
  if (Is<FAdd>(f) || Is<FSub>(f) || Is<FDistance>(f)) {
    if (count != 2 || dim(0) != dim(1)) return -1;
    // FDistance has its dimensions checked like FAdd but is always called, never inlined.
    if (Is<FDistance>(f)) return -2;
    return dim(0) <= 4 ? dim(0) : -2;
  }
  if (Is<FMul>(f) || Is<FDiv>(f)) {
    if (count != 2 || dim(1) != 1) return -1;
    return dim(0) <= 4 ? dim(0) : -2;
  }
  if (Is<FUnm>(f) || Is<FTimeScale>(f)) {
    if (count != 1) return -1;
    return dim(0) <= 4 ? dim(0) : -2;
  }
  if (Is<FLt>(f) || Is<FLe>(f)) return count == 2 && dim(0) == 1 && dim(1) == 1 ? 1 : -1;
  if (Is<FExpire>(f)) return count == 1 && dim(0) == 1 ? 1 : -1;
  if (Is<FVec>(f)) {
    if (count < 1 || count > 4) return -1;
    int32_t floats = 0;
    for (int32_t k = 0; k < count; ++k) floats += dim(k);
    // Each output component needs at least one input float: three scalars give 3, but a count of 3
    // with only two floats in total is refused.
    return floats >= count ? count : -1;
  }
  if (Is<FFade>(f)) {
    // Operand 0 must be a scalar and operand 1 sets the result dimension. Each later pair must be
    // a scalar followed by a value of that dimension, e.g. dims 1, 4, 1, 4 give 4.
    if (count < 2 || count % 2 != 0 || dim(0) != 1) return -1;
    for (int32_t k = 2; k < count; k += 2) {
      if (dim(k) != 1 || dim(k + 1) != dim(1)) return -1;
    }
    return dim(1) <= 4 ? dim(1) : -2;
  }
  if (Is<FAlpha>(f)) return count == 2 && dim(0) >= 3 && dim(1) >= 1 ? 4 : -1;
  return -2;
}

}  // namespace

// Simulates the stack entry by entry, with entries holding the compile-time layout. A failed check
// stops the loop, and a single kFail op is appended after the ops already planned. Clearing first
// makes a rebuild replace the previous plan entirely.
void TParticlePlan::Build(const TParticleStream& stream, int32_t recordWidth) {
  mStream = &stream;
  mOps.clear();
  mOperands.clear();
  mLiterals.clear();
  mLayoutDims.clear();
  mLayoutOffsets.clear();

  std::vector<TEntry> entries;
  // Float offset just past the top entry, 0 on an empty stack; every new entry goes there.
  auto end = [&]() { return entries.empty() ? 0 : entries.back().slot + entries.back().dim; };
  auto canPush = [&](int32_t n, int32_t count) {
    // count more entries of n floats each must stay within both the entry limit and the float
    // limit of the scratch stack.
    return int32_t(entries.size()) + count <= kParticleStackEntries && end() + n * count <= kParticleStackFloats;
  };
  auto push = [&](uint8_t dim, TOperand value) {
    TEntry entry;
    entry.dim = dim;
    entry.slot = end();
    value.dim = dim;
    entry.value = value;
    entries.push_back(entry);
  };
  auto pushResult = [&](uint8_t dim) {
    TOperand value;
    value.source = kInStack;
    value.offset = end();
    push(dim, value);
  };
  // Copies an entry's value into its stack slot.
  auto materialise = [&](TEntry& entry) {
    // Results are planned at their own slot, so a stack value never needs a copy.
    if (entry.value.source == kInStack) return;
    TOp op;
    op.kind = kCopy;
    op.a = entry.value;
    op.n = entry.dim;
    op.out = entry.slot;
    mOps.push_back(op);
    entry.value.source = kInStack;
    entry.value.offset = entry.slot;
  };

  bool fails = false;
  for (size_t i = 0; i < stream.size() && !fails; ++i) {
    const TParticleStep& step = stream[i];
    TParticleFunction* function = step.function.get();
    const int32_t argCount = step.argCount;
    uint8_t size = 0;
    float values[4] = {};

    if (ReadLiteral(step, &size, values)) {
      // push base, push size, assign: a store of the value below them.
      uint8_t sizeSize = 0;
      float sizeValues[4] = {};
      // The fused pattern needs a scalar base in [0, 65536), a scalar size literal and a
      // three-argument FAssign right after. The store writes as many floats as the value below
      // has.
      if (size == 1 && values[0] >= 0.0f && values[0] < 65536.0f && i + 2 < stream.size() &&
          ReadLiteral(stream[i + 1], &sizeSize, sizeValues) && sizeSize == 1 && stream[i + 2].argCount == 3 &&
          Is<FAssign>(stream[i + 2].function.get())) {
        const int32_t base = int32_t(values[0]);
        // Storing with nothing on the stack, with no room for the two literal entries the stream
        // would push, or past the end of the record, fails for every particle.
        if (entries.empty() || !canPush(1, 2) || base + entries.back().dim > recordWidth) {
          fails = true;
          break;
        }
        // Members read earlier but not used yet keep the values they had.
        const int32_t n = entries.back().dim;
        // Earlier entries that still point into the record range about to be overwritten are
        // copied to their slots first. For example, a read of floats 0..1 followed by a store over
        // floats 1..2 keeps the old values.
        for (size_t k = 0; k + 1 < entries.size(); ++k) {
          const TOperand& value = entries[k].value;
          if (value.source == kInRecord && value.offset < base + n && base < value.offset + value.dim) {
            materialise(entries[k]);
          }
        }
        if (n > 4) materialise(entries.back());
        TOp op;
        op.kind = kStore;
        op.a = entries.back().value;
        op.n = uint8_t(n);
        op.base = base;
        mOps.push_back(op);
        entries.pop_back();
        // Skips the size literal and the assign step that the store replaces.
        i += 2;
        continue;
      }
      if (!canPush(size, 1)) {
        fails = true;
        break;
      }
      TOperand literal;
      literal.source = kInLiterals;
      // Each literal gets its own floats in mLiterals and is read there at run time, never pushed.
      literal.offset = int32_t(mLiterals.size());
      mLiterals.insert(mLiterals.end(), values, values + size);
      push(size, literal);
      continue;
    }

    // Members with a negative base fall through to the generic call path.
    if (argCount == 0 && Is<FGetParticleParam>(function) && static_cast<FGetParticleParam*>(function)->GetBase() >= 0) {
      auto* get = static_cast<FGetParticleParam*>(function);
      // A size over 255 would not fit the entry's uint8_t dimension.
      if (get->GetSize() > 255 || get->GetBase() + get->GetSize() > recordWidth || !canPush(get->GetSize(), 1)) {
        fails = true;
        break;
      }
      TOperand member;
      member.source = kInRecord;
      member.offset = get->GetBase();
      push(uint8_t(get->GetSize()), member);
      continue;
    }

    // A step taking more entries than exist fails for every particle, as the stream runner would.
    if (int32_t(entries.size()) < argCount) {
      fails = true;
      break;
    }
    const int32_t first = int32_t(entries.size()) - argCount;
    const int32_t result = InlineResult(function, entries.data() + first, argCount);
    if (result == -1) {
      fails = true;
      break;
    }
    if (result >= 0) {
      TOp op;
      op.n = uint8_t(result);
      op.argCount = argCount;
      // Only the first two operands go in a and b; kVec and kFade copy all of theirs into
      // mOperands.
      if (argCount > 0) op.a = entries[size_t(first)].value;
      if (argCount > 1) op.b = entries[size_t(first) + 1].value;
      op.kind = Is<FAdd>(function)         ? kAdd
                : Is<FSub>(function)       ? kSub
                : Is<FMul>(function)       ? kMul
                : Is<FDiv>(function)       ? kDiv
                : Is<FUnm>(function)       ? kUnm
                : Is<FLt>(function)        ? kLt
                : Is<FLe>(function)        ? kLe
                : Is<FTimeScale>(function) ? kTimeScale
                : Is<FExpire>(function)    ? kExpire
                : Is<FVec>(function)       ? kVec
                : Is<FFade>(function)      ? kFade
                                           : kAlpha;
      if (op.kind == kVec || op.kind == kFade) {
        op.operands = mOperands.size();
        for (int32_t k = 0; k < argCount; ++k) mOperands.push_back(entries[size_t(first + k)].value);
      }
      entries.resize(size_t(first));
      // With the arguments dropped, end() is the first argument's slot. Run depends on reading
      // each argument float before writing at or below it.
      op.out = end();  // in place of the arguments
      mOps.push_back(op);
      pushResult(uint8_t(result));
      continue;
    }

    // Any other function is called on the laid-out stack, every value in
    // its place; its result is expected to have the dimension it reports.
    for (TEntry& entry : entries) materialise(entry);
    TOp op;
    // At least one element, so data() points at storage even for a function with no arguments.
    std::vector<uint8_t> dims(size_t(std::max(argCount, 1)), 0);
    for (int32_t k = 0; k < argCount; ++k) dims[size_t(k)] = entries[size_t(first + k)].dim;
    op.resultDim = function->GetResultDimension(argCount, dims.data());
    op.layoutDims = mLayoutDims.size();
    op.layoutOffsets = mLayoutOffsets.size();
    op.entries = int32_t(entries.size());
    for (const TEntry& entry : entries) {
      mLayoutDims.push_back(entry.dim);
      mLayoutOffsets.push_back(entry.slot);
    }
    // One more offset than entries: where the last entry ends and the function's result begins.
    mLayoutOffsets.push_back(end());
    op.step = i;
    op.first = first;
    op.argCount = argCount;
    op.function = function;
    entries.resize(size_t(first));
    // From here on the stack may exceed the planned limits, so planning stops. Run writes this
    // layout and resumes the stream at this step.
    if (op.resultDim != 0 && !canPush(op.resultDim, 1)) {
      // Its result would lie past what the plan lays out: the stream runs
      // from this step.
      op.kind = kStream;
      mOps.push_back(op);
      return;
    }
    op.kind = kCall;
    mOps.push_back(op);
    // A function reporting 0 pushes no planned entry.
    if (op.resultDim != 0) pushResult(op.resultDim);
  }
  if (fails) {
    TOp fail;
    fail.kind = kFail;
    mOps.push_back(fail);
  }
}

// Writes the planned dimensions and offsets of the entries before a call, plus the end offset
// after them, so the function or the stream sees the stack as step-by-step execution would leave
// it. Build has already materialised every value into its slot before such an op.
void TParticlePlan::WriteLayout(const TOp& op, TParticleStack& stack) const {
  const uint8_t* dims = mLayoutDims.data() + op.layoutDims;
  const int32_t* offsets = mLayoutOffsets.data() + op.layoutOffsets;
  for (int32_t k = 0; k < op.entries; ++k) {
    stack.dimensions[k] = dims[k];
    stack.offsets[k] = offsets[k];
  }
  stack.offsets[op.entries] = offsets[op.entries];
}

bool TParticlePlan::Run(TParticleContext& context, TParticleArgs& args) const {
  TParticleStack& stack = *args.stack;
  float* const values = stack.values;
  // Indexed by TSource, so this array must keep the order kInStack, kInRecord, kInLiterals.
  const float* const bases[3] = {values, context.record, mLiterals.data()};
  // elapsed is divided by 1000 for kTimeScale; 16 becomes 0.016.
  const float seconds = float(context.elapsed) / 1000.0f;
  auto source = [&](const TOperand& operand) { return bases[operand.source] + operand.offset; };
  // Inline results go in place of the arguments. Arguments in the stack lie
  // at or after the result, so each float is read before its place is
  // written.
  for (const TOp& op : mOps) {
    const int32_t n = op.n;
    float* const out = values + op.out;
    switch (op.kind) {
      case kCopy: {
        const float* a = source(op.a);
        for (int32_t k = 0; k < n; ++k) out[k] = a[k];
        break;
      }
      case kStore: {
        const float* a = source(op.a);
        float* target = context.record + op.base;
        // Source and target may both lie in the record and overlap. Copying forward when the
        // target is at or before the source, and backward otherwise, reads every float before it
        // is overwritten.
        if (target <= a) {
          for (int32_t k = 0; k < n; ++k) target[k] = a[k];
        } else {
          for (int32_t k = n - 1; k >= 0; --k) target[k] = a[k];
        }
        break;
      }
      case kAdd: {
        const float* a = source(op.a);
        const float* b = source(op.b);
        for (int32_t k = 0; k < n; ++k) out[k] = a[k] + b[k];
        break;
      }
      case kSub: {
        const float* a = source(op.a);
        const float* b = source(op.b);
        for (int32_t k = 0; k < n; ++k) out[k] = a[k] - b[k];
        break;
      }
      case kMul: {
        const float* a = source(op.a);
        const float s = source(op.b)[0];
        for (int32_t k = 0; k < n; ++k) out[k] = a[k] * s;
        break;
      }
      case kDiv: {
        const float* a = source(op.a);
        const float s = source(op.b)[0];
        for (int32_t k = 0; k < n; ++k) out[k] = a[k] / s;
        break;
      }
      case kUnm: {
        const float* a = source(op.a);
        for (int32_t k = 0; k < n; ++k) out[k] = -a[k];
        break;
      }
      case kLt:
        out[0] = source(op.a)[0] < source(op.b)[0] ? 1.0f : 0.0f;
        break;
      case kLe:
        out[0] = source(op.a)[0] <= source(op.b)[0] ? 1.0f : 0.0f;
        break;
      case kTimeScale: {
        const float* a = source(op.a);
        for (int32_t k = 0; k < n; ++k) out[k] = a[k] * seconds;
        break;
      }
      case kExpire: {
        // Any non-zero flag clears alive; the result still records whether it did.
        const bool expire = source(op.a)[0] != 0.0f;
        if (expire) context.alive = false;
        out[0] = expire ? 1.0f : 0.0f;
        break;
      }
      case kVec: {
        int32_t filled = 0;
        // Takes floats from the operands in order and drops any beyond n, e.g. a Vec2 of a Vec3
        // and a scalar takes only the Vec3's first two floats.
        for (int32_t j = 0; j < op.argCount && filled < n; ++j) {
          const TOperand& operand = mOperands[op.operands + size_t(j)];
          const float* a = source(operand);
          for (int32_t k = 0; k < operand.dim && filled < n; ++k) out[filled++] = a[k];
        }
        break;
      }
      case kFade: {
        const TOperand* operands = mOperands.data() + op.operands;
        FadeValue(op.argCount, n, [&](int32_t i) { return source(operands[i]); }, out);
        break;
      }
      case kAlpha: {
        const float* colour = source(op.a);
        const float alpha = source(op.b)[0];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out[3] = alpha;
        break;
      }
      case kCall: {
        WriteLayout(op, stack);
        args.first = op.first;
        args.count = op.argCount;
        args.position = op.entries;
        if (!op.function->Evaluate(context, args)) return false;
        // With a result, the function must leave args.first one past the first argument, and that
        // entry must have the reported dimension. Without one, args.first must not move.
        const bool asReported = op.resultDim == 0 ? args.first == op.first
                                                  : args.first == op.first + 1 && stack.dimensions[op.first] == op.resultDim;
        // Otherwise the layout no longer holds for this particle.
        if (!asReported) return RunParticleProgramFrom(*mStream, op.step + 1, args.first, context, args);
        break;
      }
      case kStream:
        WriteLayout(op, stack);
        // Resumes at this same step, with the first op.entries entries laid out by WriteLayout.
        return RunParticleProgramFrom(*mStream, op.step, op.entries, context, args);
      case kFail:
        return false;
    }
  }
  return true;
}

}  // namespace TL50
