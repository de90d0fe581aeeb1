# GUI tests, the result reports: Export Data (F5) and the shaft report after a run from the
# editor. Sourced by ../run-gui.sh (CTest gui-reports), which gives run, ok, fail, winpath,
# $DATA, $WORK, $SHOTS, $WINE64, $DRIVER.
#
# The example house (a steady run: one instant) run from the editor in the engine's window;
# the two files "Save As..." wrote equal what sim-view's export form writes from the same SIM
# file (but for the date in the airflow report's header); the shaft report of the stair
# picked on the first floor holds, on that floor, the two doors' flows of record 1 of the
# SIM file (scripts/sim-dump.sh) in the units chosen in the dialog (kg/h: kg/s x 3600; in. H20:
# Pa / 248.84, inches of water at 60 degrees F), and blanks on the floors where those
# cells hold no path.
#
# Then the six other outputs of Export Data after a transient run of two rooms
# (reports-day.prj: 0.005 kg/s fanned from outdoors into Room1 (50 m3), on into Room2
# (40 m3) and out; 5e-6 kg/s of CO2 released in Room1; outdoor and initial CO2 6e-4 kg/kg;
# a day at 10-minute steps): each file equals sim-view's, and its values equal those the
# physics gives by hand (see by_hand below).
REP=$DATA/reports
mkdir -p "$REP"
# The engine's own window (doDlg 1) rather than a console.
sed 's/^   1     0      1      1      0$/   1     1      1      1      0/' "$HERE/../../examples/house.prj" >"$REP/house.prj"
run reports reports.scn "$WORK/appdata-reports" yes "$(winpath "$REP/house.prj")"
for shot in reports-export reports-shaft reports-shaft-units; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "reports: no screenshot $shot.png"; fi
done
SIMVIEW=$(dirname "$DRIVER")/tests/sim-view.exe
# same_as_simview DIR OUT CHOICE [ARGUMENT...]: DIR/OUT.txt, written by "Save As...", equals
# what sim-view's export form writes from the same project and SIM file with the same
# choice and times, line ends aside (Windows text files end lines with CR LF) and the
# moment of writing in a report's first line (30 blanks and the date after the project).
undated() { tr -d '\r' <"$1" | LC_ALL=C sed -E '1s/ {30}[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} [0-9:]{8} [0-9]{4}$//'; }
same_as_simview() {
  local dir=$1 out=$2 choice=$3 prj
  shift 3
  prj=$(ls "$dir"/*.prj | head -n 1)
  if [ ! -f "$dir/$out.txt" ]; then fail "reports: Save As wrote no $out.txt"; return; fi
  if [ ! -f "$SIMVIEW" ]; then echo "gui: reports: $out.txt not compared: no $SIMVIEW"; return; fi
  rm -f "$dir/$out-view.txt"
  (cd "$dir" && "$WINE64" "$SIMVIEW" "$(winpath "$prj")" export=$choice "$(winpath "$dir/$out-view.txt")" "$@" \
     </dev/null >/dev/null 2>&1 9>&-)
  if [ ! -s "$dir/$out-view.txt" ]; then fail "reports: $out.txt not compared: sim-view wrote nothing"; return; fi
  if diff <(undated "$dir/$out.txt") <(undated "$dir/$out-view.txt") >"$WORK/reports-$out.diff"; then ok
  else fail "reports: $out.txt differs from sim-view's: $(head -6 "$WORK/reports-$out.diff")"; fi
}
same_as_simview "$REP" zones zones
same_as_simview "$REP" report report
# The shaft table by hand: paths 8 (Stair -> Bed2) and 9 (Stair -> Bed1) at record 1.
if [ -s "$REP/house.sim" ] && [ -s "$REP/shaft.txt" ]; then
  bash "$HERE/../../scripts/sim-dump.sh" "$REP/house.sim" | awk '
    /^record / { r++ }
    r == 1 && $1 == "path" && $3 == "dP" && ($2 == 8 || $2 == 9) { dp[$2] = $4 < 0 ? -$4 : $4; t[$2] = $7 + $9 }
    # The stair is the first zone of both doors: a positive flow leaves it ("<" on the left, ">" on the right).
    function mag(v) { return v < 0 ? -v : v }
    function left(p) { return sprintf("Bed2 %8.3f %s %-11.2f", dp[p] / 248.84, t[p] > 0 ? "<" : ">", mag(t[p]) * 3600) }
    function right(p) { return sprintf("%8.3f %s %-11.2fBed1 ", dp[p] / 248.84, t[p] > 0 ? ">" : "<", mag(t[p]) * 3600) }
    END {
      border = "                    +---------------------------+                 "
      mid = "                    |------               ------|                 "
      blank = sprintf("%27s", "")
      print "project:  house"; print "  shaft report"; print ""
      # Each piece of the heading from its column: 17 and 45 less the length of the pressure unit, 61.
      print "level/zone [in.H2O]   [kg/h]           [in.H2O]   [kg/h]     zone "; print ""
      print border; print " Seco/" blank " Stai " blank; print mid
      print " Firs/" left(8) " Stai " right(9); print mid
      print " Grou/" blank " Stai " blank; print border; print ""; print ""
    }' >"$WORK/shaft-expected.txt"
  if diff <(tr -d '\r' <"$REP/shaft.txt") "$WORK/shaft-expected.txt" >"$WORK/reports-shaft.diff"; then ok
  else fail "reports: shaft.txt differs from the table made from the SIM file: $(head -8 "$WORK/reports-shaft.diff")"; fi
else
  fail "reports: no house.sim or no shaft.txt"
fi

# The six other outputs after a transient run of reports-day.prj, the dialog's period
# 00:30 - 02:00, the concentration report at 01:00, path 2 and Room2 (reports-day.scn).
DAY=$DATA/reports-day
mkdir -p "$DAY"
cp "$HERE/reports-day.prj" "$HERE/../../examples/tracer-day.wth" "$DAY/"
run reports-day reports-day.scn "$WORK/appdata-reports-day" yes "$(winpath "$DAY/reports-day.prj")"
for shot in reports-day-export reports-day-fields reports-day-zone; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "reports: no screenshot $shot.png"; fi
done
# The step shown (00:20, step 2) and its sketchpad, status and Results Display texts are
# those of before F5.
if [ -s "$DAY/shown-before.txt" ] && grep -q '^time 1 1200 step 2' "$DAY/shown-before.txt" &&
   diff "$DAY/shown-before.txt" "$DAY/shown-after.txt" >"$WORK/reports-shown.diff"; then ok
else fail "reports: the step shown changed through Export Data: $(head -c 400 "$DAY/shown-before.txt"; head -6 "$WORK/reports-shown.diff" 2>/dev/null)"; fi
period=(from=1/00:30:00 to=1/02:00:00)
same_as_simview "$DAY" path path "${period[@]}" path=2
same_as_simview "$DAY" average average "${period[@]}"
same_as_simview "$DAY" conc-report conc-report at=1/01:00:00
same_as_simview "$DAY" conc-period conc-period "${period[@]}"
same_as_simview "$DAY" conc-all conc-all "${period[@]}"
same_as_simview "$DAY" conc-zone conc-zone "${period[@]}" zone=2
# by_hand OUT: the values of DAY/OUT.txt against the physics. Every path carries the fan's
# 0.005 kg/s (the rooms' air is at a fixed temperature, so what enters leaves). CO2 with
# D = G / F = 1e-3 kg/kg above the outdoor 6e-4 at the steady state and the rooms' time
# constants t1 = rho V1 / F, t2 = rho V2 / F (rho = 101325 / (287.055 x 293.15)), from
# 6e-4 at 0 s: Room1 6e-4 + D (1 - exp(-t / t1)), Room2 (the second of two mixed tanks in
# series) 6e-4 + D (1 - (t1 exp(-t / t1) - t2 exp(-t / t2)) / (t1 - t2)). Tolerance 1.5e-6
# kg/kg: the engine's iterative solver stops at a relative 1e-4, "%.3e" rounds to 5e-7 at
# 1e-3; one step off in time is some 3e-5 in this period. Prints the values checked and
# each one that is off.
by_hand() {
  tr -d '\r' <"$DAY/$1.txt" | awk -F'\t' -v out="$1" '
    function co2(zone, t,   rho, t1, t2, D, e1, e2) {
      rho = 101325 / (287.055 * 293.15); D = 5e-6 / 0.005
      t1 = rho * 50 / 0.005; t2 = rho * 40 / 0.005; e1 = exp(-t / t1); e2 = exp(-t / t2)
      return zone == "Room1" ? 6e-4 + D * (1 - e1) : 6e-4 + D * (1 - (t1 * e1 - t2 * e2) / (t1 - t2))
    }
    function near(what, got, want, tol) {
      n++
      if (got - want > tol || want - got > tol) { printf "%s: %s is %.7g, by hand %.7g\n", out, what, got, want; bad++ }
    }
    function words(line) { return split(line, w, " ") }
    # 1452, path 2 (Room1 -> Room2): the fan flow in Flow0, none in Flow1, the period`s steps.
    out == "path" && NR > 3 { near("time of row " NR, $3, 1800 + 600 * (NR - 4), 0); near("Flow0 at " $3, $5, 0.005, 5e-7); near("Flow1 at " $3, $6, 0, 0) }
    # 1453: ambt -> Room1, Room1 -> Room2, Room2 -> ambt carry the flow, no other cell.
    out == "average" && NR > 5 {
      split("Room1 Room2 ambt", col, " ")
      for (k = 1; k <= 3; k++) near($2 " -> " col[k], $(2 + k), ($2 == "ambt" && k == 1) || ($2 == "Room1" && k == 2) || ($2 == "Room2" && k == 3) ? 0.005 : 0, 5e-7)
      if ($2 != "ambt") near("volume of " $2, $6, $2 == "Room1" ? 50 : 40, 0)
    }
    # 1454 at 01:00: "GroundRoom1" and a value per contaminant, in the columns of the line
    # "level zone" and the names.
    out == "conc-report" && /^level zone/ { n1 = words($0); for (k = 3; k <= n1; k++) if (w[k] == "CO2") c1 = k - 1 }
    out == "conc-report" && /^Ground/ { words($0); near(w[1] " CO2", w[c1], co2(substr(w[1], 7), 3600), 1.5e-6) }
    out == "conc-report" && /simulation time/ { words($0); near("the report`s time", w[3] == "01:00:00", 1, 0) }
    # 1456: per zone "date time seconds" and a value per contaminant, as the line " date" names them.
    out == "conc-period" && /^ date/ { n2 = words($0); for (k = 4; k <= n2; k++) if (w[k] == "CO2") c2 = k }
    out == "conc-period" && /zone:/ { words($0); zone = w[4] }
    out == "conc-period" && /^Jan01/ { words($0); near(zone " CO2 at " w[3], w[c2], co2(zone, w[3]), 1.5e-6) }
    # 1457: a row per zone and contaminant, the seconds in the first line.
    out == "conc-all" && NR == 2 { for (k = 5; k <= NF; k++) t[k] = $k; near("steps", NF - 4, 10, 0) }
    out == "conc-all" && $3 == "CO2" { for (k = 5; k <= NF; k++) near($2 " CO2 at " t[k], $k, co2($2, t[k]), 1.5e-6) }
    # 1458, Room2: "date time seconds" and a value per contaminant, as the line "date" names them.
    out == "conc-zone" && NR == 2 { near("the zone is Room2", $4 == "Room2", 1, 0) }
    out == "conc-zone" && $1 == "date" { for (k = 4; k <= NF; k++) if ($k == "CO2") c4 = k }
    out == "conc-zone" && /^Jan01/ { near("Room2 CO2 at " $3, $c4, co2("Room2", $3), 1.5e-6) }
    END { printf "checked %d\n", n; exit bad > 0 || n == 0 }'
}
for out in path average conc-report conc-period conc-all conc-zone; do
  if [ ! -s "$DAY/$out.txt" ]; then continue; fi   # reported above
  if by_hand "$out" >"$WORK/reports-$out.hand" 2>&1; then ok
  else fail "reports: $out.txt against the values by hand: $(head -6 "$WORK/reports-$out.hand")"; fi
done

# Results made before a plain save (species-save.scn): species-cols.prj lists H2O, AIR, SF6,
# CO2 (the editor's own order is AIR, H2O, CO2, SF6), run by the engine before the editor
# opens it. After File > Save with no change, Export Data's table of all zones holds at 00:00
# each species' own initial fraction (no source, the first record is the initial state):
# Room1 6e-3, 0.994, 1e-6, 8e-4 and Room2 7e-3, 0.993, 2e-6, 9e-4 for H2O, AIR, SF6, CO2;
# and the saved file keeps its contaminants line in the order read.
COLS=$DATA/species-cols
mkdir -p "$COLS"
cp "$HERE/species-cols.prj" "$HERE/../../examples/tracer-day.wth" "$COLS/"
(cd "$COLS" && "$WINE64" "$ENGINE" species-cols.prj </dev/null >/dev/null 2>&1)
if [ -s "$COLS/species-cols.sim" ]; then ok; else fail "species-save: the engine left no species-cols.sim"; fi
touch -d '-1 minute' "$COLS/species-cols.sim" "$COLS/species-cols.prj"   # the save makes the project newer
run species-save species-save.scn "$WORK/appdata-species-save" no "$(winpath "$COLS/species-cols.prj")"
for shot in species-save-display species-save-export; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "species-save: no screenshot $shot.png"; fi
done
# own_values FILE: Export Data's table of all zones holds at 0 s each species' own initial
# fraction of species-cols.prj (Room1 6e-3, 0.994, 1e-6, 8e-4 and Room2 7e-3, 0.993, 2e-6,
# 9e-4 for H2O, AIR, SF6, CO2); what differs on standard output.
own_values() {
  tr -d '\r' <"$1" 2>/dev/null | awk -F'\t' '
    BEGIN {
      split("H2O 6e-3 AIR 0.994 SF6 1e-6 CO2 8e-4", a, " "); for (k = 1; k < 8; k += 2) want["Room1 " a[k]] = a[k + 1]
      split("H2O 7e-3 AIR 0.993 SF6 2e-6 CO2 9e-4", a, " "); for (k = 1; k < 8; k += 2) want["Room2 " a[k]] = a[k + 1]
    }
    NR == 2 { for (k = 5; k <= NF; k++) if ($k == "0") c = k }
    NR > 2 && c && (($2 " " $3) in want) {
      w = want[$2 " " $3]; n++
      if ($c - w > w * 1e-4 || w - $c > w * 1e-4) { printf "%s %s at 0 s: %s, its own initial fraction %s\n", $2, $3, $c, w; bad++ }
    }
    END { exit bad > 0 || n != 8 }'
}
if own_values "$COLS/all-zones.txt" >"$WORK/species-save.check" 2>&1; then ok
else fail "species-save: all-zones.txt does not show each species its own values: $(head -8 "$WORK/species-save.check"; head -5 "$COLS/all-zones.txt" 2>/dev/null)"; fi
if tr -d '\r' <"$COLS/species-cols.prj" | grep -A1 -x '4 ! contaminants:' | grep -qx '   3 1 4 2'; then ok
else fail "species-save: the saved contaminants line is not the one read (H2O AIR SF6 CO2): $(grep -A1 'contaminants:' "$COLS/species-cols.prj" | tr '\r\n' '  ')"; fi

# The Data and Library Manager over shown results (species-manager.scn): SF6 deleted in
# the manager refuses the results of four columns (the editor never exports them under
# three contaminants); the save sets the SIM file aside as species-cols-earlier-species.sim,
# byte for byte, and leaves no record of its species.
MGR=$DATA/species-mgr
mkdir -p "$MGR"
cp "$COLS/species-cols.sim" "$HERE/species-cols.prj" "$HERE/../../examples/tracer-day.wth" "$MGR/"
touch -d '-1 minute' "$MGR/species-cols.prj"   # the results are newer than the project
run species-manager species-manager.scn "$WORK/appdata-species-manager" no "$(winpath "$MGR/species-cols.prj")"
for shot in species-manager species-manager-refused; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "species-manager: no screenshot $shot.png"; fi
done
if [ ! -e "$MGR/species-cols.sim" ] && [ ! -e "$MGR/species-cols.sim-species" ] &&
   cmp -s "$COLS/species-cols.sim" "$MGR/species-cols-earlier-species.sim"; then ok
else fail "species-manager: the SIM file was not set aside whole as species-cols-earlier-species.sim: $(ls "$MGR" | tr '\n' ' ')"; fi

# One contaminant removed and another added, saved, closed and read again
# (species-swap.scn, species-swap-reopen.scn): species-swap.prj is species-cols.prj with a
# species NO2 that is not simulated; after the swap the saved line lists H2O, AIR, SF6, NO2
# (numbered by name: 3 1 5 4), the save sets the SIM file and its run's log aside as
# species-swap-earlier-species.*, and the project read again finds no results.
SWAP=$DATA/species-swap
species_swap "$SWAP"
if [ -s "$SWAP/species-swap.sim" ]; then ok; else fail "species-swap: the engine left no species-swap.sim"; fi
touch -d '-1 minute' "$SWAP/species-swap.sim" "$SWAP/species-swap.prj"
run species-swap species-swap.scn "$WORK/appdata-species-swap" no "$(winpath "$SWAP/species-swap.prj")"
if tr -d '\r' <"$SWAP/species-swap.prj" | grep -A1 -x '4 ! contaminants:' | grep -qx '   3 1 5 4'; then ok
else fail "species-swap: the saved contaminants line is not H2O AIR SF6 NO2: $(grep -A1 'contaminants:' "$SWAP/species-swap.prj" | tr '\r\n' '  ')"; fi
if [ ! -e "$SWAP/species-swap.sim" ] && [ -s "$SWAP/species-swap-earlier-species.sim" ] &&
   [ -s "$SWAP/species-swap-earlier-species.xlog" ] && [ ! -e "$SWAP/species-swap.sim-species" ]; then ok
else fail "species-swap: the save did not set the SIM file and its log aside: $(ls "$SWAP" | tr '\n' ' ')"; fi
run species-swap-reopen species-swap-reopen.scn "$WORK/appdata-species-swap-reopen"
for shot in species-swap-contaminants species-swap-set-aside species-swap-reopen species-swap-design; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "species-swap: no screenshot $shot.png"; fi
done

# The swapped project copied with a plain cp into new folders and opened there through File >
# Open (species-copy.scn): species-copy holds every file of the species-swap folder (the
# results set aside included), species-oldrec the project with the SIM file of the run before
# the swap under its name and the record an earlier version kept of that file's species (its
# time no longer the file's, as after a copy that kept none). Neither offers results under the
# project's line; the second sets the SIM file and the record aside, both byte for byte.
CPY=$DATA/species-copy OLD=$DATA/species-oldrec
mkdir -p "$CPY" "$OLD"
cp "$SWAP"/* "$CPY/"
cp "$SWAP/species-swap.prj" "$HERE/../../examples/tracer-day.wth" "$OLD/"
cp "$SWAP/species-swap-earlier-species.sim" "$OLD/species-swap.sim"
printf 'NorvelW SIM species 1\n%s 1\n4\nH2O\nAIR\nSF6\nCO2\n' "$(stat -c %s "$OLD/species-swap.sim")" \
  >"$OLD/species-swap.sim-species"
cp "$OLD/species-swap.sim-species" "$WORK/species-oldrec.record"
run species-copy species-copy.scn "$WORK/appdata-species-copy"
for shot in species-copy-design species-copy-oldrec; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "species-copy: no screenshot $shot.png"; fi
done
if [ ! -e "$OLD/species-swap.sim" ] && [ ! -e "$OLD/species-swap.sim-species" ] &&
   cmp -s "$SWAP/species-swap-earlier-species.sim" "$OLD/species-swap-earlier-species.sim" &&
   cmp -s "$WORK/species-oldrec.record" "$OLD/species-swap-earlier-species.sim-species"; then ok
else fail "species-copy: the earlier version's SIM file and record were not set aside whole: $(ls "$OLD" | tr '\n' ' ')"; fi

# The manager's Edit over shown results (species-edit.scn): H2O's default raised to 0.999
# (ahead of AIR in the editor's lists) keeps the results, each species under its own name.
EDIT=$DATA/species-edit
mkdir -p "$EDIT"
cp "$COLS/species-cols.sim" "$HERE/species-cols.prj" "$HERE/../../examples/tracer-day.wth" "$EDIT/"
touch -d '-1 minute' "$EDIT/species-cols.prj"
run species-edit species-edit.scn "$WORK/appdata-species-edit" no "$(winpath "$EDIT/species-cols.prj")"
if [ -s "$SHOTS/species-edit-export.png" ]; then ok; else fail "species-edit: no screenshot species-edit-export.png"; fi
if own_values "$EDIT/all-zones.txt" >"$WORK/species-edit.check" 2>&1; then ok
else fail "species-edit: all-zones.txt does not show each species its own values: $(head -8 "$WORK/species-edit.check"; head -5 "$EDIT/all-zones.txt" 2>/dev/null)"; fi
# The edit took: H2O (default 0.999) now first of the table's rows, and saved so.
if [ "$(tr -d '\r' <"$EDIT/all-zones.txt" 2>/dev/null | sed -n 3p | cut -f3)" = H2O ] &&
   tr -d '\r' <"$EDIT/species-cols.prj" | grep -q ' 9\.9900e-01 .* H2O$'; then ok
else fail "species-edit: H2O's default 0.999 was not taken: $(head -4 "$EDIT/all-zones.txt" 2>/dev/null | tr '\r\n' '  ')"; fi
