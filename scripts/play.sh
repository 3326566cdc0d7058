#!/usr/bin/env bash
# Sets up the machine, builds the game and its demo data, and plays it in a
# window.  Campaign files and saves live in ~/.local/share/vosk/c (drive C);
# the demo disc is build/demo/d (drive D).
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
export VOSK_START='D:\'
export KTDIR='C:\VOSK\'
export VOSK_BIN="$root/build/bin"
if [ -z "${VOSK_BACKEND:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless (set DISPLAY to play in a window)."
fi

if [ -x build/bin/kt2 ]; then
  exec build/bin/kt2
else
  echo "kt2 is not built yet: flying demo mission 2 with ktmain."
  exec build/bin/ktmain 2 vosk
fi
