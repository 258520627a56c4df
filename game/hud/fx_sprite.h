// Effect sprites: a sprite that owns a particle effect described in Lua,
// feeds it the sprite's position and up direction ("dLocus", "dUp"), draws
// it between its children and lets the effect's script spawn child effects
// ("CreateFx"). Every effect sprite is stepped by one shared task,
// TFxSpriteAnimTask, in fixed 12 ms steps, once it has been drawn.
//
// The script globals of each effect: "dLocus" and "dUp" (2-component
// particle members), "gParent" (light userdata: the newest effect sprite of
// that script state, the parent of what "CreateFx" makes) and "CreateFx"
// (a function taking a table { x, y, layer, spec }). With "lpsonescript"
// all effects share one state, so "gParent" may name an effect that is gone:
// it is looked up among the live effect sprites first, and a dead parent
// gets a log line and no child.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/base/vec.h"
#include "core/particle/lua_particle_system.h"
#include "core/particle/particle_function.h"
#include "core/sprite/sprite.h"

namespace TL50 {

class TFxSprite;
class TFxSpriteAnimTask;
using TFxSpriteHandle = std::shared_ptr<TFxSprite>;

// A two-component value that the effect's sprite sets and the effect's
// programs read as a published particle function.
template <class TSelf>
class TEmitterValue : public TParticleFunctionClass<TSelf> {
 public:
  uint8_t GetResultDimension(int32_t, const uint8_t*) const override { return 2; }
  bool Evaluate(TParticleContext&, TParticleArgs& args) override { return args.PushResult(mValue, 2); }
  void Set(float x, float y) {
    mValue[0] = x;
    mValue[1] = y;
  }
  TVec2 Get() const { return TVec2(mValue[0], mValue[1]); }

 private:
  float mValue[2] = {0.0f, 0.0f};
};

// The effect's position, published as "dLocus"; starts at (400, 300).
class TEmitterLocus : public TEmitterValue<TEmitterLocus> {
 public:
  TEmitterLocus() { Set(400.0f, 300.0f); }
  const char* GetClassName() const override { return "TEmitterLocus"; }
};

// The effect's up direction, published as "dUp"; starts at (0, -1).
class TEmitterUp : public TEmitterValue<TEmitterUp> {
 public:
  TEmitterUp() { Set(0.0f, -1.0f); }
  const char* GetClassName() const override { return "TEmitterUp"; }
};

class TFxSprite : public TSprite {
 public:
  // A new effect sprite of the layer with "CreateFx" and "gParent" set in its
  // script state, loading the spec (a particle-script file) when it is not
  // empty; registered with the task (the shared one when null) when the
  // script loaded. The sprite is answered even when the script failed.
  static TFxSpriteHandle Create(int32_t layer, const TString& specName, TFxSpriteAnimTask* task);
  // Use Create (public for the shared-handle maker).
  explicit TFxSprite(int32_t layer);
  ~TFxSprite() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TFxSprite"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TSprite::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // Updates the emitter functions from the combined transform and draws
  // the children behind, the texture, the particles and the children in
  // front.
  void Draw(const TDrawSpec& parentSpec, int32_t depth) override;

  // With reinitialise the effect is made anew and waits for a draw again.
  // Publishes "dLocus" and "dUp" and loads the script; false when it does
  // not load. An empty spec answers true and loads nothing.
  bool LoadSpec(const TString& specName, TFxSpriteAnimTask* task, bool reinitialise);
  void SetParticleOffset(const TVec3& offset) { mParticleOffset = offset; }
  // Steps the effect by the milliseconds once it has been drawn.
  void Update(int32_t milliseconds);

  TLuaParticleSystem& GetParticleSystem() { return *mSystem; }
  const TString& GetSpecName() const { return mSpecName; }
  const TString& GetBasePath() const { return mBasePath; }
  TVec2 GetEmitterLocus() const { return mLocus->Get(); }
  TVec2 GetEmitterUp() const { return mUp->Get(); }
  bool IsDrawn() const { return mDrawn; }

  // The live effect sprite at the address, or an empty handle.
  static TFxSpriteHandle FindLive(const void* address);

 private:
  static int CreateFxFromScript(lua_State* L);
  void SetScriptGlobals();

  TVec3 mParticleOffset{0.0f, 0.0f, 0.0f};
  std::shared_ptr<TEmitterLocus> mLocus;
  std::shared_ptr<TEmitterUp> mUp;
  std::unique_ptr<TLuaParticleSystem> mSystem;
  TString mSpecName;
  TString mBasePath;
  bool mDrawn = false;
};

// The effect sprite held by the handle, or an empty handle.
inline TFxSpriteHandle FxSpriteCast(const TSpriteHandle& sprite) {
  return sprite && sprite->IsKindOf(TFxSprite::GetClassId()) ? std::static_pointer_cast<TFxSprite>(sprite)
                                                             : TFxSpriteHandle();
}

}  // namespace TL50
