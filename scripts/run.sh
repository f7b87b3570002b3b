#!/usr/bin/env bash
# Starts the desktop program; without a display, plays a headless
# demonstration match between two sample players instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -x build/bin/dolmaro ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/dolmaro "$@"
fi
echo "No display available: playing a headless demonstration match instead."
exec build/bin/dolmaro-cli match build/players/alphabeta.so build/players/greedy.so --depth 3
