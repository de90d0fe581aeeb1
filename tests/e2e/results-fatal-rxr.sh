#!/usr/bin/env bash
# results-fatal-rxr: a run that stops with a FATAL leaves none of its zone detail files, the
# RXR cross-reference included, and no surface sink file (SRF) of an earlier run: they would
# pass for this run's. The corridor example (examples/corridor-duct.prj: short time step with
# one-dimensional zones and ducts, rzf, rzm and rz1 on) with mf_solver 2 (CVODE), which
# refuses one-dimensional zones after the zone files are open: exit 2, "Please try another
# transport solver", and no .rxr, .rzf, .rzm, .rz1, .srf or .sim left.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" results-fatal-rxr

awk 'prev ~ /^!mf_solver/ { $1 = 2 } { print; prev = $0 }' "$HERE/../../examples/corridor-duct.prj" >cd.prj
grep -A1 '^!mf_solver' cd.prj | tail -n 1 | grep -q '^2 ' || fail "fixture: mf_solver 2 not set"
grep -A1 '^!rzf rzm rz1' cd.prj | tail -n 1 | grep -q '^ *1 *1 *1 ' || fail "fixture: rzf, rzm, rz1 not on"
printf 'an earlier run'"'"'s surface sink rows\n' >cd.srf
run_fatal cd "Please try another transport solver"
for ext in rxr rzf rzm rz1 srf sim sim.tmp lock; do [ ! -e "cd.$ext" ] || fail "cd.$ext left after the FATAL"; done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "results-fatal-rxr: a FATAL leaves no zone detail, cross-reference or surface sink file"
