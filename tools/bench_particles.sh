#!/usr/bin/env bash
# The particle benchmark under the current display (run it inside xvfb-run):
# the demo effect at 10,000 live particles (16 x 16 additive dots, gravity,
# colour fade) stepped 12 ms a frame and drawn on 1024 x 768, by the engine
# and by LOVE's own particle system set up alike. Each prints its mean
# milliseconds and frames per second; the script adds the engine's ratio to
# LOVE. The two run in turn for a few rounds (BENCH_ROUNDS, 3 by default)
# and each one's best round counts, so a moment of load on a shared machine
# does not decide the comparison.
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/bench_particles.sh [build-dir]
# LOVE (the Debian package "love") is installed here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
engine="$build/bench/particles_gl/bench_engine_particles"
[ -x "$engine" ] || { echo "bench_particles: build $engine first" >&2; exit 1; }

. tools/bench_yardstick.sh

# "<name> particle_frame_ms M fps F live W E" from each program.
results="$work/results"
rounds="${BENCH_ROUNDS:-3}"
for ((round = 0; round < rounds; ++round)); do
  "$engine" | tee -a "$results"
  love bench/particles_gl/love 2>/dev/null | tee -a "$results"
done

awk '
  !($1 in best) || $3 < best[$1] { best[$1] = $3; live[$1] = $7 " then " $8 }
  END {
    printf "engine %.1f fps, LOVE %.1f fps with 10,000 particles: %.2f of LOVE (engine %.3f ms, LOVE %.3f ms; live %s / %s)\n",
           1000 / best["engine"], 1000 / best["love"], best["love"] / best["engine"], best["engine"], best["love"],
           live["engine"], live["love"]
  }' "$results"
