#!/usr/bin/env bash
# gen-projects: random small projects (2 to 4 zones, fans and leaks, trace and non-trace
# sources on random schedules, a control with memory) under the three contaminant integrators
# and both airflow modes, each run held to invariants rather than to stored values: every
# zone's air balance in every record, the integrators' agreement at the settled end, a split
# at a random record time and a chain of three restarts equal to the whole run
# (tests/tools/gen_projects.py says what each check allows and why). A few fixed seeds here;
# NORVEL_GEN_SEEDS ("1-200", "3,7") runs others, as the generator does by hand.
#   $1 the engine program, $2 this folder. The generator starts the engine itself: skipped
#   for a Windows build (NV_RUNNER).
if [ -n "${NV_RUNNER:-}" ]; then echo "gen-projects: skipped: runs the native engine only"; exit 77; fi
command -v python3 >/dev/null 2>&1 || { echo "gen-projects: skipped: no python3"; exit 77; }
exec python3 "$2/../tools/gen_projects.py" "$1" "${NORVEL_GEN_SEEDS:-2,3,26,41}"
