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
  # classic controls with their styles (the device configuration views)
  qml-module-qtquick-controls
  # Qt's own translations of its dialogs and buttons, loaded beside the program's
  qttranslations5-l10n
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

# One query for all of them (a query per package took a second on every start).
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed["${name%%:*}"]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
