// Notifications from a spooler to its listener, delivered on the main
// thread by TSoundManager::Update.
#pragma once

#include <cstdint>
#include <memory>

namespace TL50 {

class TSoundInstance;

class TSoundListener {
 public:
  virtual ~TSoundListener() = default;
  // The instance's spooler has moved on to its next queued sound.
  virtual void OnAdvance(const std::shared_ptr<TSoundInstance>& instance) = 0;
  // The instance's last queued sound has ended.
  virtual void OnFinish(const std::shared_ptr<TSoundInstance>& instance) = 0;
};

struct TSoundNotification {
  std::weak_ptr<TSoundInstance> instance;
  TSoundListener* listener = nullptr;  // not owned
  // Milliseconds of the instance's clock from which it is delivered; 0 at once.
  uint32_t threshold = 0;
};

}  // namespace TL50
