#!/usr/bin/env bash
# weather-range: a weather file entry the steady weather's line would refuse is never
# computed with. examples/tracer-day (its weather file: six entries on lines 7 to 12, the run
# over day 1) first runs with its own file; then with one entry's temperature changed:
# 20 K (first entry, line 7), 150 K (a middle one, line 9: the run would interpolate toward
# it from 06:00 on), 1e6 K and 1e-45 K (line 12: the last entry, beyond the run's day, which
# the year's end would read again), a wind speed of -1 m/s (line 8), and barometric pressures
# no building sees (outside 10000..120000 Pa): 0 (line 8), 101.325 (kPa, line 9), -101325
# (line 10) and 1013250 (a digit too many, line 12). Each is refused
# before any work: exit status 2, an ERROR naming the value, its entry and line and the file,
# "Weather file refused", and the results of the first run still there byte for byte.
# A value that is no number ("nan" on line 9) is the reading's refusal as in every input:
# the field keeps its last value, the run ends with status 3 naming the line.
# Then the unchanged file once more: status 0 and the first run's SIM file again.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" weather-range
cp "$HERE/../../examples/tracer-day.prj" "$HERE/../../examples/tracer-day.wth" .
cp tracer-day.wth good.wth

run_completed tracer-day || exit 1
cp tracer-day.sim first.sim
md5sum tracer-day.sim tracer-day.rst >first.md5 2>/dev/null

cases="
7 3 20 Ambient_temperature_<_200K:_20 1/1_00:00:00
9 3 150 Ambient_temperature_<_200K:_150 1/1_14:00:00
12 3 1e6 Ambient_temperature_>_10000K:_1e6 1/2_24:00:00
12 3 1e-45 Ambient_temperature_<_200K:_1e-45 1/2_24:00:00
8 5 -1 Wind_speed_<_0:_-1 1/1_06:00:00
8 4 0 Barometric_pressure_<_10000_Pa:_0 1/1_06:00:00
9 4 101.325 Barometric_pressure_<_10000_Pa:_101.325 1/1_14:00:00
10 4 -101325 Barometric_pressure_<_10000_Pa:_-101325 1/1_24:00:00
12 4 1013250 Barometric_pressure_>_120000_Pa:_1013250 1/2_24:00:00
"
while read -r line field value message entry; do
  [ -n "$line" ] || continue
  awk -v l="$line" -v f="$field" -v v="$value" 'NR == l { $f = v } { print }' good.wth >tracer-day.wth
  cmp -s good.wth tracer-day.wth && { fail "line $line: the file was not changed"; continue; }
  run_engine tracer-day
  st=$?
  [ "$st" = 2 ] || fail "line $line = $value: exit status $st, expected 2"
  want="ERROR ${message//_/ } (entry ${entry//_/ }, line $line of tracer-day.wth)"
  grep -hF "$want" tracer-day.out tracer-day.err tracer-day.xlog 2>/dev/null | grep -q . || fail "line $line = $value: no \"$want\""
  grep -hF "FATAL Weather file refused: 1 value(s) out of range (see above) in tracer-day.wth" tracer-day.out \
    tracer-day.err tracer-day.xlog 2>/dev/null | grep -q . || fail "line $line = $value: the run was not refused naming the file"
  md5sum -c --quiet first.md5 >/dev/null 2>&1 || fail "line $line = $value: the earlier results were changed"
done <<<"$cases"

awk 'NR == 9 { $3 = "nan" } { print }' good.wth >tracer-day.wth
run_engine tracer-day
st=$?
[ "$st" = 3 ] || fail "nan: exit status $st, expected 3"
grep -hF "ERROR nan is not a (valid) number (line 9 of tracer-day.wth)" tracer-day.out tracer-day.err tracer-day.xlog 2>/dev/null | grep -q . || fail "nan: its line not named"

cp good.wth tracer-day.wth
run_completed tracer-day && { cmp -s tracer-day.sim first.sim || fail "the good file's results changed"; }

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "weather range: every entry held to the steady line's ranges (and a building's barometric pressure) before the run"
