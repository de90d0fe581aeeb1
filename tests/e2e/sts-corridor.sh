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
# Zone detail files (rzf, rzm, rz1 set; listing step 600 s, 0 to 3 h: 19 records each):
# - RXR: 24, 600, day 1 0 s to day 1 10800 s, rzf rzm rz1 1 1 1, n 1, Z 1, one 1-D zone of
#   20 cells; then its record: zone 1, 20 cells, axis (0, 5, 0) to (20, 5, 0).
# - RZ1: 19 records of day, time and the 20 cells' mass fractions from x = 0 (88 bytes each).
#   Their mean is the zone's (the RZM value); at 600 s the tracer fills the cells from the
#   source at x = 0 towards the exhaust, falling from cell to cell: the front has gone
#   F t / (rho A) = 7 m (A = V / L = 3 m2), spread by the axial diffusion and the upwind
#   cells' own (D + u dx / 2 = 0.016 m2/s: sqrt(2 D t) = 4.4 m), so the last cell, 12 m
#   beyond it, holds less than 1 % of cell 0; at 3 h every cell is at G / F.
# A corridor of 1000 cells of 2 cm (its cell records far more than one pool block) runs the
# first 10 minutes: the same mean G t / M at 600 s, and its RXR says 1000 cells.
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

  rxr=$(od -An -v -t d4 -N 60 corridor.rxr | tr -s ' \n' ' ')
  [ "$rxr" = " 24 600 1 0 1 10800 1 1 1 1 1 1 20 1 20 " ] || fail "corridor: RXR words '$rxr'"
  axis=$(od -An -v -t f4 -j 60 corridor.rxr | tr -s ' \n' ' ')
  [ "$axis" = " 0 5 0 20 5 0 " ] || fail "corridor: RXR axis '$axis'"
  [ "$(wc -c <corridor.rz1)" = $((19 * 88)) ] || fail "corridor: RZ1 holds $(wc -c <corridor.rz1) bytes, expected 19 x 88"
  # One line per record: day, time, the 20 cells; then the RZM zone value beside it.
  paste -d ' ' <(rz_records corridor.rz1 22) <(rz_records corridor.rzm 3 | awk '{ print $3 }') >rz1.txt
  awk -v F="$F" '
    BEGIN { M = 101325 * 60 / (287.055 * 293.15) }
    { s = 0; for (j = 3; j <= 22; j++) s += $j; mean = s / 20
      if ((d = mean - $23) < 0) d = -d
      if (d > 1e-6 * $23 + 1e-12) { printf "FAIL: RZ1 cells mean %g at %s, the zone %s\n", mean, $2, $23; bad++ } }
    $2 == 600 { w = 1e-6 * 600 / M; if ((d = (mean - w) / w) < 0) d = -d
      if (d > 5e-3) { printf "FAIL: RZ1 mean at 600 s %g, expected G t / M = %.6g\n", mean, w; bad++ }
      for (j = 4; j <= 22; j++) if ($j > $(j - 1)) { printf "FAIL: RZ1 cell %d above cell %d at 600 s\n", j - 3, j - 4; bad++ }
      if ($22 > 1e-2 * $3) { printf "FAIL: RZ1 last cell at 600 s: %s against %s in cell 0\n", $22, $3; bad++ } }
    $2 == 10800 { w = 1e-6 / F
      for (j = 3; j <= 22; j++) { if ((d = ($j - w) / w) < 0) d = -d
        if (d > 1e-3) { printf "FAIL: RZ1 cell %d at 3 h: %s, expected G / F = %.6g\n", j - 3, $j, w; bad++ } } }
    END { if (NR != 19) { print "FAIL: " NR " RZ1 records"; bad++ } exit bad > 0 }' rz1.txt || FAILS=$((FAILS + 1))
fi

# The cell length follows the axis' six coordinates after "1D:".
awk 'prev ~ /^!date_st/ { $6 = "00:10:00" } { for (i = 1; i <= NF; i++) if ($i == "1D:") $(i + 7) = 0.02; print; prev = $0 }' \
  "$HERE/../../examples/corridor-duct.prj" >cells.prj
if run_completed cells; then
  grep -qF "Zone cells:      1000" cells.xlog || fail "cells: no log line \"Zone cells:      1000\""
  [ "$(od -An -v -t d4 -j 48 -N 4 cells.rxr | tr -d ' ')" = 1000 ] || fail "cells: RXR does not say 1000 cells"
  mf_series cells.sim cells.got
  awk 'BEGIN { M = 101325 * 60 / (287.055 * 293.15) }
    $2 == 600 { w = 1e-6 * 600 / M; if ((d = ($5 - w) / w) < 0) d = -d; seen = 1
      if (d > 5e-3) { printf "FAIL: cells at 600 s: %s, expected G t / M = %.6g\n", $5, w; bad++ } }
    END { if (!seen) { print "FAIL: cells: no record at 600 s"; bad++ } exit bad > 0 }' cells.got || FAILS=$((FAILS + 1))
fi
[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "corridor: plug-flow fill and steady G/F through a one-dimensional zone fed by a duct"
