#!/usr/bin/env bash
# Runs one test executable with a private, temporary per-user data folder,
# on a headless X display with Mesa's software OpenGL.
set -u
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kadrel-test-XXXXXX")"
export QT_QPA_PLATFORMTHEME=
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=xcb
# The test's per-user folders, empty, below the given folder.
userFolders() {
  export XDG_DATA_HOME="$1"
  export XDG_CONFIG_HOME="$1/config"
  export XDG_CACHE_HOME="$1/cache"
  # The packet trace of the device link (some 50 lines a second) stays off. The rules go
  # into the private qtlogging.ini rather than QT_LOGGING_RULES, so that a test that checks
  # trace lines can switch the category back on with QLoggingCategory::setFilterRules; a
  # QT_LOGGING_RULES given from outside still overrides both.
  mkdir -p "$XDG_CONFIG_HOME/QtProject" &&
    printf '[Rules]\nkadrel.bus.debug=false\n' > "$XDG_CONFIG_HOME/QtProject/qtlogging.ini" ||
    { echo "run-test.sh: cannot write the logging rules" >&2; exit 1; }
}
userFolders "$scratch/run"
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
displayfile="$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$scratch/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 200); do
  [ -s "$displayfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$displayfile" ]; then
  echo "run-test.sh: the headless X server did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$displayfile")"
if [ -n "${KADREL_TSAN_REPORTS:-}" ]; then
  # Thread sanitizer builds: the reports go to files, and only those with a frame in the
  # program's own code count (tsan-filter.py says why).
  export TSAN_OPTIONS="$TSAN_OPTIONS:log_path=$scratch/tsan:exitcode=0"
  "$@"
  status=$?
  python3 "$(dirname "$0")/tsan-filter.py" "$(dirname "$0")/.." "$scratch"/tsan.* || status=1
  exit "$status"
fi
# Address sanitizer builds: now and then the leak checker's own thread crashes as it scans
# the threads at exit ("Tracer caught signal 11" in ScanRangeForPointers of gcc 12's
# runtime, twice in some 650 test runs): no leak was looked for, so that run says nothing
# of the program. The test then runs once more, whole, in fresh folders, and says so; any
# other failure stands.
output="$scratch/output"
"$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$output" &&
   grep -q "Tracer caught signal" "$output"; then
  echo "run-test.sh: the leak checker crashed, not the test; running it once more" >&2
  userFolders "$scratch/again"
  "$@"
  status=$?
fi
exit "$status"
