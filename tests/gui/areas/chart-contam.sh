# The transient contaminant chart (dialog 211 and its chart window) after a run from the
# editor: two rooms with H2O and a CO2 source, one day at 10-minute steps.
mkdir -p "$DATA/ctm"
cp "$HERE/chart-contam.prj" "$HERE/../../examples/tracer-day.wth" "$DATA/ctm/"
run chart-contam chart-contam.scn "$WORK/appdata-chart-contam" yes "$(winpath "$DATA/ctm/chart-contam.prj")"
if [ -s "$DATA/ctm/chart-contam.sim" ]; then ok; else fail "chart-contam: the run left no chart-contam.sim"; fi
for shot in ctm-dialog; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "chart-contam: no screenshot $shot.png"; fi
done
