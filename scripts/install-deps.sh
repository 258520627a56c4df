#!/usr/bin/env bash
# Installs every Debian package needed to build, test and run the engine.
# Idempotent: when everything is present it prints nothing and exits 0.
set -euo pipefail

PACKAGES=(
  # toolchain (ccache keeps compiled files for the next build of any tree)
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev ccache
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries the engine links
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libopenjp2-7-dev
  # JPEG-2000 test fixtures are made with opj_compress
  libopenjp2-tools
  libogg-dev libvorbis-dev libspeex-dev
  # the sound tests compare with files made and decoded by Debian's own
  # encoders and decoders (oggenc; speexenc, speexdec)
  vorbis-tools speex
  libtinyxml-dev libprotobuf-dev protobuf-compiler
  liblua5.1-0-dev libsqlite3-dev libboost-context-dev
  libcurl4-openssl-dev libsdl2-dev libgl-dev libgl1-mesa-dri libglx-mesa0 libx11-dev
  # HTTPS: the system's trusted authorities for the web client; OpenSSL for
  # the loopback server of the web client's tests
  ca-certificates libssl-dev
  # the font converter in tools/ (FreeType, also the font tests' yardstick)
  # and the fonts it converts at build time
  libfreetype-dev fonts-dejavu-core
  # headless display for the display tests; the game's end-to-end test
  # types and clicks through the X server's test extension
  xvfb xauth libxtst-dev
  # the COLLADA reader's outside check (one test, one benchmark; never the
  # engine or the game)
  libassimp-dev
)

# One query for every package (a query each cost seconds in all).
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
