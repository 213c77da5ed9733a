#!/usr/bin/env bash
# Installs what is missing, builds and runs every test on one headless X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd "${KADREL_BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure --parallel "$(nproc)" "$@"
