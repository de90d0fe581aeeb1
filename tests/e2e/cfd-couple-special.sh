#!/usr/bin/env bash
# cfd-couple-special: the coupled CFD zone's outputs under the output rule of every program.
# The case: cfd-couple-room.prj (a room of 3 x 3 x 3 m in 6 x 6 x 6 cells, the CFD zone "room",
# fed 0.01 kg/s by a fan, coupling method 1), steady, over the complete outputs of an earlier
# run of it. At each of the zone's output names ("p_room" and .cmo .mon .bal .ret .dat .out
# .var, and the work names .dat.tmp and .var.tmp) stands, in turn, each kind of
# output-special.bash, each run under a short timeout:
#   links     the run ends whole (status 0), the link replaced by the run's own output,
#             never written through; no ".tmp" left;
#   specials  refused before any work: status 2, "Not a regular file, not written: PATH",
#             the special thing left as it was, every earlier output byte-equal.
# A coupled run stopped over an earlier complete one: run-stop-kept.sh.
#   $1 the engine, $2 this folder. Native only (links, FIFOs, sockets).
set -u
. "$2/sim-read.bash"
. "$2/output-special.bash"
e2e_setup "$1" "$2" cfd-couple-special
if [ ${#RUNNER[@]} -gt 0 ]; then echo "cfd-couple-special: POSIX files; nothing to run under $NV_RUNNER"; exit 0; fi
command -v python3 >/dev/null || { echo "FAIL: python3 is needed for the CFD case"; exit 1; }

mkdir earlier
cp "$HERE/cfd-couple-room.prj" earlier/p.prj
awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' earlier/p.prj >earlier/t.prj
PYTHONPATH="$HERE" python3 - <<'PY' || fail "no CFD case made"
from cfd_case import write_case
n, d = 6, 0.5
for name in ('earlier/p_room.CFD', 'earlier/t_room.CFD'):
    write_case(name, [d] * n, [d] * n, [d] * n,
               openings=[('supply', 1, (1, 1, 3, 4, 3, 4), 1, 0.01, 20.0),
                         ('exhaust', 0, (n, n, 3, 4, 3, 4), 1, 0.01, 20.0)],
               tol=1e-4, maxit=500, mon=(4, 4, 4), pref=(4, 4, 4), resprint=100)
PY
(cd earlier && "$ENGINE" p.prj </dev/null >p.out 2>&1 && "$ENGINE" t.prj </dev/null >t.out 2>&1) ||
  fail "the earlier runs failed"
rm -f earlier/*.out
for f in p_room.cmo p_room.dat p_room.ret p_room.var t_room.cmo t_room.var t.sim; do
  [ -s "earlier/$f" ] || fail "the earlier run left no $f"
done
RESULTS=$(cd earlier && ls | grep -v -e '\.prj$' -e '\.CFD$' -e '\.xlog$')

make_sockets 12
special_table p.prj p.xlog p_room.cmo p_room.mon p_room.bal p_room.ret p_room.dat p_room.out p_room.var \
  p_room.dat.tmp p_room.var.tmp

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "cfd-couple-special: all passed ($n runs)"
