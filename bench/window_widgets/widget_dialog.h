// The widget dialog the window benchmarks run (dialog.lua beside this file,
// with the demo's widget pictures): the window system started without an
// engine object, the dialog as its main window through the screen library's
// DoMainWindow, and one frame of it. Also the yardstick that draws the same
// pictures straight: each window's own drawing called from a flat list made
// once, inside the viewport and clip rectangle its draw pass pushes, with no
// input, no tasks and no walk of the tree.
//
// The renderer (and for textures a device) must be up before Open and stay
// up until the dialog is gone. Main thread only.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/file/asset_map.h"
#include "core/render/renderer.h"
#include "core/task/task.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/texture/surface_texture.h"
#include "core/window/modal_window.h"
#include "core/window/null_window_host.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"

namespace TrellisBench {

constexpr int kDialogWidth = 1024;
constexpr int kDialogHeight = 768;
constexpr int kDialogWidgets = 200;

// The widget pictures the demo tree holds (tools/widget_pictures).
inline const std::vector<std::string>& WidgetPictureNames() {
  static const std::vector<std::string> names = {
      "button_normal", "button_pressed", "button_rollover", "button_on_rollover", "round_normal",
      "round_pressed", "round_rollover",  "round_mask",      "rail_top",           "rail_mid",
      "rail_bot",      "thumb",           "thumb_rollover"};
  return names;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A file the benchmark serves from memory, under its asset name.
struct TBenchFile {
  std::string name;
  std::string bytes;
};

// Registers each file as a memory file; false, with a line on stderr, when
// one is missing or empty.
inline bool RegisterBenchFiles(const std::vector<TBenchFile>& files, const char* who) {
  for (const TBenchFile& file : files) {
    if (file.bytes.empty()) {
      std::fprintf(stderr, "%s: %s is missing or empty\n", who, file.name.c_str());
      return false;
    }
    TL50::RegisterMemoryFile(TL50::TString(file.name.c_str()), file.bytes.data(), uint32_t(file.bytes.size()));
  }
  return true;
}

inline void UnregisterBenchFiles(const std::vector<TBenchFile>& files) {
  for (const TBenchFile& file : files) TL50::RegisterMemoryFile(TL50::TString(file.name.c_str()), nullptr, 0);
}

// Asks for the textures of the names and runs the main thread's uploads
// until every one has loaded; false, with a line on stderr, after 30 seconds.
inline bool LoadBenchTextures(TL50::TAssetManager& assets, const std::vector<std::string>& names,
                              std::vector<TL50::TTextureHandle>& textures, const char* who) {
  for (const std::string& name : names) textures.push_back(TL50::GetTexture(TL50::TString(name.c_str())));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    assets.RunMainThreadUploads();
    bool loaded = true;
    for (const TL50::TTextureHandle& texture : textures) {
      if (!texture || texture->GetLoadState() == TL50::kAssetNotLoaded) loaded = false;
    }
    if (loaded) return true;
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "%s: the pictures did not load\n", who);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The fake clock of the window system's tasks (the caret's blink and the
// script's waits): 16 ms a frame.
inline uint32_t& BenchNow() {
  static uint32_t now = 1000;
  return now;
}
inline uint32_t BenchTimer() { return BenchNow(); }

// Starts a benchmark's window system on the null host: the manager, a
// screen of the size given as its root modal, and the window script hooked
// to it. Answers the screen. CloseBenchWindows takes it down again.
inline TL50::TScreen* OpenBenchWindows(TL50::TNullWindowHost& host, std::unique_ptr<TL50::TWindowManager>& manager,
                                       std::unique_ptr<TL50::TWindowScript>& script, int width, int height) {
  manager = std::make_unique<TL50::TWindowManager>(&host);
  auto* screen = new TL50::TScreen();
  manager->SetRootModal(screen);
  screen->SetSize(width, height);
  script = std::make_unique<TL50::TWindowScript>();
  manager->SetWindowScript(script.get());
  return screen;
}

// Takes a benchmark's window system down: the script's task off the host's
// list, every window closed and the script unhooked, then the script and the
// manager themselves.
inline void CloseBenchWindows(TL50::TNullWindowHost& host, std::unique_ptr<TL50::TWindowManager>& manager,
                              std::unique_ptr<TL50::TWindowScript>& script) {
  if (manager != nullptr) {
    host.GetTaskList()->RemoveTask(script.get());
    manager->CloseAll();
    manager->SetWindowScript(nullptr);
  }
  script.reset();
  manager.reset();
}

// Releases what a benchmark's pictures, texts and files held, once its
// window system is closed: the textures, the font cache and the glyph
// rasteriser, the asset manager, the memory files, and the fake clock.
inline void ReleaseBenchAssets(std::vector<TL50::TTextureHandle>& textures,
                               std::unique_ptr<TL50::TAssetManager>& assets, const std::vector<TBenchFile>& files) {
  textures.clear();
  TL50::TFontCache::ReleaseAll();
  TL50::THvMiniVecDraw::DestroyInstance();
  assets.reset();
  UnregisterBenchFiles(files);
  TL50::SetTaskPlatformTimer(nullptr);
}

class TWidgetDialog {
 public:
  // Reads the dialog file and the pictures of the demo tree, loads the
  // pictures, starts the window system and builds the dialog. False, with a
  // line on stderr, when something is missing.
  bool Open(const char* demoDir, const char* dialogFile) {
    using namespace TL50;
    TL50::SetTaskPlatformTimer(&BenchTimer);
    mFiles.push_back({kDialogName, ReadWholeFile(dialogFile)});
    mFiles.push_back({kMainName, "return function() DoMainWindow('" + std::string(kDialogName) + "') end\n"});
    std::vector<std::string> pictures;
    for (const std::string& name : WidgetPictureNames()) {
      pictures.push_back("ui/widgets/" + name);
      mFiles.push_back({pictures.back() + ".png",
                        ReadWholeFile(std::filesystem::path(demoDir) / "ui" / "widgets" / (name + ".png"))});
    }
    if (!RegisterBenchFiles(mFiles, "window benchmark")) return false;

    // The pictures are loaded before the widgets ask for them, so the round
    // buttons' mask can be read when they are made.
    mAssets = std::make_unique<TAssetManager>();
    if (!LoadBenchTextures(*mAssets, pictures, mTextures, "window benchmark")) return false;

    TScreen* screen = OpenBenchWindows(mHost, mManager, mScript, kDialogWidth, kDialogHeight);
    if (!mScript->RunScript(TString(kMainName))) {
      std::fprintf(stderr, "window benchmark: the dialog's main script did not start\n");
      return false;
    }
    mDialog = mManager->GetTopModal();
    if (mDialog == nullptr || mDialog == screen || mDialog->GetChildren().size() != size_t(kDialogWidgets)) {
      std::fprintf(stderr, "window benchmark: the dialog holds %zu widgets, not %d\n",
                   mDialog != nullptr && mDialog != screen ? mDialog->GetChildren().size() : size_t(0),
                   kDialogWidgets);
      return false;
    }
    return true;
  }

  ~TWidgetDialog() {
    using namespace TL50;
    CloseBenchWindows(mHost, mManager, mScript);
    ReleaseBenchAssets(mTextures, mAssets, mFiles);
  }

  TL50::TWindowManager& Manager() { return *mManager; }
  TL50::TModalWindow* Dialog() const { return mDialog; }

  // 20 pointer moves down across the rows (buttons, sliders, round buttons,
  // images, links) and a click on a toggle button, whose press message wakes
  // the dialog's script.
  void RouteInput() {
    using namespace TL50;
    TInputEvent move;
    move.kind = kInputMove;
    for (int i = 0; i < 20; ++i) {
      move.point = TPoint(40 + i * 49, 10 + i * 38);
      mManager->HandleInput(move);
    }
    TInputEvent click = move;
    click.kind = kInputLeftDown;
    click.point = TPoint(420, 20);
    mManager->HandleInput(click);
    click.kind = kInputLeftUp;
    mManager->HandleInput(click);
  }

  // The tasks and messages of one frame (the clock moves on 16 ms).
  void Update() {
    BenchNow() += 16;
    mManager->Update(0.016f);
  }

  bool Draw() { return mManager->DrawWindows(); }

  // Notes, in drawing order, every window the draw pass draws with the
  // viewport and clip it pushes (the tree as it stands now).
  void CollectPictures() {
    TL50::TRenderer* renderer = TL50::TRenderer::GetInstance();
    mPictures.clear();
    Collect(mManager->GetScreen(), renderer->GetClipRect());
    Collect(mDialog, renderer->GetClipRect());
  }
  size_t GetPictureCount() const { return mPictures.size(); }

  // The noted windows' own drawing straight through the renderer, one frame.
  void DrawStraight() {
    TL50::TRenderer* renderer = TL50::TRenderer::GetInstance();
    if (!renderer->BeginDraw()) return;
    renderer->ClearDepth(1.0f);
    for (const TPicture& picture : mPictures) {
      if (picture.viewport) renderer->PushViewport(picture.screen);
      renderer->PushClipRect(picture.clip);
      picture.window->Draw();
      picture.window->PostDraw();
      if (picture.viewport) renderer->PopViewport();
      renderer->PopClipRect();
    }
    renderer->EndDraw(1);
  }

 private:
  static constexpr const char* kDialogName = "bench/widget_dialog.lua";
  static constexpr const char* kMainName = "bench/widget_main.lua";

  struct TPicture {
    TL50::TWindow* window;
    TL50::TRect screen;
    TL50::TRect clip;
    bool viewport;
  };

  // What TWindow::DrawTree would push and draw for the window and its
  // subtree, without drawing.
  void Collect(TL50::TWindow* window, const TL50::TRect& outerClip) {
    using namespace TL50;
    if ((window->GetFlags() & kWindowVisible) == 0) return;
    const TRect screen = window->GetScreenRect();
    TRect clip;
    clip.Intersect(outerClip, screen);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    mPictures.push_back({window, screen, clip, screen.right != 0});
    const std::vector<TWindow*>& children = window->GetChildren();
    for (size_t i = children.size(); i-- > 0;) {
      if (!children[i]->IsModalRoot()) Collect(children[i], clip);
    }
  }

  TL50::TNullWindowHost mHost;
  std::vector<TBenchFile> mFiles;
  std::unique_ptr<TL50::TAssetManager> mAssets;
  std::vector<TL50::TTextureHandle> mTextures;
  std::unique_ptr<TL50::TWindowManager> mManager;
  std::unique_ptr<TL50::TWindowScript> mScript;
  TL50::TModalWindow* mDialog = nullptr;
  std::vector<TPicture> mPictures;
};

}  // namespace TrellisBench
