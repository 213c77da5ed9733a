#!/usr/bin/env bash
# Configures and builds into ./build (or $KADREL_BUILD_DIR): everything, program, tests and
# benchmarks, or only the targets named in $KADREL_BUILD_TARGETS (and what they need).
# Arguments go to the configuration step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${KADREL_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${KADREL_BUILD_TYPE:-RelWithDebInfo}" "$@"
targets=()
for target in ${KADREL_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
