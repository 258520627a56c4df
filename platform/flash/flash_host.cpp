#include "platform/flash/flash_host.h"

namespace TL50 {

TFlashHost::TFlashHost(const TString& movieName) : mMovieName(movieName) {}

TFlashHost::~TFlashHost() { StopMovie(); }

bool TFlashHost::IsFlashInstalled() { return false; }

bool TFlashHost::StartMovie(bool, bool, bool) {
  // Without a player nothing is set up, so there is nothing to undo either.
  return IsFlashInstalled();
}

void TFlashHost::StopMovie() {
  // A movie never starts here, so a stop has nothing to release or restore.
}

bool TFlashHost::IsPlaying() { return false; }

TString TFlashHost::GetMovieVariable(const TString&, const TString& defaultValue) {
  return defaultValue;
}

void TFlashHost::SetMovieVariable(const TString&, const TString&) {}

}  // namespace TL50
