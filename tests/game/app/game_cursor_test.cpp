// Which cursor shows: the system cursor with an image's "_hardware" variant
// or the software cursor window, by the install-wide preference, the files
// present and whether a room object is being dragged.
#include <gtest/gtest.h>

#include "core/prefs/prefs_db.h"
#include "core/texture/surface_texture.h"
#include "game/app/game_app.h"
#include "game/world/room_manager.h"
#include "platform/engine/platform.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

struct TCursorSeen {
  std::string system;    // the system cursor's image; "" the arrow
  bool systemShown;
  std::string software;  // the software cursor's image; "" nothing drawn
};

TCursorSeen Seen() {
  TPlatformData* data = TPlatform::GetInstance()->GetData();
  return {data->cursorTexture ? data->cursorTexture->GetFileName().CStr() : "", data->cursorVisible, DrawnCursor()};
}

TEST(GameCursorTest, HardwareOrSoftwareByPreferenceVariantAndDragging) {
  TGameRun game;
  for (const char* image : {"cursor/cursor.png", "cursor/grab.png", "cursor/grab_hardware.png", "cursor/pen.png",
                            "cursor/pen_hardware.jpg", "cursor/key.png", "cursor/key_hardware.png",
                            "cursor/key_hardware.jpg", "cursor/cup.png"}) {
    if (std::string(image).find(".jpg") != std::string::npos) {
      game.WriteAsset(image, "");  // only its presence counts
    } else {
      game.WritePng(image, 8, 8);
    }
  }
  struct TCase {
    bool hardware;
    bool dragging;
    const char* image;
    TCursorSeen expected;
  };
  // Each hardware case starts from the "grab" variant as the system cursor,
  // so that a kept image shows.
  const TCase cases[] = {
      {true, false, "cursor/cursor", {"", true, ""}},
      {true, false, "cursor/key", {"cursor/key_hardware.png", true, ""}},
      {true, false, "cursor/pen", {"cursor/pen_hardware.jpg", true, ""}},
      {true, false, "cursor/cup", {"cursor/grab_hardware.png", true, ""}},
      {true, true, "cursor/pen", {"cursor/grab_hardware.png", true, "cursor/pen"}},
      {false, false, "cursor/key", {"cursor/grab_hardware.png", false, "cursor/key"}},
      {false, true, "cursor/cup", {"cursor/grab_hardware.png", false, "cursor/cup"}},
      // A missing image: the default one instead.
      {false, false, "cursor/none", {"cursor/grab_hardware.png", false, "cursor/cursor"}},
      {true, false, "cursor/none", {"", true, ""}},
  };
  std::vector<std::string> failures;
  game.Run([&](int) {
    TGameApp* app = TGameApp::GetInstance();
    TRoomManager::GetInstance()->SetCurrentRoom("hall");
    TMapNode* node = TRoomManager::GetInstance()->GetCurrentNode();
    for (const TCase& c : cases) {
      TPlatform::GetInstance()->SetCursor(GetTexture("cursor/grab_hardware.png"), 0, 0);
      app->GetPrefsDB()->SetInt("enableHardwareCursor", c.hardware ? 1 : 0, TPrefsDB::kGlobalUser, true);
      node->SetDragging(c.dragging);
      app->SetGameCursorByName(c.image);
      const TCursorSeen seen = Seen();
      if (seen.system != c.expected.system || seen.systemShown != c.expected.systemShown ||
          seen.software != c.expected.software) {
        failures.push_back(std::string(c.image) + (c.hardware ? " hardware" : " software") +
                           (c.dragging ? " dragging" : "") + ": " + seen.system + "/" +
                           (seen.systemShown ? "shown" : "hidden") + "/" + seen.software);
      }
    }
    return false;
  });
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

TEST(GameCursorTest, ToggleMouseCursorFlipsTheStoredChoice) {
  TGameRun game;
  game.WritePng("cursor/cursor.png", 8, 8);
  std::vector<std::string> stored;
  game.Run([&](int) {
    TPrefsDB* prefs = TGameApp::GetInstance()->GetPrefsDB();
    for (const char* before : {"5", "-3", "0", "x"}) {
      prefs->SetValue("enableHardwareCursor", before, TPrefsDB::kGlobalUser, true);
      RunLua("ToggleMouseCursor()");
      stored.push_back(prefs->GetValue("enableHardwareCursor", "", TPrefsDB::kGlobalUser).CStr());
    }
    return false;
  });
  EXPECT_EQ(stored, (std::vector<std::string>{"0", "1", "1", "1"}));
}

}  // namespace
}  // namespace TL50
