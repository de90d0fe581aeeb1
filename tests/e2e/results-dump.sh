#!/usr/bin/env bash
# results-dump: scripts/sim-dump.sh prints a SIM file as text. The fan-schedule example
# lists every 10-minute step of one day: 145 step records (00:00 to 24:00) and one day
# summary, whose room pressure maximum is the fan-on pressure P = (m/(C sqrt(rho)))^(1/n)
# of a 0.05 kg/s fan against an orifice leak (C = 0.01, n = 0.65, room at 20 C).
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
[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "results dump: 145 steps and the day summary"
