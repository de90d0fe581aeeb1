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
