#!/usr/bin/env bash
# Runs one test executable with a private, temporary per-user data folder,
# on a headless X display with Mesa's software OpenGL.
set -u
# The run's own deadline in seconds, a little inside ctest's time-out (set by CMake).
case "${KADREL_TEST_TIMEOUT:-}" in
  *[!0-9]* | 0*)
    echo "run-test.sh: KADREL_TEST_TIMEOUT is not a count of seconds: $KADREL_TEST_TIMEOUT" >&2
    exit 2
    ;;
esac
# The mark of this run's processes: the clean-up signals nothing but what carries it, so a
# run without a folder of its own must not go on.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kadrel-test-XXXXXX")"
if [ $? -ne 0 ] || [ -z "$scratch" ] || [ ! -d "$scratch" ]; then
  echo "run-test.sh: cannot make a folder for the run in ${TMPDIR:-/tmp}" >&2
  exit 1
fi
export QT_QPA_PLATFORMTHEME=
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=xcb
# Every process of this run carries the mark, so that what the test leaves running is
# ended with it (a child would otherwise outlive a crashed test). The marks of the runs
# this one runs inside stay in it: a run ended from outside cannot end its own processes.
export KADREL_TEST_RUN="${KADREL_TEST_RUN:+$KADREL_TEST_RUN:}$scratch"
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
    { echo "run-test.sh: cannot write the logging rules" >&2; leave 1; }
}
# Sanitizer builds: leaks of system libraries are not ours to mend; undefined behaviour
# ends the test, with where it happened.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
outerAsanOptions="${ASAN_OPTIONS:-}"
# Thread sanitizer builds: io_sync=0, because the sanitizer otherwise takes a write to a
# descriptor and its read for a hand-over, and the event loops' wake-ups through one would
# order a queued call now and then, by luck, where the program has to mark it.
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$(dirname "$0")/tsan.supp:halt_on_error=0:io_sync=0}"

xvfb=""
test=""
testPid=""
shower=""
folder=""
shownFolder=""
# starting, testing (the test runs), ending (it has ended: its output and reports are shown)
phase=starting
outOfTime=""
# Every exit once the deadline may come: the deadline's handler must not cut the clean-up.
leave() {
  trap '' USR1
  exit "$1"
}
# Waits for one of this script's children; a trap that returns does not end the wait.
waitFor() {
  local status
  while :; do
    wait "$1" 2>/dev/null
    status=$?
    [ "$status" -gt 128 ] && kill -0 "$1" 2>/dev/null && continue
    return "$status"
  done
}
# Ends whatever the test started and left running, also what left the process tree: the
# processes whose marks hold this run's own, but for this script, its X server and the one
# showing the output. Nothing else is signalled. A run of the runner inside this one (a
# test of the runner) goes with it, and so does its folder, named by the mark its processes
# carry after this run's.
endLeftovers() {
  local file pid marks inner
  local inners=()
  [ -n "$scratch" ] || return 0
  for file in $(grep -lzF "$scratch" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    case "$pid" in "$$" | "$xvfb" | "$shower") continue ;; esac
    marks=$(tr '\0' '\n' 2>/dev/null < "$file" | sed -n 's/^KADREL_TEST_RUN=//p')
    [ -n "$marks" ] || continue
    case ":$marks:" in *":$scratch:"*) ;; *) continue ;; esac
    kill -KILL "$pid" 2>/dev/null
    case ":$marks:" in *":$scratch:"?*) inner=":$marks:" && inner=${inner#*":$scratch:"} && inners+=("${inner%%:*}") ;; esac
  done
  for inner in "${inners[@]}"; do
    case "$inner" in
      /*/kadrel-test-??????) [ -d "$inner" ] && [ ! -L "$inner" ] && rm -rf -- "$inner" ;;
    esac
  done
}
# The address sanitizer's reports of the run's processes, after its output.
showReports() {
  local report
  for report in "$folder"/sanitizer/report.*; do
    [ -f "$report" ] || continue
    echo "run-test.sh: sanitizer report of process ${report##*.}:"
    cat "$report"
  done
  shownFolder="$folder"
}
# Thread sanitizer builds: the reports that count (tsan-filter.py says which); fails when
# there is one.
showThreadReports() {
  python3 "$(dirname "$0")/tsan-filter.py" "$(dirname "$0")/.." "$scratch"/tsan.*
}
finish() {
  trap '' USR1
  [ -n "$test" ] && kill -KILL "$test" 2>/dev/null
  endLeftovers
  [ -n "$shower" ] && { kill "$shower" 2>/dev/null; wait "$shower" 2>/dev/null; }
  # Stopped during a run: its reports are not shown yet.
  [ -n "$folder" ] && [ "$shownFolder" != "$folder" ] && showReports
  [ -n "$xvfb" ] && endChild "$xvfb" 3 again
  rm -rf "$scratch"
}
# Asks a child of this script to end and kills it when it is still there after the given
# seconds. "again" repeats the request meanwhile, for the X server: its handler only marks
# it, so one that comes just as it goes to sleep is seen at its next wake-up, minutes away
# once no client is left. The test is asked once, so that Qt Test names the function it was
# in (and shows where its threads are).
endChild() {
  local pid=$1 until
  until=$((${EPOCHREALTIME//[!0-9]/} + $2 * 1000000))
  kill -TERM "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null; do
    if [ "${EPOCHREALTIME//[!0-9]/}" -ge "$until" ]; then
      kill -KILL "$pid" 2>/dev/null
      break
    fi
    sleep 0.1
    [ "${3:-}" = again ] && kill -TERM "$pid" 2>/dev/null
  done
  wait "$pid" 2>/dev/null
}
# The deadline passed. While the test runs, it is ended, and so is everything the run
# started; its output and the reports so far are shown. After it ended, the run only
# finishes showing them (and is not run again).
ranOutOfTime() {
  trap '' USR1
  outOfTime=yes
  if [ "$phase" = ending ]; then
    echo "run-test.sh: the run's time (${KADREL_TEST_TIMEOUT} s) ran out after the test ended" >&2
    return
  fi
  [ -n "$test" ] && { endChild "$test" 5; test=""; }
  endLeftovers
  [ -n "$shower" ] && { waitFor "$shower"; shower=""; }
  if [ "$phase" = testing ]; then
    echo "run-test.sh: the test ran out of time (${KADREL_TEST_TIMEOUT} s); everything it started is ended" >&2
  else
    echo "run-test.sh: the run ran out of time (${KADREL_TEST_TIMEOUT} s) before the test started" >&2
  fi
  [ -n "$folder" ] && [ "$shownFolder" != "$folder" ] && showReports
  [ -n "${KADREL_TSAN_REPORTS:-}" ] && showThreadReports
  exit 124
}
trap finish EXIT
# Stopped from outside: the test and its children go too.
trap 'leave 124' TERM INT HUP
# ctest ends a test out of its time with SIGKILL, which leaves no chance to show the
# sanitizer's reports, to end what left the process tree or to remove the run's folder:
# the run keeps a deadline of its own. The watchdog reads a pipe that only this script
# holds (its descriptor 9, closed for what the script starts), so it ends with the script
# however the script ends, and never signals another process of that number after it.
if [ -n "${KADREL_TEST_TIMEOUT:-}" ]; then
  trap ranOutOfTime USR1
  exec 9> >(read -r -t "$KADREL_TEST_TIMEOUT"; [ $? -le 128 ] || kill -USR1 $$)
fi

# Every test gets a headless X server of its own, also when the run as a whole has one:
# tests running side by side on one display take the keyboard focus from each other's
# windows. The server picks a free display number itself and says which (-displayfd).
displayfile="$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$scratch/xvfb.log" 9>&- &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$displayfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$displayfile" ]; then
  echo "run-test.sh: the headless X server did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  leave 1
fi
export DISPLAY=":$(head -n 1 "$displayfile")"

# One run of the test in fresh per-user folders below the given folder. Its output goes to
# a file, shown as it comes: a pipe would wait for every child that holds it, so a test
# that crashed while a child it started still lives would look like a hang. Its status
# is in $status.
runOnce() {
  folder="$1"
  shift
  userFolders "$folder"
  # Address sanitizer builds: each process writes its reports to a file of its own
  # ("report.<pid>"), so that a test can tell whether a child it started ended on the
  # leak checker's crash (tests/support/childprocess.h); they are shown after the output.
  mkdir -p "$folder/sanitizer" || { echo "run-test.sh: cannot make $folder/sanitizer" >&2; leave 1; }
  export KADREL_SANITIZER_LOG="$folder/sanitizer/report"
  export ASAN_OPTIONS="${outerAsanOptions:+$outerAsanOptions:}log_path=$KADREL_SANITIZER_LOG"
  : > "$folder/output"
  # A background job of a script starts with SIGINT and SIGQUIT ignored, and so would
  # every program the test starts: the test starts with every signal as a user's program
  # does.
  phase=testing
  env --default-signal "$@" > "$folder/output" 2>&1 < /dev/null 9>&- &
  test=$!
  testPid=$test
  tail -s 0.2 -n +1 -f --pid="$test" "$folder/output" 9>&- &
  shower=$!
  wait "$test"
  status=$?
  test=""
  phase=ending
  endLeftovers
  waitFor "$shower"
  shower=""
  showReports
}

# The run's failures are all the leak checker's own crash as it scanned the threads at a
# process's exit ("Tracer caught signal" in ScanRangeForPointers of gcc 12's runtime, twice
# in some 650 test runs): no leak was looked for, so the run says nothing of the program.
# That is so when the test ended on its own (no signal), every test object it started gave
# its totals, no sanitizer found anything, and either every function passed and the test's
# own leak checker crashed, or those that failed name a child's leak checker crash, as
# many as the test's status gives.
onlyLeakCheckerCrashed() {
  local output="$folder/output"
  local reports=("$folder"/sanitizer/report.*)
  [ -f "${reports[0]}" ] || reports=()
  [ "$status" -gt 0 ] && [ "$status" -le 128 ] || return 1
  grep -qsE "ERROR: [A-Za-z]*Sanitizer|runtime error:" "$output" "${reports[@]}" && return 1
  grep -qs "Tracer caught signal" "$output" "${reports[@]}" || return 1
  local starts totals failed lines marked own ownCrashed=1
  starts=$(grep -c '^\*\*\*\*\*\*\*\*\* Start testing of ' "$output")
  totals=$(grep -c '^Totals: ' "$output")
  [ "$totals" -gt 0 ] && [ "$starts" -eq "$totals" ] || return 1
  failed=0
  while read -r count; do
    failed=$((failed + count))
  done < <(sed -n 's/^Totals: [0-9]* passed, \([0-9]*\) failed,.*/\1/p' "$output")
  lines=$(grep -c '^FAIL!  : ' "$output")
  marked=$(grep '^FAIL!  : ' "$output" | grep -c "the leak checker crashed in child")
  [ "$failed" -eq "$lines" ] && [ "$marked" -eq "$lines" ] || return 1
  # The test's own crash is in its own report, or in its output when it wrote none.
  own="$folder/sanitizer/report.$testPid"
  [ -f "$own" ] || own="$output"
  grep -qs "LeakSanitizer has encountered a fatal error" "$own" || ownCrashed=0
  if [ "$failed" -eq 0 ]; then
    [ "$ownCrashed" -eq 1 ]
  else
    # Qt Test's status is the count of failures (at most 127); the test's own crash
    # makes it the sanitizer's 1.
    [ "$status" -eq "$((failed < 127 ? failed : 127))" ] || { [ "$ownCrashed" -eq 1 ] && [ "$status" -eq 1 ]; }
  fi
}

if [ -n "${KADREL_TSAN_REPORTS:-}" ]; then
  # Thread sanitizer builds: the reports go to files, and only those with a frame in the
  # program's own code count (tsan-filter.py says why).
  export TSAN_OPTIONS="$TSAN_OPTIONS:log_path=$scratch/tsan:exitcode=0"
  runOnce "$scratch/run" "$@"
  if ! showThreadReports && [ "$status" -eq 0 ]; then
    status=1
  fi
else
  runOnce "$scratch/run" "$@"
  if [ "$status" -ne 0 ] && onlyLeakCheckerCrashed; then
    if [ -n "$outOfTime" ]; then
      echo "run-test.sh: the leak checker crashed and nothing else failed; no time is left to run it once more" >&2
    else
      echo "run-test.sh: the leak checker crashed and nothing else failed; running it once more" >&2
      phase=starting
      runOnce "$scratch/again" "$@"
    fi
  fi
fi
if [ "$status" -gt 128 ]; then
  # Ended by a signal: said at once, and given on as the same signal, so that ctest
  # names it as it would for the test itself.
  signal=$(kill -l "$((status - 128))" 2>/dev/null || echo "$((status - 128))")
  echo "run-test.sh: the test ended on signal $signal" >&2
  trap '' USR1
  trap - EXIT TERM INT HUP
  finish
  ulimit -c 0
  trap - "$signal" 2>/dev/null
  kill -s "$signal" $$ 2>/dev/null
fi
leave "$status"
