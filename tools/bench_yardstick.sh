#!/usr/bin/env bash
# Sourced by the benchmark scripts that measure against LOVE (start-up,
# quads, sprites, particles, widgets, HUD): installs it when it is missing,
# gives the run a throw-away home ($work, removed on exit), and offers
# compare_with_love for the scripts that run the engine and LOVE in turn.
. "$(dirname "${BASH_SOURCE[0]}")/bench_install.sh"
install_yardstick love love

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/share" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"

# Runs the engine's program and LOVE in turn, three times each, and prints
# the median frames per second of each and their ratio, with the load
# average. Each program prints lines "engine|love <name> <ms> fps <fps>".
#   compare_with_love <label> <engine program> <LOVE arguments...>
compare_with_love() {
  local label="$1" engine="$2"
  shift 2
  local results="$work/results"
  for round in 1 2 3; do
    "$engine" | tee -a "$results"
    love "$@" 2>/dev/null | tee -a "$results"
  done
  median() { awk -v who="$1" '$1 == who { print $5 }' "$results" | sort -g | sed -n 2p; }
  local e l
  e="$(median engine)"
  l="$(median love)"
  echo "$label: engine $e fps, LOVE $l fps (median of 3)" |
    awk -v e="$e" -v l="$l" '{ printf "%s: engine at %.2fx LOVE\n", $0, e / l }'
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}
