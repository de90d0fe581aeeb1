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
#   wind        the steady wind speed (line 8) -4 m/s: "Wind speed < 0: -4".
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
# verdict NAME LINE-PATTERN NEW-LINE MESSAGE (empty: all pass)
verdict() {
  local name=$1 pattern=$2 new=$3 message=$4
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

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "species-verdict: one verdict at the building check, the input test and the run"
