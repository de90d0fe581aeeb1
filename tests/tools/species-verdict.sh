#!/usr/bin/env bash
# species-verdict: one verdict on a project's initial mass fractions, species defaults, node
# temperatures and wind speed at the three checks that judge them: the editor's building
# check (prj-check: the project read as the editor's Open reads it, then the check Run
# Simulation runs), the engine's input test (-t) and the engine's run. Each case changes one
# value of tests/e2e/species-order.prj (Room1's initial fractions on line 131, in the order of
# its contaminants line: AIR H2O SF6 CO2; junction 1's on line 146);
# every check must refuse it (non-zero exit status) with the same message, or all three pass:
#   as-is       the fixture: all three pass;
#   huge        Room1 H2O 1e300, beyond any float (the node's air density would be NaN):
#               "Bad float value: 1e300 (line 131 of ...)";
#   inf, nan    the same message for "inf" and "nan";
#   negative    Room1 H2O -6e-3 (the air still sums to 0.988): "Zone initial mass fraction(s) < 0";
#   trace       Room1 SF6 -1e-6: the same;
#   junction    junction 1 CO2 -6e-4: "Junction initial mass fraction(s) < 0";
#   sum         Room1 AIR 0.494 (the air sums to 0.5, below the 0.9 the run divides by):
#               "Unreasonable initial mass fractions";
#   above-one   Room1 SF6 2.0, more than the whole air (the CTM, WPC and restart readers'
#               limit): "Zone initial mass fraction(s) above 1";
#   one         Room1 SF6 exactly 1 (the limit itself; AIR and H2O still sum to 1): all pass;
#   jct-above   junction 1 CO2 1.5: "Junction initial mass fraction(s) above 1";
#   default     SF6's default (line 69) 2: "Default mass fraction above 1, species N" (the
#               engine's N is the file's 3, the check's the 4 a save gives it, by name);
# and the air's state, by the limits of the schedules, value files, controls and weather:
#   t0-*        Room1's T0 (line 127) 199.99, 150 and 1 K: "Zone temperature < 200K, zone 1"
#               (at 1 K the gas law would hold 353 kg/m3 of air in the room);
#   t0-200      Room1's T0 200 K, the limit itself: all pass;
#   jct-t0      junction 1's T0 (line 142) 150 K: "Junction temperature < 200K, junction 1";
#   wind        the steady wind speed (line 8) -4 m/s: "Wind speed < 0: -4";
# and the values each engine message names with its line ("(line N of"; the building check
# has no lines: it shows the zone's at its icon, the run control's in a box):
#   t0-high     Room1's T0 10000.5 and 1e4+ K, 1e38 K: "Zone temperature > 10000K, zone 1" (the
#               restart records' limit: at 1e4 K the air is 0.035 kg/m3); t0-10000 stands;
#   jct-high    junction 1's T0 2e4 K: "Junction temperature > 10000K, junction 1";
#   volume      Room1's volume (line 127) -5 m3: "Zone volume < 0, zone 1" (a zone of no
#               volume holds no air; one below would give its species back from nothing);
#               0 m3 stands (the network solves it as a node without storage);
#   amb-*       the steady weather's ambient temperature (line 8) 199.9, 150, 1 and 1e-45 K:
#               "Ambient temperature < 200K"; 10001 and 1e38 K: "Ambient temperature >
#               10000K" (the weather file's entries' limits); 200 K stands;
#   def-neg     SF6's default (line 69) -1, the outdoor air of every inflow: "Default mass
#               fraction < 0, species " (the engine's line is the species' own);
#   tiny        Room1 SF6 -1e-300, which no float tells from 0: all pass (0);
#   tol-*       each solver tolerance below 0: afrcnvg, afacnvg (line 24), aflcnvg (26), the
#               cyclic (28), non-trace (29), trace (30) and cvode (31) relcnvg and abscnvg,
#               rcnvg and acnvg (35), cfdcnvg (59): "Tolerance < 0: NAME = VALUE" (a test
#               against a negative tolerance never passes); 0 stands (afrcnvg 0 is taken by
#               all three too, but this project's steady airflow never meets an exact test:
#               its run ends "did not converge", status 3).
#   $1 prj-check, $2 the engine, $3 the source tree; NV_RUNNER (wine64) runs a Windows build.
set -u
CHECK=$1
ENGINE=$2
TREE=$3
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$TREE/scripts/wine-run.sh"); fi
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

ROOM1='^   1  9.940e-01  6.000e-03  1.000e-06  8.000e-04$'
JCT1='^   1  9.945e-01  5.500e-03  0.000e+00  6.000e-04$'
# verdict NAME LINE-PATTERN NEW-LINE MESSAGE (empty: all pass) [LINE: the engine's message
# names it]
verdict() {
  local name=$1 pattern=$2 new=$3 message=$4 line=${5:-}
  if [ -z "$pattern" ]; then cp "$TREE/tests/e2e/species-order.prj" "$name.prj"
  else sed "s/$pattern/$new/" "$TREE/tests/e2e/species-order.prj" >"$name.prj"; fi
  [ -z "$pattern" ] || ! cmp -s "$name.prj" "$TREE/tests/e2e/species-order.prj" || { fail "$name: not changed"; return; }
  local check test run
  "${RUNNER[@]}" "$CHECK" "$name.prj" >"$name.check" 2>&1
  check=$?
  "${RUNNER[@]}" "$ENGINE" -t "$name.prj" </dev/null >"$name.test" 2>&1
  test=$?
  "${RUNNER[@]}" "$ENGINE" "$name.prj" </dev/null >"$name.run" 2>&1
  run=$?
  local what status
  for what in check test run; do
    status=${!what}
    if [ -z "$message" ]; then
      [ "$status" = 0 ] || fail "$name: $what refused it (status $status): $(tr -d '\r' <"$name.$what" | grep -m1 -E 'ERROR|FATAL|Error')"
    else
      [ "$status" != 0 ] || fail "$name: $what passed it"
      tr -d '\r' <"$name.$what" | grep -qF "$message" ||
        fail "$name: $what without \"$message\": $(tr -d '\r' <"$name.$what" | grep -m1 -E 'ERROR|FATAL|Error')"
      [ -z "$line" ] || [ "$what" = check ] || tr -d '\r' <"$name.$what" | grep -F "$message" | grep -qF "(line $line of $name.prj)" ||
        fail "$name: $what's \"$message\" does not name line $line: $(tr -d '\r' <"$name.$what" | grep -m1 -F "$message")"
    fi
  done
}

verdict as-is "" "" ""
verdict huge "$ROOM1" "   1  9.940e-01  1e300  1.000e-06  8.000e-04" "Bad float value: 1e300 (line 131 of "
verdict inf "$ROOM1" "   1  9.940e-01  inf  1.000e-06  8.000e-04" "Bad float value: inf (line 131 of "
verdict nan "$ROOM1" "   1  9.940e-01  nan  1.000e-06  8.000e-04" "Bad float value: nan (line 131 of "
verdict negative "$ROOM1" "   1  9.940e-01  -6.000e-03  1.000e-06  8.000e-04" "Zone initial mass fraction(s) < 0"
verdict trace "$ROOM1" "   1  9.940e-01  6.000e-03  -1.000e-06  8.000e-04" "Zone initial mass fraction(s) < 0"
verdict junction "$JCT1" "   1  9.945e-01  5.500e-03  0.000e+00  -6.000e-04" "Junction initial mass fraction(s) < 0"
verdict sum "$ROOM1" "   1  4.940e-01  6.000e-03  1.000e-06  8.000e-04" "Unreasonable initial mass fractions"
verdict above-one "$ROOM1" "   1  9.940e-01  6.000e-03  2.0  8.000e-04" "Zone initial mass fraction(s) above 1"
verdict one "$ROOM1" "   1  9.940e-01  6.000e-03  1.0  8.000e-04" ""
verdict jct-above "$JCT1" "   1  9.945e-01  5.500e-03  0.000e+00  1.5" "Junction initial mass fraction(s) above 1"
verdict default '^\(  3 1 0 146.0550 .*  2.0000e-05\)  0.0000e+00 ' '\1  2.0000e+00 ' "Default mass fraction above 1, species "

ZONE1='^\(   1 0x03   0   0   0   1   0.000    50\) 293.15 '
for t in 199.99 150 1; do
  verdict "t0-$t" "$ZONE1" "\\1 $t " "Zone temperature < 200K, zone 1"
done
verdict t0-200 "$ZONE1" '\1 200 ' ""
verdict jct-t0 '^\(   1  0 0   1   0   0   0   0   1   0.000   0.000   2.800\) 293.15 ' '\1 150 ' \
  "Junction temperature < 200K, junction 1"
verdict wind '^293.150 101325.0  0.000   0.0 ' '293.150 101325.0 -4.000   0.0 ' "Wind speed < 0: -4"

for t in 10000.5 1e38; do
  verdict "t0-high-$t" "$ZONE1" "\\1 $t " "Zone temperature > 10000K, zone 1" 127
done
verdict t0-10000 "$ZONE1" '\1 10000 ' ""
verdict jct-high '^\(   1  0 0   1   0   0   0   0   1   0.000   0.000   2.800\) 293.15 ' '\1 2e4 ' \
  "Junction temperature > 10000K, junction 1" 142
VOL1='^\(   1 0x03   0   0   0   1   0.000\)    50 '
verdict volume "$VOL1" '\1    -5 ' "Zone volume < 0, zone 1" 127
verdict volume-0 "$VOL1" '\1    0 ' ""
STEADY='^293.150 \(101325.0  0.000   0.0 .*steady simulation\)'
for t in 199.9 150 1 1e-45; do
  verdict "amb-$t" "$STEADY" "$t \\1" "Ambient temperature < 200K" 8
done
for t in 10001 1e38; do
  verdict "amb-$t" "$STEADY" "$t \\1" "Ambient temperature > 10000K" 8
done
verdict amb-200 "$STEADY" '200 \1' ""
verdict def-neg '^\(  3 1 0 146.0550 .*  2.0000e-05\)  0.0000e+00 ' '\1  -1.0000e+00 ' \
  "Default mass fraction < 0, species " 69
verdict tiny "$ROOM1" "   1  9.940e-01  6.000e-03  -1e-300  8.000e-04" ""

# tolerance TAG NAME LINE FIELD [no-zero]: field FIELD (awk's) of line LINE, tolerance
# NAME, made -VALUE, then 0
tolerance() {
  local tag=$1 name=$2 line=$3 field=$4 value
  value=$(awk -v l="$line" -v f="$field" 'NR == l { print $f }' "$TREE/tests/e2e/species-order.prj")
  local pattern new
  pattern=$(awk -v l="$line" 'NR == l { print }' "$TREE/tests/e2e/species-order.prj" | sed 's/[.[\*^$]/\\&/g')
  new=$(awk -v l="$line" -v f="$field" 'NR == l { $f = "-" $f; print }' "$TREE/tests/e2e/species-order.prj")
  verdict "tol-$tag" "^$pattern\$" "$new" "Tolerance < 0: $name = $(awk -v v="-$value" 'BEGIN { printf "%g", v }')" "$line"
  [ -z "${5:-}" ] || return
  new=$(awk -v l="$line" -v f="$field" 'NR == l { $f = "0"; print }' "$TREE/tests/e2e/species-order.prj")
  verdict "tol-$tag-0" "^$pattern\$" "$new" ""
}
tolerance afrcnvg afrcnvg 24 4 no-zero
tolerance afacnvg afacnvg 24 5
tolerance aflcnvg aflcnvg 26 4
tolerance relcnvg-cyclic "relcnvg (cyclic)" 28 3
tolerance abscnvg-cyclic "abscnvg (cyclic)" 28 4
tolerance relcnvg-non-trace "relcnvg (non-trace)" 29 4
tolerance abscnvg-non-trace "abscnvg (non-trace)" 29 5
tolerance relcnvg-trace "relcnvg (trace)" 30 4
tolerance abscnvg-trace "abscnvg (trace)" 30 5
tolerance relcnvg-cvode "relcnvg (cvode)" 31 4
tolerance abscnvg-cvode "abscnvg (cvode)" 31 5
tolerance rcnvg rcnvg 35 2
tolerance acnvg acnvg 35 3
tolerance cfdcnvg cfdcnvg 59 2

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "species-verdict: one verdict at the building check, the input test and the run"
