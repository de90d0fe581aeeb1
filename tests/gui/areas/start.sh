# GUI tests, start-up, the user folders, menus, help, Program Options, recent projects, window modes.
# Sourced by ../run-gui.sh (CTest gui-start), which gives run, ok, fail, winpath,
# picture, $DATA, $WORK, $SHOTS, $SMALL, $EXAMPLE, $USERDIR, $ENGINE, $WINE64; a scenario
# is a run line here with its checks after it.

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
# Every dialog template made and its texts measured: none is cut by its control.
run dialog-texts dialog-texts.scn "$WORK/appdata-dialog-texts"
run about-engine about-engine.scn "$WORK/appdata-about" yes
run about-alone about-alone.scn "$WORK/appdata-about"
run help help.scn "$WORK/appdata-help"
# With the help file beside the program: the help key's topics, of that file.
WITH_HELP=1 run help-file help-file.scn "$WORK/appdata-help-file"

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
