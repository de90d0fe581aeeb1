#!/usr/bin/env bash
# run-gui: the editor's GUI tests. NORVELW3-driver.exe (the editor with the test driver
# linked in) plays each scenario of scenarios/ under wine64 on a virtual X display, in a
# wine prefix of this test's own; each run gets a fresh program folder and "APPDATA" folder,
# and this script checks the files the editor leaves there (log, configuration). PNG
# screenshots land in $NV_GUI_SHOTS (default: the work folder, kept with NV_KEEP=1).
#   $1 NORVELW3-driver.exe   $2 NORVELX3.exe   $3 this folder   [$4 lib-roundtrip.exe]
#   [$5 prj-roundtrip.exe]
set -u
DRIVER=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ENGINE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
HERE=$(cd "$3" && pwd)
LIBTOOL=${4:-}
PRJTOOL=${5:-}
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
take_wine_prefix "${NV_GUI_PREFIX:-${WINEPREFIX:-$HOME/.cache/norvel/wineprefix}-gui}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="

WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-gui.XXXXXX")
SHOTS=${NV_GUI_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
XPID=
cleanup() {
  "$WINESERVER" -k 2>/dev/null
  [ -z "$XPID" ] || kill "$XPID" 2>/dev/null
  [ -n "${NV_KEEP:-}" ] || [ -n "${NV_GUI_SHOTS:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$WINE64" wineboot --init >/dev/null 2>&1 9>&-
  "$WINESERVER" -w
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
# by a killed run ends by itself after two idle minutes.
"$WINESERVER" -p120 </dev/null >/dev/null 2>&1 9>&-
"$WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1 9>&-

PASS=0
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
ok() { PASS=$((PASS + 1)); }
winpath() { echo "Z:${1//\//\\}"; }

# run NAME SCENARIO APPDATA-FOLDER|- [ENGINE:yes|no] [ARGUMENT]: the driver in program
# folder $WORK/NAME/prog; "-" starts it with APPDATA unset; ARGUMENT goes on its command
# line. Scenario words "$DATA..." name files of $DATA. The run must end with status 0, or
# with WANT_ST when that is set. Sets ST and TRANSCRIPT.
DATA=$WORK/data
mkdir -p "$DATA"
run() {
  local name=$1 scenario=$2 appdata=$3 engine=${4:-no} arg=${5:-}
  local prog=$WORK/$name/prog
  mkdir -p "$prog"
  cp "$DRIVER" "$prog/NORVELW3-driver.exe"
  cp "$(dirname "$DRIVER")/NORVELW3.exe" "$prog/"
  [ "$engine" = yes ] && cp "$ENGINE" "$prog/NORVELX3.exe"
  TRANSCRIPT=$WORK/$name/transcript.txt
  local args=()
  [ -z "$arg" ] || args=("$arg")
  [ "$appdata" = - ] || mkdir -p "$appdata"
  # Wine starts the program itself in its folder (through cmd, now and then it failed to find
  # the program, "Can't recognize"); the driver sets APPDATA from NV_APPDATA.
  (cd "$prog" && NV_APPDATA=$([ "$appdata" = - ] && echo - || winpath "$appdata") \
    NV_SCENARIO=$(winpath "$HERE/scenarios/$scenario") NV_TRANSCRIPT=$(winpath "$TRANSCRIPT") \
    NV_SHOTS=$(winpath "$SHOTS") NV_DATA=$(winpath "$DATA") LANG=en_US.UTF-8 \
    timeout 90 "$WINE64" ./NORVELW3-driver.exe "${args[@]}" </dev/null >"$WORK/$name/out.txt" 2>&1 9>&-)
  ST=$?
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

# First start for a user: both folders made, log with its header.
APP=$WORK/appdata
run fresh start.scn "$APP"
LOG="$APP/$USERDIR/NORVELW3.log"
if [ -f "$LOG" ]; then ok; else fail "fresh: no $USERDIR/NORVELW3.log below APPDATA"; fi
for want in "^Program:  .*NORVELW3-driver.exe" "^  Version:  3.4.0.0" "^  Created:  " "^  Working directory: Z:" "^Start at:  "; do
  grep -q "$want" "$LOG" 2>/dev/null || fail "fresh: log header lacks /$want/"
done
# Again: nothing new is made.
ls -R "$APP" >"$WORK/before.txt"
run again start.scn "$APP"
ls -R "$APP" >"$WORK/after.txt"
if cmp -s "$WORK/before.txt" "$WORK/after.txt"; then ok; else fail "again: the second start changed the folders"; fi
# No APPDATA: everything in the program folder.
run noappdata start.scn -
if [ -f "$WORK/noappdata/prog/NORVELW3.log" ]; then ok; else fail "noappdata: no log in the program folder"; fi

run menus menus.scn "$WORK/appdata-menus"
run about-engine about-engine.scn "$WORK/appdata-about" yes
run about-alone about-alone.scn "$WORK/appdata-about"
run help help.scn "$WORK/appdata-help"

# Program Options saved: the file is written and in force at the next start.
APP=$WORK/appdata-options
run options-save options.scn "$APP"
CFG="$APP/$USERDIR/Norvel.cfg"
if grep -q "^  1     ! zone coloring on/off" "$CFG" 2>/dev/null; then ok; else fail "options-save: Norvel.cfg lacks zone coloring 1"; fi
# Palette 1 selected, its foreground (line 19, built in 2 Red) set to the default 0 Black.
if [ "$(sed -n '18p;19p' "$CFG" 2>/dev/null | tr -d '\r' | tr '\n' '|')" = "  1     ! selected palette| 0     ! foreground|" ]; then ok
else fail "options-save: Norvel.cfg palette lines: $(sed -n '18p;19p' "$CFG" | tr -d '\r' | tr '\n' '|')"; fi
run options-next options-next.scn "$APP"

# Recent projects: the list is read at start-up and written back at the end.
APP=$WORK/appdata-recent
mkdir -p "$APP/$USERDIR"
printf 'RecentProjectsFile NorvelW 3.4   ! file type identification\r\n  2     ! numberof projects\r\nC:\\data\\house.prj\r\nC:\\data\\office.prj\r\n' \
  >"$APP/$USERDIR/Projects.txt"
run recent recent.scn "$APP"
# office.prj cannot be read: it leaves the list; house.prj stays, all ten lines written.
if [ "$(sed -n 2p "$APP/$USERDIR/Projects.txt" | tr -d '\r')" = '  1     ! numberof projects' ] &&
   [ "$(sed -n 3p "$APP/$USERDIR/Projects.txt" | tr -d '\r')" = 'C:\data\house.prj' ] &&
   [ "$(wc -l <"$APP/$USERDIR/Projects.txt")" = 12 ]; then ok; else fail "recent: Projects.txt not written back whole"; fi

run floating floating.scn "$WORK/appdata-floating"
# Display modes: Results Mode without results, Wind Pressure Mode by source, Normal Mode.
run modes modes.scn "$WORK/appdata-modes"
# The window sized from tiny to large by a drag, Maximize and Restore: the toolbar's rows and
# the sketchpad right under them.
run resize resize.scn "$WORK/appdata-resize"

# The open project: New, levels and the exit question, Open of a read-only file, a file
# whose icons lie outside its sketch, a file whose icon list names a missing item, the
# command line, an eleventh recent project, a recent entry without drive, Save As.
SMALL=$HERE/../fixtures/small.prj
cp "$SMALL" "$DATA/small.prj"
cp "$SMALL" "$DATA/readonly.prj"
chmod a-w "$DATA/readonly.prj"
sed 's/^  1   0.000   3.000 0 0 0 Ground/  1   0.000   3.000 1 0 0 Ground\n14 70 3 0/' "$SMALL" >"$DATA/badgrid.prj"
sed 's/^  1   0.000   3.000 0 0 0 Ground/  1   0.000   3.000 1 0 0 Ground\n154 5 5 9/' "$SMALL" >"$DATA/badicons.prj"
run new new.scn "$WORK/appdata-new"
run levels levels.scn "$WORK/appdata-levels"
# The driver's own field and list steps (typed values read as the focus leaves, rows chosen
# by their text and checked) on the Level Data dialog.
run driver-fields driver-fields.scn "$WORK/appdata-driver-fields"
run delete-coords delete-coords.scn "$WORK/appdata-delete-coords"
run tools tools.scn "$WORK/appdata-tools"
run open-readonly open-readonly.scn "$WORK/appdata-readonly"
run open-bad-grid open-bad-grid.scn "$WORK/appdata-badgrid"
run open-bad-icons open-bad-icons.scn "$WORK/appdata-badicons"
run command-line command-line.scn "$WORK/appdata-cmdline" no "$(winpath "$DATA/small.prj")"
APP=$WORK/appdata-eleven
mkdir -p "$APP/$USERDIR"
{ printf 'RecentProjectsFile NorvelW 3.4   ! file type identification\r\n  10     ! numberof projects\r\n'
  for k in 0 1 2 3 4 5 6 7 8 9; do printf 'C:\\old\\p%d.prj\r\n' $k; done; } >"$APP/$USERDIR/Projects.txt"
run open-eleventh open-eleventh.scn "$APP"
P=$APP/$USERDIR/Projects.txt
if [ "$(sed -n 2p "$P" | tr -d '\r')" = '  10     ! numberof projects' ] && [ "$(sed -n 3p "$P" | tr -d '\r')" = 'C:\old\p1.prj' ] &&
   [ "$(sed -n 12p "$P" | tr -d '\r')" = "$(winpath "$DATA/small.prj")" ]; then ok
else fail "open-eleventh: Projects.txt: $(tr -d '\r' <"$P" | tr '\n' '|')"; fi
APP=$WORK/appdata-relative
mkdir -p "$APP/$USERDIR" "$WORK/recent-relative/prog/proj"
cp "$SMALL" "$WORK/recent-relative/prog/proj/house.prj"
printf 'RecentProjectsFile NorvelW 3.4   ! file type identification\r\n  1     ! numberof projects\r\nproj\\house.prj\r\n' \
  >"$APP/$USERDIR/Projects.txt"
run recent-relative recent-relative.scn "$APP"
APP=$WORK/appdata-save
run save-as save-as-written.scn "$APP"
if [ -s "$DATA/saved.prj" ] && grep -q "saved.prj" "$APP/$USERDIR/Projects.txt"; then ok
else fail "save-as: no saved.prj, or not in Projects.txt"; fi

# A new project drawn and saved opens again as it was saved: its sketch line, the drawing
# (every layer of the dump after the save against the dump after the reopening) and the
# records (the reopened project saved again gives the same file).
run new-saved new-saved.scn "$WORK/appdata-new-saved"
layers() { tr -d '\r' <"$1" | sed -n '/^== Sketch/,/^== Scolors/p'; }
if [ "$(sed -n 4p "$DATA/box.prj" 2>/dev/null | tr -d '\r' | awk '{print $1, $2}')" = "58 66" ]; then ok
else fail "new-saved: the sketch line of box.prj is '$(sed -n 4p "$DATA/box.prj" | tr -d '\r')'"; fi
if [ -s "$SHOTS/new-saved.txt" ] && [ "$(layers "$SHOTS/new-saved.txt")" = "$(layers "$SHOTS/new-reopened.txt")" ]; then ok
else fail "new-saved: the reopened drawing differs from the saved one"; fi
if [ -s "$DATA/box-again.prj" ] && cmp -s "$DATA/box.prj" "$DATA/box-again.prj"; then ok
else fail "new-saved: box.prj saved again from the reopened project differs"; fi
# The save question answered Yes and the Save As cancelled: Exit, Open and New stop.
run save-cancel save-cancel.scn "$WORK/appdata-save-cancel"
# A damaged file over a modified project whose changes were not to be saved.
printf 'NorvelW 3.4.0.0 0\r\nTwo lines only\r\n' >"$DATA/twolines.prj"
run open-damaged open-damaged.scn "$WORK/appdata-open-damaged"

# The Data and Library Manager: a project whose species a source/sink element uses, a
# library to browse; the project saved after the copy passes the engine's input test with
# both elements, and the library saved from the manager reads back and writes the same.
awk '/^0 ! source\/sink elements:/ { print "1 ! source/sink elements:"; print "1 CO2 ccf Breath"
       print "breathing"; print " 1e-06 0 0 0"; next } { print }' "$SMALL" >"$DATA/libproj.prj"
cp "$HERE/../fixtures/library/airflow.LB3" "$DATA/airflow.LB3"
run library library.scn "$WORK/appdata-library" no "$(winpath "$DATA/libproj.prj")"
"$WINE64" "$ENGINE" "$(winpath "$DATA/library.prj")" -t </dev/null >"$WORK/library/input-test.txt" 2>&1 9>&-
if grep -q "Input test completed" "$WORK/library/input-test.txt" &&
   [ "$(tr -d '\r' <"$DATA/library.prj" | awk '/! flow elements:/,/^-999/' | grep -c ' \(Crack\|FanCmf\)$')" = 2 ]; then ok
else fail "library: library.prj lacks the copied elements or fails the input test: $(tail -n 3 "$WORK/library/input-test.txt")"; fi
if [ -n "$LIBTOOL" ]; then
  got=$("$WINE64" "$LIBTOOL" 3 "$(winpath "$DATA/saved.LB3")" "$(winpath "$DATA/again.LB3")" </dev/null 2>&1 9>&- | tr -d '\r')
  if [ "$got" = 0 ] && cmp -s "$DATA/saved.LB3" "$DATA/again.LB3"; then ok
  else fail "library: saved.LB3 does not read back as written ($got)"; fi
fi

# Species, schedules, an occupancy schedule and a reaction set made in a project of one zone
# and a path: the saved file passes the engine's input test, holds each as made (species in contaminant
# order, the day schedule's four points, twelve day references, the pair, the occupancy
# points) and is saved again byte for byte by the editor's reader and writer.
cp "$HERE/../fixtures/shell-one-zone.prj" "$DATA/one-zone.prj"
run schedules-species schedules-species.scn "$WORK/appdata-schedules-species" no "$(winpath "$DATA/one-zone.prj")"
ITEMS=$DATA/items.prj
"$WINE64" "$ENGINE" "$(winpath "$ITEMS")" -t </dev/null >"$WORK/schedules-species/input-test.txt" 2>&1 9>&-
if grep -q "Input test completed" "$WORK/schedules-species/input-test.txt"; then ok
else fail "schedules-species: items.prj fails the input test: $(tail -n 3 "$WORK/schedules-species/input-test.txt")"; fi
section() { tr -d '\r' <"$ITEMS" | awk -v w="$1" 'index($0, w) { on = 1 } on { print } on && /^-999/ { exit }' | grep -v '^!'; }
want_section() {  # want_section NAME WORDS EXPECTED: the section's lines, squeezed, joined by |
  local got
  got=$(section "$2" | tr -s ' ' | sed 's/^ //; s/ $//' | tr '\n' '|')
  if [ "$got" = "$3" ]; then ok; else fail "schedules-species: $1 section is '$got'"; fi
}
want_section species "! species:" "2 ! species:|1 1 0 44.0100 0.0000e+00 0.0000e+00 0.0000e+00 2.0000e-05 0.0000e+00 1.0000e+03 0.0000e+00 0 0 0 0 0 CO2||2 1 0 146.0600 0.0000e+00 0.0000e+00 0.0000e+00 2.0000e-05 0.0000e+00 1.0000e+03 0.0000e+00 0 0 0 0 0 SF6||-999|"
want_section day "! day-schedules:" "1 ! day-schedules:|1 4 0 1 0 Office||00:00:00 1|08:00:00 0.5|18:00:00 0.2|24:00:00 1|-999|"
want_section week "! week-schedules:" "1 ! week-schedules:|1 1 0 OfficeWk||1 1 1 1 1 1 1 1 1 1 1 1|-999|"
want_section reaction "! kinetic reactions:" "1 ! kinetic reactions:|1 1 Decay||SF6 CO2 0.0001|-999|"
want_section occupancy "! occupancy schedules:" "1 ! occupancy schedules:|1 3 0 Away||00:00:00 0 0.000 0.000 0.000|08:00:00 -1 0.000 0.000 0.000|24:00:00 -1 0.000 0.000 0.000|-999|"
ROUNDTRIP=$(dirname "${LIBTOOL:-$ENGINE}")/prj-roundtrip.exe
if [ -x "$ROUNDTRIP" ]; then
  "$WINE64" "$ROUNDTRIP" "$(winpath "$ITEMS")" "$(winpath "$DATA/items-again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$ITEMS" "$DATA/items-again.prj"; then ok
  else fail "schedules-species: items.prj saved again differs: $(diff "$ITEMS" "$DATA/items-again.prj" | head -4)"; fi
fi
for shot in species-properties project-species day-schedule week-schedule kinetic-reactions occupancy-schedule; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "schedules-species: no screenshot $shot.png"; fi
done

# The control dialogs: values file 246, zone sensor 236, constant 228 and report 231 on the
# room of ctrl-dialogs.prj, saved as ctrl-saved.prj. The node lines hold what was typed: the
# constant 2.5; the sensor gain 2 and 60 s (flags 3); the report the offset of degrees
# Celsius, 273.15, its units' flag 1, the header RoomT and the units "°C" (byte B0, C).
cp "$HERE/../fixtures/ctrl/ctrl-dialogs.prj" "$DATA/ctrl-dialogs.prj"
cp "$HERE/../fixtures/ctrl-ramp.cvf" "$DATA/ramp.cvf"
run ctrl-dialogs ctrl-dialogs.scn "$WORK/appdata-ctrl-dialogs" no "$(winpath "$DATA/ctrl-dialogs.prj")"
CTRL=$DATA/ctrl-saved.prj
(cd "$DATA" && "$WINE64" "$ENGINE" ctrl-saved.prj -t </dev/null >"$WORK/ctrl-dialogs/input-test.txt" 2>&1 9>&-)
if grep -q "Input test completed" "$WORK/ctrl-dialogs/input-test.txt"; then ok
else fail "ctrl-dialogs: ctrl-saved.prj fails the input test: $(tail -n 3 "$WORK/ctrl-dialogs/input-test.txt")"; fi
got=$(tr -d '\r' <"$CTRL" 2>/dev/null | awk '/! control nodes:/ { on = 1; next } on && /^-999/ { exit } on && !/^!/' |
      tr -s ' ' | sed 's/^ //; s/ $//' | tr '\n' '|')
want=$(printf '1 set 1 0 0 0 0 Const|constant|2.5|2 sns 2 3 0 0 0 <none>|zone sensor|0 2 60 0 1 1 1 0.000 0.000 0.000 0 none|3 log 3 1 1 2 0 Report|report of the sensor|273.15 1 1 RoomT \260C|')
if [ "$got" = "$want" ]; then ok; else fail "ctrl-dialogs: control nodes are '$got'"; fi
if tr -d '\r' <"$CTRL" | grep -q "ramp.cvf ! continuous values file"; then ok
else fail "ctrl-dialogs: the CVF chosen is not saved: $(tr -d '\r' <"$CTRL" | sed -n 12p)"; fi
if [ -x "$ROUNDTRIP" ]; then
  "$WINE64" "$ROUNDTRIP" "$(winpath "$CTRL")" "$(winpath "$DATA/ctrl-again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$CTRL" "$DATA/ctrl-again.prj"; then ok
  else fail "ctrl-dialogs: ctrl-saved.prj saved again differs: $(diff "$CTRL" "$DATA/ctrl-again.prj" | head -4)"; fi
fi
for shot in values-file zone-sensor constant-node report-node; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "ctrl-dialogs: no screenshot $shot.png"; fi
done

# Ten ERRORs and "Terminate program" answered Yes: status 1, after the clean-up that writes
# the recent projects file back whole (the file as found had three lines).
awk '/^  1   0.000   3.000 0 0 0 Ground/ { print "  1   0.000   3.000 9 0 0 Ground"
       for (k = 5; k <= 21; k += 2) print "154 " k " " k " 9"; next } { print }' "$SMALL" >"$DATA/badten.prj"
APP=$WORK/appdata-terminate
mkdir -p "$APP/$USERDIR"
printf 'RecentProjectsFile NorvelW 3.4   ! file type identification\r\n  1     ! numberof projects\r\nC:\\data\\house.prj\r\n' \
  >"$APP/$USERDIR/Projects.txt"
WANT_ST=1 run terminate terminate.scn "$APP"
P=$APP/$USERDIR/Projects.txt
if [ "$(wc -l <"$P")" = 12 ] && [ "$(sed -n 3p "$P" | tr -d '\r')" = 'C:\data\house.prj' ]; then ok
else fail "terminate: Projects.txt not written at the end: $(tr -d '\r' <"$P" | tr '\n' '|')"; fi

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

# The sketchpad's picture of a small project.
cp "$HERE/../fixtures/sketch-view.prj" "$DATA/sketch-view.prj"
run sketch-view sketch-view.scn "$WORK/appdata-sketch-view" no "$(winpath "$DATA/sketch-view.prj")"
picture sketch-view "$DATA/sketch-view.prj" zones,ducts,paths,notes sketch-view.png

# A control link from an empty cell to a path and its node defined as a constant through
# the kind chooser; the saved file passes the engine's input test, the path is controlled by
# node 1, and the editor's reader and writer save it again byte for byte.
cp "$HERE/../../examples/fan-schedule.prj" "$DATA/ctrl-source.prj"
run ctrl-link ctrl-link.scn "$WORK/appdata-ctrl-link" no "$(winpath "$DATA/ctrl-source.prj")"
CTRL=$DATA/ctrl-link.prj
"$WINE64" "$ENGINE" "$(winpath "$CTRL")" -t </dev/null >"$WORK/ctrl-link/input-test.txt" 2>&1 9>&-
if grep -q "Input test completed" "$WORK/ctrl-link/input-test.txt"; then ok
else fail "ctrl-link: ctrl-link.prj fails the input test: $(tail -n 3 "$WORK/ctrl-link/input-test.txt")"; fi
if [ "$(tr -d '\r' <"$CTRL" | awk '/! control nodes:/ {print $1}')" = 1 ]; then ok
else fail "ctrl-link: ctrl-link.prj does not hold one control node"; fi
CTRL_TOOL=$(dirname "${LIBTOOL:-$ENGINE}")/prj-roundtrip.exe
if [ -x "$CTRL_TOOL" ]; then
  "$WINE64" "$CTRL_TOOL" "$(winpath "$CTRL")" "$(winpath "$DATA/ctrl-link-again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$CTRL" "$DATA/ctrl-link-again.prj"; then ok
  else fail "ctrl-link: ctrl-link.prj saved again differs: $(diff "$CTRL" "$DATA/ctrl-link-again.prj" | head -4)"; fi
fi
for shot in ctrl-chooser ctrl-constant ctrl-link ctrl-super-elements ctrl-super-node; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "ctrl-link: no screenshot $shot.png"; fi
done

# A duct network drawn and described through its sheets in the duct balancing example:
# the saved file passes the engine's input test, holds the two new segments (element 1,
# length 6 m up, the right one to the outside), the junction and the terminals with the
# design flow typed, and is saved again byte for byte.
cp "$HERE/../../examples/duct-balance.prj" "$DATA/ducts-source.prj"
run ducts ducts.scn "$WORK/appdata-ducts" no "$(winpath "$DATA/ducts-source.prj")"
DUCTS=$DATA/ducts.prj
"$WINE64" "$ENGINE" "$(winpath "$DUCTS")" -t </dev/null >"$WORK/ducts/input-test.txt" 2>&1 9>&-
if grep -q "Input test completed" "$WORK/ducts/input-test.txt"; then ok
else fail "ducts: ducts.prj fails the input test: $(tail -n 3 "$WORK/ducts/input-test.txt")"; fi
# Segments: number, flags, from, to, element, filter, schedule, control, dir, length.
SEGS=$(tr -d '\r' <"$DUCTS" | awk '/! duct segments:/ {n = $1; getline; for (i = 0; i < n; i++) {getline; print $5, $9, $10}}' | sort | tr '\n' '|')
if [ "$SEGS" = "1 1 6|1 2 0|1 2 0|1 2 5|2 2 0.5|" ]; then ok; else fail "ducts: segment lines (element dir len): $SEGS"; fi
if tr -d '\r' <"$DUCTS" | grep -q " T: .* 0.15 0.125 0 0.8 "; then ok; else fail "ducts: no terminal with the design flow 0.15"; fi
if [ -x "$CTRL_TOOL" ]; then
  "$WINE64" "$CTRL_TOOL" "$(winpath "$DUCTS")" "$(winpath "$DATA/ducts-again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$DUCTS" "$DATA/ducts-again.prj"; then ok
  else fail "ducts: ducts.prj saved again differs: $(diff "$DUCTS" "$DATA/ducts-again.prj" | head -4)"; fi
fi
for shot in seg-element seg-data seg-schedule seg-filter jct-data jct-schedule term-data term-filter term-outside duct-coloring; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "ducts: no screenshot $shot.png"; fi
done

# The example house as a user meets it: its drawing on each of its levels (the bottom one
# against the drawing made from the file), then saved without a change: the saved file is
# the example line for line (the Windows build writes its text files with CR LF line ends).
EXAMPLE=$HERE/../../examples/house.prj
cp "$EXAMPLE" "$DATA/house.prj"
run example-house example-house.scn "$WORK/appdata-example-house" no "$(winpath "$DATA/house.prj")"
# Save As Previous Version 2.4c: the proposed file beside the project is written in 2.4c.
mkdir -p "$DATA/old"
cp "$EXAMPLE" "$DATA/old/house.prj"
run save-old save-old.scn "$WORK/appdata-save-old" no "$(winpath "$DATA/old/house.prj")"
if head -1 "$DATA/old/house(2.4).prj" 2>/dev/null | grep -q "^NorvelW 2.4c 0" && cmp -s "$EXAMPLE" "$DATA/old/house.prj"; then ok
else fail "save-old: no house(2.4).prj of version 2.4c beside an unchanged house.prj"; fi
for level in ground first second; do
  if [ -s "$SHOTS/house-$level.png" ]; then ok; else fail "example-house: no screenshot of level $level"; fi
done
picture example-house "$EXAMPLE" zones,ducts,paths house-ground.png
if tr -d '\r' <"$DATA/house.prj" | cmp -s "$EXAMPLE" -; then ok
else fail "example-house: the saved example differs: $(tr -d '\r' <"$DATA/house.prj" | diff "$EXAMPLE" - | head -6)"; fi

# Airflow elements made and edited from the Data menu in the example house: the saved file
# passes the engine's input test, holds the derived values worked out by hand (orifice of
# 0.02 m2: D 0.159577 m, turbulent coefficient 0.6 sqrt2 A; 2-point test data 4/10 Pa,
# 0.019/0.029 kg/s: n = ln(29/19)/ln(10/4); quadratic crack: a = 12 mu d/(rho W^3 L),
# b = 3.5/(2 rho W^2 L^2)), WallCrack with the large-opening icon 25, and reads back as
# written.
mkdir -p "$DATA/afe"
cp "$EXAMPLE" "$DATA/afe/house.prj"
run afe-dialogs afe-dialogs.scn "$WORK/appdata-afe" no "$(winpath "$DATA/afe/house.prj")"
run afe-dialogs-more afe-dialogs-more.scn "$WORK/appdata-afe" no "$(winpath "$DATA/afe/house.prj")"
run afe-elements afe-elements.scn "$WORK/appdata-afe" no "$(winpath "$DATA/afe/house.prj")"
SAVED=$DATA/afe/afe-saved.prj
if (cd "$DATA/afe" && "$WINE64" "$ENGINE" afe-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "afe-elements: the engine's input test refuses afe-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! flow elements:/,/^-999/')
for want in "^ 7.65973e-05 0.0169706 0.5 0.02 0.159577 0.6 30 0 0$" "^ 6.35906e-05 0.00913228 0.461488 4 0.019 10 0.029 0 0 0 0$" \
    "^ 565.645 90835.5 2 0.002 0.05 2 0 4 2$" "^[0-9]* 25 plr_orfc WallCrack$" "^[0-9]* 23 sup_afe Super2$"; do
  grep -q "$want" <<<"$records" || fail "afe-elements: afe-saved.prj has no record line /$want/"
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/afe/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/afe/again.prj"; then ok
  else fail "afe-elements: afe-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/afe/again.prj" | head -4)"; fi
fi

# Zones, weather and wind pressure profiles (zones.scn): the saved house passes the engine's
# input test, holds the new zone (35 m3), the wall height of 12 m, and the profile "Facade" of
# five points (four and the closing one) with fit 3, and reads back as written.
mkdir -p "$DATA/zones"
cp "$EXAMPLE" "$DATA/zones/house.prj"
run zones zones.scn "$WORK/appdata-zones" no "$(winpath "$DATA/zones/house.prj")"
ZSAVED=$DATA/zones/zones-saved.prj
if (cd "$DATA/zones" && "$WINE64" "$ENGINE" zones-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "zones: the engine's input test refuses zones-saved.prj"; fi
zrecords=$(tr -d '\r' <"$ZSAVED" 2>/dev/null)
grep -q " 35 293.15 0 Galley " <<<"$zrecords" || fail "zones: no zone line for Galley with 35 m3"
grep -q "^[0-9]* 5 3 Facade$" <<<"$zrecords" || fail "zones: no profile Facade of 5 points with fit 3"
grep -q " 12.00 0 0.600 0.280$" <<<"$zrecords" || fail "zones: no wall height of 12 m"
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$ZSAVED")" "$(winpath "$DATA/zones/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$ZSAVED" "$DATA/zones/again.prj"; then ok
  else fail "zones: zones-saved.prj does not read back as written: $(diff "$ZSAVED" "$DATA/zones/again.prj" | head -4)"; fi
fi

# Duct and fan elements made from the Data menu in the example house (duct-elements.scn):
# the saved file passes the engine's input test and holds the values worked out by hand: a
# rectangle of 0.3 x 0.2 m has Dh = 1.3 (0.06)^0.625 / 0.5^0.25 = 0.266407 m, area 0.06 m2 and
# perimeter 1 m (relative roughness 0.09 mm / Dh = 3.37829e-4, derived again when read);
# leakage class 10 (SI, 1 Pa) is 0.01 L/s/m2 at 1 Pa; the fan points (0, 200), (0.05, 180),
# (0.1, 150), (0.15, 100) kg/s, Pa give the cubic 200 - 366.667 F - 13333.3 F^3 (a2 zero
# within single precision), free delivery 0.209775 kg/s and shut-off 200 Pa, and the fan-off
# orifice of 0.01 m2 has the turbulent coefficient 0.8485281372 x 0.01; the F vs P spline
# keeps its four points; the constant mass flow fan 0.15 kg/s. It reads back as written.
mkdir -p "$DATA/duct"
cp "$EXAMPLE" "$DATA/duct/house.prj"
run duct-pages duct-pages.scn "$WORK/appdata-duct" no "$(winpath "$DATA/duct/house.prj")"
run duct-elements duct-elements.scn "$WORK/appdata-duct" no "$(winpath "$DATA/duct/house.prj")"
SAVED=$DATA/duct/duct-saved.prj
if (cd "$DATA/duct" && "$WINE64" "$ENGINE" duct-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "duct-elements: the engine's input test refuses duct-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! flow elements:/,/! duct elements:/')
ducts=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! duct elements:/,/^-999/')
for want in "^[0-9]* 23 csf_fsp Curve1$" "^ 4 0 0$" "^  1 0.01$" "^  4 0.02$" "^  9 0.025$" "^  16 0.03$" \
    "^[0-9]* 23 fan_cmf CMF15$" "^ 0.15 0$"; do
  grep -q "$want" <<<"$records" || fail "duct-elements: duct-saved.prj has no airflow element line /$want/"
done
for want in "^[0-9]* 23 dct_dwc Rect30$" "^ 9e-05 0 4$" "^ 0.266407 1 0.06 0.3 0.2 0 0.01 1$" "^ 1 4 4 2 4 4 0 0$" \
    "^[0-9]* 23 dct_fan DFan$" " 0.00848528 0.5 1.2041 0.209775 200 0.1$" "^ 200 -366.66[67]* [-0-9.e]* -13333.3 4 0.01 0$" \
    "^  0.15 0 100 0 100 0$"; do
  grep -q -- "$want" <<<"$ducts" || fail "duct-elements: duct-saved.prj has no duct element line /$want/"
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/duct/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/duct/again.prj"; then ok
  else fail "duct-elements: duct-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/duct/again.prj" | head -4)"; fi
fi

# Source/sink elements made from the Data menu in a project with the species CO2 and PM:
# the saved file passes the engine's input test and holds 36 mg/h = 1e-08 kg/s (unit 29
# "mg/h"), the power law's coefficient a = Ep (tp / 1 h)^b = 10 * 2^0.5 mg/h = 3.92837e-09
# kg/s with b 0.5 and tp 7200 s (units "mg/h" and "h"), and the super element of the two
# (numbered by name: Both 1, Ccf36 2, PowerLaw 3); it reads back as written.
mkdir -p "$DATA/cse"
cp "$HERE/cse-species.prj" "$DATA/cse/cse-species.prj"
run cse-elements cse-elements.scn "$WORK/appdata-cse" no "$(winpath "$DATA/cse/cse-species.prj")"
SAVED=$DATA/cse/cse-saved.prj
if (cd "$DATA/cse" && "$WINE64" "$ENGINE" cse-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "cse-elements: the engine's input test refuses cse-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! source\/sink elements:/,/^-999/')
for want in "^3 ! source/sink elements:" "^1 null sup Both$" "^2 CO2 ccf Ccf36$" "^ 1e-08 0 29 0$" \
    "^3 CO2 plm PowerLaw$" "^ 3.92837e-09 0.5 7200 29 2$" "^ 2 3$"; do
  grep -q "$want" <<<"$records" || fail "cse-elements: cse-saved.prj has no record line /$want/"
done
for shot in chooser 137 139 138 140 141 219 271 257 326 297 298 300; do
  if [ -s "$SHOTS/cse-$shot.png" ]; then ok; else fail "cse-elements: no screenshot cse-$shot.png"; fi
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/cse/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/cse/again.prj"; then ok
  else fail "cse-elements: cse-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/cse/again.prj" | head -4)"; fi
fi

# The building check's problem list and its way to the cell (a drawing and a control layer);
# the icon clipboard: a path
# copied into two walls and saved, the file with four paths that the engine's input test
# accepts.
cp "$HERE/../fixtures/check/fan-only.prj" "$DATA/fan-only.prj"
run check check.scn "$WORK/appdata-check" no "$(winpath "$DATA/fan-only.prj")"
if [ -s "$SHOTS/check-problem.png" ]; then ok; else fail "check: no screenshot of the highlighted cell"; fi
cp "$HERE/../fixtures/check/ctrl-links.prj" "$DATA/ctrl-links.prj"
run check-controls check-controls.scn "$WORK/appdata-check-controls" no "$(winpath "$DATA/ctrl-links.prj")"
if [ -s "$SHOTS/check-actuator.png" ]; then ok; else fail "check-controls: no screenshot of the highlighted arrow"; fi
cp "$HERE/../../examples/fan-schedule.prj" "$DATA/clipboard.prj"
run clipboard clipboard.scn "$WORK/appdata-clipboard" no "$(winpath "$DATA/clipboard.prj")"
if [ "$(tr -d '\r' <"$DATA/clipboard.prj" | awk '/! flow paths:/ {print $1}')" = 4 ]; then ok
else fail "clipboard: the saved file does not hold four paths"; fi
if (cd "$DATA" && "$WINE64" "$ENGINE" -t clipboard.prj </dev/null >"$WORK/clipboard/engine.txt" 2>&1 9>&-); then ok
else fail "clipboard: the engine's input test refuses the saved file: $(tail -n 3 "$WORK/clipboard/engine.txt")"; fi

# Find, Project Options and Save SketchPad to .BMP on the example house: the wider grid is
# saved and accepted by the engine; the bitmap of 100 x 58 cells at cell size 8 is 800 x
# 464 pixels, 16 bits, 1600 bytes a row (file 14 + 40 + 4P + 1600 x 464, P = 1 on wine's
# 32-bit screen, 0 on a 24-bit one).
mkdir -p "$DATA/tools"
cp "$HERE/../../examples/house.prj" "$DATA/tools/house.prj"
run find-tools find-tools.scn "$WORK/appdata-find-tools" no "$(winpath "$DATA/tools/house.prj")"
for shot in find-zone options-wide; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "find-tools: no screenshot $shot.png"; fi
done
if [ "$(tr -d '\r' <"$DATA/wide.prj" | sed -n 4p | awk '{print $1, $2}')" = "58 100" ] &&
   (cd "$DATA" && "$WINE64" "$ENGINE" -t wide.prj </dev/null >"$WORK/find-tools/engine.txt" 2>&1 9>&-); then ok
else fail "find-tools: wide.prj is not 58 x 100 or fails the input test: $(tail -n 3 "$WORK/find-tools/engine.txt" 2>/dev/null)"; fi
if [ -n "$PY" ] && "$PY" - "$DATA/house.bmp" <<'PYEOF'; then ok; else fail "find-tools: house.bmp is not the 800 x 464 16-bit image of the sketch"; fi
import struct, sys
b = open(sys.argv[1], "rb").read()
size, off = struct.unpack_from("<IxxxxI", b, 2)
hsize, w, h, planes, bits, comp, image, xres, yres, used = struct.unpack_from("<IiiHHIIiiI", b, 14)
assert used in (0, 1), used
assert b[:2] == b"BM" and size == len(b) == 14 + 40 + 4 * used + 1600 * 464 and off == 54 + 4 * used, (size, len(b), off)
assert (hsize, w, h, planes, bits, comp) == (40, 800, 464, 1, 16, 0)
import collections
px = collections.Counter(struct.unpack_from("<%dH" % (800 * 464), b, off))
# The painted view in 5-5-5: the white background most, black walls and the blue ducts.
assert px.most_common(1)[0][0] == 0x7FFF and px[0] > 0 and px[0x1F] > 0, px.most_common(4)
PYEOF

# Find & Replace: the Ground level's wall cracks take the schedule WeekHalf; the saved file
# passes the engine's input test with exactly paths 13, 15 and 19 scheduled.
cp "$HERE/../fixtures/find-replace.prj" "$DATA/tools/find-replace.prj"
run find-replace find-replace.scn "$WORK/appdata-find-replace" no "$(winpath "$DATA/tools/find-replace.prj")"
if [ -s "$SHOTS/find-replace.png" ] &&
   [ "$(tr -d '\r' <"$DATA/replaced.prj" | awk '/! flow paths:/,/^-999/' | awk 'NR > 1 && $1 ~ /^[0-9]+$/ && $9 != 0 {print $1}' | tr '\n' ' ')" = "13 15 19 " ] &&
   (cd "$DATA" && "$WINE64" "$ENGINE" -t replaced.prj </dev/null >"$WORK/find-replace/engine.txt" 2>&1 9>&-); then ok
else fail "find-replace: replaced.prj does not schedule exactly paths 13, 15 and 19 or fails the input test"; fi

# The sketchpad's keys and mouse: cursor moves and context menus, Esc during a wall and a
# duct drawing, a building drawn with boxes, a wall and icons, and deletion by Delete and by
# box over two levels; each checks the current level's arrays as it goes and leaves a dump.
for sc in sketch-keys sketch-esc sketch-draw sketch-delete sketch-drag; do run $sc $sc.scn "$WORK/appdata-$sc"; done
if [ -s "$SHOTS/sketch-draw.txt" ] && grep -q "^status 0: " "$SHOTS/sketch-draw.txt"; then ok
else fail "sketch-draw: no dump of the cell arrays"; fi

# The chart control shows what the portable chart painter drew: its blue and red series.
run chart-sample chart-sample.scn "$WORK/appdata-chart"
if [ -n "$PY" ] && "$PY" - "$SHOTS/chart-sample.png" <<'PYEOF'; then ok; else fail "chart-sample: no blue and red series in the screenshot"; fi
import struct, sys, zlib
b = open(sys.argv[1], "rb").read()
w, h = struct.unpack(">II", b[16:24])
data, pos = b"", 8
while pos < len(b):
    n, kind = struct.unpack(">I4s", b[pos:pos + 8])
    if kind == b"IDAT": data += b[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(data)
rows = [raw[y * (3 * w + 1) + 1:(y + 1) * (3 * w + 1)] for y in range(h)]
count = lambda rgb: sum(r[i:i + 3] == rgb for r in rows for i in range(0, 3 * w, 3))
assert count(b"\x00\x00\xff") > 200 and count(b"\xff\x00\x00") > 100, (count(b"\x00\x00\xff"), count(b"\xff\x00\x00"))
PYEOF

# Filters through the driver's launcher steps, on the small fixture given a constant
# efficiency element for CO2, a particle element, a super element of both and a filter of
# each: the saved file passes the engine's input test, holds the new filter of the super
# element (renumbered 3, two loadings 0), and reads back as written.
mkdir -p "$DATA/filters"
python3 - "$HERE/../fixtures/small.prj" "$DATA/filters/filters.prj" <<'PYEOF'
import sys
text = open(sys.argv[1]).read()
text = text.replace("0 ! filter elements:\n-999\n0 ! filters:\n-999\n",
    "3 ! filter elements:\n1 cef 0.1 0.02 50 0 0 FltCef\nconstant efficiency\n  1\n  CO2 0.5\n"
    "2 pf0 0.1 0.02 50 0 0 FltPf0\nparticle filter\n 3 0\n 1e-07 0.1\n 1e-06 0.5\n 1e-05 0.9\n"
    "3 spf 0.1 0.02 50 0 0 FltSup\nsuper filter of the two before\n2\n 1 2\n-999\n"
    "2 ! filters:\n  1   1   1\n   0.2 1\n   CO2 0.001\n  2   3   2\n   0.1 0\n   0.3 0\n-999\n")
assert "FltSup" in text
open(sys.argv[2], "w").write(text)
PYEOF
run filters filters.scn "$WORK/appdata-filters" no "$(winpath "$DATA/filters/filters.prj")"
SAVED=$DATA/filters/filters-saved.prj
if (cd "$DATA/filters" && "$WINE64" "$ENGINE" filters-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "filters: the engine's input test refuses filters-saved.prj"; fi
if [ "$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! filters:/,/^-999/' | tr -s ' ' | tr '\n' '|')" = "3 ! filters:| 1 1 1| 0.2 1| CO2 0.001| 2 3 2| 0.1 0| 0.3 0| 3 3 2| 0 0| 0 0|-999|" ]; then ok
else fail "filters: filters-saved.prj's filters: $(tr -d '\r' <"$SAVED" | awk '/! filters:/,/^-999/' | tr '\n' '|')"; fi
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/filters/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/filters/again.prj"; then ok
  else fail "filters: filters-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/filters/again.prj" | head -4)"; fi
fi

# Filter elements made from the Data menu in a project with a gas and particles: the saved
# file passes the engine's input test, holds the elements as entered (the particle curve's
# four points in m, CO2 at 0.5, the super element of the two in that order) and reads back
# as written.
mkdir -p "$DATA/filter-elements"
cp "$HERE/../fixtures/filters/two-species.prj" "$DATA/filter-elements/two-species.prj"
run filter-elements filter-elements.scn "$WORK/appdata-filter-elements" no "$(winpath "$DATA/filter-elements/two-species.prj")"
SAVED=$DATA/filter-elements/flt-saved.prj
if (cd "$DATA/filter-elements" && "$WINE64" "$ENGINE" flt-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "filter-elements: the engine's input test refuses flt-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! filter elements:/,/^-999/')
want_records="3 ! filter elements:|1 cef 1 0.1 100 0 0 CO2half||  1|  CO2 0.5|2 spf 1 0.1 100 0 0 Pair||2| 1 3|3 pf0 1 0.1 100 0 0 Particles|four points, flat ends| 4 6|  1e-08 0.1|  1e-07 0.1|  1e-06 0.9|  1e-05 0.9|-999"
if [ "$(tr '\n' '|' <<<"$records" | sed 's/|$//')" = "$want_records" ]; then ok
else fail "filter-elements: flt-saved.prj holds other filter elements: $(tr '\n' '|' <<<"$records")"; fi
for shot in flt-264 flt-263 flt-270 flt-266 flt-287 flt-273 flt-114; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "filter-elements: no screenshot $shot.png"; fi
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/filter-elements/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/filter-elements/again.prj"; then ok
  else fail "filter-elements: flt-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/filter-elements/again.prj" | head -4)"; fi
fi

echo "gui: $PASS passed, $FAILS failed"
[ "$FAILS" = 0 ]
