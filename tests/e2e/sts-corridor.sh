#!/usr/bin/env bash
# sts-corridor: examples/corridor-duct.prj, the short time step with a one-dimensional zone
# and one-dimensional ducts: a corridor of V = 60 m3 along x from 0 to 20 m in 1 m cells
# (axial diffusion D = 0.01 m2/s), supplied through a 20 m duct at x = 0 by a 0.05 kg/s fan
# (part of it leaks from the outdoor junction), exhausted at x = 20 m; a tracer source of
# G = 1e-6 kg/s at x = 0 (cell 0). Air mass M = 101325 x 60 / (287.055 x 293.15) = 72.2458 kg.
# - Nothing leaves before the front reaches the exhaust at M / F (F the exhaust path's flow,
#   read from the SIM file: about 0.0443 kg/s, so 1630 s): the corridor's mean is G t / M,
#   8.30498e-6 at t = 600 s (diffusion, sqrt(2 D t) = 3.5 m against the 12 m the front still
#   has to go, lets out less than 0.5 %).
# - Long after (3 h, 6.6 M / F), the corridor is at G / F throughout: mean = G / F (1e-4).
# - The supply carries no tracer: the supply terminal stays 0.
# Log: the set-up lines (20 zone cells, 1 one-dimensional zone, 27 duct cells: N = int(L / 1 + 0.9)
# gives 1 for the 0.5 m fan segment and 20 for the duct, each plus 3) and the path at x = 20 m on the
# last cell, the terminal at x = 0 on the first.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" sts-corridor
cp "$HERE/../../examples/corridor-duct.prj" corridor.prj
if run_completed corridor; then
  for line in "Zone cells:        20" "1D CD Zones:        1" "Duct cells:        27" "    zone N 1, cell 19 at 19.50" \
    "    zone M 1, cell 0 at 0.50" "     180 calls to CDZsim()"; do
    grep -qF "$line" corridor.xlog || fail "corridor: no log line \"$line\""
  done
  mf_series corridor.sim corridor.got
  F=$(sim_awk corridor.sim 'END { sim_records(); print f[(rec + (count - 1) * R) / 4 + 6 + n + 2] }')
  awk -v F="$F" '
    BEGIN { M = 101325 * 60 / (287.055 * 293.15) }
    $2 == 600 { w = 1e-6 * 600 / M; if ((d = ($5 - w) / w) < 0) d = -d
      if (d > 5e-3) { printf "FAIL: corridor at 600 s: %s, expected G t / M = %.6g\n", $5, w; bad++ } }
    $2 == 10800 { w = 1e-6 / F; if ((d = ($5 - w) / w) < 0) d = -d
      if (d > 1e-4) { printf "FAIL: corridor at 3 h: %s, expected G / F = %.6g\n", $5, w; bad++ } }
    $11 != 0 { printf "FAIL: supply terminal %s at %s\n", $11, $2; bad++ }
    END { if (F < 0.04 || F > 0.05) { print "FAIL: exhaust flow " F; bad++ } exit bad > 0 }' corridor.got ||
    FAILS=$((FAILS + 1))
fi
[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "corridor: plug-flow fill and steady G/F through a one-dimensional zone fed by a duct"
