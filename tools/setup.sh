#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessary needs.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev
  qt6-base-dev libqt6opengl6-dev qt6-image-formats-plugins
  libclips-dev libgsf-1-dev
  libgl-dev libglu1-mesa-dev mesa-utils xvfb xauth
  # The X protocol's event layouts: keys sent to a dialog that has closed.
  libxcb1-dev
  # The screenshot script opens windows as a person would (clicks and keys)
  # and waits for them to be shown (xwininfo).
  xdotool x11-utils
  # A window manager for the tests that look at the program on the screen.
  openbox
  # Independent readers used by the tests to check what we write.
  python3 python3-ezdxf python3-olefile python3-numpy
  imagemagick inventor-clients view3dscene
  clang
  # The benchmark's peer bundle adjuster.
  libceres-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
