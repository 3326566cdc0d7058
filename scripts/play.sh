#!/usr/bin/env bash
# Sets up the machine, builds the game and its demo data, and plays it in a
# window.  Campaign files and saves live in ~/.local/share/vosk/c (drive C);
# the demo disc is build/demo/d (drive D, the game data in D:\KT).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

root=$(pwd)
data="${XDG_DATA_HOME:-$HOME/.local/share}/vosk"
mkdir -p "$data/c/VOSK"
[ -f "$data/c/vosk.cfg" ] || cp "$root/build/demo/c/vosk.cfg" "$data/c/vosk.cfg"

export VOSK_DRIVE_C="$data/c"
export VOSK_DRIVE_D="$root/build/demo/d"
export VOSK_CDROM="$root/build/demo/cdaudio"
export VOSK_START='D:\KT\'
export KTDIR='C:\VOSK\'
export VOSK_BIN="$root/build/bin"
if [ -z "${VOSK_BACKEND:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export VOSK_BACKEND=headless
  export VOSK_MAX_VTIME=${VOSK_MAX_VTIME:-60}
  export VOSK_CAPTURE="$root/build/play-capture"
  mkdir -p "$VOSK_CAPTURE"
  echo "No display found: running headless for $VOSK_MAX_VTIME s of game time (set DISPLAY to play in a window)."
  echo "The last picture is written to $VOSK_CAPTURE/last.png."
fi

# scripts/play.sh            the game: kt2 runs the programs in order
# scripts/play.sh ktmain N   fly demo mission N (2 to 5) on its own
if [ "${1:-}" = ktmain ]; then
  exec build/bin/ktmain "${2:-2}" vosk
fi
if [ ! -x build/bin/hall ] && [ "${1:-}" != kt2 ]; then
  echo "The hall is not built yet, so kt2 cannot reach the missions: flying demo mission 2."
  echo "(scripts/play.sh kt2 runs the sequencer and title anyway; scripts/play.sh ktmain N flies mission N.)"
  exec build/bin/ktmain 2 vosk
fi
exec build/bin/kt2
