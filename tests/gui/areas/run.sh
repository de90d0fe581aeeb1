# GUI tests, runs from the editor: the Simulation Parameters sheet, the engine started as a
# child process and watched, the ways it ends (the fake engine in its place), a damaged SIM
# file met by Alt+R.
# Sourced by ../run-gui.sh (CTest gui-run), which gives run, ok, fail, winpath, $DATA,
# $WORK, $SHOTS, $SMALL, $ENGINE, $WINE64, $PRJTOOL, $FAKE; a scenario is a run line here
# with its checks after it.

# Runs from the editor. A project in a folder whose name holds blanks, "&" and brackets
# run from the Simulation Parameters sheet (the engine's dialog window chosen there) through
# the real engine's window (Start, "Done.", Close), the editor greyed meanwhile and F4
# inert; every page of the sheet photographed.
RUNDIR="$DATA/Proj & Co (2)"
mkdir -p "$RUNDIR"
cp "$HERE/../../examples/tracer-day.wth" "$RUNDIR/"
cp "$HERE/../../examples/tracer-day.prj" "$RUNDIR/tracer day.prj"
run run-engine run-engine.scn "$WORK/appdata-run-engine" yes "$(winpath "$RUNDIR/tracer day.prj")"
if [ -s "$RUNDIR/tracer day.sim" ]; then ok; else fail "run-engine: no tracer day.sim beside the project"; fi
# What results mode showed (at the first step, after End and after Ctrl+End) equals the
# SIM file's records, and this platform's engine run on the saved project writes the same
# results within 1e-5 (needs the native build: NV_NATIVE_BUILD, default build/native).
NATIVE=${NV_NATIVE_BUILD:-$HERE/../../build/native}
if [ ! -x "$NATIVE/norvel-x" ] || [ ! -x "$NATIVE/tests/sim-view" ]; then
  echo "gui-run: no native norvel-x and sim-view in $NATIVE: results not compared with a native run"
elif [ -s "$RUNDIR/tracer day.sim" ] && bash "$HERE/../tools/results-vs-sim.sh" "$NATIVE/tests/sim-view" \
       "$NATIVE/norvel-x" "$RUNDIR/tracer day.prj" "$DATA"/run-engine-{first,end,last,jump,goto,display}.txt; then ok
else fail "run-engine: the results shown differ from the SIM file or from a native run"; fi
for shot in sim-run-control sim-weather sim-output sim-af-numerics sim-ctm-numerics sim-cfd-numerics \
            run-engine-jump run-engine-goto run-engine-display; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "run-engine: no screenshot $shot.png"; fi
done
# The moves by hand: the run lists hourly from Jan01 00:00 to 24:00 (steps 0 to 24), so
# Shift+End from the first step jumps the default 10 steps to 10:00, and Go To 15:00 is step 15.
for want in "jump:time 1 36000 step 10" "jump:status 1 Jan01/10:00:00 " "goto:time 1 54000 step 15" \
            "goto:status 1 Jan01/15:00:00 " "display:221 1843 Zone" "display:221 1129 1" "display:221 1130 Ground" \
            "display:221 1131 Room" "display:221 1850 Zone Airflow Results [kg/s]"; do
  f=${want%%:*} line=${want#*:}
  if tr -d '\r' <"$DATA/run-engine-$f.txt" 2>/dev/null | grep -qxF "$line"; then ok
  else fail "run-engine: $f does not show \"$line\": $(head -3 "$DATA/run-engine-$f.txt" 2>/dev/null | tr '\r\n' '  ')"; fi
done
if [ -n "$PY" ]; then
  # The sketchpad at 10:00 holds exactly the result lines drawn from the SIM file's values.
  if "$PY" "$HERE/../tools/sketch-expected.py" --results "$RUNDIR/tracer day.prj" "$RUNDIR/tracer day.sim" 1 10:00:00 \
       "$SHOTS/run-engine-jump.png" >"$WORK/run-engine/lines.txt" 2>&1; then ok
  else fail "run-engine: the result lines of run-engine-jump.png differ"; head -n 12 "$WORK/run-engine/lines.txt" | sed 's/^/    /'; fi
  # The room at 15:00 by hand: the fan brings 0.005 kg/s from the ambient and as much leaves
  # through the orifice; the SF6 (1e-6 at 00:00, no source) decays in 50 m3 of air at 20 C
  # (rho = 101325 / (287.055 x 293.15)) over 90 trapezoidal steps of 600 s:
  # c = 1e-6 ((1 - a/2) / (1 + a/2))^90, a = 0.005 x 600 / (rho x 50).
  if "$PY" - "$DATA/run-engine-display.txt" <<'PYEOF'; then ok; else fail "run-engine: the Results Display over the room"; fi
import sys
text = open(sys.argv[1], encoding='latin-1', newline='').read().replace('\r', '')
flows = text.split('221 1849 ', 1)[1].split('\n')[:2] if '221 1849 ' in text else []
rows = [r.split() for r in flows]
if rows != [['0.005', '0.005', 'Sum'], ['0.005', '0.005', 'Ambient']]:
    sys.exit('airflow rows %s' % rows)
conc = text.split('221 1847 ', 1)[1].split('\n')[0].split() if '221 1847 ' in text else []
a = 0.005 * 600 / (101325 / (287.055 * 293.15) * 50)
want = 1e-6 * ((1 - a / 2) / (1 + a / 2)) ** 90
if len(conc) != 3 or conc[0] != 'SF6' or conc[2] != '[kg/kg]' or abs(float(conc[1]) - want) > 1e-4 * want:
    sys.exit('SF6 line %s, expected %.6g [kg/kg]' % (conc, want))
PYEOF
fi
# Values typed on the sheet, OK and Save: the engine's input test passes, the run control
# lines hold them (sim_af 1, afcalc 1, afmaxi 77; t_step 00:10:00; ach 1) and the file
# reads back byte for byte.
mkdir -p "$DATA/params"
cp "$HERE/../../examples/house.prj" "$DATA/params/params.prj"
run run-params run-params.scn "$WORK/appdata-run-params" no "$(winpath "$DATA/params/params.prj")"
SAVED=$DATA/params/params.prj
if (cd "$DATA/params" && "$WINE64" "$ENGINE" params.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "run-params: the engine's input test refuses params.prj"; fi
line() { tr -d '\r' <"$SAVED" | grep -A1 "^$1" | tail -n 1 | awk '{$1=$1; print}'; }
case "$(line '!sim_af afcalc')" in "1 1 77 "*) ok ;; *) fail "run-params: airflow line $(line '!sim_af afcalc')" ;; esac
case "$(line '!date_st time_st')" in *" 00:10:00 01:00:00 01:00:00") ok ;; *) fail "run-params: time line $(line '!date_st time_st')" ;; esac
case "$(line '!vol ach')" in "0 1 "*) ok ;; *) fail "run-params: output line $(line '!vol ach')" ;; esac
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/params/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/params/again.prj"; then ok
  else fail "run-params: params.prj does not read back as written: $(diff "$SAVED" "$DATA/params/again.prj" | head -4)"; fi
fi
# The fake engine in the engine's place: every way it ends, and exactly its arguments.
if [ -n "$FAKE" ]; then
  mkdir -p "$DATA/fake run"
  sed 's/^   1     0      0      0      0$/   1     1      0      0      0/' "$SMALL" >"$DATA/fake run/small run.prj"
  run run-fake run-fake.scn "$WORK/appdata-run-fake" fake "$(winpath "$DATA/fake run/small run.prj")"
  args=$(tr -d '\r' <"$WORK/run-fake/prog/NORVELX3.args" 2>/dev/null | tr '\n' '|')
  want="$(winpath "$WORK/run-fake/prog/NORVELX3.exe")|$(winpath "$DATA/fake run/small run.prj")|-d|"
  if [ "$args" = "$want" ]; then ok; else fail "run-fake: the engine received $args, not $want"; fi
fi

# The example house (console form, doDlg 0) run by Simulation -> Run Simulation: the engine
# runs unattended with " -c", its SIM file lands beside the project and results mode shows
# its first step. Then that SIM file damaged (its first node numbered 999, header and size
# whole): Alt+R reports it, a second Alt+R finds no results, and the editor goes on.
mkdir -p "$DATA/house-run"
cp "$HERE/../../examples/house.prj" "$DATA/house-run/house.prj"
run run-house run-house.scn "$WORK/appdata-run-house" yes "$(winpath "$DATA/house-run/house.prj")"
if [ -s "$DATA/house-run/house.sim" ]; then ok; else fail "run-house: no house.sim beside the project"; fi
if grep -q "^entry " "$DATA/house-run/results.txt" 2>/dev/null; then ok; else fail "run-house: no result entries shown"; fi
# Its first step's picture: the result lines of the ground level's paths as drawn from the
# SIM file's values (both directions, negative flows, the door's two flows).
if [ -n "$PY" ] && [ -s "$DATA/house-run/house.sim" ]; then
  when=$(tr -d '\r' <"$DATA/house-run/results.txt" | awk '$1 == "time" { printf "%d %02d:%02d:%02d", $2, $3 / 3600, $3 % 3600 / 60, $3 % 60 }')
  if "$PY" "$HERE/../tools/sketch-expected.py" --results "$DATA/house-run/house.prj" "$DATA/house-run/house.sim" $when \
       "$SHOTS/house-results.png" >"$WORK/run-house/lines.txt" 2>&1; then ok
  else fail "run-house: the result lines of house-results.png differ"; head -n 12 "$WORK/run-house/lines.txt" | sed 's/^/    /'; fi
fi
if [ -s "$DATA/house-run/house.sim" ] && [ -n "$PY" ]; then
  mkdir -p "$DATA/sim-damaged"
  cp "$DATA/house-run/house.prj" "$DATA/sim-damaged/house.prj"
  "$PY" - "$DATA/house-run/house.sim" "$DATA/sim-damaged/house.sim" <<'PYEOF'
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
nodes = struct.unpack_from('<i', b, 14 * 4)[0]   # header word 14: the node count
struct.pack_into('<i', b, 68 + 4 * nodes, 999)   # the index: node types, then numbers
open(sys.argv[2], 'wb').write(b)
PYEOF
  touch -d '+2 seconds' "$DATA/sim-damaged/house.sim"   # not older than the project
  run sim-damaged sim-damaged.scn "$WORK/appdata-sim-damaged" no "$(winpath "$DATA/sim-damaged/house.prj")"
fi
# The editor guide's walk-through building made on an empty level (walkthrough.scn): a fan
# "Supply" of 0.05 kg/s into West, the orifice "Vent" (0.01 m2, Cd 0.6, n 0.5) between the
# rooms and out of East, CO2 from a source and an occupant in West; saved, run and shown in
# results mode. By hand: the fan's 0.05 kg/s
# goes on through both vents (steady, no storage), each path's flow magnitude 0.05 kg/s
# (the outside vent's drawn direction, from the ambient to East, makes its flow -0.05), and
# each vent takes dP = (F / (0.6 x 0.01 x sqrt(2) x sqrt(rho)))^2 with rho = 101325 /
# (287.055 x 293.15) = 1.204097 kg/m3: 28.837 Pa, so West stands at 57.67 Pa.
mkdir -p "$DATA/walkthrough"
cp "$HERE/paths-start.prj" "$DATA/walkthrough/start.prj"
run walkthrough walkthrough.scn "$WORK/appdata-walkthrough" no "$(winpath "$DATA/walkthrough/start.prj")"
if [ -s "$DATA/walkthrough/two-rooms.prj" ]; then ok; else fail "walkthrough: no two-rooms.prj saved"; fi
run walkthrough-run walkthrough-run.scn "$WORK/appdata-walkthrough" yes "$(winpath "$DATA/walkthrough/two-rooms.prj")"
WSIM=$DATA/walkthrough/two-rooms.sim
if [ -s "$WSIM" ]; then ok; else fail "walkthrough: no two-rooms.sim beside the saved project"; fi
# (sim-dump's path lines: "path N dP V Pa F0 V F1 V kg/s"; the fan's path takes West's
# pressure, twice a vent's.)
if [ -s "$WSIM" ] && bash "$HERE/../../scripts/sim-dump.sh" "$WSIM" | awk '
    /^record 2:/ { exit }
    $1 == "path" { n++; f = $7 < 0 ? -$7 : $7; d = $4 < 0 ? -$4 : $4
      rho = 101325 / (287.055 * 293.15); vent = (0.05 / (0.6 * 0.01 * sqrt(2) * sqrt(rho)))^2
      if (f < 0.05 - 1e-6 || f > 0.05 + 1e-6 || $9 != 0) { print "walkthrough: path " $2 " flows " $7 ", " $9; bad = 1 }
      if (d > vent * 0.999 && d < vent * 1.001) vents++
      else if (d > 2 * vent * 0.999 && d < 2 * vent * 1.001) fans++
      else { print "walkthrough: path " $2 " dP " $4 ", expected " vent " or " 2 * vent; bad = 1 } }
    END { if (n != 3 || vents != 2 || fans != 1) { print "walkthrough: " n " paths, " vents " vents, " fans " fans"; bad = 1 }
          exit bad }'; then ok
else fail "walkthrough: the first step's flows are not 0.05 kg/s through every path"; fi
# West's CO2 by hand. The source "Gen" gives 1e-6 kg/s all day and the occupant, in West
# from 08:00 to 17:00, 3600 mg/h = 3600e-6 kg / 3600 s = 1e-6 kg/s, into the fan's 0.05 kg/s
# of outdoor air that holds none: West's mass fraction settles at the generation over the
# flow, 1e-6 / 0.05 = 2e-5 kg/kg with the source alone and (1e-6 + 1e-6) / 0.05 = 4e-5 with
# the occupant too. Its 50 x 1.204 = 60 kg of air are renewed in 1204 s, so the records (the
# default solver's implicit steps of 600 s) come within 1e-3 of these some three hours after
# each change: 04:00 to 08:00 and 20:00 to 24:00 at 2e-5, 11:00 to 17:00 at 4e-5. An occupant
# left without "Generate Contaminants" keeps West at 2e-5 all day.
if [ -n "$PY" ] && [ -s "$WSIM" ]; then
  bash "$HERE/../../scripts/sim-dump.sh" "$WSIM" >"$WORK/walkthrough-dump.txt"
  if "$PY" - "$DATA/walkthrough/two-rooms.prj" "$WORK/walkthrough-dump.txt" <<'PYEOF'; then ok
import re, sys
lines = open(sys.argv[1], encoding='latin-1').read().replace('\r', '').split('\n')
start = next(i for i, l in enumerate(lines) if l.endswith('! zones:'))
west = next(int(l.split()[0]) for l in lines[start + 2:] if l.split()[10:11] == ['West'])
source, occupant, flow = 1e-6, 3600e-6 / 3600, 0.05
want = {False: source / flow, True: (source + occupant) / flow}
seen, bad, at = 0, [], None
for line in open(sys.argv[2]):
    m = re.match(r'record \d+: day 1 +(\d\d):(\d\d):00', line)
    if m:
        at = int(m.group(1)) * 60 + int(m.group(2))
        continue
    m = re.match(r'  node +(\d+)  mass fractions: (\S+)', line)
    if not m or at is None or int(m.group(1)) != west:
        continue
    if 4 * 60 <= at <= 8 * 60 or at >= 20 * 60: c = want[False]
    elif 11 * 60 <= at <= 17 * 60: c = want[True]
    else: continue
    seen += 1
    if abs(float(m.group(2)) - c) > 1e-3 * c:
        bad.append('%02d:%02d %s, expected %.3g' % (at // 60, at % 60, m.group(2), c))
if seen != 87 or bad:
    sys.exit('West (zone %d): %d records checked; %s' % (west, seen, '; '.join(bad[:6])))
PYEOF
  else fail "walkthrough: West's CO2 is not 2e-5 kg/kg before 08:00 and 4e-5 from 11:00 to 17:00"; fi
fi
if [ -n "$PY" ] && [ -s "$WSIM" ]; then
  when=$(tr -d '\r' <"$DATA/walkthrough/results.txt" | awk '$1 == "time" { printf "%d %02d:%02d:%02d", $2, $3 / 3600, $3 % 3600 / 60, $3 % 60 }')
  mkdir -p "$WORK/walkthrough"
  if "$PY" "$HERE/../tools/sketch-expected.py" --results "$DATA/walkthrough/two-rooms.prj" "$WSIM" $when \
       "$SHOTS/walkthrough-results.png" >"$WORK/walkthrough/lines.txt" 2>&1; then ok
  else fail "walkthrough: the result lines of walkthrough-results.png differ"; head -n 12 "$WORK/walkthrough/lines.txt" | sed 's/^/    /'; fi
fi
for shot in walkthrough-fan walkthrough-generation walkthrough-results; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "walkthrough: no screenshot $shot.png"; fi
done
