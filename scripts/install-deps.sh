#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running the program needs
# (with --program: building and running it).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # tool chain
  build-essential cmake ninja-build pkg-config
  # Qt 5 modules and tools
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5opengl5-dev libqt5svg5-dev libqt5serialport5-dev libqt5sql5-sqlite
  qtdeclarative5-dev qtquickcontrols2-5-dev qtpositioning5-dev
  # QML runtime modules used by the views
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-layouts
  qml-module-qtquick-controls2 qml-module-qtquick-templates2 qml-module-qtquick-shapes
  qml-module-qtgraphicaleffects qml-module-qtqml-models2 qml-module-qtpositioning
  # other libraries
  libsdl2-dev libquazip1-qt5-dev zlib1g-dev
)
# Test tools: headless X with Mesa's software OpenGL, independent file readers. Left out
# with --program (building and running the program alone).
if [ "${1:-}" != "--program" ]; then
  packages+=(xvfb xauth x11-utils libgl1-mesa-dri sqlite3 zip unzip python3 python3-openpyxl)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
