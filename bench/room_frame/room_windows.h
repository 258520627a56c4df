// The game's room window for the room benchmarks, on a null window host:
// the room's files (the background, the cursor, the pictures and the
// animations' sheets), the window system with the game's singletons, the
// room window type, the software cursor and a 1024 x 768 modal "room" for
// the room window the program's script then builds. Main thread only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/room_frame/room_scene.h"
#include "bench/window_widgets/widget_dialog.h"
#include "core/sprite/sprite.h"
#include "core/window/modal_window.h"
#include "core/window/null_window_host.h"
#include "core/window/window_flags.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/app/window_script_globals.h"
#include "game/windows/custom_cursor.h"
#include "game/windows/hint_timer.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"
#include "tests/game/app/game_run.h"

namespace TrellisBench {

// Adds the room's files to the list and the names of its still pictures
// (the background and the cursor among them) to the textures to load.
inline void AddRoomFiles(const std::vector<TPicture>& pictures, std::vector<TBenchFile>& files,
                         std::vector<std::string>& textures) {
  textures.push_back(std::string(kFolder) + "background");
  textures.push_back("cursor/cursor");
  files.push_back({std::string(kFolder) + "background.png", Background()});
  files.push_back(
      {"cursor/cursor.png", ReadWholeFile(std::filesystem::path(TRELLIS_DEMO_DIR) / "cursor" / "cursor.png")});
  for (const TPicture& p : pictures) {
    files.push_back({kFolder + p.name + ".png", p.png});
    if (p.animated) {
      files.push_back({kFolder + p.name + ".xml", AnimationXml(p)});
    } else {
      textures.push_back(kFolder + p.name);
    }
  }
}

class TBenchRoomWindows {
 public:
  // Starts the window system on the host (which outlives it) with the
  // game's singletons and pushes the modal the room window goes into.
  void Start(TL50::TNullWindowHost& host) {
    using namespace TL50;
    mHost = &host;
    mState = std::make_unique<TQuietGameStateInstalled>();
    OpenBenchWindows(host, mManager, mScript, kWidth, kHeight);
    TWindowScriptGlobals::CreateInstance();
    TGameApp::CreateInstance();
    TGameProgress::CreateInstance();
    TRoomManager::CreateInstance();
    TInventoryModel::CreateInstance();
    THintTimer::CreateInstance();
    TMapTimer::CreateInstance();
    mManager->RegisterWindowType("GameWindow", &TGameWindow::Create);
    auto* cursor = new TCustomCursor();
    mManager->AddOverlayWindow(cursor);
    cursor->SetCursor(TSprite::Create(0, GetTexture("cursor/cursor")), TVec2(0.0f, 0.0f));
    auto* dialog = new TModalWindow();
    dialog->SetName("room");
    dialog->SetSize(kWidth, kHeight);
    mManager->PushModal(dialog);
  }

  // Closes every window and ends the singletons; before the files and
  // textures go.
  void Close() {
    using namespace TL50;
    if (mHost == nullptr) return;
    CloseBenchWindows(*mHost, mManager, mScript);
    mHost = nullptr;
    TMapTimer::DestroyInstance();
    THintTimer::DestroyInstance();
    TInventoryModel::DestroyInstance();
    TRoomManager::DestroyInstance();
    TGameProgress::DestroyInstance();
    TGameApp::DestroyInstance();
    TWindowScriptGlobals::DestroyInstance();
    mState.reset();
  }
  ~TBenchRoomWindows() { Close(); }

  TL50::TWindowManager& Manager() { return *mManager; }
  TL50::TWindowScript& Script() { return *mScript; }

  // The room window has faded in.
  bool Shown() const {
    TL50::TGameWindow* room = TL50::TRoomManager::GetInstance()->GetGameWindow();
    return room != nullptr && (room->GetFlags() & TL50::kWindowEnabled) != 0;
  }

 private:
  TL50::TNullWindowHost* mHost = nullptr;
  std::unique_ptr<TL50::TQuietGameStateInstalled> mState;
  std::unique_ptr<TL50::TWindowManager> mManager;
  std::unique_ptr<TL50::TWindowScript> mScript;
};

}  // namespace TrellisBench
