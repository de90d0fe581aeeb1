#!/usr/bin/env bash
# restart-wind: the first record of a restarted run is the restored state, the wind on the
# envelope included. house.prj (wind 5 m/s from 270 deg on its envelope openings, steady
# weather) with transient airflow and contaminants runs Jan15 00:00 -> Jan16 12:00 (whole) and
# Jan15 00:00 -> Jan16 00:00 (first); resumed restarts from first's record of Jan15 24:00:00 and
# runs Jan16 00:00 -> 12:00. Its first SIM record (Jan16 00:00) must equal whole's record of
# that moment line for line as the engine prints it: every node and every path, whose pressure
# difference dP = P_from - P_to + stack + wind (a restart that derives it before the wind is
# evaluated shows dP without the wind pressure, ~3 Pa off on the envelope paths, beside the
# same flows). Under the default, short time step and CVODE integrators (the record's airflow
# values are no integrator's business).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" restart-wind
ROOT=$(cd "$HERE/../.." && pwd)
HOUSE=$ROOT/examples/house.prj

# record_of NAME DAY TIME: the lines of NAME.sim's record of DAY TIME.
record_of() {
  "$ROOT/scripts/sim-dump.sh" "$1.sim" | awk -v d="$2" -v t="$3" '
    /^record [0-9]+: day / { on = ($4 == d && $5 == t); next } /^day / { on = 0 } on'
}

for sv in 0 1 2; do
  split_variant "$HOUSE" "whole$sv" 1 $sv Jan15 Jan16 12:00:00 0
  split_variant "$HOUSE" "first$sv" 1 $sv Jan15 Jan16 00:00:00 0
  split_variant "$HOUSE" "resumed$sv" 1 $sv Jan16 Jan16 12:00:00 Jan15
  run_completed "whole$sv" && run_completed "first$sv" || continue
  cp "first$sv.rst" "resumed$sv.rst"
  run_completed "resumed$sv" || continue
  grep -q "Running steady-state initialization" "resumed$sv.xlog" && fail "solver $sv: the record was not taken"
  record_of "whole$sv" 16 00:00:00 >"w$sv.txt"
  record_of "resumed$sv" 16 00:00:00 >"r$sv.txt"
  [ "$(grep -c "path" "w$sv.txt")" -gt 0 ] || { fail "solver $sv: whole has no record of Jan16 00:00"; continue; }
  diff "w$sv.txt" "r$sv.txt" >"d$sv.txt" || fail "solver $sv: the restored state's record differs: $(head -4 "d$sv.txt")"
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "restart-wind: a restarted run's first record is the uninterrupted run's, the wind included"
