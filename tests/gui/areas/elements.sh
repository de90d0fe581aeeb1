# GUI tests, airflow and source/sink elements, zones, weather and wind pressure profiles,
# airflow paths, placed source/sinks and occupants (duct and fan elements, duct networks and
# simple air-handling systems: ducts.sh).
# Sourced by ../run-gui.sh (CTest gui-elements), which gives run, ok, fail, winpath,
# picture, $DATA, $WORK, $SHOTS, $SMALL, $EXAMPLE, $USERDIR, $ENGINE, $WINE64, $DRIVER; a scenario
# is a run line here with its checks after it.

# Airflow elements made and edited from the Data menu in the example house: the saved file
# passes the engine's input test, holds the derived values worked out by hand (orifice of
# 0.02 m2: D 0.159577 m, turbulent coefficient 0.6 sqrt2 A; 2-point test data 4/10 Pa,
# 0.019/0.029 kg/s: n = ln(29/19)/ln(10/4); quadratic crack: a = 12 mu d/(rho W^3 L),
# b = 3.5/(2 rho W^2 L^2)), WallCrack with the large-opening icon 25, and reads back as
# written.
mkdir -p "$DATA/afe"
cp "$EXAMPLE" "$DATA/afe/house.prj"
run afe-dialogs afe-dialogs.scn "$WORK/appdata-afe" no "$(winpath "$DATA/afe/house.prj")"
run afe-dialogs-more afe-dialogs-more.scn "$WORK/appdata-afe" no "$(winpath "$DATA/afe/house.prj")"
run afe-elements afe-elements.scn "$WORK/appdata-afe" no "$(winpath "$DATA/afe/house.prj")"
SAVED=$DATA/afe/afe-saved.prj
if (cd "$DATA/afe" && "$WINE64" "$ENGINE" afe-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "afe-elements: the engine's input test refuses afe-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! flow elements:/,/^-999/')
for want in "^ 7.65973e-05 0.0169706 0.5 0.02 0.159577 0.6 30 0 0$" "^ 6.35906e-05 0.00913228 0.461488 4 0.019 10 0.029 0 0 0 0$" \
    "^ 565.645 90835.5 2 0.002 0.05 2 0 4 2$" "^[0-9]* 25 plr_orfc WallCrack$" "^[0-9]* 23 sup_afe Super2$"; do
  grep -q "$want" <<<"$records" || fail "afe-elements: afe-saved.prj has no record line /$want/"
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/afe/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/afe/again.prj"; then ok
  else fail "afe-elements: afe-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/afe/again.prj" | head -4)"; fi
fi

# Zones, weather and wind pressure profiles (zones.scn): the saved house passes the engine's
# input test, holds the new zone Pantry (flags 2: constant pressure 5 Pa, 12 m3, the project's
# 293.15 K, Gold = colour 8, 8e-4 kg/kg of CO2 typed in kg/kg; numbered 5 by its icon's place),
# the kitchen resized (35 m3), the wall height of 12 m, and the profile "Facade" of five points
# (four and the closing one) with fit 3, and reads back as written.
mkdir -p "$DATA/zones"
# The house given the trace species CO2 (default 6e-4 kg/kg, every zone and junction at it).
python3 - "$EXAMPLE" "$DATA/zones/house.prj" <<'PYEOF'
import sys
text = open(sys.argv[1]).read()
co2 = ("1 ! contaminants:\n  1\n1 ! species:\n"
       "  1 1 0  44.0100  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  6.0000e-04  1.0000e+03  0.0000e+00 0 0 0 0 0 CO2\n"
       "carbon dioxide\n-999\n")
conc = lambda n: "".join("  %d  6.000e-04\n" % k for k in range(1, n + 1))
for old, new in (("0 ! contaminants:\n0 ! species:\n-999\n", co2),
                 ("0 ! initial zone concentrations:\n-999\n", "6 ! initial zone concentrations:\n" + conc(6) + "-999\n"),
                 ("0 ! initial junction concentrations:\n-999\n", "6 ! initial junction concentrations:\n" + conc(6) + "-999\n")):
    assert old in text, old
    text = text.replace(old, new)
open(sys.argv[2], "w").write(text)
PYEOF
run zones zones.scn "$WORK/appdata-zones" no "$(winpath "$DATA/zones/house.prj")"
ZSAVED=$DATA/zones/zones-saved.prj
if (cd "$DATA/zones" && "$WINE64" "$ENGINE" zones-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "zones: the engine's input test refuses zones-saved.prj"; fi
zrecords=$(tr -d '\r' <"$ZSAVED" 2>/dev/null)
grep -q " 35 293.15 0 Galley " <<<"$zrecords" || fail "zones: no zone line for Galley with 35 m3"
grep -q "^   5  2   0   0   0   1   0.000    12 293.15 5 Pantry 8 " <<<"$zrecords" || fail "zones: no zone line for Pantry"
[ "$(awk '/! initial zone concentrations:/,/^-999/' <<<"$zrecords" | awk '$1 == 5 {print $2}')" = 8.000e-04 ] ||
  fail "zones: Pantry's initial CO2 is not 8e-4"
for shot in zone-data zone-conc zone-detail zone-schedule zone-new weather wind location display profile bars; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "zones: no screenshot $shot.png"; fi
done
grep -q "^[0-9]* 5 3 Facade$" <<<"$zrecords" || fail "zones: no profile Facade of 5 points with fit 3"
grep -q " 12.00 0 0.600 0.280$" <<<"$zrecords" || fail "zones: no wall height of 12 m"
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$ZSAVED")" "$(winpath "$DATA/zones/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$ZSAVED" "$DATA/zones/again.prj"; then ok
  else fail "zones: zones-saved.prj does not read back as written: $(diff "$ZSAVED" "$DATA/zones/again.prj" | head -4)"; fi
fi

# Airflow paths (paths.scn) on two rooms of an empty level (north at 30 degrees): the saved
# file passes the engine's input test; the outside path (bottom wall, the ambient below:
# dir 1, from the ambient to West) holds the orifice, the wind flag, the profile, the week
# schedule, the typed relative elevation 0.8 m and multiplier 2, and the wall azimuth
# 180 - 30 = 150 degrees; the path in the dividing wall runs from West to East (dir 2) at
# half the level height; the file reads back as written.
mkdir -p "$DATA/paths"
cp "$HERE/paths-start.prj" "$DATA/paths/paths-start.prj"
run paths paths.scn "$WORK/appdata-paths" no "$(winpath "$DATA/paths/paths-start.prj")"
PSAVED=$DATA/paths/paths-saved.prj
if (cd "$DATA/paths" && "$WINE64" "$ENGINE" paths-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "paths: the engine's input test refuses paths-saved.prj"; fi
precords=$(tr -d '\r' <"$PSAVED" 2>/dev/null)
west=$(awk '/! zones:/,/^-999/' <<<"$precords" | awk '$11 == "West" {print $1}')
east=$(awk '/! zones:/,/^-999/' <<<"$precords" | awk '$11 == "East" {print $1}')
ppaths=$(awk '/! flow paths:/,/^-999/' <<<"$precords")
grep -Eq "^ *[0-9]+ +1 +-1 +$west +1 +0 +1 +0 +1 +0 +1 +0\.000 +0\.000 +0\.800 2 0 [0-9.e-]+ 150 0 0 0 +23 +1 " <<<"$ppaths" ||
  fail "paths: no outside path line (ambient to West $west, dir 1, 0.8 m, x2, azimuth 150): $ppaths"
grep -Eq "^ *[0-9]+ +0 +$west +$east +1 +0 +0 +0 +0 +0 +1 +0\.000 +0\.000 +1\.500 1 0 0 -1 0 0 0 +23 +2 " <<<"$ppaths" ||
  fail "paths: no inside path line (West $west to East $east, dir 2, 1.5 m): $ppaths"
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$PSAVED")" "$(winpath "$DATA/paths/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$PSAVED" "$DATA/paths/again.prj"; then ok
  else fail "paths: paths-saved.prj does not read back as written: $(diff "$PSAVED" "$DATA/paths/again.prj" | head -4)"; fi
fi
for shot in path-element path-data path-wind path-schedule path-filter path-cfd; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "paths: no screenshot $shot.png"; fi
done

# Source/sink elements made from the Data menu in a project with the species CO2 and PM:
# the saved file passes the engine's input test and holds 36 mg/h = 1e-08 kg/s (unit 29
# "mg/h"), the power law's coefficient a = Ep (tp / 1 h)^b = 10 * 2^0.5 mg/h = 3.92837e-09
# kg/s with b 0.5 and tp 7200 s (units "mg/h" and "h"), and the super element of the two
# (numbered by name: Both 1, Ccf36 2, PowerLaw 3); it reads back as written.
mkdir -p "$DATA/cse"
cp "$HERE/cse-species.prj" "$DATA/cse/cse-species.prj"
run cse-elements cse-elements.scn "$WORK/appdata-cse" no "$(winpath "$DATA/cse/cse-species.prj")"
SAVED=$DATA/cse/cse-saved.prj
if (cd "$DATA/cse" && "$WINE64" "$ENGINE" cse-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "cse-elements: the engine's input test refuses cse-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! source\/sink elements:/,/^-999/')
for want in "^3 ! source/sink elements:" "^1 null sup Both$" "^2 CO2 ccf Ccf36$" "^ 1e-08 0 29 0$" \
    "^3 CO2 plm PowerLaw$" "^ 3.92837e-09 0.5 7200 29 2$" "^ 2 3$"; do
  grep -q "$want" <<<"$records" || fail "cse-elements: cse-saved.prj has no record line /$want/"
done
for shot in chooser 137 139 138 140 141 219 271 257 326 297 298 300; do
  if [ -s "$SHOTS/cse-$shot.png" ]; then ok; else fail "cse-elements: no screenshot cse-$shot.png"; fi
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/cse/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/cse/again.prj"; then ok
  else fail "cse-elements: cse-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/cse/again.prj" | head -4)"; fi
fi

# Placed source/sinks and occupants (source-sinks.scn) in the tracer day: the saved file
# passes the engine's input test, holds the source/sink in the drawn zone 1 with element 1,
# schedule 1, multiplier 2 and the box (0.5 1 0.25)-(1.5 2 1.75), and the occupant with the
# new occupancy schedule on all twelve day types and 3600 mg/h = 1e-6 kg/s (unit 29), reads
# back as written, and runs: with G = 2 x 1e-6 kg/s into the room of air mass M = Pb V / (R T)
# swept by F = 0.005 kg/s, C(t) = C0 e^(-t/tau) + (G/F)(1 - e^(-t/tau)), tau = M/F, at every
# hourly record (C0 = 1e-6); the trapezoidal steps of dt = 600 s (a = F dt / M) stray from it
# by at most n |(1 - a/2)/(1 + a/2) - e^(-a)| |C0 - G/F| after n steps.
mkdir -p "$DATA/css"
cp "$HERE/css-tracer.prj" "$DATA/css/css-tracer.prj"
cp "$HERE/../../examples/tracer-day.wth" "$DATA/css/"
run source-sinks source-sinks.scn "$WORK/appdata-css" no "$(winpath "$DATA/css/css-tracer.prj")"
SAVED=$DATA/css/css-saved.prj
if (cd "$DATA/css" && "$WINE64" "$ENGINE" css-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "source-sinks: the engine's input test refuses css-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null)
grep -q "^  1   1   1   1   0     2     0  0.5 1 0.25  1.5 2 1.75 -1 0 0 0$" <<<"$records" ||
  fail "source-sinks: no source/sink line in zone 1 with multiplier 2 and the box: $(awk '/! source\/sinks:/,/^-999/' <<<"$records" | tr '\n' '|')"
px=$(awk '/! exposures:/,/^-999/' <<<"$records")
if [ "$(head -n 4 <<<"$px" | tr '\n' '|')" = "1 ! exposures:|1 0 1 1 -1|visitor| 1 1 1 1 1 1 1 1 1 1 1 1 ! occ. schd|" ] &&
  awk 'NR == 5 { r = $3 / 1e-6 - 1; ok = $1 == "SF6" && $2 == 0 && r < 1e-6 && r > -1e-6 && $4 == 29 && $5 == 0 }
       END { exit !(ok && NR == 6) }' <<<"$px"; then ok
else fail "source-sinks: exposures written as $(tr '\n' '|' <<<"$px")"; fi
for shot in css-element css-location css-schedule occupant-days occupant-generation; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "source-sinks: no screenshot $shot.png"; fi
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/css/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/css/again.prj"; then ok
  else fail "source-sinks: css-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/css/again.prj" | head -4)"; fi
fi
(cd "$DATA/css" && "$WINE64" "$ENGINE" css-saved.prj </dev/null >run.out 2>&1 9>&-)
if bash "$HERE/../../scripts/sim-dump.sh" "$DATA/css/css-saved.sim" 2>/dev/null | awk '
  BEGIN { M = 101325 * 50 / (287.055 * 293.15); F = 0.005; G = 2e-6; tau = M / F; C0 = 1e-6; a = F * 600 / M
          f = (1 - a / 2) / (1 + a / 2); step = f - exp(-a); if (step < 0) step = -step; dev = G / F - C0 }
  /^record / { split($5, hms, ":"); t = (($4 - 1) * 24 + hms[1]) * 3600 + hms[2] * 60 + hms[3] }
  /^  node    1  mass fractions:/ && t <= 86400 && !seen[t]++ {
    want = C0 * exp(-t / tau) + G / F * (1 - exp(-t / tau)); tol = t / 600 * step * dev + 1e-6 * want
    d = $5 - want; if (d < 0) d = -d
    if (d > tol) { printf "source-sinks: %d s: %s, expected %.7g (+- %.2g)\n", t, $5, want, tol; bad++ }
    n++ }
  END { if (n != 25) { printf "source-sinks: %d hourly records, expected 25\n", n; bad++ } exit bad > 0 }'; then ok
else fail "source-sinks: the run of css-saved.prj strays from the closed form ($(tail -n 2 "$DATA/css/run.out" | tr -d '\r'))"; fi
