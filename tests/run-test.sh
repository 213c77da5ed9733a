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
# The packet trace of the device link (some 50 lines a second) stays off. The rules go
# into the private qtlogging.ini rather than QT_LOGGING_RULES, so that a test that checks
# trace lines can switch the category back on with QLoggingCategory::setFilterRules; a
# QT_LOGGING_RULES given from outside still overrides both.
mkdir -p "$XDG_CONFIG_HOME/QtProject" &&
  printf '[Rules]\nkadrel.bus.debug=false\n' > "$XDG_CONFIG_HOME/QtProject/qtlogging.ini" ||
  { echo "run-test.sh: cannot write the logging rules" >&2; exit 1; }
# Sanitizer builds: leaks of system libraries are not ours to mend; undefined behaviour
# ends the test, with where it happened.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Thread sanitizer builds: io_sync=0, because the sanitizer otherwise takes a write to a
# descriptor and its read for a hand-over, and the event loops' wake-ups through one would
# order a queued call now and then, by luck, where the program has to mark it.
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$(dirname "$0")/tsan.supp:halt_on_error=0:io_sync=0}"

# Every test gets a headless X server of its own, also when the run as a whole has one:
# tests running side by side on one display take the keyboard focus from each other's
# windows. The server picks a free display number itself and says which (-displayfd).
displayfile="$XDG_DATA_HOME/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$XDG_DATA_HOME/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$XDG_DATA_HOME"' EXIT
for _ in $(seq 200); do
  [ -s "$displayfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$displayfile" ]; then
  echo "run-test.sh: the headless X server did not start:" >&2
  cat "$XDG_DATA_HOME/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$displayfile")"
if [ -n "${KADREL_TSAN_REPORTS:-}" ]; then
  # Thread sanitizer builds: the reports go to files, and only those with a frame in the
  # program's own code count (tsan-filter.py says why).
  export TSAN_OPTIONS="$TSAN_OPTIONS:log_path=$XDG_DATA_HOME/tsan:exitcode=0"
  "$@"
  status=$?
  python3 "$(dirname "$0")/tsan-filter.py" "$(dirname "$0")/.." "$XDG_DATA_HOME"/tsan.* || status=1
  exit "$status"
fi
"$@"
