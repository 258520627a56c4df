#!/usr/bin/env bash
# The web client's benchmark (bench_http_client): frame times with requests
# in flight, and request rates against curl's command-line tool (Debian
# "curl", installed here when missing; the project's set-up does not
# install it), with the load average.
#   tools/bench_http.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
bench="$build/bench/bench_http_client"
[ -x "$bench" ] || { echo "bench_http: build $bench first" >&2; exit 1; }
. tools/bench_install.sh
install_yardstick curl curl
for name in http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY; do unset "$name"; done
TRELLIS_BENCH_CURL="$(command -v curl)" "$bench"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
