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
# difference (Pa, second axis) at every 10-minute record of Jan01, from sim-dump. The flows
# are checked in the picture and in the dump; the pressure differences, drawn dashed, in the
# dump point for point, and as derived by hand below in the picture and the dump.
if [ -s "$SHOTS/chart-flow-chart.png" ] && [ -s "$DATA/flow/chart-flow.dump" ]; then ok
else fail "chart-flow: no chart screenshot or chart dump"; fi
bash "$HERE/../../scripts/sim-dump.sh" "$DATA/flow/flow-chart.sim" 2>/dev/null | awk -v out="$DATA/flow/expected" '
  /^record/ { split($5, t, ":"); x = ($4 == 1) ? t[1] * 3600 + t[2] * 60 + t[3] : -1; next }
  / summary/ { x = -1; next }
  /^  path/ && x >= 0 { f[$2] = f[$2] x " " ($7 + $9) "\n"; d[$2] = d[$2] x " " $4 "\n" }
  END {
    split("Supply Leak Leak", e, " ")
    for (p = 1; p <= 3; p++) {
      printf "series \"p   %d: %s\"\n%s", p, e[p], f[p] >out "-flows.txt"
      printf "series \"p   %d: %s(dP)\"\n%s", p, e[p], d[p] >out "-dp.txt"
    }
  }'
if [ "$(grep -c . "$DATA/flow/expected-flows.txt")" = $((3 * 146)) ] && [ "$(grep -c . "$DATA/flow/expected-dp.txt")" = $((3 * 146)) ]; then ok
else fail "chart-flow: the SIM file does not give three paths of 145 records: $(head -3 "$DATA/flow/expected-flows.txt" | tr '\n' ' ')"; fi
if python3 "$HERE/../tools/chart-expected.py" "$DATA/flow/chart-flow.dump" "$SHOTS/chart-flow-chart.png" \
     --chart AirflowChart --series "$DATA/flow/expected-flows.txt" >"$DATA/flow/expected.log" 2>&1; then ok
else fail "chart-flow: the chart does not show the SIM file's flows: $(head -5 "$DATA/flow/expected.log" | tr '\n' ' ')"; fi
# The pressure differences derived by hand, drawn dashed on the second axis. Every path
# carries 0.005 kg/s; the leaks (C = 0.01, n = 0.5: m = C sqrt(rho) dP^0.5) between rooms at
# 293.15 K, rho = 101325 / (287.055 x 293.15), drop 0.25 / rho Pa each, path 2 from Room1
# to Room2 (+), path 3 inward from the ambient (-). The fan (path 1 at 2.5 m, into Room1)
# sees the ambient less Room1 at its height: (rho - rho_a) g (2.5 m - 1.5 m, the leak's
# height) - 2 x 0.25 / rho, rho_a = 101325 / (287.055 Ta) with Ta linear between the weather
# file's 268.15 K at 00:00, 266.15 K at 06:00, 276.15 K at 14:00 and 269.15 K at 24:00;
# g = 9.8055. Each series every 600 s over the day, checked in the dump and, as dashes, in
# the picture.
python3 - "$DATA/flow/hand-dp.txt" <<'PYEOF'
import sys
R, g, P = 287.055, 9.8055, 101325.0
rho = P / (R * 293.15)
weather = [(0, 268.15), (21600, 266.15), (50400, 276.15), (86400, 269.15)]
def ambient(t):
    for (t0, a), (t1, b) in zip(weather, weather[1:]):
        if t0 <= t <= t1:
            return a + (b - a) * (t - t0) / (t1 - t0)
leak = 0.25 / rho
series = [('p   1: Supply(dP)', lambda t: (rho - P / (R * ambient(t))) * g * 1.0 - 2 * leak),
          ('p   2: Leak(dP)', lambda t: leak), ('p   3: Leak(dP)', lambda t: -leak)]
with open(sys.argv[1], 'w') as out:
    for label, dp in series:
        out.write('series "%s" dashed\n' % label)
        for i in range(145):
            out.write('%d %.9g\n' % (600 * i, dp(600 * i)))
PYEOF
if python3 "$HERE/../tools/chart-expected.py" "$DATA/flow/chart-flow.dump" "$SHOTS/chart-flow-chart.png" \
     --chart AirflowChart --series "$DATA/flow/hand-dp.txt" >"$DATA/flow/hand-dp.log" 2>&1; then ok
else fail "chart-flow: the chart does not show the pressure differences dashed: $(head -5 "$DATA/flow/hand-dp.log" | tr '\n' ' ')"; fi
# The dump's second-axis series: the expected labels, in order, with the expected points.
want=$(awk '/^series/ { n = $0; sub(/^series /, "", n); print "1 " n; next } { print "point " $0 }' "$DATA/flow/expected-dp.txt")
got=$(tr -d '\r' <"$DATA/flow/chart-flow.dump" | awk '
  /^series / { on = ($2 == 1); if (on) { sub(/^series /, ""); sub(/ [0-9A-F]+ [0-9]+ [0-9]+$/, ""); print } next }
  on && /^point / { print }')
if [ -n "$want" ] && python3 -c '
import sys
w, g = sys.argv[1].split("\n"), sys.argv[2].split("\n")
ok = len(w) == len(g)
for a, b in zip(w, g):
    if a.startswith("point") and b.startswith("point"):
        x, y = map(float, a.split()[1:]); u, v = map(float, b.split()[1:])
        ok = ok and x == u and abs(y - v) <= 1e-4 * max(1.0, abs(y))
    else:
        ok = ok and a == b
sys.exit(0 if ok else 1)' "$want" "$got"; then ok
else fail "chart-flow: the second axis does not hold the SIM file's pressure differences: $(diff <(echo "$want") <(echo "$got") | head -4 | tr '\n' ' ')"; fi
