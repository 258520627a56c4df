// The task that steps every registered effect sprite: every 15 ms it
// advances each one by whole 12 ms steps of the time since its last run (at
// most 4, the remainder dropped), and lets go of effects that are gone or
// done (a done effect also leaves its parent sprite). When none is left it
// ends; the next GetInstance makes a new one.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/task/task.h"

namespace TL50 {

class TFxSprite;

class TFxSpriteAnimTask : public TAnimTask {
 public:
  static constexpr uint32_t kPeriodMs = 15;
  static constexpr uint32_t kStepMs = 12;
  static constexpr uint32_t kMostSteps = 4;

  // The shared task, made on first use on the platform clock, added to the
  // platform's task list and scheduled every 15 ms.
  static TFxSpriteAnimTask* GetInstance();
  // The shared task when there is one.
  static TFxSpriteAnimTask* PeekInstance();
  // Deletes the shared task when no task list holds it (programs and tests
  // without a platform).
  static void DestroyUnlistedInstance();

  TFxSpriteAnimTask();
  ~TFxSpriteAnimTask() override;

  bool Animate() override;
  void Register(const std::shared_ptr<TFxSprite>& sprite);
  bool IsRegistered(const TFxSprite* sprite) const;
  bool IsEmpty() const { return mSprites.empty(); }

 private:
  std::vector<std::weak_ptr<TFxSprite>> mSprites;  // in registration order
  uint32_t mLastTime;
  bool mListed = false;
};

}  // namespace TL50
