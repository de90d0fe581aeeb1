# GUI tests, the transient airflow chart. Sourced by ../run-gui.sh (CTest gui-chart-flow),
# which gives run, ok, fail, winpath, $DATA, $WORK, $SHOTS, $ENGINE, $WINE64; a scenario
# is a run line here with its checks after it.

# Two rooms in a row (flow-chart.prj): the supply fan brings 0.005 kg/s of outdoor air
# into Room1 (path 1), which flows on into Room2 (path 2) and out through its leak (path 3,
# whose positive direction is inward: -0.005 kg/s), every 10 minutes of Jan01. The run is
# started from the editor; dialog 214 and the chart are photographed.
mkdir -p "$DATA/flow"
cp "$HERE/flow-chart.prj" "$DATA/flow/"
cp "$HERE/../../examples/tracer-day.wth" "$DATA/flow/"
run chart-flow chart-flow.scn "$WORK/appdata-chart-flow" yes "$(winpath "$DATA/flow/flow-chart.prj")"
if [ -s "$DATA/flow/flow-chart.sim" ]; then ok; else fail "chart-flow: no flow-chart.sim beside the project"; fi
if [ -s "$SHOTS/chart-flow-dialog.png" ]; then ok; else fail "chart-flow: no screenshot chart-flow-dialog.png"; fi
# The chart against the SIM file's values: each path's flow (F0 + F1, kg/s) and pressure
# difference (Pa, second axis) at every 10-minute record of Jan01, from sim-dump.
if [ -s "$SHOTS/chart-flow-chart.png" ] && [ -s "$DATA/flow/chart-flow.dump" ]; then ok
else fail "chart-flow: no chart screenshot or chart dump"; fi
bash "$HERE/../../scripts/sim-dump.sh" "$DATA/flow/flow-chart.sim" 2>/dev/null | awk '
  /^record/ { split($5, t, ":"); x = ($4 == 1) ? t[1] * 3600 + t[2] * 60 + t[3] : -1; next }
  / summary/ { x = -1; next }
  /^  path/ && x >= 0 { f[$2] = f[$2] x " " ($7 + $9) "\n"; d[$2] = d[$2] x " " $4 "\n" }
  END {
    split("Supply Leak Leak", e, " ")
    for (p = 1; p <= 3; p++) {
      printf "series \"p   %d: %s\"\n%s", p, e[p], f[p]
      printf "series \"p   %d: %s(dP)\"\n%s", p, e[p], d[p]
    }
  }' >"$DATA/flow/expected.txt"
if [ "$(grep -c '^series' "$DATA/flow/expected.txt")" = 6 ] && [ "$(grep -c . "$DATA/flow/expected.txt")" = $((6 * 146)) ]; then ok
else fail "chart-flow: the SIM file does not give six series of 145 points: $(head -3 "$DATA/flow/expected.txt" | tr '\n' ' ')"; fi
if python3 "$HERE/../tools/chart-expected.py" "$DATA/flow/chart-flow.dump" "$SHOTS/chart-flow-chart.png" \
     --chart AirflowChart --series "$DATA/flow/expected.txt" >"$DATA/flow/expected.log" 2>&1; then ok
else fail "chart-flow: the chart does not show the SIM file's values: $(head -5 "$DATA/flow/expected.log" | tr '\n' ' ')"; fi
