// What the window system needs of the platform and of the subsystems around
// it: the platform task list, the device state and display size, quitting, the browser, the
// platform's script functions, and the services that other layers provide
// (sounds, strings, asset lists, movies) and the clipboard. The platform's engine object
// implements it and hands it to the window manager; tests give their own.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

struct lua_State;

namespace TL50 {

class TTaskList;

// A loader of an asset list, run in the background by the "_Load" script
// function.
class TScriptAssetLoader {
 public:
  virtual ~TScriptAssetLoader() = default;
  // Runs the asset-list script with the options.
  virtual void SetupLoaderScript(const TString& list, const TString& options) = 0;
  virtual void Start() = 0;
  // Loaded bytes over total bytes, 0 to 1.
  virtual float LoadProgress() = 0;
};

// The host of one movie.
class TMovieHost {
 public:
  // Stops the movie.
  virtual ~TMovieHost() = default;
  // False when the movie cannot play (then nothing is left running).
  virtual bool StartMovie(bool translate, bool allowInput) = 0;
  virtual bool IsPlaying() = 0;
  virtual bool IsMovieReady() = 0;
  virtual void SetMovieVariable(const TString& name, const TString& value) = 0;
  virtual TString GetMovieVariable(const TString& name, const TString& defaultValue) = 0;
  virtual void StopMovie() = 0;
};

class TWindowHost {
 public:
  virtual ~TWindowHost() = default;

  // The platform task list (window script and other platform tasks).
  virtual TTaskList* GetTaskList() = 0;
  virtual bool IsDeviceReady() = 0;
  // The display's size in pixels (image autoscale).
  virtual void GetDisplaySize(int32_t& width, int32_t& height) = 0;
  // Ends the frame loop.
  virtual void Quit(int32_t exitCode) = 0;
  // Opens an http, https or mailto address in the desktop's browser.
  virtual void OpenUrl(const TString& address) = 0;
  // Registers "RandRange", "RandFloat", "GetTimer", "StringToClipboard",
  // "GetConfig" and "IsEnabled" on the window script's state.
  virtual void RegisterPlatformFunctions(lua_State* L) = 0;

  // Plays the sound of that name once, without an owner.
  virtual void PlaySound(const TString& name) = 0;
  // The string table's text of the key with the five arguments.
  virtual TString GetString(const TString& key, const TString args[5]) = 0;
  // A new loader for an asset list.
  virtual std::unique_ptr<TScriptAssetLoader> CreateAssetLoader() = 0;
  // A new host for the movie file.
  virtual std::unique_ptr<TMovieHost> CreateMovieHost(const TString& movie) = 0;
  // The clipboard's text as UTF-8; empty when it holds no text.
  virtual TString GetClipboardText() = 0;
};

}  // namespace TL50
