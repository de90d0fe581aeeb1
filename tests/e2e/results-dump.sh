#!/usr/bin/env bash
# results-dump: scripts/sim-dump.sh prints a SIM file as text. The fan-schedule example
# lists every 10-minute step of one day: 145 step records (00:00 to 24:00) and one day
# summary, whose room pressure maximum is the fan-on pressure P = (m/(C sqrt(rho)))^(1/n)
# of a 0.05 kg/s fan against an orifice leak (C = 0.01, n = 0.65, room at 20 C). Then a day
# ended off the listing grid, and a cut-off file.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" results-dump
cp "$HERE/../../examples/fan-schedule.prj" .
run_completed fan-schedule || { echo "$FAILS failure(s)"; exit 1; }
bash "$HERE/../../scripts/sim-dump.sh" fan-schedule.sim >dump.txt || fail "sim-dump failed"
[ "$(grep -c '^record ' dump.txt)" = 145 ] || fail "not 145 step records: $(grep -c '^record ' dump.txt)"
[ "$(grep -c '^day 1 summary' dump.txt)" = 1 ] || fail "no day summary"
grep -q '^record 50: day 1  08:10:00' dump.txt || fail "record 50 is not 08:10"
pmax=$(awk '/^day 1 summary/ { s = 1 } s && /^  node +1 +P max/ { print $5; exit }' dump.txt)
want=$(awk 'BEGIN { rho = 101325 / (287.055 * 293.15); printf "%.6g", (0.05 / (0.01 * sqrt(rho))) ^ (1 / 0.65) }')
awk -v got="$pmax" -v want="$want" 'BEGIN { d = got - want; if (d < 0) d = -d; exit d <= 1e-3 * want ? 0 : 1 }' ||
  fail "day maximum room pressure $pmax, expected $want"

# The same day listed hourly and ended at 12:10, off the listing grid: 13 step records
# (00:00 to 12:00) and the day summary, stamped with the end time 12:10.
sed -E 's/^ +Jan01 00:00:00  Jan01 00:00:00  Jan02 00:00:00  00:10:00 00:10:00 01:00:00/ Jan01 00:00:00  Jan01 00:00:00  Jan01 12:10:00  00:10:00 01:00:00 01:00:00/' \
  fan-schedule.prj >noon.prj
grep -q "Jan01 12:10:00" noon.prj || fail "noon: no dates line in the example"
if run_completed noon; then
  bash "$HERE/../../scripts/sim-dump.sh" noon.sim >noon.txt || fail "sim-dump failed on noon.sim"
  [ "$(grep -c '^record ' noon.txt)" = 13 ] || fail "noon: not 13 step records: $(grep -c '^record ' noon.txt)"
  grep -q '^record 13: day 1  12:00:00' noon.txt || fail "noon: record 13 is not 12:00"
  [ "$(grep -c '^day 1 summary' noon.txt)" = 1 ] || fail "noon: no day summary"
fi
# A cut-off file has no trailer: refused, never printed from the bytes after its end.
head -c 1000 noon.sim >cut.sim
bash "$HERE/../../scripts/sim-dump.sh" cut.sim >cut.txt 2>cut.err && fail "sim-dump accepted a cut-off file"
grep -q "no trailer" cut.err || fail "sim-dump: no message for a cut-off file"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "results dump: 145 steps and the day summary; a day ended off the listing grid; a cut-off file"
