// A window host with a task list of its own and no platform behind it: the
// device is always ready, the display is the renderer's viewport, quitting
// and the browser do nothing, there are no platform script functions,
// sounds, loaders or movies, strings are their keys, and the clipboard is a
// field. For programs that run the window system without an engine object
// (benchmarks, fuzzing).
//
// Main thread only.
#pragma once

#include <memory>

#include "core/render/renderer.h"
#include "core/task/task_list.h"
#include "core/window/window_host.h"

namespace TL50 {

class TNullWindowHost : public TWindowHost {
 public:
  TTaskList* GetTaskList() override { return &mTasks; }
  bool IsDeviceReady() override { return true; }
  // The renderer's viewport.
  void GetDisplaySize(int32_t& width, int32_t& height) override {
    const TRect viewport = TRenderer::GetInstance()->GetViewport();
    width = viewport.GetWidth();
    height = viewport.GetHeight();
  }
  void Quit(int32_t) override {}
  void OpenUrl(const TString&) override {}
  void RegisterPlatformFunctions(lua_State*) override {}
  void PlaySound(const TString&) override {}
  TString GetString(const TString& key, const TString*) override { return key; }
  std::unique_ptr<TScriptAssetLoader> CreateAssetLoader() override { return nullptr; }
  std::unique_ptr<TMovieHost> CreateMovieHost(const TString&) override { return nullptr; }
  TString GetClipboardText() override { return clipboard; }

  // What the clipboard holds.
  TString clipboard;

 private:
  TTaskList mTasks;
};

}  // namespace TL50
