#!/usr/bin/env bash
# Installs what is missing, builds and starts ZEVI Kadrel. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec "${KADREL_BUILD_DIR:-build}/bin/ZEVIKadrel" "$@"
