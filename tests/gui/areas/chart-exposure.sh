# GUI tests, the exposure chart: expos-day.prj (the tracer day's room; an occupant there
# until noon, then outdoors; 10-minute steps) run from the editor, then Plot Exposure
# Results twice (kg/kg from the Simulation menu, mg/kg from the occupant's popup). Each
# chart picture is checked against the exposure derived here from the SIM file's bytes
# (scripts/sim-dump.sh): row 0 the room at 00:00, each later step the mean of its two
# records of the place the occupant is in during it (the room until 12:00, then the
# outdoors, whose SF6 is 0), mapped through the chart's dump (tests/tools/chart-expected.py).
# Sourced by ../run-gui.sh (CTest gui-chart-exposure), which gives run, ok, fail, $DATA,
# $SHOTS, $PY, $WORK.
mkdir -p "$DATA/expos"
cp "$HERE/expos-day.prj" "$DATA/expos/"
cp "$HERE/../../examples/tracer-day.wth" "$DATA/expos/"
run chart-exposure chart-exposure.scn "$WORK/appdata-chart-exposure" yes "$(winpath "$DATA/expos/expos-day.prj")"
SIM=$DATA/expos/expos-day.sim
if [ -s "$SIM" ] && [ -s "$DATA/expos/expos-day.ebw" ]; then ok; else fail "chart-exposure: the run left no SIM or exposure file"; fi
for shot in chart-exposure-dialog chart-exposure-kgkg chart-exposure-mgkg; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "chart-exposure: no screenshot $shot.png"; fi
done
if [ -n "$PY" ] && [ -s "$SIM" ]; then
  bash "$HERE/../../scripts/sim-dump.sh" "$SIM" >"$WORK/expos-dump.txt"
  for unit in kgkg:1 mgkg:1e6; do
    name=${unit%%:*} scale=${unit#*:}
    "$PY" - "$WORK/expos-dump.txt" "$scale" >"$WORK/expos-$name.series" <<'PYEOF'
import re, sys
room, amb, day = [], [], None
for line in open(sys.argv[1]):
    m = re.match(r'record \d+: day (\d+)', line)
    if m:
        day = int(m.group(1))
        continue
    if line.startswith('day '):
        day = None
    if day != 1:
        continue
    if line.startswith('  ambient mass fractions:'):
        amb.append(float(line.split()[-1]))
    elif re.match(r'  node +1  mass fractions:', line):
        room.append(float(line.split()[-1]))
assert len(room) == 145 and len(amb) == 145, (len(room), len(amb))
scale = float(sys.argv[2])
print('series "   1"')
print(0, room[0] * scale)
for i in range(1, 145):
    place = room if i * 600 <= 43200 else amb
    print(600 * i, (place[i - 1] + place[i]) / 2 * scale)
PYEOF
    if [ ! -s "$DATA/chart-exposure-$name.txt" ]; then fail "chart-exposure: no chart dump of the $name chart"
    elif "$PY" "$HERE/../tools/chart-expected.py" "$DATA/chart-exposure-$name.txt" "$SHOTS/chart-exposure-$name.png" \
         --chart ExposChart --series "$WORK/expos-$name.series" >"$WORK/expos-$name.check.txt" 2>&1; then ok
    else fail "chart-exposure: the $name chart does not show the exposure"; sed 's/^/    /' "$WORK/expos-$name.check.txt" | tail -n 12; fi
  done
  # The time axis reads the simulation's day in the prefix's time zone, the title the unit.
  ticks=$(grep '^tick x' "$DATA/chart-exposure-kgkg.txt" 2>/dev/null | sed 's/.*"\(.*\)"/\1/' | tr -d '\r' | head -n 3 | tr '\n' ' ')
  case "$ticks" in "00 "*) ok ;; *) fail "chart-exposure: time ticks begin $ticks" ;; esac
fi
