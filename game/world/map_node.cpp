#include "game/world/map_node.h"

#include "core/base/log_once.h"
#include "game/world/game_progress.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

bool ReadBool(const TString& key) {
  TGameProgress* progress = TGameProgress::GetInstance();
  return progress != nullptr && progress->GetPrefBool(key);
}

int32_t ReadInt(const TString& key) {
  TGameProgress* progress = TGameProgress::GetInstance();
  return progress != nullptr ? progress->GetPrefInt(key) : 0;
}

}  // namespace

TMapNode::TMapNode(const TString& name) : mName(name), mDragImage("") {}

bool TMapNode::IsHog() const { return ReadBool(mName.Concat("_IsHog")); }

bool TMapNode::IsVisited() const { return ReadBool(mName.Concat("_Visited")); }

int32_t TMapNode::GetNumObjectives() const {
  const TString key = mName.Concat("_numObjectives");
  const int32_t count = ReadInt(key);
  if (count >= 0 && count <= kMaxObjectives) return count;
  // A damaged value: every reader walks the objectives up to the count.
  const int32_t bounded = count < 0 ? 0 : kMaxObjectives;
  WriteLogLineOnce(TString("TMapNode count: ").Concat(key),
                   TString::Format("TMapNode: %s is %d; read as %d", key.CStr(), count, bounded));
  return bounded;
}

bool TMapNode::IsObjectiveComplete(int32_t index) const {
  return ReadBool(TString::Format("%s%s%i", mName.CStr(), "_objectiveComplete_", index));
}

bool TMapNode::HasIncompleteObjective() const {
  for (int32_t i = 0, n = GetNumObjectives(); i < n; ++i) {
    if (!IsObjectiveComplete(i)) return true;
  }
  return false;
}

void TMapNode::ReportEnter() {
  TGameState* state = TGameState::GetInstance();
  if (state == nullptr) return;
  state->SetStateInt("++EnteredNode", 0);
  state->SetState("ScreenTime", "restart");
  state->SetStateInt("ScreenTime", 1);
  state->SetStateInt("StoryModePlayTime", 1);
}

void TMapNode::ReportExit() {
  TGameState* state = TGameState::GetInstance();
  if (state == nullptr) return;
  const bool hog = IsHog();
  const TString block = hog ? "HogScreenExit" : "NodeScreenExit";
  state->SetStateInt("StoryModePlayTime", 0);
  state->SetState("begin-status", block);
  state->SetState("add-value", mName);
  state->SetState("add-timer", "ScreenTime");
  // A hidden-object room is unfinished while objects of its list are left;
  // the list comes with the game world, and an empty list is all found.
  state->SetStateInt("add-value", hog ? 0 : (HasIncompleteObjective() ? 1 : 0));
  state->SetStateInt("add-value", mHintCount);
  state->SetStateInt("add-value", mMissedClicks);
  state->SetState("end-status", block);
}

}  // namespace TL50
