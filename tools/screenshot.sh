#!/usr/bin/env bash
# Starts Tessary under a virtual display on the sample project, opens the
# 3D preview and the project tree as a person would (clicks on their tool
# bar buttons), and saves a picture of the screen.
#
#   tools/screenshot.sh [picture.png]     (default: build/screenshot.png)
#
# Needs a built program (tools/start.sh or cmake --build build), Xvfb,
# ImageMagick's import and xdotool.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$here/build/screenshot.png}")"
program="$here/build/program/tessary"
[ -x "$program" ] || { echo "screenshot: build the program first" >&2; exit 1; }

if [ -z "${TSY_SCREENSHOT_INNER:-}" ]; then
  export TSY_SCREENSHOT_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$out"
fi

# A profile, a data folder and a thumbnail cache of its own, so that the
# picture does not depend on the person's and leaves nothing in their folders.
export XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR="$XDG_CONFIG_HOME"
export XDG_DATA_HOME="$XDG_CONFIG_HOME/data"
export XDG_CACHE_HOME="$XDG_CONFIG_HOME/cache"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
"$program" "$here/data/samples/house.tsy" &
pid=$!
sleep 5
if command -v xdotool > /dev/null; then
  # The main tool bar's 3D Preview button, then its Project button (the
  # tree then tiles the three windows).
  xdotool mousemove 264 34 click 1
  sleep 2
  xdotool mousemove 289 34 click 1
  sleep 2
fi
import -window root "$out"
kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true
echo "$out"
