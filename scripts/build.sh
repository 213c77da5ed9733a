#!/usr/bin/env bash
# Configures and builds the program and its tests into ./build (or $KADREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${KADREL_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${KADREL_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
