#!/usr/bin/env bash
# Sourced by the benchmark scripts: install_yardstick COMMAND PACKAGE
# installs the Debian package that brings the command when the command is
# missing (the project's set-up installs none of the yardsticks).
install_yardstick() {
  command -v "$1" >/dev/null 2>&1 && return 0
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "$(basename "$0"): installing $2"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "$2" >/dev/null
}
