#!/usr/bin/env bash
# sts-zone-cells: a one-dimensional zone that would need a million cells or more is refused,
# never run as one well-mixed cell. The corridor example (examples/corridor-duct.prj: zone 1
# "Corridor" with its axis from (0, 5, 0) to (20, 5, 0), L = 20 m) with a cell length of
# 1e-5 m needs L / dx = 2,000,000 cells: exit 2, an ERROR naming the zone and both counts
# ("needs 2000000 cells; at most 999999"), the preparation's FATAL, and no SIM file.
# The same for a one-dimensional duct: the run control's cell length of 1e-5 m gives duct 2
# (20 m) int(L / celldx + 0.9) = 2,000,000 cells (duct 1, 0.5 m, 50,000): an ERROR naming
# the duct and the counts, exit 2, no SIM file, where the duct used to pass its inflow
# straight through without a word.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" sts-zone-cells

# name | sed edit of the example | the FATAL | the ERROR | a line that must not be in the log
while IFS='|' read -r name edit fatal error never; do
  sed "$edit" "$HERE/../../examples/corridor-duct.prj" >"$name.prj"
  cmp -s "$name.prj" "$HERE/../../examples/corridor-duct.prj" && fail "fixture $name: the cell length not set"
  run_fatal "$name" "$fatal"
  grep -qF "$error" "$name.xlog" || fail "$name: no ERROR naming the item and the counts"
  grep -qF "$never" "$name.xlog" && fail "$name: \"$never\" in the log"
  [ ! -e "$name.sim" ] || fail "$name: a SIM file was left"
done <<'TABLE'
fine|s/^\(   1  3 .* 1D:   0.000   5.000   0.000  20.000   5.000   0.000\) 1 0.01 0 0$/\1 1e-5 0.01 0 0/|Fix errors|1-D C-D zone 1 (Corridor): an axis of L=20.000 m in cells of dx=1e-05 m needs 2000000 cells; at most 999999|N=1
duct|s/^\(     1        1       1\)     1.00e+00 \(   0     0\)$/\1     1.00e-05 \2/|1-D ducts that need too many cells|1-D duct 2: a length of L=20.000 m in cells of celldx=1e-05 m needs 2000000 cells; at most 999999|1-D duct 1:
TABLE

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "sts-zone-cells: a one-dimensional zone or duct of a million cells or more is refused by name"
