// Shared pieces of the window-system tests: a host with its own task list,
// a probe window that records what reaches it, a button of the tests' own
// (the widgets are not part of these tests), and a fixture with a window
// manager over a recording renderer, a fake clock and a fresh log.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/debug_log.h"
#include "core/file/asset_map.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "core/script/script_message.h"
#include "core/task/task_list.h"
#include "core/window/button_link.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/window.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "tests/core/task/fake_time.h"

namespace TL50 {

// Asset loader that writes each call into a log vector shared with the host, so a test can read
// the order of setup, start and destruction; progress is read through a pointer, so changing the
// host's value changes what every live loader reports.
class TTestAssetLoader : public TScriptAssetLoader {
 public:
  // Neither pointer is owned; both point into the host that creates the loader, which must outlive
  // it.
  TTestAssetLoader(std::vector<std::string>* log, const float* progress) : mLog(log), mProgress(progress) {}
  // The destructor's line carries the list name remembered by SetupLoaderScript, empty when that
  // was never called.
  ~TTestAssetLoader() override { mLog->push_back("~" + mList); }
  void SetupLoaderScript(const TString& list, const TString& options) override {
    mList = list.CStr();
    mLog->push_back(std::string("setup ") + list.CStr() + ":" + options.CStr());
  }
  void Start() override { mLog->push_back("start"); }
  float LoadProgress() override { return *mProgress; }

 private:
  std::vector<std::string>* mLog;
  const float* mProgress;
  std::string mList;
};

// Host whose platform calls are recorded in public vectors and whose display size and device
// readiness are plain fields a test may set.
class TTestWindowHost : public TWindowHost {
 public:
  // The task list handed to the window system; the fixture takes its script off this list before
  // freeing it.
  TTaskList tasks;
  bool deviceReady = true;
  int32_t displayWidth = 640;
  int32_t displayHeight = 480;
  std::vector<int32_t> quits;
  std::vector<std::string> urls;
  std::vector<std::string> sounds;
  std::vector<std::string> loaderLog;
  // What every loader reports.
  float loaderProgress = 0.5f;

  TTaskList* GetTaskList() override { return &tasks; }
  bool IsDeviceReady() override { return deviceReady; }
  void GetDisplaySize(int32_t& width, int32_t& height) override {
    width = displayWidth;
    height = displayHeight;
  }
  void Quit(int32_t code) override { quits.push_back(code); }
  void OpenUrl(const TString& address) override { urls.push_back(address.CStr()); }
  void RegisterPlatformFunctions(lua_State*) override {}
  void PlaySound(const TString& name) override { sounds.push_back(name.CStr()); }
  // The text set for the key in strings, else "text of <key> <first
  // argument>".
  TString GetString(const TString& key, const TString args[5]) override {
    const auto found = strings.find(key.CStr());
    if (found != strings.end()) return TString(found->second.c_str());
    // Only the first of the five arguments appears in the fallback text.
    return TString("text of ").Concat(key).Concat(" ").Concat(args[0]);
  }
  std::map<std::string, std::string> strings;
  // Each new loader writes into the same log and reads the same progress value.
  std::unique_ptr<TScriptAssetLoader> CreateAssetLoader() override {
    return std::make_unique<TTestAssetLoader>(&loaderLog, &loaderProgress);
  }
  std::unique_ptr<TMovieHost> CreateMovieHost(const TString&) override { return nullptr; }
  TString GetClipboardText() override { return clipboard; }

  TString clipboard;
};

// Records the events and messages that reach it, as "kind x,y" texts.
class TProbeWindow : public TWindow {
 public:
  // Position first, then the size from the rectangle's width and height.
  explicit TProbeWindow(const char* name = "", TRect rect = TRect()) {
    SetName(name);
    MoveTo(rect.TopLeft());
    SetSize(rect.GetWidth(), rect.GetHeight());
  }

  // Every pointer event goes through Note, so all are logged as "kind x,y" and reported handled
  // only when consumePointer is set.
  bool OnMouseDown(const TPoint& p) override { return Note("down", p); }
  bool OnMouseUp(const TPoint& p) override { return Note("up", p); }
  bool OnMouseMove(const TPoint& p) override { return Note("move", p); }
  bool OnExtendedMouseEvent(const TPoint& p, int32_t) override { return Note("other", p); }
  // With untrackOnLeave left true, the window ends its own leave tracking on the first leave; a
  // leave is never reported handled.
  bool OnMouseLeave() override {
    events.push_back("leave");
    if (untrackOnLeave) TrackMouseLeave(false);
    return false;
  }
  bool OnKeyDown(int32_t key, int32_t) override {
    events.push_back("key " + std::to_string(key));
    return consumeKeys;
  }
  bool OnChar(const TString& text) override {
    events.push_back(std::string("char ") + text.CStr());
    return consumeKeys;
  }
  // Messages are logged as "kind:name", the kind written as its number.
  bool OnMessage(TMessage* message) override {
    messages.push_back(std::to_string(message->GetKind()) + ":" + message->GetName().CStr());
    return consumeMessages;
  }
  // Counts frames and always reports the frame as handled.
  bool OnAnimate() override {
    ++animations;
    return true;
  }
  // Draws only when fill is set: one white fill over the client rectangle.
  void Draw() override {
    if (fill) TRenderer::GetInstance()->FillRect(GetClientRect(), TColor(1, 1, 1, 1));
  }
  void OnModalPopped() override { ++popped; }

  // The event is logged before onEvent runs, so the hook already finds it in events; the result is
  // what the window reports as handled.
  bool Note(const char* what, const TPoint& p) {
    events.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    if (onEvent) onEvent(what);
    return consumePointer;
  }

  std::vector<std::string> events;
  std::vector<std::string> messages;
  std::function<void(const char*)> onEvent;
  // Each consume flag decides what the matching handlers return; all start false, so events pass
  // on unless a test sets them.
  bool consumePointer = false;
  bool consumeKeys = false;
  bool consumeMessages = false;
  bool untrackOnLeave = true;
  bool fill = false;
  int animations = 0;
  int popped = 0;
};

// A button of the tests: the parts of a button the window system uses.
// Clicking runs its action: "close" posts the dialog's close message and
// stores its name in gReturnValue, then a kButtonPress message is posted.
class TTestButton : public TProbeWindow {
 public:
  using TProbeWindow::TProbeWindow;
  static TWindow* Create() { return new TTestButton(); }
  // The address of the static Create serves as the class id, distinct from any other function's
  // address.
  static const void* GetClassId() { return reinterpret_cast<const void*>(&TTestButton::Create); }
  bool IsKindOf(const void* id) const override { return id == GetClassId() || TWindow::IsKindOf(id); }

  // Defined at the end of the header, after the fixture.
  void Init(TWindowStyle& style) override;
  // A release always counts as a click and is always reported handled, wherever the press was.
  bool OnMouseUp(const TPoint& p) override {
    Note("up", p);
    Click();
    return true;
  }

  void Click() {
    ++clicks;
    DoAction();
  }
  // A close is posted only when the button has kWindowClosesDialog and sits under a modal window:
  // the close message names that modal by its serial string, and gReturnValue is set only when the
  // manager has a script. The press message goes out in every case, after any close. The result is
  // actionClosesDialog, whatever was posted.
  bool DoAction() {
    ++actions;
    TWindowManager* manager = GetWindowManager();
    TModalWindow* modal = GetModalParent();
    if ((GetFlags() & kWindowClosesDialog) != 0 && modal != nullptr) {
      manager->PostMessage(new TMessage(kCloseWindow, modal->GetSerialString(), nullptr));
      if (manager->GetScript() != nullptr) manager->GetScript()->SetGlobalString("gReturnValue", GetName());
    }
    manager->PostMessage(new TMessage(kButtonPress, GetName(), GetParent()));
    return actionClosesDialog;
  }

  int clicks = 0;
  int actions = 0;
  bool actionClosesDialog = false;
};

class TTestButtonLink : public TButtonLink {
 public:
  // A null window is never a button.
  bool IsButton(const TWindow* window) override {
    return window != nullptr && const_cast<TWindow*>(window)->IsKindOf(TTestButton::GetClassId());
  }
  // These casts do not check the type, so callers must pass only windows that IsButton accepts.
  void Click(TWindow* button) override { static_cast<TTestButton*>(button)->Click(); }
  bool DoAction(TWindow* button) override { return static_cast<TTestButton*>(button)->DoAction(); }
};

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a "/".
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Slashes become underscores so the name fits in a single folder name.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id and the test name give each test its own log folder.
    mFolder = std::filesystem::temp_directory_path() / ("window_test_" + std::to_string(::getpid()) + "_" + name);
    SetLogDirectory(mFolder.c_str());
    // The old renderer goes before the factory is set, so the next GetInstance builds one over a
    // recording implementation; impl_ keeps a pointer to that implementation, which the renderer
    // holds.
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory([this] {
      auto impl = std::make_unique<TRecordingRendererImpl>();
      impl_ = impl.get();
      return impl;
    });
    // The renderer gets the same 640 x 480 as the host's default display size.
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->SetOption("width", "640");
    renderer->SetOption("height", "480");
    renderer->SetViewport(TRect(0, 0, 640, 480));
    renderer->PushClipRect(TRect(0, 0, 640, 480));
    // Button link first, then the manager over the host, then the screen as its root modal window.
    SetButtonLink(&buttons_);
    manager_ = std::make_unique<TWindowManager>(&host_);
    screen_ = new TScreen();
    manager_->SetRootModal(screen_);
  }

  // The order matters: the script leaves the task list before it is freed, windows close while the
  // script is still set, the manager lets go of the script before the script is reset, and the
  // manager is gone before the button link and the renderer are cleared.
  void TearDown() override {
    if (script_ != nullptr) host_.tasks.RemoveTask(script_.get());
    manager_->CloseAll();
    manager_->SetWindowScript(nullptr);
    script_.reset();
    manager_.reset();
    SetButtonLink(nullptr);
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
    SetLogDirectory(nullptr);
    // Registering a null buffer under each name served by AddFile takes that file out again.
    for (const auto& file : files_) RegisterMemoryFile(TString(file.first.c_str()), nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // Makes the window script and hands it to the manager.
  TWindowScript& MakeScript() {
    script_ = std::make_unique<TWindowScript>();
    manager_->SetWindowScript(script_.get());
    return *script_;
  }

  // Serves a script file from memory until the test ends.
  void AddFile(const std::string& name, const std::string& text) {
    // The text is copied into the map and the registered pointer is into the map's copy, so the
    // caller's string may go at once; a second call for a name stores and registers the new text.
    files_[name] = text;
    RegisterMemoryFile(TString(name.c_str()), files_[name].data(), static_cast<uint32_t>(text.size()));
  }

  // Runs Lua in the window script; fails the test on an error.
  void Run(const std::string& code) { ASSERT_TRUE(script_->DoLuaString(TString(code.c_str()))) << code; }
  std::string Global(const char* name) { return script_->GetGlobalString(name).CStr(); }

  // The log's text since the last call.
  std::string TakeLog() {
    std::ifstream in(mFolder / "logfile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Pointing the log at the same folder again is what starts the next stretch that a later call
    // returns.
    SetLogDirectory(mFolder.c_str());
    return text.str();
  }

  // Builds an input event; every field not given is 0.
  static TInputEvent Event(int32_t kind, int32_t x = 0, int32_t y = 0, int32_t code = 0, int32_t modifiers = 0) {
    TInputEvent event;
    event.kind = kind;
    event.point = TPoint(x, y);
    event.code = code;
    event.modifiers = modifiers;
    return event;
  }

  // A modal window named so, pushed on the stack.
  TModalWindow* Push(const char* name, TRect rect = TRect()) {
    // Name, place and size are set before PushModal puts the window on the modal stack.
    auto* modal = new TModalWindow();
    modal->SetName(name);
    modal->MoveTo(rect.TopLeft());
    modal->SetSize(rect.GetWidth(), rect.GetHeight());
    manager_->PushModal(modal);
    return modal;
  }

  // T must take a name and a rectangle, as TProbeWindow and TTestButton do.
  template <class T = TProbeWindow>
  T* Add(TWindow* parent, const char* name, TRect rect) {
    T* window = new T(name, rect);
    parent->AddChild(window, true);
    return window;
  }

  // Declared first, so the fake clock is built before and destroyed after every other member.
  TFakeTaskTime time_;
  std::filesystem::path mFolder;
  TRecordingRendererImpl* impl_ = nullptr;
  TTestWindowHost host_;
  TTestButtonLink buttons_;
  std::unique_ptr<TWindowManager> manager_;
  std::unique_ptr<TWindowScript> script_;
  TScreen* screen_ = nullptr;
  std::map<std::string, std::string> files_;
};

// The base Init runs first; the three style switches can only add flags to what it set, never
// clear them.
inline void TTestButton::Init(TWindowStyle& style) {
  TWindow::Init(style);
  uint32_t flags = GetFlags();
  if (style.GetBool("close", false)) flags |= kWindowClosesDialog;
  if (style.GetBool("default", false)) flags |= kWindowDefaultButton;
  if (style.GetBool("cancel", false)) flags |= kWindowCancelButton;
  SetFlags(flags);
}

}  // namespace TL50
