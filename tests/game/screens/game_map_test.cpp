// The chapter map over a player's progress: which node stands in which
// slot, the scroll buttons, the objectives' scroll, texts and check panels,
// the node buttons' tags, an unvisited room, and content that lacks the
// chapter table or the layout's counts.
#include "game/screens/game_map.h"

#include <gtest/gtest.h>

#include <string>

#include "core/window/image.h"
#include "core/window/text.h"
#include "core/base/log_once.h"
#include "game/hud/quill_button.h"
#include "game/world/map_node.h"
#include "tests/game/screens/progress_fixture.h"

namespace TL50 {
namespace {

// Four node slots, three objective rows and the scroll buttons.
constexpr const char kLayout[] = R"(
function MapLayout()
  local map = { name = 'chapter', x = 0, y = 0, w = 640, h = 480 }
  for k = 1, 4 do
    local y = k * 100 - 90
    map[#map + 1] = Bitmap{ name = 'chapterNodeGraphic_' .. k, x = 10, y = y }
    map[#map + 1] = Probe{ name = 'nodeFrame_' .. k, x = 8, y = y, w = 84, h = 84 }
    map[#map + 1] = Probe{ name = 'chapterNodeLocked_' .. k, x = 40, y = y + 30, w = 20, h = 20 }
    map[#map + 1] = QuillButton{ name = 'chapterNodeButton_' .. k, x = 10, y = y, w = 80, h = 80 }
  end
  for r = 1, 3 do
    map[#map + 1] = Bitmap{ name = 'nodeObjective_' .. r, x = 200, y = r * 40 }
    map[#map + 1] = Text{ name = 'objective_label_shadow_' .. r, x = 242, y = r * 40 + 2, w = 300, h = 30 }
    map[#map + 1] = Text{ name = 'objective_label_' .. r, x = 240, y = r * 40, w = 300, h = 30 }
  end
  map[#map + 1] = Probe{ name = 'lock', x = 300, y = 200, w = 20, h = 20 }
  for i, name in ipairs{ 'btn_map_node_up', 'btn_map_node_down', 'btn_map_objective_up', 'btn_map_objective_down' } do
    map[#map + 1] = QuillButton{ name = name, x = 100 + i * 40, y = 440, w = 30, h = 30 }
  end
  return GameMap(map)
end
)";

// Each test opens the MapLayout from kLayout over progress that the test writes beforehand, so the
// map reads the player's state while it is being built.
class GameMapTest : public ProgressFixture {
 protected:
  // The window types must be registered before Run(kLayout) defines MapLayout. Every room gets
  // both a plain and a "_complete" node picture, so either choice resolves to a texture, and the
  // two panel handles are kept for comparison with the objective check images.
  void SetUp() override {
    ProgressFixture::SetUp();
    script_->RegisterWindowType("GameMap", &TGameMap::Create);
    script_->RegisterWindowType("QuillButton", &TQuillButton::Create);
    Run(kLayout);
    incomplete_ = AddTexture("map/static/map_text_panel_incomplete", 30, 30);
    complete_ = AddTexture("map/static/map_text_panel_complete", 30, 30);
    for (const char* room : {"hall", "library", "garden", "tower", "cellar"}) {
      for (const char* end : {"", "_complete"}) {
        AddTexture((std::string("map/nodes/") + room + end).c_str(), 80, 80);
      }
    }
  }
  // A room's progress: visited, and its objectives' completion ("C" or
  // "I" each) with the text labels OBJ_<room>_<index>.
  static void SetRoom(const std::string& room, bool visited, const std::string& objectives) {
    // The objective count is the length of the string; for example "CCCIC" gives 5 objectives, of
    // which only index 3 is incomplete.
    TGameProgress* progress = TGameProgress::GetInstance();
    progress->SetPrefBool((room + "_Visited").c_str(), visited);
    progress->SetPrefInt((room + "_numObjectives").c_str(), int(objectives.size()));
    for (size_t i = 0; i < objectives.size(); ++i) {
      progress->SetPrefBool((room + "_objectiveComplete_" + std::to_string(i)).c_str(), objectives[i] == 'C');
      const std::string key = room + "_objective_" + char(i + 1);
      progress->SetPrefStr(key.c_str(), ("OBJ_" + room + "_" + std::to_string(i)).c_str());
    }
  }

  // The five rooms of chapter 1, the player last in "cellar".
  void FiveRooms() {
    // max_nodes and max_objectives match the layout's four slots and three rows. The hall has no
    // objectives, the library has one incomplete, the garden is unvisited with none, the tower is
    // unvisited with "IC", and the cellar has five, the fourth incomplete.
    TGameProgress* progress = TGameProgress::GetInstance();
    progress->SetPrefInt("kCurChapter", 1);
    progress->SetPrefStr("LastNonHogRoom", "cellar");
    Run("kChapterNodes1 = { 'hall', 'library', 'garden', 'tower', 'cellar' }; max_nodes = 4; max_objectives = 3");
    SetRoom("hall", true, "");
    SetRoom("library", true, "I");
    SetRoom("garden", false, "");
    SetRoom("tower", false, "IC");
    SetRoom("cellar", true, "CCCIC");
  }

  // Builds from the MapLayout() call and returns the child named "chapter".
  TGameMap* Open() { return Build<TGameMap>("MapLayout()", "chapter"); }
  bool Enabled(const std::string& name) { return (Find(name)->GetFlags() & kWindowEnabled) != 0; }
  // The tags of the four node buttons, "," between.
  std::string Tags() {
    std::string out;
    for (int k = 1; k <= 4; ++k) {
      out += WindowCast<TQuillButton>(Find("chapterNodeButton_" + std::to_string(k)))->GetTag().CStr();
      out += k < 4 ? "," : "";
    }
    return out;
  }
  TTextureHandle Image(const std::string& name) { return WindowCast<TImage>(Find(name))->GetTexture(); }
  std::string Label(const std::string& name) { return WindowCast<TText>(Find(name))->GetLabel().CStr(); }
  // "shown:texture" of each node slot, "-" for a hidden slot.
  std::string Slots() {
    std::string out;
    for (int k = 1; k <= 4; ++k) {
      const std::string graphic = "chapterNodeGraphic_" + std::to_string(k);
      TTextureHandle texture = Image(graphic);
      // A slot that is shown but has no texture reads "none", which tells a slot left as built
      // apart from one the map hid.
      out += !Shown(graphic) ? "-" : (texture ? texture->GetFileName().CStr() : "none");
      out += k < 4 ? " " : "";
    }
    return out;
  }
  std::string Labels() {
    std::string out;
    for (int r = 1; r <= 3; ++r) {
      const std::string label = Label("objective_label_" + std::to_string(r));
      // Each shadow label must carry the same text as its label, so every check of the labels also
      // checks the shadows.
      EXPECT_EQ(Label("objective_label_shadow_" + std::to_string(r)), label) << r;
      out += "[" + label + "]";
    }
    return out;
  }

  TTextureHandle incomplete_;
  TTextureHandle complete_;
};

// The selected node stands in slot 2, so slot k shows node index scroll + k - 2. With scroll 4,
// slot 1 shows index 3 (the tower), slot 2 shows the cellar, and slot 3 is index 5, one past the
// last node.
TEST_F(GameMapTest, TheLastOfFiveRoomsStandsInTheSecondOfFourSlots) {
  FiveRooms();
  TGameMap* map = Open();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->GetNodes().size(), 5u);
  EXPECT_EQ(map->GetSelectedIndex(), 4);
  EXPECT_EQ(map->GetNodeScroll(), 4);
  // Slot 3 falls after the last node; slot 4 keeps what it had.
  EXPECT_EQ(Slots(), "map/nodes/tower map/nodes/cellar - none");
  EXPECT_TRUE(Shown("nodeFrame_1") && Shown("nodeFrame_2"));
  EXPECT_FALSE(Shown("nodeFrame_3"));
  EXPECT_TRUE(Shown("chapterNodeLocked_1")) << "the tower is not visited";
  EXPECT_FALSE(Shown("chapterNodeLocked_2"));
  EXPECT_FALSE(Shown("chapterNodeLocked_3"));
  // A node button's tag is the name of the room its slot shows, and it is empty for slots past the
  // last node.
  EXPECT_EQ(Tags(), "tower,cellar,,");
  EXPECT_FALSE(Enabled("btn_map_node_down")) << "4 + 4 < 5 + 2 fails";
  EXPECT_TRUE(Enabled("btn_map_node_up"));
  EXPECT_FALSE(Enabled("nodeFrame_1")) << "only buttons take input";
  EXPECT_TRUE(Enabled("chapterNodeButton_1"));

  // Rooms without an incomplete objective show their finished picture,
  // visited or not.
  std::string images;
  for (const auto& node : map->GetNodes()) images += std::string(node->imageName.CStr()) + " ";
  EXPECT_EQ(images,
            "map/nodes/hall_complete map/nodes/library map/nodes/garden_complete map/nodes/tower map/nodes/cellar ");

  // One step up selects index 3; the slots then show indices 2 to 5, and slot 4, now at index 5,
  // is hidden.
  Run("ScrollNodesUp()");
  EXPECT_STREQ(map->GetSelectedName().CStr(), "tower");
  EXPECT_EQ(Slots(), "map/nodes/garden_complete map/nodes/tower map/nodes/cellar -");
  EXPECT_EQ(Tags(), "garden,tower,cellar,");

  // A node button selects the room its slot shows.
  WindowCast<TQuillButton>(Find("chapterNodeButton_1"))->Click();
  EXPECT_STREQ(map->GetSelectedName().CStr(), "garden");
  EXPECT_EQ(map->GetNodeScroll(), 2);
  // Scroll 2 puts indices 1 to 4 in the four slots, so every slot is filled.
  EXPECT_EQ(Slots(), "map/nodes/library map/nodes/garden_complete map/nodes/tower map/nodes/cellar");
  // 2 + 4 < 5 + 2 holds now.
  EXPECT_TRUE(Enabled("btn_map_node_down"));

  // From index 2 the first two steps reach 0, and the third leaves it at 0, with slot 1 at index
  // -1 hidden.
  Run("ScrollNodesUp(); ScrollNodesUp(); ScrollNodesUp()");
  EXPECT_EQ(map->GetSelectedIndex(), 0);
  EXPECT_EQ(Slots(), "- map/nodes/hall_complete map/nodes/library map/nodes/garden_complete");
  EXPECT_FALSE(Enabled("btn_map_node_up"));
  // Nine steps down from index 0 would pass the end; the selection stops at index 4.
  Run("for i = 1, 9 do ScrollNodesDown() end");
  EXPECT_EQ(map->GetSelectedIndex(), 4) << "stops at the last node";
}

// The cellar's first incomplete objective has index 3, and putting it in the last of three rows
// gives scroll 3 - 3 + 1 = 1, so rows 1 to 3 show objectives 1, 2 and 3, that is C, C and I.
TEST_F(GameMapTest, TheFirstIncompleteObjectiveBecomesTheLastRowShown) {
  FiveRooms();
  TGameMap* map = Open();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetObjectiveCount(), 5);
  EXPECT_EQ(map->GetObjectiveScroll(), 1);
  EXPECT_EQ(Labels(), "[OBJ_cellar_1][OBJ_cellar_2][OBJ_cellar_3]");
  EXPECT_EQ(Image("nodeObjective_1"), complete_);
  EXPECT_EQ(Image("nodeObjective_2"), complete_);
  EXPECT_EQ(Image("nodeObjective_3"), incomplete_);
  EXPECT_TRUE(Shown("nodeObjective_1") && Shown("nodeObjective_3"));
  EXPECT_FALSE(Shown("lock"));
  EXPECT_TRUE(Enabled("btn_map_objective_down")) << "1 + 3 < 5";
  EXPECT_TRUE(Enabled("btn_map_objective_up"));

  // The script may scroll on past the last full page, up to the row count;
  // rows after the last objective are emptied.
  Run("ScrollObjectivesDown(); ScrollObjectivesDown(); ScrollObjectivesDown()");
  // Three steps down from 1 reach 3, not 4.
  EXPECT_EQ(map->GetObjectiveScroll(), 3);
  // At scroll 3 only objectives 3 and 4 remain, so the third row is empty.
  EXPECT_EQ(Labels(), "[OBJ_cellar_3][OBJ_cellar_4][]");
  EXPECT_FALSE(Enabled("btn_map_objective_down"));
  // Four steps up from 3 stop at 0.
  Run("ScrollObjectivesUp(); ScrollObjectivesUp(); ScrollObjectivesUp(); ScrollObjectivesUp()");
  EXPECT_EQ(map->GetObjectiveScroll(), 0);
  EXPECT_FALSE(Enabled("btn_map_objective_up"));

  // A room with fewer objectives than rows leaves no texts of the last one.
  Run("SelectNode('library')");
  EXPECT_EQ(map->GetObjectiveScroll(), 0);
  EXPECT_EQ(Labels(), "[OBJ_library_0][][]");
  EXPECT_TRUE(Shown("nodeObjective_1"));
  EXPECT_FALSE(Shown("nodeObjective_2"));
  EXPECT_EQ(Image("nodeObjective_1"), incomplete_);

  // An unknown name keeps the selection but starts the objectives over.
  Run("ScrollObjectivesDown(); SelectNode('nowhere')");
  EXPECT_STREQ(map->GetCurrentNode()->name.CStr(), "library");
  EXPECT_EQ(map->GetObjectiveScroll(), 0);
}

// The tower is unvisited: its objective texts are filled, but the check images are hidden, the
// lock is shown, and neither objective scroll button takes input.
TEST_F(GameMapTest, AnUnvisitedRoomShowsItsTextsBehindTheLock) {
  FiveRooms();
  TGameProgress::GetInstance()->SetPrefStr("LastNonHogRoom", "tower");
  TGameMap* map = Open();
  ASSERT_NE(map, nullptr);
  EXPECT_STREQ(map->GetCurrentNode()->name.CStr(), "tower");
  EXPECT_EQ(Labels(), "[OBJ_tower_0][OBJ_tower_1][]");
  for (int r = 1; r <= 3; ++r) EXPECT_FALSE(Shown("nodeObjective_" + std::to_string(r))) << r;
  EXPECT_TRUE(Shown("lock"));
  EXPECT_FALSE(Enabled("btn_map_objective_up"));
  EXPECT_FALSE(Enabled("btn_map_objective_down"));
}

// Chapter 2 is asked for while only kChapterNodes1 exists. The map opens empty and logs the
// missing table.
TEST_F(GameMapTest, MissingContentGivesAnEmptyMapWithALogLine) {
  TGameProgress::GetInstance()->SetPrefInt("kCurChapter", 2);
  Run("kChapterNodes1 = { 'hall' }; max_nodes = 4; max_objectives = 3");
  TakeLog();
  TGameMap* map = Open();
  ASSERT_NE(map, nullptr);
  EXPECT_NE(TakeLog().find("\"kChapterNodes2\" is no table"), std::string::npos);
  EXPECT_TRUE(map->GetNodes().empty());
  EXPECT_EQ(map->GetCurrentNode(), nullptr);
  // Slot 2, where node index 0 would stand, is hidden as one past the end of an empty list; slots
  // 3 and 4 keep the layout's own state.
  EXPECT_EQ(Slots(), "- - none none");
  EXPECT_FALSE(Enabled("btn_map_node_up"));
  EXPECT_FALSE(Enabled("btn_map_node_down"));
  EXPECT_FALSE(Shown("nodeObjective_1"));
  EXPECT_FALSE(Shown("lock"));
  EXPECT_EQ(Labels(), "[][][]");
  EXPECT_FALSE(Enabled("btn_map_objective_down"));
  // With no nodes, the script's scroll and select calls leave the map without a current node.
  Run("ScrollNodesUp(); ScrollNodesDown(); SelectNode('hall')");
  EXPECT_EQ(map->GetCurrentNode(), nullptr);

  // Counts of the wrong type use no slots or rows.
  Close();
  // A string where the table should be, and a string and a nil for the counts, each give a log
  // line naming the wrong type; no slots are used.
  Run("kChapterNodes2 = 'hall'; max_nodes = 'four'; max_objectives = nil");
  TGameMap* second = Open();
  ASSERT_NE(second, nullptr);
  const std::string log = TakeLog();
  EXPECT_NE(log.find("\"max_nodes\" is string, not a number"), std::string::npos) << log;
  EXPECT_NE(log.find("\"max_objectives\" is nil, not a number"), std::string::npos) << log;
  EXPECT_NE(log.find("\"kChapterNodes2\" is no table"), std::string::npos) << log;
  EXPECT_EQ(second->GetMaxNodes(), 0);
}

// The stored counts are bounded when read: INT32_MAX becomes TMapNode::kMaxObjectives and -5
// becomes 0.
TEST_F(GameMapTest, ADamagedObjectiveCountIsBoundedWithOneLogLine) {
  FiveRooms();
  TGameProgress* progress = TGameProgress::GetInstance();
  progress->SetPrefInt("tower_numObjectives", 2147483647);
  progress->SetPrefInt("garden_numObjectives", -5);
  // The once-only log keys are reset and the log is emptied first, so the warnings counted below
  // come only from this test.
  ResetLogOnceKeys();
  TakeLog();
  TRoomManager* rooms = TRoomManager::GetInstance();
  ASSERT_EQ(rooms->FindOrAddNode("tower")->GetNumObjectives(), TMapNode::kMaxObjectives);
  EXPECT_EQ(rooms->FindOrAddNode("garden")->GetNumObjectives(), 0);
  EXPECT_TRUE(rooms->FindOrAddNode("tower")->HasIncompleteObjective());
  TGameMap* map = Open();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->GetNodes().size(), 5u);
  EXPECT_EQ(map->GetNodes()[3]->objectives.size(), size_t(TMapNode::kMaxObjectives));
  EXPECT_TRUE(map->GetNodes()[2]->objectives.empty());
  // Each count is read several times, by FindOrAddNode and again while the map opens, yet each
  // damaged key must appear in exactly one log line.
  const std::string log = TakeLog();
  for (const char* key : {"tower_numObjectives", "garden_numObjectives"}) {
    size_t lines = 0;
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << key << "\n" << log;
  }
}

// Once the map is closed, its script functions stay callable and do nothing; the test passes if
// the Run completes.
TEST_F(GameMapTest, ItsScriptFunctionsDoNothingOnceTheMapIsGone) {
  FiveRooms();
  ASSERT_NE(Open(), nullptr);
  Close();
  Run("SelectNode('hall'); ScrollNodesUp(); ScrollObjectivesDown()");
}

}  // namespace
}  // namespace TL50
