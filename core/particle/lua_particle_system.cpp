/*
 * Runs a particle effect described by a Lua script. Construction picks a renderer and a script
 * state, registers the operator and value-type factories, and runs the renderer's attribute
 * script; Load then runs the effect given as code or as a .lua file. During script calls, scoped
 * by TActiveParticleSystem, members are allocated in a per-particle float record, storage is sized
 * and particles are emitted. Update calls the script function kept under the system's update name,
 * if any, with seconds, then animates. Emission and animation run plans that are rebuilt from the
 * streams whenever mPlansStale is set. With "lpsonescript", systems share one state, counted by
 * gSharedReferences.
 */
#include "core/particle/lua_particle_system.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/base/debug_log.h"
#include "core/base/typed_format.h"
#include "core/file/file_api.h"
#include "core/particle/functions/particle_functions.h"
#include "core/particle/particle_library.h"
#include "core/particle/particle_random.h"
#include "core/particle/particle_script_state.h"
#include "core/particle/renderer_2d/particle_renderer_2d.h"
#include "core/script/script.h"
#include "core/script/script_libs.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// Chunk name for the renderer's attribute script, so its load errors can be told apart from the
// effect's.
constexpr char kAttributeChunkName[] = "TLuaParticleSystem ParticleRenderer init string";

// The script state all systems share with "lpsonescript".
TScript* gSharedScript = nullptr;
// How many systems hold gSharedScript; the one that brings it to 0 deletes the state.
int32_t gSharedReferences = 0;
// Source of the numbers in the Update%d names; e.g. the third shared system gets "Update2". It
// restarts at 0 when the shared state is deleted.
int32_t gNextSystemId = 0;

// Stands in as Update before each load, so an effect that defines none leaves a function that does
// nothing instead of an earlier effect's Update.
int DoNothing(lua_State*) { return 0; }

}  // namespace

TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer)
    : mRenderer(renderer),
      mCollection(std::make_unique<TParticleCollection>()),
      mSharedState(IsEnabled("lpsonescript")) {
  // Without a given renderer the system makes a 2D one and deletes it itself in the destructor.
  if (!mRenderer) {
    mRenderer = new T2dParticleRenderer();
    mOwnsRenderer = true;
  }
  AcquireParticleRandom();
  if (mSharedState) {
    // Only shared systems get an id, since only they need a per-system global for their update
    // function.
    mSystemId = gNextSystemId++;
    mUpdateFunctionName = TString::Format("Update%d", mSystemId);
  }
  Init();
}

TLuaParticleSystem::~TLuaParticleSystem() {
  ReleaseParticleRandom();
  DropScriptState();
  mCollection.reset();
  mStorage.reset();
  if (mOwnsRenderer) delete mRenderer;
}

// Lets go of the script state: the own one is deleted; of the shared one a
// reference is dropped (the last deletes it), and this system's update
// function goes.
void TLuaParticleSystem::DropScriptState() {
  if (mLink) {
    // The link keeps plain pointers to systems, so they are cleared before this one can go away.
    if (mLink->current == this) mLink->current = nullptr;
    if (mLink->fallback == this) mLink->fallback = nullptr;
    mLink = nullptr;
  }
  if (!mScript) return;
  if (mScript != gSharedScript) {
    delete mScript;
  } else if (--gSharedReferences == 0) {
    delete gSharedScript;
    gSharedScript = nullptr;
    gNextSystemId = 0;
  } else {
    // Other systems still use the state, so only this system's update global is removed, and a
    // full collection lets go of what that global alone reached.
    lua_State* L = mScript->GetLuaState();
    lua_pushnil(L);
    lua_setglobal(L, mUpdateFunctionName.CStr());
    lua_gc(L, LUA_GCCOLLECT, 0);
  }
  mScript = nullptr;
}

void TLuaParticleSystem::ChooseScriptState() {
  if (!mSharedState || !gSharedScript) {
    DropScriptState();
    mScript = new TScript();
    lua_State* L = mScript->GetLuaState();
    lua_pushcfunction(L, &luaopen_math);
    lua_pushstring(L, LUA_MATHLIBNAME);
    lua_call(L, 1, 0);
    if (IsEnabled("nojit")) DisableLuaJit(L);
    CreateMemberMetatable(L);
    RegisterParticleRandomFunctions(L);
    // The first shared system publishes its new state with one reference; later systems take the
    // branch below.
    if (mSharedState) {
      gSharedScript = mScript;
      gSharedReferences = 1;
    }
  } else if (mScript != gSharedScript) {
    DropScriptState();
    mScript = gSharedScript;
    ++gSharedReferences;
  }
  mLink = GetParticleStateLink(mScript->GetLuaState());
  mLink->fallback = this;
}

void TLuaParticleSystem::Init() {
  // Everything built from an earlier script is dropped, and the plans are marked for rebuilding.
  mPendingStream.clear();
  mAnimStream.clear();
  mInitStream.clear();
  mMemberSizes.clear();
  mAddedFunctions.clear();
  mCollection->Reset();
  mStorage.reset();
  mInitDepth = mAnimDepth = mPendingDepth = mPendingMax = 0;
  mPlansStale = true;

  // Read before ChooseScriptState, which may set gSharedScript; read afterwards, a new shared
  // state would look reused.
  const bool newState = !mSharedState || !gSharedScript;
  ChooseScriptState();
  TActiveParticleSystem active(mLink, this);
  RegisterTypes();
  lua_State* L = mScript->GetLuaState();
  RegisterParticleScriptFunctions(L, mLink);
  // The particle library runs once per state; systems joining a shared state find it already
  // loaded.
  if (newState) RunChunk(kParticleLibrarySource, kParticleLibrarySourceLength, kParticleLibraryChunkName);

  // Handles left in the state (by another effect, or before a restart) name
  // parts of other records.
  ClearMemberGlobals(L);
  // The width restarts at 0, so members that the attribute script allocates start at float 0.
  mRecordWidth = 0;
  const TString attributes = mRenderer->GetAttributeScript();
  RunChunk(attributes.CStr(), size_t(attributes.ByteLength()), kAttributeChunkName);
}

void TLuaParticleSystem::RegisterTypes() {
  mFactories.clear();
  const struct {
    const char* name;
    TParticleFunctionFactory factory;
  } operators[] = {
      {"assign", &FAssign::Create}, {"lt", &FLt::Create},     {"le", &FLe::Create},
      {"add", &FAdd::Create},       {"unm", &FUnm::Create},   {"mul", &FMul::Create},
      {"div", &FDiv::Create},       {"sub", &FSub::Create},   {"index", &FIndex::Create},
      {"vindex", &FVIndex::Create}, {"newindex", &FNewIndex::Create},
  };
  // Operators only get factories under their names; value types below also get a Lua function that
  // builds a value.
  for (const auto& entry : operators) mFactories[entry.name] = entry.factory;

  AddValueType("fTimeScale", &FTimeScale::Create);
  AddValueType("fAge", &FAge::Create);
  AddValueType("fPick", &FPick::Create);
  AddValueType("fSelect", &FSelect::Create);
  AddValueType("fFade", &FFade::Create);
  AddValueType("fHsl", &FHSL::Create);
  AddValueType("fOpenCycle", &FOpenCycle::Create);
  AddValueType("fClosedCycle", &FClosedCycle::Create);
  AddValueType("fAlpha", &FAlpha::Create);
  AddValueType("fDebug", &FDebug::Create);
  AddValueType("fDistance", &FDistance::Create);
  AddValueType("f2dRadius", &F2dRadius::Create);
  AddValueType("f2dRotation", &F2dRotation::Create);
  AddValueType("fVec", &FVec::Create);
  AddValueType("fRange", &FRange::Create);
  AddValueType("fExpire", &FExpire::Create);
  AddValueType("fLess", &FLt::Create);
  AddValueType("fLessEqual", &FLe::Create);
}

void TLuaParticleSystem::AddValueType(const char* name, TParticleFunctionFactory factory) {
  mFactories[name] = factory;
  // E.g. for fAge: function fAge(...) return CreateValue('fAge',{...}); end. The code text also
  // serves as the chunk name.
  const TString code = TString::Format("function %s(...) return CreateValue('%s',{...}); end", name, name);
  RunChunk(code.CStr(), size_t(code.ByteLength()), code.CStr());
}

void TLuaParticleSystem::ClearMemberGlobals(lua_State* L) {
  lua_pushnil(L);
  // Walks all globals and sets to nil each one whose value reads as a member handle; popping only
  // the value leaves the key for lua_next.
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    int32_t base = 0;
    int32_t size = 0;
    if (ReadMemberHandle(L, -1, &base, &size)) {
      lua_pushvalue(L, -2);
      lua_pushnil(L);
      lua_rawset(L, LUA_GLOBALSINDEX);  // clearing a field during the walk is allowed
    }
    lua_pop(L, 1);
  }
}

void TLuaParticleSystem::ResetUpdateFunction(lua_State* L) {
  lua_pushcfunction(L, &DoNothing);
  lua_setglobal(L, "Update");
}

// Compiles and runs the chunk in the script's state; load and run errors go
// to the state's "_ALERT". False only when it does not compile.
bool TLuaParticleSystem::RunChunk(const char* bytes, size_t length, const char* chunkName) {
  lua_State* L = mScript->GetLuaState();
  // On a load failure the message is on the stack: a copy goes to _ALERT when that is a function,
  // an error from _ALERT itself is dropped, and then the message is popped.
  if (luaL_loadbuffer(L, bytes, length, chunkName) != 0) {
    lua_getglobal(L, "_ALERT");
    if (lua_isfunction(L, -1)) {
      lua_pushvalue(L, -2);
      if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    } else {
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return false;
  }
  // The loaded chunk takes one slot, so top is the height before it, and whatever the run leaves
  // is trimmed. A run error still answers true.
  const int top = lua_gettop(L) - 1;
  mScript->RunFunction(0, 0);
  if (lua_gettop(L) > top) lua_settop(L, top);
  return true;
}

bool TLuaParticleSystem::Load(const TString& description) {
  TActiveParticleSystem active(mLink, this);
  lua_State* L = mScript->GetLuaState();
  mAccumulator = 0.0f;
  ResetUpdateFunction(L);
  // A description without ".lua" is itself the code and its own chunk name.
  if (description.Find(".lua") < 0) {
    if (!RunChunk(description.CStr(), size_t(description.ByteLength()), description.CStr())) return false;
  } else {
    if (!FileExists(description)) {
      WriteLogLine(TypedFormat("TLuaParticleSystem::Load: no effect file %s", description));
      return false;
    }
    // The directory keeps its trailing slash; e.g. "fx/fire/smoke.lua" gives "fx/fire/" and the
    // package path "fx/fire/?;fx/?". Without a slash it is empty.
    const int32_t slash = description.FindChar('/', kFindReverse);
    mEffectDirectory = slash < 0 ? TString("") : description.Substring(0, slash + 1);
    mScript->SetPackagePath(mEffectDirectory.Concat("?;fx/?"));
    TString errorText;
    mCompiledScript = LoadScriptCode(description, &errorText);
    if (!mCompiledScript) {
      WriteLogLine(TypedFormat("TLuaParticleSystem::Load: cannot compile %s: %s", description, errorText));
      return false;
    }
    const std::string& chunk = mCompiledScript->GetBytecode();
    if (!RunChunk(chunk.data(), chunk.size(), description.CStr())) return false;
  }
  if (mSharedState) {
    // A shared state has one global Update, which every Load resets, so each system copies its
    // Update under its own name.
    lua_getglobal(L, "Update");
    lua_setglobal(L, mUpdateFunctionName.CStr());
  }
  mDone = false;
  return true;
}

void TLuaParticleSystem::Update(uint32_t milliseconds) {
  {
    TActiveParticleSystem active(mLink, this);
    lua_State* L = mScript->GetLuaState();
    // A nil update global skips the call. Seconds are passed; e.g. 16 ms arrive as 0.016.
    lua_getglobal(L, mUpdateFunctionName.CStr());
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
    } else {
      const int top = lua_gettop(L) - 1;
      lua_pushnumber(L, double(milliseconds) / 1000.0);
      mScript->RunFunction(1, 0);
      if (lua_gettop(L) > top) lua_settop(L, top);
    }
  }
  AnimateParticles(milliseconds);
}

void TLuaParticleSystem::Draw(const TVec3* offset) {
  if (mCollection->GetLiveCount() > 0) {
    mRenderer->Draw(offset, mOpacity, &mCollection->GetLiveList(), mCollection->GetCapacity());
  }
}

int32_t TLuaParticleSystem::AddParticleFunction(const TString& name, const TParticleFunctionHandle& function) {
  // A refused function answers 0, which no published function gets, since their bases are
  // negative.
  if (!function || mAddedFunctions.size() >= 0x7FFF) {
    WriteLogLine(TypedFormat("TLuaParticleSystem::AddParticleFunction: %s refused", name));
    return 0;
  }
  function->SetName(name);
  mAddedFunctions.push_back(function);
  // Bases count down from -1; e.g. the third published function gets -3, and GetAddedFunction(3)
  // finds it again.
  const int32_t base = -int32_t(mAddedFunctions.size());
  lua_State* L = mScript->GetLuaState();
  PushMemberHandle(L, base, function->GetResultDimension(0, nullptr));
  lua_setglobal(L, name.CStr());
  return base;
}

TParticleFunction* TLuaParticleSystem::GetAddedFunction(int32_t number) const {
  if (number < 1 || size_t(number) > mAddedFunctions.size()) return nullptr;
  return mAddedFunctions[size_t(number) - 1].get();
}

// ---- Records --------------------------------------------------------------------

void TLuaParticleSystem::MakeStorage(int32_t count) {
  // Every record is discarded. One float more than count times width keeps the array from being
  // empty when either is 0.
  mCollection->Reset();
  mStorage.reset(new float[size_t(count) * size_t(mRecordWidth) + 1]);
  mCollection->Allocate(count, mRecordWidth, mStorage.get());
}

void TLuaParticleSystem::SetNumParticles(int64_t count) {
  // The product is taken in 64 bits; a refused count keeps the current records.
  if (count < 0 || count > kMaxParticles || count * mRecordWidth > kMaxParticleStorageFloats) {
    WriteLogLine(TString::Format("TLuaParticleSystem: SetNumParticles(%lld) refused; %d particles kept",
                                 static_cast<long long>(count), mCollection->GetCapacity()));
    return;
  }
  MakeStorage(int32_t(count));
}

bool TLuaParticleSystem::Allocate(int32_t size, int32_t* base) {
  if (size < 0 || mRecordWidth + size > kMaxParticleRecordWidth) {
    WriteLogLine(TString::Format("TLuaParticleSystem: Allocate(%d) refused: a record holds at most %d floats, "
                                 "%d are taken",
                                 size, kMaxParticleRecordWidth, mRecordWidth));
    return false;
  }
  *base = mRecordWidth;
  mRecordWidth += size;
  mPlansStale = true;
  mMemberSizes.push_back(uint8_t(size));
  // Records made for the narrower width would be overrun.
  const int32_t capacity = mCollection->GetCapacity();
  // Existing storage is rebuilt at the same capacity, losing its particles, or dropped when the
  // wider records would be too many.
  if (capacity > 0) {
    if (int64_t(capacity) * mRecordWidth > kMaxParticleStorageFloats) {
      WriteLogLine(TString::Format("TLuaParticleSystem: %d particles of %d floats are too many; none kept",
                                   capacity, mRecordWidth));
      mCollection->Reset();
      mStorage.reset();
    } else {
      MakeStorage(capacity);
    }
  }
  return true;
}

void TLuaParticleSystem::SetTexture(const TString& name) {
  TAssetHandle asset;
  if (TAssetManager* manager = GetAssetManager()) {
    const TString local = mEffectDirectory.Concat(name);
    // Lookup order: an asset already loaded under the name, then under the effect directory, then
    // loading by the name, then loading under the directory.
    asset = manager->FindAsset(name);
    if (!asset && mEffectDirectory.IsNotEmpty()) asset = manager->FindAsset(local);
    if (!asset) asset = manager->LoadAsset(name, true, true);
    if (!asset && mEffectDirectory.IsNotEmpty()) asset = manager->LoadAsset(local, true, true);
  }
  TTextureHandle texture = KindCast<TTexture>(asset);
  if (!texture) {
    WriteLogLine(TypedFormat("TLuaParticleSystem: texture %s not found", name));
    return;
  }
  mRenderer->SetTexture(texture);
}

void TLuaParticleSystem::SetRendererOption(const TString& name, const float* values) {
  mRenderer->SetOption(name, values);
}

// ---- Emission and animation -------------------------------------------------------

void TLuaParticleSystem::CreateParticles(double count) {
  // Without storage nothing is emitted; a non-finite count is ignored so that it cannot poison the
  // accumulator.
  if (mCollection->GetCapacity() <= 0) return;
  const float requested = float(count);
  if (!std::isfinite(requested)) return;
  const int32_t attributes = mRenderer->GetAttributeCount();
  // Renderer defaults are copied into the first attribute floats, so a narrower record cannot take
  // them; this is logged once.
  if (mRecordWidth < attributes) {
    if (!mNarrowRecordLogged) {
      WriteLogLine(TString::Format("TLuaParticleSystem: records of %d floats cannot hold the renderer's %d "
                                   "attributes; nothing is emitted",
                                   mRecordWidth, attributes));
      mNarrowRecordLogged = true;
    }
    return;
  }
  // Emission runs while the accumulator is positive and each particle takes 1, so fractions carry
  // over as debt; e.g. 0.4 per call emits on the first, third and sixth calls, and 2.5 emits three
  // and leaves -0.5.
  mAccumulator += requested;
  UpdatePlans();

  TParticleScratch scratch;
  TParticleContext context;
  context.recordWidth = mRecordWidth;
  TParticleArgs args;
  args.system = this;
  args.stack = &scratch.stack;
  TParticleList& freeList = mCollection->GetFreeList();
  TParticleList& liveList = mCollection->GetLiveList();
  const float* defaults = mRenderer->GetDefaults();
  while (mAccumulator > 0.0f) {
    mAccumulator -= 1.0f;
    // Running out of free records drops the rest of the request instead of carrying it on.
    if (freeList.IsEmpty() || !freeList.Front()) {
      mAccumulator = 0.0f;
      break;
    }
    float* record = freeList.Front();
    freeList.PopFront();
    std::memset(record, 0, size_t(mRecordWidth) * sizeof(float));
    std::memcpy(record, defaults, size_t(attributes) * sizeof(float));
    context.record = record;
    context.alive = true;
    mInitPlan.Run(context, args);
    liveList.PushFront(record);
    mCollection->CountLive();
  }
}

void TLuaParticleSystem::UpdatePlans() {
  if (!mPlansStale) return;
  mInitPlan.Build(mInitStream, mRecordWidth);
  mAnimPlan.Build(mAnimStream, mRecordWidth);
  mPlansStale = false;
}

void TLuaParticleSystem::AnimateParticles(uint32_t milliseconds) {
  if (mCollection->GetLiveCount() == 0) return;
  UpdatePlans();
  TParticleScratch scratch;
  TParticleContext context;
  context.recordWidth = mRecordWidth;
  context.elapsed = milliseconds;
  TParticleArgs args;
  args.system = this;
  args.stack = &scratch.stack;
  // Every record live now is visited once; removals are behind the walk.
  TParticleList& liveList = mCollection->GetLiveList();
  TParticleList::TIterator it = liveList.Begin();
  // The count is fixed at the start and the iterator moves on before the plan runs, so removing
  // the current record leaves the walk intact; Prev steps back to that record.
  for (int32_t remaining = liveList.Size(); remaining > 0; --remaining) {
    context.record = it->Get();
    context.alive = true;
    it->Next();
    mAnimPlan.Run(context, args);
    if (!context.alive) {
      TParticleList::TIterator expired = it;
      expired->Prev();
      mCollection->Remove(expired);
    }
  }
}

}  // namespace TL50
