/*
 * Ties each effect sprite to a particle system. Create registers the sprite in a table of weak
 * handles, publishes CreateFx and gParent into the script state and loads the spec. Draw pushes
 * the combined transform into dLocus and dUp and marks the sprite drawn; only after that does
 * Update step the system. Script calls come back through CreateFxFromScript, which acts only on
 * addresses the live table still resolves.
 */
#include "game/hud/fx_sprite.h"

#include <unordered_map>

#include <lua.hpp>

#include "core/base/debug_log.h"
#include "core/script/script.h"
#include "game/hud/fx_sprite_anim_task.h"

namespace TL50 {

namespace {

// Every effect sprite alive, by address: what "gParent" and the "CreateFx"
// closures are checked against before use.
std::unordered_map<const void*, std::weak_ptr<TFxSprite>>& LiveSprites() {
  static std::unordered_map<const void*, std::weak_ptr<TFxSprite>> live;
  return live;
}

lua_State* StateOf(TLuaParticleSystem& system) {
  TScript* script = system.GetScript();
  return script != nullptr ? script->GetLuaState() : nullptr;
}

double NumberField(lua_State* L, int table, const char* key) {
  lua_getfield(L, table, key);
  const double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
  lua_pop(L, 1);
  return value;
}

}  // namespace

TFxSprite::TFxSprite(int32_t layer)
    : TSprite(layer),
      mLocus(std::make_shared<TEmitterLocus>()),
      mUp(std::make_shared<TEmitterUp>()),
      mSystem(std::make_unique<TLuaParticleSystem>()) {}

TFxSprite::~TFxSprite() {
  LiveSprites().erase(this);
  mSystem.reset();
}

const void* TFxSprite::GetClassId() { return reinterpret_cast<const void*>(&TFxSprite::GetClassId); }

TFxSpriteHandle TFxSprite::FindLive(const void* address) {
  auto found = LiveSprites().find(address);
  return found != LiveSprites().end() ? found->second.lock() : TFxSpriteHandle();
}

TFxSpriteHandle TFxSprite::Create(int32_t layer, const TString& specName, TFxSpriteAnimTask* task) {
  auto sprite = std::make_shared<TFxSprite>(layer);
  // Registered before the spec loads, so a CreateFx call made by the loading script already finds
  // this sprite.
  LiveSprites()[sprite.get()] = sprite;
  const int32_t slash = specName.FindChar('/');
  // Worked: "fx/fire.lua" gives the base path "fx"; a name with no slash is its own base path.
  sprite->mBasePath = slash >= 0 ? specName.Substring(0, slash) : specName;
  sprite->SetScriptGlobals();
  if (!specName.IsEmpty()) sprite->LoadSpec(specName, task, false);
  return sprite;
}

void TFxSprite::SetScriptGlobals() {
  lua_State* L = StateOf(*mSystem);
  if (L == nullptr) return;
  lua_pushlightuserdata(L, this);
  lua_pushcclosure(L, &TFxSprite::CreateFxFromScript, 1);
  lua_setglobal(L, "CreateFx");
  lua_pushlightuserdata(L, this);
  lua_setglobal(L, "gParent");
}

bool TFxSprite::LoadSpec(const TString& specName, TFxSpriteAnimTask* task, bool reinitialise) {
  if (reinitialise) {
    mDrawn = false;
    mSystem->Init();
  }
  if (specName.IsEmpty()) return true;
  // Published before Load so that the spec's programs can refer to them.
  mSystem->AddParticleFunction("dLocus", mLocus);
  mSystem->AddParticleFunction("dUp", mUp);
  if (!mSystem->Load(specName)) return false;
  mSpecName = specName;
  if (task == nullptr) task = TFxSpriteAnimTask::GetInstance();
  // shared_from_this needs the sprite to be held by a shared handle, as Create makes it.
  task->Register(std::static_pointer_cast<TFxSprite>(shared_from_this()));
  return true;
}

void TFxSprite::Update(int32_t milliseconds) {
  // Before the first draw the emitter values are still their defaults; negative steps are ignored.
  if (mDrawn && milliseconds >= 0) mSystem->Update(uint32_t(milliseconds));
}

void TFxSprite::Draw(const TDrawSpec& parentSpec, int32_t depth) {
  if (!IsVisible()) return;
  const TDrawSpec spec = TDrawSpec::Combine(GetDrawSpec(), parentSpec);
  // Row 2 holds the translation and row 1 the up axis; the up axis's y is negated for the emitter.
  mLocus->Set(spec.transform.rows[2].x, spec.transform.rows[2].y);
  mUp->Set(spec.transform.rows[1].x, -spec.transform.rows[1].y);
  mDrawn = true;
  // A child may go while the tree is drawn: draw from a copy.
  const std::vector<TSpriteHandle> children = GetChildren();
  // Depth 0 draws no children, and each level passes one less, so depth 1 draws the children but
  // not theirs. Negative layers go behind the texture and particles.
  if (depth != 0) {
    for (const TSpriteHandle& child : children) {
      if (child->GetLayer() < 0) child->Draw(spec, depth - 1);
    }
  }
  if (GetTexture()) DrawTexture(spec);
  mSystem->Draw(&mParticleOffset);
  if (depth != 0) {
    for (const TSpriteHandle& child : children) {
      if (child->GetLayer() >= 0) child->Draw(spec, depth - 1);
    }
  }
}

int TFxSprite::CreateFxFromScript(lua_State* L) {
  // Both the closure's own sprite and the current gParent must still be live; with a shared state,
  // gParent may be a newer effect than self.
  TFxSpriteHandle self = FindLive(lua_touserdata(L, lua_upvalueindex(1)));
  lua_getglobal(L, "gParent");
  TFxSpriteHandle parent = FindLive(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (!self || !parent) {
    WriteLogLine("CreateFx: the parent effect is gone; no effect made");
    return 0;
  }
  double x = 0.0, y = 0.0, layer = 0.0;
  TString spec;
  // A non-table argument leaves the position and layer at 0 and the spec empty.
  if (lua_istable(L, 1)) {
    x = NumberField(L, 1, "x");
    y = NumberField(L, 1, "y");
    layer = NumberField(L, 1, "layer");
    lua_getfield(L, 1, "spec");
    if (lua_type(L, -1) == LUA_TSTRING) spec = TString(lua_tostring(L, -1));
    lua_pop(L, 1);
  }
  // Worked: base "fx" and spec "spark.lua" load "fx/spark.lua".
  if (!self->mBasePath.IsEmpty()) spec = TString::Format("%s/%s", self->mBasePath.CStr(), spec.CStr());
  TFxSpriteHandle child = Create(int32_t(layer), spec, nullptr);
  child->GetDrawSpec().transform.rows[2] = TVec3(float(x), float(y), 1.0f);
  // The child joins gParent, not the sprite whose closure was called.
  parent->AddChild(child);
  return 0;
}

}  // namespace TL50
