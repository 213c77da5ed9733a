#!/usr/bin/env bash
# Configures and builds into ./build (or $KADREL_BUILD_DIR): everything, program, tests and
# benchmarks, or only the targets named in $KADREL_BUILD_TARGETS (and what they need).
# Arguments go to the configuration step. A build tree that is configured already, of the
# same build type and without arguments, is only brought up to date: the build tool runs
# CMake again by itself when a CMakeLists.txt or a source folder changed.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${KADREL_BUILD_DIR:-build}"
build_type="${KADREL_BUILD_TYPE:-RelWithDebInfo}"
configured=""
if [ $# -eq 0 ] && [ -f "$build_dir/build.ninja" ] && [ -f "$build_dir/CMakeCache.txt" ] &&
  grep -qx "CMAKE_BUILD_TYPE:[A-Z]*=$build_type" "$build_dir/CMakeCache.txt"; then
  configured=yes
fi
if [ -z "$configured" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
fi
targets=()
for target in ${KADREL_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
