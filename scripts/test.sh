#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (each on a headless X display of its
# own, started by tests/run-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd "${KADREL_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
