#!/usr/bin/env bash
# Sets up the machine, builds (warnings are errors), makes the demo data and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window tests run the real window back end on Xvfb (with and without
# the openbox window manager), typing with xdotool and setting a desktop's
# work area with xprop; they are skipped where these are missing. clang-format
# checks the layout of the sources.
VOSK_WERROR=1 EXTRA_PKGS="xvfb xdotool x11-utils openbox clang-format" scripts/setup.sh

# Every tracked source is laid out as .clang-format says (tables laid out by
# hand are fenced with // clang-format off / on). The tests still run; the
# script fails at the end.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list_sources() { git ls-files -z '*.cpp' '*.h'; }
  mend="git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i"
else
  list_sources() { find . \( -path './build*' -o -path ./.git \) -prune -o -name '*.cpp' -print0 -o -name '*.h' -print0; }
  mend="find . -path './build*' -prune -o -name '*.cpp' -print0 -o -name '*.h' -print0 | xargs -0 clang-format -i"
fi
format_failed=0
if ! format_errors=$(list_sources | xargs -0 clang-format --dry-run --Werror 2>&1); then
  format_failed=1
  unformatted=$(echo "$format_errors" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
  echo "Sources not laid out as .clang-format says ($(echo "$unformatted" | grep -c . || true) files):"
  echo "${unformatted:-$format_errors}" | sed -n '1,100s/^/  /p'
  echo "Mend them with:  $mend"
  clang-format --version | grep -q ' 14\.' ||
    echo "(CI formats with Debian's clang-format 14; this is $(clang-format --version))"
fi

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
[ "$format_failed" = 0 ] || { echo "The layout check failed (see the start of this run)."; failed=1; }
exit "$failed"
