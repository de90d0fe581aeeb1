#!/usr/bin/env bash
# cfd-run-special: cfd-run's outputs under the output rule of every program. The case: a
# small box of 10 x 1 x 10 cells between two walls at 25 C and 15 C (as cfd-run-files), run
# over the complete outputs of an earlier run of it. At each of its output names (c.xlog, its
# log; c.lock; .bal .mon .var .dat .out .ret and the work names .dat.tmp .var.tmp .bal.tmp)
# stands, in turn, each kind of output-special.bash, each run under a short timeout:
#   links     the run ends whole (status 0), the link replaced by the run's own file, never
#             written through; no ".tmp" left (a link at the lock: the run goes on without it);
#   specials  refused before anything is touched: status 2, "Not a regular file, not written:
#             PATH" on stderr, the special thing left as it was, every earlier output
#             byte-equal. cfd-run keeps no numbered logs: a special file at its log is refused
#             the same way.
#   $1 cfd-run, $2 this folder. Native only (links, FIFOs, sockets).
set -u
. "$2/sim-read.bash"
. "$2/output-special.bash"
e2e_setup "$1" "$2" cfd-run-special
command -v python3 >/dev/null || { echo "FAIL: python3 is needed for the CFD case"; exit 1; }

mkdir earlier
PYTHONPATH="$HERE" python3 - <<'PY' || fail "no CFD case made"
from cfd_case import write_case
n = 10
d = [0.001] * n
write_case('earlier/c.CFD', d, [1.0], d, twalls=[((1, 1, 1, 1, 1, n), 25.0), ((n, n, 1, 1, 1, n), 15.0)],
           energy=1, tol=1e-6, maxit=40, resprint=5, mon=(4, 2, 5), pref=(6, 2, 6))
PY
(cd earlier && "$ENGINE" c.CFD </dev/null >../earlier.out 2>&1) || fail "the earlier run failed"

for f in c.var c.dat c.ret c.bal c.mon; do [ -s "earlier/$f" ] || fail "the earlier run left no $f"; done
RESULTS=$(cd earlier && ls | grep -v -e '\.CFD$' -e '\.xlog$')

make_sockets 12
special_table c.CFD "" c.xlog c.lock c.bal c.mon c.var c.dat c.out c.ret c.dat.tmp c.var.tmp c.bal.tmp

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "cfd-run-special: all passed ($n runs)"
