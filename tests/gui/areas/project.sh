# GUI tests, the open project: New, levels, Open, Save As, the exit questions, Terminate.
# Sourced by ../run-gui.sh (CTest gui-project), which gives run, ok, fail, winpath,
# picture, $DATA, $WORK, $SHOTS, $SMALL, $EXAMPLE, $USERDIR, $ENGINE, $WINE64; a scenario
# is a run line here with its checks after it.

# The open project: New, levels and the exit question, Open of a read-only file, a file
# whose icons lie outside its sketch, a file whose icon list names a missing item, the
# command line, an eleventh recent project, a recent entry without drive, Save As.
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

# A zone deleted beside its paths saves with those paths tied to no zone (0 on that side)
# and opens again; a Save As to an unwritable folder is an ERROR and writes nothing.
cp "$EXAMPLE" "$DATA/house.prj"
run save-unplaced save-unplaced.scn "$WORK/appdata-save-unplaced"
if tr -d '\r' <"$DATA/house.prj" | awk '$1 == 14 && NF > 20 && $3 > 0 && $4 == 0 {found = 1} END {exit !found}'; then ok
else fail "save-unplaced: path 14 of the saved house.prj is not from a zone to no zone"; fi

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
# A project whose weather file is missing, opened through File > Open after a project whose
# folder holds a weather file of that name (opened from the command line, which makes its
# folder the current one): warned with the path looked for beside the project, and the run
# refused naming it; the other folder's file is never taken for it.
mkdir -p "$DATA/gone-weather" "$DATA/with-weather"
cp "$HERE/species-cols.prj" "$DATA/gone-weather/gone-weather.prj"
cp "$HERE/species-cols.prj" "$DATA/with-weather/with-weather.prj"
cp "$HERE/../../examples/tracer-day.wth" "$DATA/with-weather/"
run open-no-weather open-no-weather.scn "$WORK/appdata-open-no-weather" no "$(winpath "$DATA/with-weather/with-weather.prj")"
WTH=$(winpath "$DATA/gone-weather/tracer-day.wth")
if [ "$(tr -d '\r' <"$TRANSCRIPT" | grep -cF "$WTH")" = 2 ]; then ok
else fail "open-no-weather: the WARNING and the ERROR do not both name $WTH: $(tr -d '\r' <"$TRANSCRIPT" | grep '^box' | tr '\n' '|')"; fi
# A damaged file over a modified project whose changes were not to be saved.
printf 'NorvelW 3.4.0.0 0\r\nTwo lines only\r\n' >"$DATA/twolines.prj"
run open-damaged open-damaged.scn "$WORK/appdata-open-damaged"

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
