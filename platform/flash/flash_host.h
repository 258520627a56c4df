// The host of one Flash movie (mini-games, cut-scenes, the start-up test
// movie).
//
// No Flash player exists on this platform: IsFlashInstalled is false, so a
// start fails at once without creating anything and every caller takes its
// path for a machine without Flash (a cut-scene ends at once, a mini-game
// reports its end). The host stays idle: it is never playing, reads every
// variable as its default and ignores every write.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

class TFlashHost {
 public:
  // movieName: the movie file, looked up under "assets/" first.
  explicit TFlashHost(const TString& movieName);
  // Stops the movie.
  ~TFlashHost();
  TFlashHost(const TFlashHost&) = delete;
  TFlashHost& operator=(const TFlashHost&) = delete;

  // Whether a Flash player can be used on this machine: never here.
  static bool IsFlashInstalled();

  // Starts the movie over the game's window. loop: play it in a loop;
  // withFlashVars: hand it the string table's Flash texts; interactive: it
  // takes the mouse (the game's windows get no mouse buttons meanwhile).
  // False when Flash is not installed or the movie cannot start; a failed
  // start leaves nothing behind.
  bool StartMovie(bool loop, bool withFlashVars, bool interactive);
  // Safe on an idle host.
  void StopMovie();
  // True while the movie plays; false after a failed start.
  bool IsPlaying();
  bool IsMovieReady() const { return true; }

  // The movie's variable, or defaultValue when the movie does not know it
  // (or none plays).
  TString GetMovieVariable(const TString& name, const TString& defaultValue = TString());
  void SetMovieVariable(const TString& name, const TString& value);

  const TString& GetMovieName() const { return mMovieName; }

 private:
  TString mMovieName;
};

}  // namespace TL50
