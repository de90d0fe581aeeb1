#!/usr/bin/env bash
# dialog-smoke: the run-control dialog of the Windows build under Wine on a virtual display:
# Start and Close after "Done." end with status 0 and a completed run; Close before Start
# ends with status 0 and nothing simulated; a project that cannot be read shows its FATAL
# box and ends with status 2. A helper (dialog-clicker.c, built here with mingw-w64) plays
# the user. Skipped where there is no dialog (native builds), no Xvfb or no mingw-w64.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build;
#   NV_KEEP=1 keeps the work folder for a look at the sessions.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
skip() { echo "dialog-smoke: skipped: $*"; exit 0; }
[ -n "${NV_RUNNER:-}" ] || skip "the dialog exists only in the Windows build"
command -v Xvfb >/dev/null 2>&1 || skip "no Xvfb"
CC=$(command -v x86_64-w64-mingw32-gcc || command -v x86_64-w64-mingw32-gcc-posix || true)
[ -n "$CC" ] || skip "no mingw-w64 C compiler for the helper"

# A prefix of its own: Wine's desktop process belongs to a prefix's server and stays bound
# to the display it first saw, so this test's server starts and ends with its display. The
# run holds it, so that a run beside it (another build folder) is not ended with it.
. "$HERE/../../scripts/wine-prefix-lock.sh"
take_wine_prefix "${NV_DIALOG_PREFIX:-$HOME/.cache/norvel/wineprefix-dialog}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
WINE64=$(command -v "$NV_RUNNER" || true)
[ -n "$WINE64" ] || [ ! -x /usr/lib/wine/wine64 ] || WINE64=/usr/lib/wine/wine64
[ -n "$WINE64" ] || skip "no $NV_RUNNER"
WINESERVER=$(dirname "$WINE64")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo wineserver)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-dialog.XXXXXX")
XPID=
cleanup() {
  "$WINESERVER" -k 2>/dev/null
  [ -z "$XPID" ] || kill "$XPID" 2>/dev/null
  [ -n "${NV_KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK" || exit 1

"$CC" -O1 -o clicker.exe "$HERE/dialog-clicker.c" -luser32 || { echo "FAIL: helper not built"; exit 1; }
"$HERE/../../scripts/wine-run.sh" clicker.exe >/dev/null 2>&1 9>&-  # creates the prefix when missing
"$WINESERVER" -k 2>/dev/null  # no server left from a run without this display

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt >/dev/null 2>&1 &
XPID=$!
# Waits for the display's number (an event), bounded far above an X server's start on a busy machine.
for _ in $(seq 300); do [ -s display.txt ] && break; kill -0 "$XPID" 2>/dev/null || break; sleep 0.1; done
[ -s display.txt ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat display.txt)

FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# session NAME PROJECT MODE: the engine with -d and the helper side by side; sets ST.
session() {
  local name=$1 project=$2 mode=$3
  timeout 120 "$WINE64" "$ENGINE" -d "$project" </dev/null >"$name.out" 2>"$name.err" 9>&- &
  local engine=$!
  timeout 100 "$WINE64" clicker.exe "NORVELX3 - $project.prj" 60 "$mode" >"$name.clicks" 2>&1 9>&-
  local clicker=$?
  wait "$engine"
  ST=$?
  [ "$clicker" = 0 ] || fail "$name: the helper timed out ($(tr '\n' ' ' <"$name.clicks"))"
}

cp "$HERE/../fixtures/shell-one-zone.prj" room.prj

session run room run
[ "$ST" = 0 ] || fail "run: exit status $ST, expected 0"
grep -q "^done" run.clicks || fail "run: the dialog never said Done."
grep -q "Simulation completed successfully." room.xlog || fail "run: the run did not complete"

rm -f room.xlog
session close room close
[ "$ST" = 0 ] || fail "close: exit status $ST, expected 0"
grep -q "Simulation completed successfully." room.xlog && fail "close: a run closed before Start was simulated"

session missing nowhere run
[ "$ST" = 2 ] || fail "missing: exit status $ST, expected 2"
grep -q "box FATAL: Project file could not be read" missing.clicks || fail "missing: no FATAL box"

[ "$FAILS" = 0 ] && echo "dialog-smoke: all passed"
exit $((FAILS > 0))
