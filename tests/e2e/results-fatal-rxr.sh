#!/usr/bin/env bash
# results-fatal-rxr: a run that stops with a FATAL leaves none of its own zone detail files,
# the RXR cross-reference included, and the earlier run's complete results as they were: a
# failed run keeps the earlier results and drops only its work files. The corridor example
# (examples/corridor-duct.prj: short time step with one-dimensional zones and ducts, rzf, rzm
# and rz1 on) with mf_solver 2 (CVODE), which refuses one-dimensional zones after the zone
# files are open: exit 2, "Please try another transport solver"; the earlier .rxr, .rzf,
# .rzm, .srf and .sim byte-equal afterwards, no work file (.tmp) left, and no .rz1 (this run
# would have made it; there was none before) and no lock.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" results-fatal-rxr

awk 'prev ~ /^!mf_solver/ { $1 = 2 } { print; prev = $0 }' "$HERE/../../examples/corridor-duct.prj" >cd.prj
grep -A1 '^!mf_solver' cd.prj | tail -n 1 | grep -q '^2 ' || fail "fixture: mf_solver 2 not set"
grep -A1 '^!rzf rzm rz1' cd.prj | tail -n 1 | grep -q '^ *1 *1 *1 ' || fail "fixture: rzf, rzm, rz1 not on"
mkdir -p earlier
for ext in rxr rzf rzm srf sim; do
  printf 'an earlier run'"'"'s complete .%s\n' "$ext" >"cd.$ext"
  cp "cd.$ext" "earlier/cd.$ext"
done
run_fatal cd "Please try another transport solver"
for ext in rxr rzf rzm srf sim; do
  cmp -s "cd.$ext" "earlier/cd.$ext" || fail "the earlier cd.$ext was not kept as it was after the FATAL"
done
for ext in rz1 lock; do [ ! -e "cd.$ext" ] || fail "cd.$ext left after the FATAL"; done
for f in cd.*tmp*; do [ ! -e "$f" ] || fail "work file $f left after the FATAL"; done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "results-fatal-rxr: a FATAL leaves none of its own files and the earlier results as they were"
