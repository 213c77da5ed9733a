#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks) and starts
# ZEVI Kadrel. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --program
KADREL_BUILD_TARGETS=zevikadrel scripts/build.sh
exec "${KADREL_BUILD_DIR:-build}/bin/ZEVIKadrel" "$@"
