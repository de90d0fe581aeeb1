# GUI tests, the result reports: Export Data (F5) and the shaft report after a run from the
# editor. Sourced by ../run-gui.sh (CTest gui-reports), which gives run, ok, fail, winpath,
# $DATA, $WORK, $SHOTS, $WINE64, $DRIVER.
#
# The example house (a steady run: one instant) run from the editor in the engine's window;
# the two files "Save As..." wrote equal what sim-view's export form writes from the same SIM
# file (but for the date in the airflow report's header); the shaft report of the stair
# picked on the first floor holds, on that floor, the two doors' flows of record 1 of the
# SIM file (scripts/sim-dump.sh) in kg/s and Pa, and blanks on the floors where those cells
# hold no path.
REP=$DATA/reports
mkdir -p "$REP"
# The engine's own window (doDlg 1) rather than a console.
sed 's/^   1     0      1      1      0$/   1     1      1      1      0/' "$HERE/../../examples/house.prj" >"$REP/house.prj"
run reports reports.scn "$WORK/appdata-reports" yes "$(winpath "$REP/house.prj")"
for shot in reports-export reports-shaft; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "reports: no screenshot $shot.png"; fi
done
SIMVIEW=$(dirname "$DRIVER")/tests/sim-view.exe
for f in zones:zones report:report; do
  out=${f%%:*} choice=${f#*:}
  if [ ! -f "$REP/$out.txt" ]; then fail "reports: Save As wrote no $out.txt"; continue; fi
  rm -f "$REP/$out-view.txt"
  (cd "$REP" && "$WINE64" "$SIMVIEW" "$(winpath "$REP/house.prj")" export=$choice "$(winpath "$REP/$out-view.txt")" \
     </dev/null >/dev/null 2>&1 9>&-)
  if [ ! -s "$REP/$out-view.txt" ]; then echo "gui: reports: $out.txt not compared: sim-view wrote nothing"; continue; fi
  # The date after the project's name (30 blanks and the date) is the moment of writing.
  undated() { tr -d '\r' <"$1" | LC_ALL=C sed -E '1s/ {30}[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} [0-9:]{8} [0-9]{4}$//'; }
  if diff <(undated "$REP/$out.txt") <(undated "$REP/$out-view.txt") >"$WORK/reports-$out.diff"; then ok
  else fail "reports: $out.txt differs from sim-view's: $(head -6 "$WORK/reports-$out.diff")"; fi
done
# The shaft table by hand: paths 8 (Stair -> Bed2) and 9 (Stair -> Bed1) at record 1.
if [ -s "$REP/house.sim" ] && [ -s "$REP/shaft.txt" ]; then
  bash "$HERE/../../scripts/sim-dump.sh" "$REP/house.sim" | awk '
    /^record / { r++ }
    r == 1 && $1 == "path" && $3 == "dP" && ($2 == 8 || $2 == 9) { dp[$2] = $4 < 0 ? -$4 : $4; t[$2] = $7 + $9 }
    # The stair is the first zone of both doors: a positive flow leaves it ("<" on the left, ">" on the right).
    function mag(v) { return v < 0 ? -v : v }
    function left(p) { return sprintf("Bed2 %8.1f %s %-11.4f", dp[p], t[p] > 0 ? "<" : ">", mag(t[p])) }
    function right(p) { return sprintf("%8.1f %s %-11.4fBed1 ", dp[p], t[p] > 0 ? ">" : "<", mag(t[p])) }
    END {
      border = "                    +---------------------------+                 "
      mid = "                    |------               ------|                 "
      blank = sprintf("%27s", "")
      print "project:  house"; print "  shaft report"; print ""
      print "level/zone     [Pa]   [kg/s]               [Pa]   [kg/s]     zone "; print ""
      print border; print " Seco/" blank " Stai " blank; print mid
      print " Firs/" left(8) " Stai " right(9); print mid
      print " Grou/" blank " Stai " blank; print border; print ""; print ""
    }' >"$WORK/shaft-expected.txt"
  if diff <(tr -d '\r' <"$REP/shaft.txt") "$WORK/shaft-expected.txt" >"$WORK/reports-shaft.diff"; then ok
  else fail "reports: shaft.txt differs from the table made from the SIM file: $(head -8 "$WORK/reports-shaft.diff")"; fi
else
  fail "reports: no house.sim or no shaft.txt"
fi
