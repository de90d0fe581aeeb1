#!/usr/bin/env bash
# Run modes this build does not have (duct balancing, building airflow test,
# pressurization test) stop with a FATAL and exit status 2: a run must never end as a
# success without the report it was asked for.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" run-modes
EXAMPLE="$HERE/../../examples/house.prj"

for mode in "2 duct balancing" "3 building airflow test" "4 pressurization test"; do
  type=${mode%% *}
  text=${mode#* }
  name="mode-$type"
  awk -v type="$type" 'prev ~ /^!sim_af/ { $1 = type } { print; prev = $0 }' "$EXAMPLE" >"$name.prj"
  run_engine "$name"
  status=$?
  [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
  # The airflow test first refuses a project without its one trace contaminant.
  grep -q "The $text is not available in this build\|Flow validation mode requires one trace contaminant" \
    "$name.xlog" || fail "$name: no FATAL for the $text"
  grep -q "Simulation completed successfully" "$name.xlog" && fail "$name: reported as completed"
done
[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "run modes: all refused"
