#!/usr/bin/env bash
# Starts the desktop program on a virtual display (Xvfb), plays a few moves
# between two persons by keyboard and mouse, and saves screenshots into docs/:
#   docs/screenshot.png              the board after six moves, RED to move,
#                                    its legal squares marked, one hovered
#   docs/options_dialog.png          the options, "No eval text" cleared
#   docs/league_dialog.png           a league of four sample players, played
#                                    headless first, loaded into the dialog
#   docs/select_players_dialog.png   two sample players chosen
#   docs/bot_match.png               their first game over, with its result
#                                    box, moves and evaluation texts
# Usage: scripts/screenshot.sh [program] [players folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/bin/dolmaro}")
players=$(realpath "${2:-build/players}")
out=${3:-docs}
mkdir -p "$out"

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (apt-get install xvfb xdotool imagemagick)" >&2; exit 1; }
done

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
settings=$(mktemp -d)
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$settings"
}
trap cleanup EXIT
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# A league of four sample players, played headless, for the league dialog.
"$(dirname "$program")/dolmaro-cli" league "$players/alphabeta.so" "$players/greedy.so" "$players/random.so" \
  "$players/minimal.so" --depth 2 --save "$settings/demo.league" >/dev/null
# The headless league saves itself quiet; the window's match later on is to
# show its result boxes, so the file's quiet line (the fourth) is cleared.
sed -i '4s/^1/0/' "$settings/demo.league"

# A fresh settings folder, so the recent-file list of the user stays untouched.
XDG_CONFIG_HOME=$settings QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>"${DOLMARO_SCREENSHOT_LOG:-/dev/null}" &
app=$!
window=$(xdotool search --sync --name 'Untitled - Dolmaro' | head -1)
xdotool windowmove --sync "$window" 0 0
xdotool windowfocus --sync "$window"
sleep 0.5

# Where the view's board starts inside the window: the top row of the grid
# is the first row at which the column through the first squares is black
# again 40, 80 and 320 pixels further down.
boardTop=$(import -window "$window" png:- | convert png:- -crop 1x768+30+0 -depth 8 txt:- |
  awk -F'[,: ]+' '/#000000/ { black[$2] = 1 } END {
    for (y = 0; y < 768; y++) if (black[y] && black[y + 40] && black[y + 80] && black[y + 320]) { print y; exit } }')
[ -n "$boardTop" ] || { echo "screenshot: the board was not found" >&2; exit 1; }
viewTop=$((boardTop - 20))

# The centre of a square ("D3") in window coordinates.
square() {
  local column=$(( $(printf '%d' "'${1:0:1}") - 65 )) row=$(( ${1:1:1} - 1 ))
  echo "$((20 + 40 * column + 20)) $((viewTop + 20 + 40 * row + 20))"
}
click() { xdotool mousemove --window "$window" $(square "$1") click 1; sleep 0.2; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
# The part of the screen that a window covers (so windows over it show too).
shoot() {
  sleep 0.5
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2"
  echo "saved $out/$2"
}
dialog() { xdotool search --sync --onlyvisible --name '^Dialog$' | head -1; }

# Six moves between two persons: click a square, then "Play single move" (S).
for move in D3 C5 D6 E3 F4 C6; do
  click "$move"
  key s
done
key s                                   # RED's legal squares marked
xdotool mousemove --window "$window" $(square F5); sleep 0.3   # the hover disc
shoot "$window" screenshot.png

# Options (F10): clear "No eval text", then OK.
key F10
options=$(dialog)
sleep 0.3
xdotool mousemove --window "$options" 110 50 click 1; sleep 0.2
shoot "$options" options_dialog.png
key Return

# Types a path into the file dialog that has just opened, and confirms it.
open_file() {
  local chooser
  chooser=$(xdotool search --sync --onlyvisible --name '^Open$' | head -1)
  sleep 0.4
  xdotool windowfocus --sync "$chooser"
  xdotool type --delay 5 "$1"; sleep 0.2
  # Return may first close the completion list; press it until the dialog goes.
  for _ in 1 2 3; do
    xdotool search --onlyvisible --name '^Open$' >/dev/null || break
    xdotool windowfocus --sync "$chooser"
    key Return
  done
}

# A click on an empty spot of a dialog: it closes the file name completion
# list that the file dialog may have left open.
dismiss_completion() {
  xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.2
  xdotool windowfocus --sync "$1"
}

# Play league (Ctrl+L): "Load league" (the third button from the focused
# "Add player"), the saved league, then Escape.
xdotool windowfocus --sync "$window"
key ctrl+l
league=$(dialog)
sleep 0.3
key Tab Tab space
open_file "$settings/demo.league"
dismiss_completion "$league" 400 300   # an empty part of the table
shoot "$league" league_dialog.png
key Escape

# Select new players (Ctrl+N): a sample player for each side, then OK.
choose() {
  xdotool mousemove --window "$selection" 240 "$1" click 1
  open_file "$2"
  dismiss_completion "$selection" 30 100
}
xdotool windowfocus --sync "$window"   # without a window manager the focus is ours to give
key ctrl+n
selection=$(dialog)
sleep 0.3
choose 22 "$players/alphabeta.so"
choose 55 "$players/greedy.so"
shoot "$selection" select_players_dialog.png
xdotool windowfocus --sync "$selection"
key Return
# The first game's result box ("brelko") holds the match: the screen around
# the main window shows the box over the finished game.
xdotool search --sync --onlyvisible --name '^brelko$' >/dev/null
shoot "$window" bot_match.png
