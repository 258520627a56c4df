// The base of particle functions: the steps particle programs are made of.
//
// A function reports to the compiler the dimension of the value it leaves
// (0: it leaves none) and, when evaluated, takes its arguments from the
// frame and pushes its result in their place. A false answer stops the rest
// of the program for that particle. Functions keep no pointers into the
// scratch stack between calls and never allocate while evaluating.
//
// Every function class takes part in the class-id scheme: its id is the
// address of its factory (Create), the function the compiler's table makes
// new instances with.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/particle/particle_stack.h"

namespace TL50 {

class TParticleFunction;
using TParticleFunctionHandle = std::shared_ptr<TParticleFunction>;
using TParticleFunctionFactory = TParticleFunctionHandle (*)();

class TParticleFunction {
 public:
  TParticleFunction() = default;
  TParticleFunction(const TParticleFunction&) = delete;
  TParticleFunction& operator=(const TParticleFunction&) = delete;

  static const void* GetClassId();
  virtual const char* GetClassName() const { return "TParticleFunction"; }
  virtual bool IsKindOf(const void* classId) const { return classId == GetClassId(); }
  virtual bool IsA(const void* classId) const { return IsKindOf(classId); }
  virtual ~TParticleFunction();

  // The dimension of the result for argCount arguments of the given
  // dimensions (dims may be null when argCount is 0).
  virtual uint8_t GetResultDimension(int32_t argCount, const uint8_t* dims) const = 0;
  virtual bool Evaluate(TParticleContext& context, TParticleArgs& args) = 0;

  // The global name a published function goes by; empty otherwise.
  const TString& GetName() const { return mName; }
  void SetName(const TString& name) { mName = name; }

 protected:
  // dims[i], or 0 when there is no argument i.
  static uint8_t DimOf(int32_t argCount, const uint8_t* dims, int32_t i) {
    return i < argCount && dims ? dims[i] : 0;
  }
  // Reports a failure of this step through TFailure, once per function
  // object: every particle of a program would report it again.
  void ReportOnce(const TString& message, int32_t line, const char* sourcePath);

 private:
  TString mName;
  bool mReported = false;
};

// Class-id plumbing of a function class: TSelf's factory and id, and
// IsKindOf accepting TSelf's id and its base's.
template <class TSelf, class TBase = TParticleFunction>
class TParticleFunctionClass : public TBase {
 public:
  static TParticleFunctionHandle Create() { return std::make_shared<TSelf>(); }
  static const void* GetClassId() { return reinterpret_cast<const void*>(&TParticleFunctionClass::Create); }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TBase::IsKindOf(classId);
  }
};

// The failure reporter of the particle code: one process-wide instance.
class TFailure {
 public:
  static TFailure& GetInstance();
  virtual ~TFailure();
  // Logs "<source path>(<line>): <message>".
  virtual void Report(const TString& message, int32_t line, const char* sourcePath);
  // Logs the message as it is.
  virtual void Log(const TString& message);
};

}  // namespace TL50
