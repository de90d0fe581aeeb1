#!/usr/bin/env bash
# results-out-of-range: a result that does not fit the SIM file's float fields (largest
# float 3.4028235e38) ends the run with a FATAL naming the item, the day and the time, exit
# 2, and no SIM or restart file is kept (it used to be written as inf with exit 0).
# The room of time-cyclic run as a transient contaminant run (sim_mf 2), its SF6 source made
# G0 = 3e38 kg/s (on from 08:00, steps of 10 min listed hourly). The room's air mass is
# M = Pb V / (R T) = 101325 x 50 / (287.055 x 293.15) = 60.2 kg, so the first step with the
# source on (ending 08:10) already gives x >= G0 dt / (2 (M + dt F / 2)) = 3e38 x 600 /
# (2 x (60.2 + 600 x 0.003 / 2)) = 1.5e39 > 3.4e38 in the room (in double precision, finite);
# the first listing after it is Jan01 09:00:00, where the room's SF6 mass fraction cannot be
# written: "SIM value out of range: mass fraction of SF6 of node 1 = ... on Jan01 09:00:00".
# With G0 = 1e-6 kg/s the same run completes (the fixture itself).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" out-of-range

awk 'prev ~ /^!sim_mf/ { $1 = 2 } { print; prev = $0 }' "$HERE/time-cyclic.prj" >ok.prj
sed 's/^ 1e-06 0 0 0$/ 3e38 0 0 0/' ok.prj >big.prj
grep -q "^ 3e38 0 0 0$" big.prj || fail "fixture: source rate not set"

run_completed ok
run_engine big
st=$?
[ "$st" = 2 ] || fail "big: exit status $st, expected 2"
grep -B1 "SIM value out of range: mass fraction of SF6 of node 1 = .* on Jan01 09:00:00" big.xlog | grep -q "^FATAL" ||
  { fail "big: no FATAL naming the room's SF6 at Jan01 09:00:00"; run_report big; }
for f in big.sim big.rst big.rst.tmp; do [ ! -e "$f" ] || fail "big: $f kept"; done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "results-out-of-range: a value beyond the float range ends the run without results"
