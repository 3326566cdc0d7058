#!/usr/bin/env bash
# Sets up the machine, builds, makes the demo data and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window tests run the real window back end on Xvfb (with and without
# the openbox window manager), typing with xdotool and setting a desktop's
# work area with xprop; they are skipped where these are missing.
EXTRA_PKGS="xvfb xdotool x11-utils openbox" scripts/setup.sh
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
