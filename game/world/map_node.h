// A room record of the game map: the room's name (the prefix of its progress
// keys), whether an object of it is being dragged and with which image, the
// per-visit hint and missed-click counts, and the visit records for the
// metrics. Its lasting state lives in the player's preferences through
// TGameProgress; the room's images, objects and objectives come with the
// game world.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

class TMapNode {
 public:
  // The most objectives a room can have: a stored count past it (a damaged
  // value) reads as this many.
  static constexpr int32_t kMaxObjectives = 1000;

  explicit TMapNode(const TString& name);
  TMapNode(const TMapNode&) = delete;
  TMapNode& operator=(const TMapNode&) = delete;

  const TString& GetName() const { return mName; }

  bool IsDragging() const { return mDragging; }
  void SetDragging(bool dragging) { mDragging = dragging; }
  // The cursor image name of the dragged object; empty when none.
  TString GetDragImage() const { return mDragImage; }
  void SetDragImage(const TString& image) { mDragImage = image; }

  int32_t GetHintCount() const { return mHintCount; }
  void SetHintCount(int32_t count) { mHintCount = count; }
  int32_t GetMissedClicks() const { return mMissedClicks; }
  void SetMissedClicks(int32_t count) { mMissedClicks = count; }

  // The room's progress values: name + "_IsHog", name + "_Visited",
  // name + "_numObjectives" (0 to kMaxObjectives; a value outside that is
  // logged once) and the completion flags name + "_objectiveComplete_" +
  // index.
  bool IsHog() const;
  bool IsVisited() const;
  int32_t GetNumObjectives() const;
  bool IsObjectiveComplete(int32_t index) const;
  bool HasIncompleteObjective() const;

  // The game state's records of entering and leaving the room.
  void ReportEnter();
  void ReportExit();

 private:
  TString mName;
  bool mDragging = false;
  TString mDragImage;
  int32_t mHintCount = 0;
  int32_t mMissedClicks = 0;
};

}  // namespace TL50
