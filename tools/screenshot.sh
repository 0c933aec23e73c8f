#!/usr/bin/env bash
# Starts Tessary under a virtual display on the sample project, opens the
# 3D preview and the project tree as a person would (clicks on their tool
# bar buttons), and saves a picture of the screen.
#
#   tools/screenshot.sh [picture.png]     (default: build/screenshot.png)
#
# Needs a built program (tools/start.sh or cmake --build build), Xvfb,
# ImageMagick's import, identify and compare, xdotool and xwininfo. Each
# step waits until the screen shows its result, at most
# TSY_SCREENSHOT_TIMEOUT seconds (default 90): a busy machine draws late,
# and a fixed pause then takes a picture of nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$here/build/screenshot.png}")"
program="$here/build/program/tessary"
[ -x "$program" ] || { echo "screenshot: build the program first" >&2; exit 1; }
for tool in xvfb-run import identify compare xdotool xwininfo; do
  command -v "$tool" > /dev/null || { echo "screenshot: $tool is needed (tools/setup.sh)" >&2; exit 1; }
done

if [ -z "${TSY_SCREENSHOT_INNER:-}" ]; then
  export TSY_SCREENSHOT_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$out"
fi

timeout="${TSY_SCREENSHOT_TIMEOUT:-90}"

# A profile, a data folder and a thumbnail cache of its own, so that the
# picture does not depend on the person's and leaves nothing in their folders.
export XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR="$XDG_CONFIG_HOME"
export XDG_DATA_HOME="$XDG_CONFIG_HOME/data"
export XDG_CACHE_HOME="$XDG_CONFIG_HOME/cache"
probes="$XDG_CONFIG_HOME/probes"
mkdir -p "$probes"
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  fi
  rm -rf "$XDG_CONFIG_HOME"
}
trap cleanup EXIT

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

# The screen's pixels, as raw RGB.
capture() { import -silent -window root -depth 8 "rgb:$1"; }

# The screen's mean brightness, 0 for all black.
screen_size="$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
brightness() { identify -size "$screen_size" -depth 8 -format '%[fx:mean]' "rgb:$1"; }

# Whether two screens differ by more than a few words of text: the status
# bar's memory figure changes with the machine's load while nothing else
# does, where a window that opens changes far more than a thousandth of the
# screen.
differ() {
  local changed
  changed="$(compare -metric AE -size "$screen_size" -depth 8 "rgb:$1" "rgb:$2" null: 2>&1 || true)"
  awk -v c="${changed%% *}" -v s="$screen_size" 'BEGIN { split(s, d, "x"); exit !(c + 0 > d[1] * d[2] / 1000) }'
}

# Waits until the screen differs from the picture `$1` (when given), is not
# all black, and stays the same over three looks a half second apart: the
# window has been drawn and nothing is still being drawn.
wait_for_screen() {
  local before="${1:-}" what="$2" deadline=$((SECONDS + timeout)) same=0 last="$probes/last" now="$probes/now"
  rm -f "$last"
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2> /dev/null || fail "the program ended before $what"
    capture "$now"
    if [ -n "$before" ] && ! differ "$now" "$before"; then
      same=0
    elif awk -v m="$(brightness "$now")" 'BEGIN { exit !(m < 0.02) }'; then
      same=0
    elif [ -f "$last" ] && ! differ "$now" "$last"; then
      same=$((same + 1))
      [ "$same" -ge 2 ] && return 0
    else
      same=0
    fi
    mv "$now" "$last"
    sleep 0.5
  done
  fail "$what did not show within $timeout seconds (TSY_SCREENSHOT_TIMEOUT)"
}

# Waits until the window whose name matches is mapped and viewable; prints
# its id.
wait_for_window() {
  local name="$1" id
  id="$(timeout "$timeout" xdotool search --sync --onlyvisible --name "$name" | head -n 1)" ||
    fail "no window named \"$name\" was mapped within $timeout seconds (TSY_SCREENSHOT_TIMEOUT)"
  local deadline=$((SECONDS + timeout))
  until xwininfo -id "$id" 2> /dev/null | grep -q 'Map State: IsViewable'; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the window \"$name\" was not shown within $timeout seconds"
    sleep 0.2
  done
  echo "$id"
}

# The main window is named after the project once it is open.
main_window() { wait_for_window '^Tessary - house'; }

# Clicks at a place in the main window and waits for what it opens to show.
# The window is looked up for each click, so that a window made anew (a
# program whose main window lost its OpenGL surface) is still found.
click_and_wait() {
  local x="$1" y="$2" what="$3" main
  main="$(main_window)"
  capture "$probes/before"
  xdotool mousemove --window "$main" "$x" "$y" click 1
  wait_for_screen "$probes/before" "$what"
}

"$program" "$here/data/samples/house.tsy" &
pid=$!
main_window > /dev/null
wait_for_screen "" "the main window"
# The main tool bar's 3D Preview button, then its Project button (the tree
# then tiles the three windows).
click_and_wait 264 34 "the 3D preview"
click_and_wait 289 34 "the project tree"
import -window root "$out"
echo "$out"
