// A particle effect described by a Lua script.
//
// The system hosts the effect's script state, registers the engine functions
// the particle library (particle_library.h) calls, compiles the script's
// expressions into programs of particle functions, keeps the particles in a
// TParticleCollection and hands them to a particle renderer:
//   - the initialisation program runs once on every new particle,
//   - the animation program runs on every live particle at every Update.
// Every record starts with the renderer's attributes (allocated by its
// attribute script, run first); the effect's own members follow.
//
// Lifecycle: constructed (Init done) -> Load -> Update and Draw every frame
// -> the script may call Done (IsDone) -> restarted with Init and Load, or
// destroyed. Init drops every particle, member, program and published
// function, so owners publish theirs again after it.
//
// With the global setting "lpsonescript" all systems share one script state;
// each keeps its own update function as the global "Update<id>". The engine
// functions always act on the system whose Init, Load or Update is running
// (outside those, on the system initialised last in that state).
//
// Script errors go through the script runtime's reporting and leave the
// system running. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "core/base/tstring.h"
#include "core/base/vec.h"
#include "core/particle/particle_collection.h"
#include "core/particle/particle_function.h"
#include "core/particle/particle_program.h"
#include "core/particle/particle_renderer.h"
#include "core/script/script_code.h"

namespace TL50 {

class TScript;
struct TParticleStateLink;

// The widest particle record, in floats.
constexpr int32_t kMaxParticleRecordWidth = 255;
// The most particles one system may hold, and the most floats of storage.
constexpr int32_t kMaxParticles = 1000000;
constexpr int64_t kMaxParticleStorageFloats = int64_t(1) << 25;
// The deepest nesting of expressions the compiler follows.
constexpr int32_t kMaxParticleExpressionNesting = 64;

class TLuaParticleSystem {
 public:
  // A null renderer: the system makes and owns a T2dParticleRenderer.
  explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
  virtual ~TLuaParticleSystem();
  TLuaParticleSystem(const TLuaParticleSystem&) = delete;
  TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

  // (Re)builds the script state and registrations, drops every particle,
  // member, program and published function, and allocates the renderer's
  // attributes. Called by the constructor.
  void Init();
  // A description containing ".lua" names an effect file; anything else runs as Lua
  // source. False when the file is missing or either form does not compile;
  // an error while running it is reported and leaves the answer true. Clears
  // the done flag.
  virtual bool Load(const TString& description);
  // Runs the effect's update function with the seconds, then the animation
  // program on every live particle.
  virtual void Update(uint32_t milliseconds);
  // Draws the live particles moved by the offset (may be null).
  void Draw(const TVec3* offset);
  bool IsDone() const { return mDone; }

  // Publishes the function under a global name as a member handle whose base
  // is minus its position among the published functions (from 1) and whose
  // size is its result dimension; returns that base (0 when refused).
  int32_t AddParticleFunction(const TString& name, const TParticleFunctionHandle& function);
  // Published function number (from 1), or null.
  TParticleFunction* GetAddedFunction(int32_t number) const;

  // ---- The engine functions behind the script functions ----
  // Room for count particles of the current record width; every particle is
  // dropped. A negative count, or one too large, is logged and changes
  // nothing.
  void SetNumParticles(int64_t count);
  // Reserves size floats at the end of the record; false (logged) when the
  // record would grow beyond kMaxParticleRecordWidth. Storage already
  // allocated is made anew for the wider record (particles dropped).
  bool Allocate(int32_t size, int32_t* base);
  // Emits particles: count is added to the fractional carry and a particle
  // made while it is above 0. A count that is not a finite number is
  // ignored.
  void CreateParticles(double count);
  // Looks the texture up by name (also in the effect's folder) and hands it
  // to the renderer; logged when there is none.
  void SetTexture(const TString& name);
  void SetRendererOption(const TString& name, const float* values);
  void SetDone() { mDone = true; }
  // Compiles the Lua value at the index into steps of the pending program;
  // the number of results pushed on L (its dimension, or none).
  int CompileParam(lua_State* L, int index);
  // Appends the pending program to the initialisation or animation program.
  void AccumulateInitStream() { Accumulate(mInitStream, mInitDepth); }
  void AccumulateAnimStream() { Accumulate(mAnimStream, mAnimDepth); }

  // ---- State ----
  TScript* GetScript() const { return mScript; }
  TParticleCollection& GetCollection() { return *mCollection; }
  TParticleRenderer* GetRenderer() const { return mRenderer; }
  int32_t GetSystemId() const { return mSystemId; }
  int32_t GetRecordWidth() const { return mRecordWidth; }
  const std::vector<uint8_t>& GetMemberSizes() const { return mMemberSizes; }
  const TParticleStream& GetInitStream() const { return mInitStream; }
  const TParticleStream& GetAnimStream() const { return mAnimStream; }
  float GetOpacity() const { return mOpacity; }

 protected:
  // Stores the factory under the script name and defines the Lua constructor
  // of that name.
  void AddValueType(const char* name, TParticleFunctionFactory factory);
  // A new function of the script type name, or null ("Type not found").
  TParticleFunctionHandle CreateFunction(const TString& name);
  void AnimateParticles(uint32_t milliseconds);

 private:
  class TStatementScope;
  friend class TStatementScope;

  void ChooseScriptState();
  void DropScriptState();
  void RegisterTypes();
  void ClearMemberGlobals(lua_State* L);
  void ResetUpdateFunction(lua_State* L);
  bool RunChunk(const char* bytes, size_t length, const char* chunkName);
  void MakeStorage(int32_t count);
  int32_t CompileValue(lua_State* L, int index);
  int32_t CompileTable(lua_State* L, int index);
  void AppendLeaf(const TParticleFunctionHandle& function);
  void Accumulate(TParticleStream& stream, int32_t& streamDepth);
  void UpdatePlans();

  bool mOwnsRenderer = false;
  TParticleRenderer* mRenderer;
  std::unique_ptr<TParticleCollection> mCollection;
  TScript* mScript = nullptr;
  TParticleStateLink* mLink = nullptr;
  bool mSharedState;
  int32_t mSystemId = 0;
  // The global the update function is called through: "Update", or
  // "Update<id>" in the shared state.
  TString mUpdateFunctionName{"Update"};
  TScriptCodeHandle mCompiledScript;
  TString mEffectDirectory;
  std::unique_ptr<float[]> mStorage;
  int32_t mRecordWidth = 0;
  std::vector<uint8_t> mMemberSizes;
  std::vector<TParticleFunctionHandle> mAddedFunctions;
  std::map<TString, TParticleFunctionFactory> mFactories;
  TParticleStream mInitStream;
  TParticleStream mAnimStream;
  TParticleStream mPendingStream;
  TParticlePlan mInitPlan;
  TParticlePlan mAnimPlan;
  bool mPlansStale = true;
  float mOpacity = 1.0f;
  bool mDone = false;
  float mAccumulator = 0.0f;
  bool mNarrowRecordLogged = false;

  // Compile bookkeeping: the stack entries each program leaves at its end,
  // the pending program's net entries and deepest point, and the statement
  // being compiled.
  int32_t mInitDepth = 0;
  int32_t mAnimDepth = 0;
  int32_t mPendingDepth = 0;
  int32_t mPendingMax = 0;
  int32_t mCompileNesting = 0;
  bool mStatementBroken = false;
  int32_t mStatementMax = 0;
};

}  // namespace TL50
