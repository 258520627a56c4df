/*
 * Builds the chapter map from the current chapter's room list and the player's progress, and keeps
 * its named children in step with two scroll positions. Init binds the script functions to this
 * window. PostChildrenInit needs the children: it reads the slot and row counts, hides the
 * objective panels, gives each node button its click action, disables the four scroll buttons,
 * loads the nodes and selects the last room. SelectNode sets the current node and both scrolls,
 * then RefreshNodes and RefreshObjectives redraw from that state. The scroll functions move a
 * scroll and then reselect or refresh. mCurrentNode points at a node owned by mNodes.
 */
#include "game/screens/game_map.h"

#include <lua.hpp>

#include "core/base/debug_log.h"
#include "core/script/lua_wrappers.h"
#include "core/text/string_table.h"
#include "core/texture/surface_texture.h"
#include "core/window/image.h"
#include "core/window/text.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/hud/quill_button.h"
#include "game/windows/script_state.h"
#include "game/world/game_progress.h"
#include "game/world/room_manager.h"

namespace TL50 {

namespace {

// More slots or rows than any layout has: a count above it is a mistake.
constexpr int32_t kMaxLayoutCount = 1000;

TWindowScript* Script() {
  TWindowManager* manager = GetWindowManager();
  return manager != nullptr ? manager->GetScript() : nullptr;
}

void SetLabel(TWindow* window, const TString& text) {
  if (TText* label = WindowCast<TText>(window)) label->SetLabel(text);
}

TString LookUp(const TString& label) {
  TStringTable* table = TGameApp::GetStringTable();
  return table != nullptr ? table->GetString(label) : label;
}

}  // namespace

TGameMap::TGameMap() = default;

TWindow* TGameMap::Create() { return new TGameMap(); }

const void* TGameMap::GetClassId() { return reinterpret_cast<const void*>(&TGameMap::Create); }

TGameMap::~TGameMap() { mLiveness.Clear(); }

void TGameMap::Init(TWindowStyle& style) {
  TWindow::Init(style);
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName("cursor/cursor");
  lua_State* L = GameScriptState("TGameMap");
  if (L == nullptr) return;
  RegisterScriptFunction(L, "ScrollNodesUp", this, &TGameMap::ScrollNodesUp);
  RegisterScriptFunction(L, "ScrollNodesDown", this, &TGameMap::ScrollNodesDown);
  RegisterScriptFunction(L, "ScrollObjectivesUp", this, &TGameMap::ScrollObjectivesUp);
  RegisterScriptFunction(L, "ScrollObjectivesDown", this, &TGameMap::ScrollObjectivesDown);
  RegisterScriptFunction(L, "SelectNode", this, &TGameMap::SelectNode);
}

void TGameMap::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  mIncompletePanel = GetTexture("map/static/map_text_panel_incomplete");
  mCompletePanel = GetTexture("map/static/map_text_panel_complete");
  mMaxObjectives = ReadLayoutCount("max_objectives");
  mMaxNodes = ReadLayoutCount("max_nodes");
  InitControls();
  // Only the buttons take input.
  for (TWindow* child : GetChildren()) {
    if (WindowCast<TQuillButton>(child) == nullptr) child->SetActive(false);
  }
  TGameProgress* progress = TGameProgress::GetInstance();
  // Without progress the name is empty, which selects nothing unless a room has an empty name, and
  // the objective list stays empty.
  const TString lastRoom = progress != nullptr ? progress->GetPrefStr("LastNonHogRoom") : TString("");
  LoadChapterNodes();
  SelectNode(lastRoom);
}

int32_t TGameMap::ReadLayoutCount(const char* global) const {
  TWindowScript* script = Script();
  if (script == nullptr) return 0;
  lua_State* L = script->GetLuaState();
  TLuaStackGuard guard(L);
  lua_getglobal(L, global);
  if (lua_type(L, -1) != LUA_TNUMBER) {
    WriteLogLine(TString::Format("TGameMap[%s]: the layout's \"%s\" is %s, not a number; 0 is used",
                                 GetName().CStr(), global, lua_typename(L, lua_type(L, -1))));
    return 0;
  }
  const double count = lua_tonumber(L, -1);
  // The negated test also turns away NaN; a fraction is truncated, so 2.7 gives 2.
  if (!(count >= 0.0 && count <= kMaxLayoutCount)) {
    WriteLogLine(TString::Format("TGameMap[%s]: the layout's \"%s\" %g is no count from 0 to %d; 0 is used",
                                 GetName().CStr(), global, count, kMaxLayoutCount));
    return 0;
  }
  return static_cast<int32_t>(count);
}

TWindow* TGameMap::Child(const char* format, int32_t number) {
  return FindWindow(TString::Format(format, number));
}

void TGameMap::EnableButton(const char* name, bool enabled) {
  if (TQuillButton* button = WindowCast<TQuillButton>(FindWindow(name))) button->SetEnabled(enabled);
}

void TGameMap::InitControls() {
  for (int32_t row = 1; row <= mMaxObjectives; ++row) ShowIfPresent(Child("nodeObjective_%i", row), false);
  for (int32_t slot = 1; slot <= mMaxNodes; ++slot) {
    if (TQuillButton* button = WindowCast<TQuillButton>(Child("chapterNodeButton_%i", slot))) {
      button->SetAction(new TQuillButton::TCallbackAction<TGameMap>(this, &TGameMap::OnNodeButton));
    }
  }
  for (const char* name : {"btn_map_objective_up", "btn_map_objective_down", "btn_map_node_up", "btn_map_node_down"}) {
    EnableButton(name, false);
  }
}

void TGameMap::LoadChapterNodes() {
  TGameProgress* progress = TGameProgress::GetInstance();
  TRoomManager* rooms = TRoomManager::GetInstance();
  TWindowScript* script = Script();
  if (progress == nullptr || rooms == nullptr || script == nullptr) return;
  // Chapter 3 reads the global "kChapterNodes3".
  const TString global = TString::Format("kChapterNodes%i", progress->GetPrefInt("kCurChapter"));
  std::unique_ptr<TLuaTable> table(script->GetGlobalTable(global));
  if (table == nullptr) {
    WriteLogLine(TString::Format("TGameMap[%s]: \"%s\" is no table of room names; the map is empty",
                                 GetName().CStr(), global.CStr()));
    return;
  }
  for (int32_t i = 1, length = table->GetLength(); i <= length; ++i) {
    auto node = std::make_unique<TChapterNode>();
    node->name = table->GetStringAt(i, "default");
    TMapNode* room = rooms->FindOrAddNode(node->name);
    node->imageName = TString::Format("map/nodes/%s", node->name.CStr());
    if (!room->HasIncompleteObjective()) node->imageName = node->imageName.Concat("_complete");
    node->visited = room->IsVisited();
    // j counts objectives from 0, while the key's suffix is built from j + 1.
    for (int32_t j = 0, count = room->GetNumObjectives(); j < count; ++j) {
      const TString key = room->GetName().Concat("_objective_").ConcatChar(uint32_t(j) + 1);
      TChapterObjective objective;
      objective.textKey = progress->GetPrefStr(key);
      objective.complete = room->IsObjectiveComplete(j);
      node->objectives.push_back(std::move(objective));
    }
    mNodes.push_back(std::move(node));
  }
}

void TGameMap::SelectNode(const TString& name) {
  mSelectedName = name;
  for (size_t i = 0; i < mNodes.size(); ++i) {
    if (mNodes[i]->name == name) {
      mCurrentNode = mNodes[i].get();
      // The node scroll equals the selected index, so the selected node lands in slot 2: index 3
      // puts index 2 in slot 1 and index 3 in slot 2.
      mSelectedIndex = mNodeScroll = int32_t(i);
      break;
    }
  }
  mObjectiveScroll = 0;
  const int32_t count = GetObjectiveCount();
  // With fewer objectives than rows every one is visible and the scroll stays 0.
  if (count >= mMaxObjectives) {
    // The first incomplete objective becomes the last visible row when it
    // lies below the first page.
    for (int32_t i = 0; i < count; ++i) {
      if (mCurrentNode->objectives[size_t(i)].complete) continue;
      // Worked: 4 rows, objectives 0 to 4 complete and 5 not. The scroll becomes 5 - 4 + 1 = 2, so
      // rows 1 to 4 show objectives 2 to 5 and the incomplete one is last. An incomplete objective
      // among the first 4 keeps the scroll at 0.
      if (i >= mMaxObjectives) mObjectiveScroll = i - mMaxObjectives + 1;
      break;
    }
  }
  RefreshNodes();
  RefreshObjectives();
}

void TGameMap::RefreshNodes() {
  const int32_t nodeCount = int32_t(mNodes.size());
  // Slot k holds index mNodeScroll + k - 2. An index before 0 or past the last node leaves the
  // slot empty, with an empty tag and, when the slot has a graphic, a hidden graphic, frame and
  // lock.
  for (int32_t slot = 1, index = mNodeScroll - 1; index <= nodeCount && slot <= mMaxNodes; ++slot, ++index) {
    const bool filled = index >= 0 && index < nodeCount;
    const TChapterNode* node = filled ? mNodes[size_t(index)].get() : nullptr;
    if (TQuillButton* button = WindowCast<TQuillButton>(Child("chapterNodeButton_%i", slot))) {
      button->SetTag(filled ? node->name : TString(""));
    }
    TImage* graphic = WindowCast<TImage>(Child("chapterNodeGraphic_%i", slot));
    // A slot without a graphic child is skipped before its frame and lock are touched.
    if (graphic == nullptr) continue;
    graphic->SetImage(GetTexture(filled ? node->imageName : TString("")), 1.0f);
    graphic->SetVisible(filled);
    ShowIfPresent(Child("nodeFrame_%i", slot), filled);
    ShowIfPresent(Child("chapterNodeLocked_%i", slot), filled && !node->visited);
  }
  // Worked: node scroll 3, 4 slots, 6 nodes; 3 + 4 = 7 is below 8, so down stays enabled.
  EnableButton("btn_map_node_down", mNodeScroll + mMaxNodes < nodeCount + 2);
  EnableButton("btn_map_node_up", mNodeScroll >= 1 && nodeCount > mMaxNodes);
}

void TGameMap::RefreshObjectives() {
  const int32_t count = GetObjectiveCount();
  const bool visited = mCurrentNode != nullptr && mCurrentNode->visited;
  for (int32_t row = 1; row <= mMaxObjectives; ++row) {
    if (TImage* panel = WindowCast<TImage>(Child("nodeObjective_%i", row))) {
      // Every panel first gets the incomplete image and is shown only for an existing objective of
      // a visited room; the loop below swaps in the complete image row by row.
      panel->SetVisible(row <= count && visited);
      panel->SetImage(mIncompletePanel, 1.0f);
    }
  }
  ShowIfPresent(FindWindow("lock"), mCurrentNode != nullptr && !mCurrentNode->visited);
  int32_t row = 1;
  // Row r shows objective mObjectiveScroll + r - 1, and only as many rows as remain. Without a
  // current node the count is 0, so the dereference is never reached.
  for (int32_t i = mObjectiveScroll; i < count && row <= mMaxObjectives; ++i, ++row) {
    const TChapterObjective& objective = mCurrentNode->objectives[size_t(i)];
    const TString text = LookUp(objective.textKey);
    SetLabel(Child("objective_label_%i", row), text);
    SetLabel(Child("objective_label_shadow_%i", row), text);
    if (objective.complete) {
      if (TImage* panel = WindowCast<TImage>(Child("nodeObjective_%i", row))) panel->SetImage(mCompletePanel, 1.0f);
    }
  }
  // Rows below the last objective would still show the previous room's.
  for (; row <= mMaxObjectives; ++row) {
    SetLabel(Child("objective_label_%i", row), TString(""));
    SetLabel(Child("objective_label_shadow_%i", row), TString(""));
  }
  // Both objective buttons stay disabled for an unvisited room, whose panels are hidden.
  EnableButton("btn_map_objective_down", mObjectiveScroll + mMaxObjectives < count && visited);
  EnableButton("btn_map_objective_up", mObjectiveScroll > 0 && count > mMaxObjectives && visited);
}

void TGameMap::ScrollNodesUp() {
  // The scroll and the selection move together, keeping the selected node in the same slot. At the
  // top the same node is selected again, which resets the objective scroll.
  if (mNodeScroll > 0) {
    --mNodeScroll;
    --mSelectedIndex;
  }
  SelectNodeAt(mSelectedIndex);
}

void TGameMap::ScrollNodesDown() {
  // The step is bounded by the last node, not by the slot count.
  if (mSelectedIndex + 1 < int32_t(mNodes.size())) {
    ++mNodeScroll;
    ++mSelectedIndex;
  }
  SelectNodeAt(mSelectedIndex);
}

void TGameMap::SelectNodeAt(int32_t index) {
  if (index >= 0 && index < int32_t(mNodes.size())) SelectNode(mNodes[size_t(index)]->name);
}

void TGameMap::ScrollObjectivesUp() {
  if (mObjectiveScroll > 0) --mObjectiveScroll;
  RefreshObjectives();
}

void TGameMap::ScrollObjectivesDown() {
  if (mObjectiveScroll < mMaxObjectives) ++mObjectiveScroll;
  RefreshObjectives();
}

void TGameMap::OnNodeButton(TButton* button) {
  // An empty slot's tag is empty. If no node has that name, the current node stays, but the
  // selected name becomes empty and the objective scroll is recomputed.
  if (TQuillButton* quill = WindowCast<TQuillButton>(button)) SelectNode(quill->GetTag());
}

}  // namespace TL50
