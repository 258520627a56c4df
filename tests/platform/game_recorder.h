// The game's five callbacks for the platform tests: events and frame steps
// are written down; a test may act at each update step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform_data.h"

namespace TL50 {

struct TGameRecorder {
  static std::vector<TInputEvent>& Events() {
    static std::vector<TInputEvent> events;
    return events;
  }
  // "U" for each update, "D" for each draw.
  static std::string& Steps() {
    static std::string steps;
    return steps;
  }
  static int& Updates() {
    static int updates = 0;
    return updates;
  }
  // Runs at every update with the number of the update (1, 2, ...).
  static std::function<void(int)>& OnUpdate() {
    static std::function<void(int)> onUpdate;
    return onUpdate;
  }
  static bool& EventAnswer() {
    static bool answer = true;
    return answer;
  }

  static bool Event(TInputEvent* event) {
    Events().push_back(*event);
    return EventAnswer();
  }
  static void Draw() { Steps() += "D"; }
  static void Update(float) {
    Steps() += "U";
    const int number = ++Updates();
    if (OnUpdate()) OnUpdate()(number);
  }

  static void Reset() {
    Events().clear();
    Steps().clear();
    Updates() = 0;
    OnUpdate() = nullptr;
    EventAnswer() = true;
  }

  static void Attach(TPlatformData& data) {
    Reset();
    data.eventCallback = Event;
    data.drawCallback = Draw;
    data.updateCallback = Update;
  }

  // The recorded events of these kinds, as "kind:code" texts.
  static std::vector<std::string> Kinds(std::initializer_list<int32_t> kinds) {
    std::vector<std::string> found;
    for (const TInputEvent& event : Events()) {
      for (int32_t kind : kinds) {
        if (event.kind == kind) {
          found.push_back(std::to_string(event.kind) + ":" + std::to_string(event.code));
        }
      }
    }
    return found;
  }
};

}  // namespace TL50
