// Hot spots: their events are taken with or without actions, each action
// runs with its hot spot, and replaced or destroyed actions are deleted once.
#include "game/world/hot_spot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// Writes its tag and the hot spot's name to the log when run, and "~" + tag
// when deleted.
class TLogAction : public THotSpot::Action {
 public:
  TLogAction(std::string* log, const char* tag) : mLog(log), mTag(tag) {}
  ~TLogAction() override { *mLog += "~" + mTag + " "; }
  void Invoke(THotSpot* spot) override { *mLog += mTag + ":" + spot->GetName().CStr() + " "; }

 private:
  std::string* mLog;
  std::string mTag;
};

TEST(HotSpotTest, TakesItsEventsAndRunsTheActionOfEach) {
  std::string log;
  THotSpot spot;
  spot.SetName("spot");
  const TPoint point(3, 4);
  // Without actions every event is still taken.
  EXPECT_TRUE(spot.OnMouseMove(point));
  EXPECT_TRUE(spot.OnMouseDown(point));
  EXPECT_TRUE(spot.OnMouseUp(point));
  EXPECT_TRUE(spot.OnMouseLeave());
  EXPECT_EQ(log, "");

  spot.SetMoveAction(std::make_unique<TLogAction>(&log, "move"));
  spot.SetAction(THotSpot::kDownAction, std::make_unique<TLogAction>(&log, "down"));
  spot.SetAction(THotSpot::kUpAction, std::make_unique<TLogAction>(&log, "up"));
  spot.SetAction(THotSpot::kLeaveAction, std::make_unique<TLogAction>(&log, "leave"));
  EXPECT_TRUE(spot.OnMouseDown(point));
  EXPECT_TRUE(spot.OnMouseUp(point));
  EXPECT_TRUE(spot.OnMouseMove(point));
  EXPECT_TRUE(spot.OnMouseLeave());
  EXPECT_EQ(log, "down:spot up:spot move:spot leave:spot ");
}

TEST(HotSpotTest, ReplacedAndDestroyedActionsAreDeletedOnce) {
  std::string log;
  {
    THotSpot spot;
    spot.SetMoveAction(std::make_unique<TLogAction>(&log, "a"));
    spot.SetMoveAction(std::make_unique<TLogAction>(&log, "b"));
    EXPECT_EQ(log, "~a ");
    spot.OnMouseMove(TPoint());
    EXPECT_EQ(log, "~a b: ");
    spot.SetAction(THotSpot::kUpAction, std::make_unique<TLogAction>(&log, "c"));
    log.clear();
  }
  EXPECT_EQ(log, "~c ~b ");
}

// Owner of a callback action.
struct TCallbackOwner {
  void Seen(THotSpot* spot) { seen += spot->GetName().CStr(); }
  std::string seen;
};

class HotSpotWindowTest : public WindowFixture {};

TEST_F(HotSpotWindowTest, APointerOverTheSpotRunsItsOwnersMember) {
  MakeScript();
  script_->RegisterWindowType("HotSpot", &THotSpot::Create);
  TModalWindow* dialog = Push("dialog", TRect(0, 0, 640, 480));
  Run("MakeDialog{ HotSpot{ name = 'map', x = 100, y = 100, w = 50, h = 40 } }");
  THotSpot* spot = WindowCast<THotSpot>(dialog->FindWindow("map", 1));
  ASSERT_NE(spot, nullptr);
  TCallbackOwner owner;
  spot->SetMoveAction(std::make_unique<THotSpot::TCallbackAction<TCallbackOwner>>(&owner, &TCallbackOwner::Seen));
  manager_->HandleInput(Event(kInputMove, 120, 110));
  manager_->HandleInput(Event(kInputMove, 300, 300));
  manager_->HandleInput(Event(kInputMove, 149, 139));
  EXPECT_EQ(owner.seen, "mapmap");
}

}  // namespace
}  // namespace TL50
