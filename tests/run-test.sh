#!/usr/bin/env bash
# Runs one test executable with a private, temporary per-user data folder,
# on a headless X display with Mesa's software OpenGL.
set -u
export XDG_DATA_HOME="$(mktemp -d "${TMPDIR:-/tmp}/kadrel-test-XXXXXX")"
export XDG_CONFIG_HOME="$XDG_DATA_HOME/config"
export XDG_CACHE_HOME="$XDG_DATA_HOME/cache"
export QT_QPA_PLATFORMTHEME=
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=xcb
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
# The packet trace of the device link (some 50 lines a second) stays off. The rules go
# into the private qtlogging.ini rather than QT_LOGGING_RULES, so that a test that checks
# trace lines can switch the category back on with QLoggingCategory::setFilterRules; a
# QT_LOGGING_RULES given from outside still overrides both.
mkdir -p "$XDG_CONFIG_HOME/QtProject" &&
  printf '[Rules]\nkadrel.bus.debug=false\n' > "$XDG_CONFIG_HOME/QtProject/qtlogging.ini" ||
  { echo "run-test.sh: cannot write the logging rules" >&2; exit 1; }
# Sanitizer builds: leaks of system libraries are not ours to mend.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$(dirname "$0")/tsan.supp:halt_on_error=0}"

if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"
else
  "$@"
fi
