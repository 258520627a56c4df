/*
 * Keeps one shared task that steps every registered effect sprite on a fixed clock and drops
 * effects that have expired or finished. GetInstance makes the task on first use, puts it on the
 * platform task list when there is one, and schedules it. Register adds sprites as weak pointers,
 * so the task never keeps an effect alive. Each Animate call turns the time since the last call
 * into whole steps, updates the live effects, and removes the rest. When the list is empty the
 * task ends: the task list deletes a listed task, and Animate deletes an unlisted one.
 */
#include "game/hud/fx_sprite_anim_task.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "game/hud/fx_sprite.h"
#include "platform/engine/platform.h"

namespace TL50 {

namespace {
TFxSpriteAnimTask* gInstance = nullptr;
}  // namespace

TFxSpriteAnimTask* TFxSpriteAnimTask::GetInstance() {
  if (gInstance != nullptr) return gInstance;
  auto* task = new TFxSpriteAnimTask();
  // gInstance is set before the task is added to the list, so any GetInstance call from inside
  // AddTask returns this task rather than making a second one.
  gInstance = task;
  TPlatform* platform = TPlatform::GetInstance();
  if (platform != nullptr && platform->GetTaskList() != nullptr) {
    platform->AddTask(task);
    task->mListed = true;
  } else {
    // This is a function-local static, so the line is logged once per run however often the task
    // is remade.
    static bool logged = false;
    if (!logged) {
      logged = true;
      WriteLogLine("Effect task: no platform task list; effects step only when their task is run by hand");
    }
  }
  task->Schedule(kPeriodMs, 1);
  return task;
}

TFxSpriteAnimTask* TFxSpriteAnimTask::PeekInstance() { return gInstance; }

void TFxSpriteAnimTask::DestroyUnlistedInstance() {
  // A listed task belongs to the task list, so only an unlisted one is deleted here; its
  // destructor clears gInstance.
  if (gInstance != nullptr && !gInstance->mListed) delete gInstance;
}

TFxSpriteAnimTask::TFxSpriteAnimTask() : mLastTime(GetTime()) {}

TFxSpriteAnimTask::~TFxSpriteAnimTask() {
  // Clearing the shared pointer lets the next GetInstance build a fresh task.
  if (gInstance == this) gInstance = nullptr;
  mSprites.clear();
}

void TFxSpriteAnimTask::Register(const std::shared_ptr<TFxSprite>& sprite) {
  // Null and duplicate sprites are ignored, so each effect appears in the list at most once.
  if (!sprite || IsRegistered(sprite.get())) return;
  mSprites.push_back(sprite);
}

bool TFxSpriteAnimTask::IsRegistered(const TFxSprite* sprite) const {
  for (const auto& weak : mSprites) {
    // An expired entry locks to null, so IsRegistered(nullptr) is true while any expired entry
    // remains.
    if (weak.lock().get() == sprite) return true;
  }
  return false;
}

bool TFxSpriteAnimTask::Animate() {
  const uint32_t now = GetTime();
  // The unsigned subtraction still gives the right gap when the clock wraps. For example, a 40 ms
  // gap gives 40/12 = 3 steps, and a 100 ms gap gives 8 steps, capped at 4.
  const uint32_t steps = std::min((now - mLastTime) / kStepMs, kMostSteps);
  // Updates may make new effects (and register them): walk a copy.
  const std::vector<std::weak_ptr<TFxSprite>> sprites = mSprites;
  for (const auto& weak : sprites) {
    std::shared_ptr<TFxSprite> sprite = weak.lock();
    if (sprite && !sprite->GetParticleSystem().IsDone()) {
      for (uint32_t i = 0; i < steps; ++i) sprite->Update(int32_t(kStepMs));
      continue;
    }
    // owner_before in both directions matches entries with the same control block, so expired
    // entries are removed as well.
    mSprites.erase(std::remove_if(mSprites.begin(), mSprites.end(),
                                  [&](const std::weak_ptr<TFxSprite>& other) {
                                    return !other.owner_before(weak) && !weak.owner_before(other);
                                  }),
                   mSprites.end());
    // Only a sprite that still exists but is done is detached from its parent.
    if (sprite && sprite->GetParent() != nullptr) sprite->GetParent()->RemoveChild(sprite);
  }
  // The time is set to now whatever the step count, so the leftover milliseconds of the gap are
  // dropped.
  mLastTime = now;
  // Nothing left: the list deletes the task; an unlisted one goes here.
  if (!mSprites.empty()) return true;
  if (!mListed) delete this;
  return false;
}

}  // namespace TL50
