#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), then
# configures and builds everything into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

PKGS="cmake g++ make pkg-config libsdl2-dev libgtest-dev libgmock-dev googletest libbenchmark-dev libpng-dev zlib1g-dev unifont"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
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
cmake -S . -B build -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build build -j"$(nproc)"
