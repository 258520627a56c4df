#!/usr/bin/env bash
# Sourced by the benchmark scripts that measure against LOVE (start-up,
# quads, sprites, particles): installs it when it is missing, and gives the
# run a throw-away home ($work, removed on exit).
if ! command -v love >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "$(basename "$0"): installing love"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends love >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/share" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
