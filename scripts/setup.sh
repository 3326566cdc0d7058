#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), then
# configures and builds into ./build: everything, or with the argument
# `game` only the programs and the demo data (no tests, no benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
case "$target" in
  all) stamps="build/.built" ;;
  game) stamps="build/.built-game build/.built" ;;  # a whole build holds the game too
  *) echo "scripts/setup.sh: build 'all' (the default) or 'game'" >&2; exit 2 ;;
esac

PKGS="cmake g++ make pkg-config libsdl2-dev libgtest-dev libgmock-dev googletest libbenchmark-dev libpng-dev zlib1g-dev unifont desktop-file-utils"
# Callers may ask for more (the tests: an X server for the window tests).
PKGS="$PKGS ${EXTRA_PKGS:-}"
missing=""
installed=$(dpkg-query -W -f='${Package} ${Status}\n' $PKGS 2>/dev/null | awk '/install ok installed/ {print $1}' || true)
for p in $PKGS; do
  echo "$installed" | grep -qx "$p" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq $missing
  else
    echo "Missing packages:$missing"
    echo "Install them with:  sudo apt-get install -y$missing"
    exit 1
  fi
fi

BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
# VOSK_WERROR=1 (the test run) builds with warnings as errors; other builds
# keep the setting the build folder has, and go on without it when a warning
# stops them.
werror=()
[ "${VOSK_WERROR:-0}" = 1 ] && werror=(-DVOSK_WERROR=ON)
# Nothing to do when the last build of the target finished and no file of the
# tree (source, scripts, CMake lists, folders) changed since it started.
if grep -qx "CMAKE_BUILD_TYPE:STRING=$BUILD_TYPE" build/CMakeCache.txt 2>/dev/null &&
   { [ "${VOSK_WERROR:-0}" != 1 ] || grep -qx "VOSK_WERROR:BOOL=ON" build/CMakeCache.txt; }; then
  for stamp in $stamps; do
    if [ -f "$stamp" ] &&
       [ -z "$(find . \( -path './build*' -o -path ./.git \) -prune -o -newer "$stamp" -print -quit)" ]; then
      exit 0
    fi
  done
fi

mkdir -p build
touch build/.building
cmake -S . -B build -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${werror[@]}" >/dev/null
if ! cmake --build build -j"$(nproc)" --target "$target"; then
  [ "${VOSK_WERROR:-0}" != 1 ] && grep -qx "VOSK_WERROR:BOOL=ON" build/CMakeCache.txt || exit 1
  echo "Building again without warnings as errors."
  cmake -S . -B build -DVOSK_WERROR=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target "$target"
fi
mv build/.building "${stamps%% *}"
