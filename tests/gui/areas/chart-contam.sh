# GUI tests, the transient contaminant chart (dialog 211 and its chart window) after a run
# from the editor: two rooms with H2O and a CO2 source, one day at 10-minute steps. Each
# chart picture is checked against the SIM file's values as scripts/sim-dump.sh prints
# them (H2O shown as the humidity ratio x / (1 - x), CO2 as the mass fraction in kg/kg)
# through tests/tools/chart-expected.py.
# Sourced by ../run-gui.sh (CTest gui-chart-contam), which gives run, ok, fail, $DATA,
# $SHOTS, $PY, $WORK.
mkdir -p "$DATA/ctm"
cp "$HERE/chart-contam.prj" "$HERE/../../examples/tracer-day.wth" "$DATA/ctm/"
run chart-contam chart-contam.scn "$WORK/appdata-chart-contam" yes "$(winpath "$DATA/ctm/chart-contam.prj")"
SIM=$DATA/ctm/chart-contam.sim
if [ -s "$SIM" ]; then ok; else fail "chart-contam: the run left no chart-contam.sim"; fi
for shot in ctm-dialog ctm-chart-h2o ctm-chart-co2; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "chart-contam: no screenshot $shot.png"; fi
done
# series LABEL NODE SPECIES RATIO: one series of day 1's records (NODE 0: the ambient),
# the species' mass fraction x, or x / (1 - x) with RATIO 1, at simulation seconds. The
# run saved the project first; the save keeps the file's contaminant columns, H2O (1) and
# CO2 (2), whatever the editor's own order (CO2 first by name).
series() {
  echo "series \"$1\""
  bash "$HERE/../../scripts/sim-dump.sh" "$SIM" | awk -v node="$2" -v k="$3" -v ratio="$4" '
    /^record / { split($5, t, ":"); time = t[1] * 3600 + t[2] * 60 + t[3]; inrec = 1 }
    /^day / { inrec = 0 }
    function show(x) { printf "%d %.9g\n", time, ratio ? x / (1 - x) : x }
    inrec && node == 0 && /ambient mass fractions:/ { show($(3 + k)) }
    inrec && node > 0 && $1 == "node" && $2 == node && /mass fractions:/ { show($(4 + k)) }'
}
mkdir -p "$WORK/chart-contam"
{ series "   1: Ground\\Room1" 1 1 1; series "Ambient" 0 1 1; } >"$WORK/chart-contam/h2o.txt"
{ series "   1: Ground\\Room1" 1 2 0; series "   2: Ground\\Room2" 2 2 0; series "Ambient" 0 2 0; } >"$WORK/chart-contam/co2.txt"
for c in h2o co2; do
  if [ -z "$PY" ]; then echo "gui: ctm-chart-$c not compared: no python3"
  elif "$PY" "$HERE/../tools/chart-expected.py" "$DATA/ctm-chart-$c.txt" "$SHOTS/ctm-chart-$c.png" --chart NorvelChart \
       --series "$WORK/chart-contam/$c.txt" >"$WORK/chart-contam/$c.check.txt" 2>&1; then ok
  else fail "chart-contam: ctm-chart-$c.png does not show the SIM file's values"; sed 's/^/    /' "$WORK/chart-contam/$c.check.txt" | tail -n 12; fi
done
# A day of 10-minute steps: hourly ticks labelled by the hour, from 00 whatever the time zone.
ticks=$(grep '^tick x' "$DATA/ctm-chart-h2o.txt" 2>/dev/null | sed 's/.*"\(.*\)"/\1/' | tr -d '\r' | head -n 3 | tr '\n' ' ')
case "$ticks" in "00 "*) ok ;; *) fail "chart-contam: time ticks $ticks" ;; esac
