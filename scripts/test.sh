#!/usr/bin/env bash
# Sets up the machine, builds (warnings are errors), makes the demo data and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window tests run the real window back end on Xvfb (with and without
# the openbox window manager), typing with xdotool and setting a desktop's
# work area with xprop; they are skipped where these are missing.
VOSK_WERROR=1 EXTRA_PKGS="xvfb xdotool x11-utils openbox" scripts/setup.sh
cd build
# Every test runs twice in its process, in shuffled order: none may depend on
# running first or alone.
GTEST_REPEAT=2 GTEST_SHUFFLE=1 ctest --output-on-failure -j"$(nproc)" --timeout 600
