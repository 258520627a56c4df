// The chapter map (window type "GameMap"): the rooms of the current chapter
// as a scrolling column of node slots, and for the selected room a
// scrolling list of its objectives with a check panel per row. The screen's
// script makes the children; the map finds them by name and sets their
// images, visibility and enabled state.
//
// The chapter's rooms are the array of room names in the Lua global
// "kChapterNodes<chapter>" (the chapter is the player's "kCurChapter");
// the layout gives its slot and row counts in "max_nodes" and
// "max_objectives". What each room shows comes from the player's progress
// through its room record (visited, objectives and whether each is
// complete; an objective's text is a string-table label stored under the
// room name + "_objective_" + the character of code point index + 1).
//
// Children, "%i" the 1-based slot or row (missing ones are skipped):
// "chapterNodeGraphic_%i" (image), "nodeFrame_%i", "chapterNodeLocked_%i",
// "chapterNodeButton_%i" (quill button), "nodeObjective_%i" (image),
// "objective_label_%i" and "objective_label_shadow_%i" (texts), "lock",
// "btn_map_node_up", "btn_map_node_down", "btn_map_objective_up",
// "btn_map_objective_down" (quill buttons). Slot k shows the node at index
// node scroll + k - 2, so the first node can stand in slot 2 below an
// empty slot 1. Each node button carries the room name of its slot's node
// as its tag (empty for an empty slot), set at every refresh; a press
// selects that node.
//
// Script functions, bound when the map is initialised and doing nothing
// once it is gone: "ScrollNodesUp", "ScrollNodesDown",
// "ScrollObjectivesUp", "ScrollObjectivesDown", "SelectNode" (room name).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "core/texture/texture.h"
#include "core/window/window.h"

namespace TL50 {

class TButton;

struct TChapterObjective {
  TString textKey;  // a string-table label
  bool complete = false;
};

struct TChapterNode {
  TString name;
  // "map/nodes/<name>", with "_complete" once no objective is left.
  TString imageName;
  bool visited = false;
  std::vector<TChapterObjective> objectives;
};

class TGameMap : public TWindow {
 public:
  TGameMap();

  // The creator of the "GameMap" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TGameMap"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TGameMap() override;

  // Shows the game cursor and binds the script functions.
  void Init(TWindowStyle& style) override;
  // Reads the layout's counts, sets the controls up, loads the chapter and
  // selects the player's last room.
  void PostChildrenInit(TWindowStyle& style) override;

  // Selects the first node of that name (an unknown name keeps the
  // selection), scrolls the objectives to show the first incomplete one and
  // refreshes both lists.
  void SelectNode(const TString& name);
  void ScrollNodesUp();
  void ScrollNodesDown();
  void ScrollObjectivesUp();
  void ScrollObjectivesDown();

  const std::vector<std::unique_ptr<TChapterNode>>& GetNodes() const { return mNodes; }
  const TChapterNode* GetCurrentNode() const { return mCurrentNode; }
  const TString& GetSelectedName() const { return mSelectedName; }
  int32_t GetSelectedIndex() const { return mSelectedIndex; }
  int32_t GetNodeScroll() const { return mNodeScroll; }
  int32_t GetObjectiveScroll() const { return mObjectiveScroll; }
  // The current node's objectives; 0 with no current node.
  int32_t GetObjectiveCount() const {
    return mCurrentNode != nullptr ? static_cast<int32_t>(mCurrentNode->objectives.size()) : 0;
  }
  int32_t GetMaxNodes() const { return mMaxNodes; }
  int32_t GetMaxObjectives() const { return mMaxObjectives; }

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  void InitControls();
  void LoadChapterNodes();
  void RefreshNodes();
  void RefreshObjectives();
  // Nothing for an index outside the node list.
  void SelectNodeAt(int32_t index);
  // A node button's click: selects the node its tag names.
  void OnNodeButton(TButton* button);
  // The layout's count in the Lua global; 0, with a log line, when it is
  // missing or no count.
  int32_t ReadLayoutCount(const char* global) const;
  TWindow* Child(const char* format, int32_t number);
  void EnableButton(const char* name, bool enabled);

  TString mSelectedName;
  int32_t mSelectedIndex = 0;
  int32_t mNodeScroll = 0;
  int32_t mObjectiveScroll = 0;
  TTextureHandle mIncompletePanel;
  TTextureHandle mCompletePanel;
  int32_t mMaxObjectives = 0;
  int32_t mMaxNodes = 0;
  std::vector<std::unique_ptr<TChapterNode>> mNodes;
  TChapterNode* mCurrentNode = nullptr;
  TScriptLiveness mLiveness;
};

}  // namespace TL50
