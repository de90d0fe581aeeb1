#!/usr/bin/env bash
# run-gui: the editor's GUI tests. NORVELW3-driver.exe (the editor with the test driver
# linked in) plays each scenario of scenarios/ under wine64 on a virtual X display, in a
# wine prefix of this test's own; each run gets a fresh program folder and "APPDATA" folder,
# and the checks after each run look at the files the editor leaves there (log,
# configuration, saved projects). The runs and their checks are grouped by area in
# areas/NAME.sh (a new scenario: a run line and its checks in the file of its area); CTest
# runs each area as a test of its own (gui-NAME), side by side. PNG screenshots land in
# $NV_GUI_SHOTS (default: the work folder, kept with NV_KEEP=1).
#   $1 NORVELW3-driver.exe   $2 NORVELX3.exe   $3 this folder   [$4 lib-roundtrip.exe]
#   [$5 prj-roundtrip.exe]   [$6 fake-engine.exe: stands in for the engine where a run says "fake"]
#   [$7 cut-commit.exe: a commit of a project's results cut short, as a kill leaves it]
#   [$8 desktop-hold.exe: holds wine's desktop up through the area]
#   NV_GUI_AREA="NAME..."   only these areas (default: every one, in turn)
set -u
DRIVER=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ENGINE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
HERE=$(cd "$3" && pwd)
LIBTOOL=${4:-}
PRJTOOL=${5:-}
FAKE=${6:-}
CUTTOOL=${7:-}
HOLD=${8:-}
skip() { echo "gui: skipped: $*"; exit 0; }
command -v Xvfb >/dev/null 2>&1 || skip "no Xvfb"
WINE64=$(command -v wine64 || true)
[ -n "$WINE64" ] || [ ! -x /usr/lib/wine/wine64 ] || WINE64=/usr/lib/wine/wine64
[ -n "$WINE64" ] || skip "no wine64"
WINESERVER=$(dirname "$WINE64")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo wineserver)

# A prefix of its own beside the caller's (a wine server stays bound to the display it
# first saw); made with neither Mono nor Gecko, in code page 1252 ("m²"), held for the run.
. "$HERE/../../scripts/wine-prefix-lock.sh"
GUI_PREFIX=${NV_GUI_PREFIX:-${WINEPREFIX:-$HOME/.cache/norvel/wineprefix}-gui}
take_wine_prefix "$GUI_PREFIX"
# Wine's own reports stay off, but for the ones on why a program could make no window.
export WINEDEBUG=${WINEDEBUG:--all,err+winediag}
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="

WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-gui.XXXXXX")
SHOTS=${NV_GUI_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
XPID=
cleanup() {
  "$WINESERVER" -k 2>/dev/null
  "$WINESERVER" -w 2>/dev/null
  [ -z "$XPID" ] || kill "$XPID" 2>/dev/null
  [ -n "${NV_KEEP:-}" ] || [ -n "${NV_GUI_SHOTS:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  copy_wine_prefix "$GUI_PREFIX-template" || { echo "FAIL: no wine prefix made"; exit 1; }
fi
"$WINESERVER" -k 2>/dev/null

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display.txt" >/dev/null 2>&1 9>&- &
XPID=$!
for _ in $(seq 300); do [ -s "$WORK/display.txt" ] && break; sleep 0.1; done
[ -s "$WORK/display.txt" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(tr -d '\n' <"$WORK/display.txt")

# One wine server for every run, kept until the end. Left to itself the server ends as soon
# as its last program does (Debian's wine waits 0 s), and the next run's first program can
# join the server that is ending: it may then start no program ("cmd" ends with 9009,
# status 49), or its program is ended with the server. The server and the services it
# starts must not hold this script's output or its prefix lock open; a server left behind
# by a killed run ends by itself after two idle minutes. A server is started only once the
# one before it has ended (-w), so that no program joins the one that is going.
# Wine's desktop, through which every program of the server makes its windows, ends a moment
# after its last program; started anew for each editor run, it can come up too late on a busy
# machine: the editor, after two seconds, takes no display driver and makes no window
# ("Creating the main window failed (Windows error 0)"). desktop-hold keeps it up from here to
# the end, once its own window is made (it writes its file then; it ends at once without it).
start_wine_server() {
  "$WINESERVER" -k 2>/dev/null
  "$WINESERVER" -w 2>/dev/null
  "$WINESERVER" -p120 </dev/null >/dev/null 2>&1 9>&-
  "$WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1 9>&-
  [ -n "$HOLD" ] || return 0
  local try pid
  for try in 1 2 3; do
    rm -f "$WORK/desktop-up"
    "$WINE64" "$HOLD" "$(winpath "$WORK/desktop-up")" </dev/null >/dev/null 2>&1 9>&- &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && [ ! -e "$WORK/desktop-up" ]; do sleep 0.1; done
    [ -e "$WORK/desktop-up" ] && return 0
    echo "gui: wine's desktop did not come up (try $try)"
  done
}
winpath() { echo "Z:${1//\//\\}"; }
start_wine_server

PASS=0
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
ok() { PASS=$((PASS + 1)); }

# run NAME SCENARIO APPDATA-FOLDER|- [ENGINE:yes|no] [ARGUMENT]: the driver in program
# folder $WORK/NAME/prog; "-" starts it with APPDATA unset; ARGUMENT goes on its command
# line. Scenario words "$DATA..." name files of $DATA. The run must end with status 0, or
# with WANT_ST when that is set. Sets ST and TRANSCRIPT.
DATA=$WORK/data
mkdir -p "$DATA"
run() {
  local name=$1 scenario=$2 appdata=$3 engine=${4:-no} arg=${5:-}
  local prog=$WORK/$name/prog t0=$SECONDS
  mkdir -p "$prog"
  cp "$DRIVER" "$prog/NORVELW3-driver.exe"
  cp "$(dirname "$DRIVER")/NORVELW3.exe" "$prog/"
  [ "$engine" = yes ] && cp "$ENGINE" "$prog/NORVELX3.exe"
  [ "$engine" = fake ] && cp "$FAKE" "$prog/NORVELX3.exe"
  # WITH_HELP=1: the help file the Windows build makes beside the editor goes with it.
  [ "${WITH_HELP:-0}" = 1 ] && cp "$(dirname "$DRIVER")/NorvelHelp.chm" "$prog/"
  TRANSCRIPT=$WORK/$name/transcript.txt
  local args=()
  [ -z "$arg" ] || args=("$arg")
  [ "$appdata" = - ] || mkdir -p "$appdata"
  # Wine starts the program itself in its folder (through cmd, now and then it failed to find
  # the program, "Can't recognize"); the driver sets APPDATA from NV_APPDATA.
  # The driver opens its transcript before the program's first line runs, so a run that left
  # none never started: now and then wine ends such a start at once with status 1 and no
  # word. Rarer still on a busy machine, the program ends with its window never up, before
  # any step ran (the end of the editor's log is shown): on a busy machine the wine desktop
  # that draws the windows of every program of the server can fail to come up with its
  # display driver, and every later window of that server then fails to be made ("Creating
  # the main window failed (Windows error 0)"), so such a start is tried again in a new
  # server. Either is started up to twice more; a program whose window was up and that
  # failed is not.
  local try
  for try in 1 2 3; do
    rm -f "$TRANSCRIPT"
    (cd "$prog" && NV_APPDATA=$([ "$appdata" = - ] && echo - || winpath "$appdata") \
      NV_SCENARIO=$(winpath "$HERE/scenarios/$scenario") NV_TRANSCRIPT=$(winpath "$TRANSCRIPT") \
      NV_SHOTS=$(winpath "$SHOTS") NV_DATA=$(winpath "$DATA") LANG=en_US.UTF-8 \
      timeout 90 "$WINE64" ./NORVELW3-driver.exe "${args[@]}" </dev/null >"$WORK/$name/out.txt" 2>&1 9>&-)
    ST=$?
    if [ ! -e "$TRANSCRIPT" ]; then
      echo "gui: $name: the program did not start (status $ST)"
      [ "$try" = 3 ] || start_wine_server
    elif grep -q "^FAIL: the program ended before its window was up" "$TRANSCRIPT"; then
      echo "gui: $name: the program ended before its window was up (status $ST)"
      [ "$appdata" = - ] || tail -n 3 "$appdata/$USERDIR/NORVELW3.log" 2>/dev/null | sed 's/^/    | /'
      sed 's/^/    | /' "$WORK/$name/out.txt" 2>/dev/null | tail -n 5
      [ "$try" = 3 ] || start_wine_server
    else
      break
    fi
  done
  echo "gui: $name $((SECONDS - t0)) s"
  if [ "$ST" = "${WANT_ST:-0}" ] && [ "$(tail -n 1 "$TRANSCRIPT" 2>/dev/null | tr -d '\r')" = PASS ]; then
    ok
  else
    fail "$name: status $ST"
    sed 's/^/    /' "$TRANSCRIPT" 2>/dev/null | tail -n 15
    # What wine and the program printed, for a run that ended before its transcript did.
    sed 's/^/    | /' "$WORK/$name/out.txt" 2>/dev/null | tail -n 15
  fi
}

USERDIR="Orvik/NorvelW 3.4"
SMALL=$HERE/../fixtures/small.prj
EXAMPLE=$HERE/../../examples/house.prj

# picture NAME PROJECT COLOURS SHOT: the bottom level of PROJECT as the run NAME's screenshot
# SHOT shows it, against the drawing made from the project file and the drawing rules alone
# with the colour switches COLOURS on (the cursor cell, where the caret blinks, left out).
PY=$(command -v python3 || true)
picture() {
  if [ -z "$PY" ]; then
    echo "gui: $1 picture not compared: no python3"
  elif "$PY" "$HERE/../tools/sketch-expected.py" --project "$2" "$3" "$WORK/$1/cells.txt" skip 1,1 &&
       "$PY" "$HERE/../tools/sketch-expected.py" "$WORK/$1/cells.txt" --compare "$SHOTS/$4" \
         >"$WORK/$1/compare.txt" 2>&1; then ok
  else
    fail "$1: the sketchpad's picture ($4) differs from the expected drawing"
    head -n 20 "$WORK/$1/compare.txt" 2>/dev/null | sed 's/^/    /'
  fi
}

# species_swap DIR: DIR made with the tracer day's weather file and species-swap.prj,
# species-cols.prj with a species NO2 that is not simulated (H2O, AIR, SF6, CO2 simulated),
# run by the engine there: its SIM file and log beside it.
species_swap() {
  mkdir -p "$1"
  cp "$HERE/../../examples/tracer-day.wth" "$1/"
  tr -d '\r' <"$HERE/species-cols.prj" | awk '
    /^4 ! species:$/ { print "5 ! species:"; next }
    /^carbon dioxide:/ { print; print "  5 0 0  46.0055  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 NO2"; print "nitrogen dioxide"; next }
    { print }' >"$1/species-swap.prj"
  (cd "$1" && "$WINE64" "$ENGINE" species-swap.prj </dev/null >/dev/null 2>&1 9>&-)
}

# The areas named by NV_GUI_AREA (CTest runs one area a test, each in a prefix and on a display
# of its own, so that they run side by side), or every area in turn.
for area in ${NV_GUI_AREA:-$(cd "$HERE/areas" && ls *.sh | sed 's/\.sh$//')}; do
  [ -f "$HERE/areas/$area.sh" ] || { fail "no area $area (tests/gui/areas/$area.sh)"; continue; }
  # A syntax error would end the sourcing there and pass over the rest of the area unseen.
  bash -n "$HERE/areas/$area.sh" || { fail "area $area: the script does not parse"; continue; }
  echo "gui: area $area"
  . "$HERE/areas/$area.sh"
done

echo "gui: $PASS passed, $FAILS failed"
[ "$FAILS" = 0 ]
