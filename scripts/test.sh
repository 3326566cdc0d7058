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
# Every test runs twice in its process: none may depend on running alone.
GTEST_REPEAT=2 GTEST_SHUFFLE=1 ctest --output-on-failure -j"$(nproc)" --timeout 600

# Then each test program whole, twice in shuffled order: no test may depend
# on what another left in the process.  (The window tests, each with its own
# X server, are left out: they take longest and share nothing in-process.)
mkdir -p Testing/whole
pids=() names=()
while read -r label program; do
  [ -n "$program" ] && [ "$label" != window ] || continue
  name=$(basename "$program")
  GTEST_REPEAT=2 GTEST_SHUFFLE=1 timeout 600 "$program" > "Testing/whole/$name.log" 2>&1 &
  pids+=($!) names+=("$name")
done < test-programs.txt
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "${names[$i]} failed run whole (twice, shuffled):"
    grep -E '^\[  FAILED  \]|Randomizing' "Testing/whole/${names[$i]}.log" | sort -u || true
    echo "  (build/Testing/whole/${names[$i]}.log)"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "Each test program passed run whole, twice in shuffled order (${#pids[@]} programs)."
exit "$failed"
