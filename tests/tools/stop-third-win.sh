#!/usr/bin/env bash
# stop-third-win: (Windows, under wine64) the third Ctrl+C ends a run that never again looks
# at a stop, as the system's own Ctrl+C end does; two leave it to end as a stop. The run is
# held at the making of its SIM's work file (the hook of tools/win-step-fault.cpp), and
# tools/console-ctrl-c.c presses Ctrl+C in its console (GenerateConsoleCtrlEvent), in a
# terminal of its own (`script`: wine passes console events only to a console on a terminal).
# After two (each pressed until the run has taken it) it still runs three seconds on; after
# the third it has ended (Windows says STATUS_CONTROL_C_EXIT, wine's own handler status 0).
# Its results were not kept: every earlier result as it was (file number), no commit record;
# the next run completes (status 0) and leaves no work file.
#   $1 the engine with the hook, $2 console-ctrl-c.exe, $3 tests/e2e; NV_RUNNER (wine64).
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
PRESS=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
HERE=$(cd "$3" && pwd)
if [ -z "${NV_RUNNER:-}" ]; then echo "stop-third-win: skipped: Windows only; nothing to run natively"; exit 77; fi
if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=$(command -v "$NV_RUNNER"); else RUNNER=$HERE/../../scripts/wine-run.sh; fi
command -v script >/dev/null || { echo "stop-third-win: skipped: no script(1) for a terminal"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-stop-third-win.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
# The programs beside the project: a command line of plain names reaches CreateProcess as is.
cp "$ENGINE" engine.exe && cp "$PRESS" press.exe && cp "$HERE/summary-rooms.prj" p.prj || exit 1
RESULTS="p.sim p.rst p.ach p.age p.cbw p.cex p_CO2.cex p.csm"

"$RUNNER" engine.exe p.prj </dev/null >first.out 2>first.err || { tail -5 first.err; fail "the earlier run failed"; exit 1; }
for f in $RESULTS; do [ -f "$f" ] || fail "the earlier run left no $f"; stat -c '%i' "$f" >"$f.ino"; done

NV_HOLD_OPEN=p.sim.tmp script -qec "'$RUNNER' press.exe 'engine.exe p.prj'" /dev/null </dev/null >press.out 2>&1
st=$?
case $st in
  0) ;;
  2) fail "the run was not held at its SIM's work file (status 2)" ;;
  *) fail "not ended by the third Ctrl+C, or ended by fewer (status $st)"
     sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' press.out | tail -5 ;;
esac
for f in $RESULTS; do [ "$(stat -c '%i' "$f")" = "$(cat "$f.ino")" ] || fail "$f is not the earlier run's"; done
[ ! -e p.keep ] || fail "a commit record left: the run began to keep its results"

"$RUNNER" engine.exe p.prj </dev/null >next.out 2>next.err || { tail -5 next.err; fail "the next run failed"; }
left=$(ls ./*.tmp ./*.old ./*.keep 2>/dev/null | tr '\n' ' ')
[ -z "$left" ] || fail "the next run left $left"
for f in $RESULTS; do [ "$(stat -c '%i' "$f")" != "$(cat "$f.ino")" ] || fail "the next run: $f not new"; done
[ "$FAILS" = 0 ] && echo "stop-third-win: all checks passed"
exit $((FAILS > 0))
