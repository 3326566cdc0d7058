#!/usr/bin/env bash
# Sets up the machine, builds the game and its demo data, and plays it in a
# window.  The first run installs the game onto drive C
# (~/.local/share/vosk/c) with the disc's installer; the demo disc is
# build/demo/d (drive D, the game data in D:\KT).
set -euo pipefail
if [ -z "${VOSK_BACKEND:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "scripts/play.sh: the game needs a window and no display is set (DISPLAY); VOSK_BACKEND=headless scripts/play.sh runs it without one." >&2
  exit 1
fi
cd "$(dirname "$0")/.."
# Only what playing needs: the programs and the demo data.
scripts/setup.sh game

root=$(pwd)
data="${XDG_DATA_HOME:-$HOME/.local/share}/vosk"
mkdir -p "$data/c/VOSK"

export VOSK_DRIVE_C="$data/c"
export VOSK_DRIVE_D="$root/build/demo/d"
export VOSK_CDROM="$root/build/demo/cdaudio"
export VOSK_START='D:\KT\'
export KTDIR='C:\VOSK\'
export VOSK_BIN="$root/build/bin"
if [ "${VOSK_BACKEND:-}" = headless ]; then
  # Nobody sees it: a minute of game time, each program's last picture kept.
  export VOSK_MAX_VTIME=${VOSK_MAX_VTIME:-60}
  export VOSK_CAPTURE=${VOSK_CAPTURE:-$root/build/play-capture}
  mkdir -p "$VOSK_CAPTURE"
  echo "Headless: $VOSK_MAX_VTIME s of game time; each program's last picture goes to $VOSK_CAPTURE."
fi
# Runs a program of the game as the script's last step.  Headless, the run
# normally ends at its time limit (status 124): that is its end, not a failure.
play() {
  [ "${VOSK_BACKEND:-}" = headless ] || exec "$@"
  local status=0
  "$@" || status=$?
  headless_end "$status"
  exit "$status"
}
headless_end() {
  if [ "${VOSK_BACKEND:-}" = headless ] && [ "$1" -eq 124 ]; then
    echo "Headless: the $VOSK_MAX_VTIME s of game time are over; the last pictures are in $VOSK_CAPTURE."
    exit 0
  fi
}

# scripts/play.sh            the game: installed on the first run, then started
#                            with start (GQ58.bat, kt2 runs the programs in order)
# scripts/play.sh install    run the disc's installer again
# scripts/play.sh ktmain N   fly demo mission N (2 to 5) on its own
# scripts/play.sh setupwiz   install with the Windows-style dialog instead; its
#                            second step puts the game into the desktop's menu
# scripts/play.sh ktboss     fight the final boss on its own
# scripts/play.sh ktli0      play shooting stage 0 (or ktli1) on its own
if [ "${1:-}" = setupwiz ]; then
  if [ "${VOSK_BACKEND:-}" = headless ] && [ -z "${VOSK_KEYS:-}" ]; then
    # Nobody at the keys: INSTALL, No, then the menu step's INSTALL.
    printf '[setupwiz]\n@100 tap enter\n@200 tap n\n[setup]\n@100 tap enter\n' > "$root/build/play-setupwiz-keys.txt"
    export VOSK_KEYS="$root/build/play-setupwiz-keys.txt"
  fi
  export VOSK_START='D:\'
  play build/bin/setupwiz
fi
if [ ! -f "$data/c/vosk.cfg" ] || [ "${1:-}" = install ]; then
  if [ "${VOSK_BACKEND:-}" = headless ] && [ -z "${VOSK_KEYS:-}" ]; then
    # Nobody at the keys: take the installer's defaults.
    printf '[install]\n@50 tap down\n@60 tap down\n@70 tap down\n@80 tap down\n@90 tap down\n@100 tap enter\n' \
      > "$root/build/play-install-keys.txt"
    export VOSK_KEYS="$root/build/play-install-keys.txt"
  fi
  status=0
  VOSK_START='D:\' build/bin/install || status=$?
  headless_end "$status"
  [ "$status" -eq 0 ] || exit "$status"
  [ "${1:-}" = install ] && exit 0
  if [ ! -f "$data/c/vosk.cfg" ]; then
    echo "The game is not installed (the installer was left); scripts/play.sh installs it next time."
    exit 1
  fi
fi
# The direct runs below play on the installed game's campaign folder (the
# KTDIR its GQ58.bat sets), so they share its saves.
bat=$(find "$data/c" -maxdepth 4 -iname gq58.bat -print -quit 2>/dev/null || true)
if [ -n "$bat" ]; then
  ktdir=$(sed -n 's/^[Ss][Ee][Tt] KTDIR=\([^ \r]*\).*/\1/p' "$bat" | head -1)
  [ -n "$ktdir" ] && export KTDIR="$ktdir"
fi
if [ "${1:-}" = ktmain ]; then
  case "${2:-2}" in
    2|3|4|5) play build/bin/ktmain "${2:-2}" vosk ;;
    *) echo "scripts/play.sh ktmain N: the demo missions you can fly on their own are 2, 3, 4 and 5." >&2; exit 2 ;;
  esac
fi
if [ "${1:-}" = ktboss ]; then
  play build/bin/ktboss vosk
fi
if [ "${1:-}" = ktli0 ] || [ "${1:-}" = ktli1 ]; then
  play build/bin/"$1" vosk
fi
if [ "${1:-}" = kt2 ]; then
  play build/bin/kt2
fi
play build/bin/start
