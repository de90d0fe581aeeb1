#!/usr/bin/env bash
# output-special: every output name of the engine (a plain transient run with its result files
# on, the input test -t) against what may stand at that name instead of a file: a link to a
# file elsewhere, a dangling link, a link to a FIFO, a FIFO, a socket, a device node made in
# the test's own folder (mknod, as root; left out where it is refused) and a folder. Each run
# stands over the complete results of an earlier run and under a short timeout, so a run that
# waits on a FIFO fails the table instead of hanging it.
#   links     (to a file elsewhere, dangling) the run ends whole (status 0): the link is
#             replaced by the run's own file, never written through (the linked-to file keeps
#             its bytes, a dangling link's target is never made); no ".tmp" is left.
#   specials  (a link to a FIFO, a FIFO, a socket, a device, a folder) the run is refused
#             before any work: status 2, "Not a regular file, not written: PATH", the special
#             file left in place as it was, every earlier result byte-equal. At the run log's
#             name the run goes on with the numbered log beside it ("p-1.xlog"), as when
#             another run holds the log. The input test writes no result: it ends with status
#             0 whatever stands at a result's name, and leaves it.
# A run stopped over an earlier complete run: run-stop-kept.sh.
#   $1 the engine program, $2 this folder. Native only (links, FIFOs, sockets).
set -u
. "$2/sim-read.bash"
. "$2/output-special.bash"
e2e_setup "$1" "$2" output-special
if [ ${#RUNNER[@]} -gt 0 ]; then echo "output-special: POSIX files; nothing to run under $NV_RUNNER"; exit 0; fi
command -v python3 >/dev/null || { echo "FAIL: python3 is needed to make a socket"; exit 1; }

# summary-rooms (two days of transient airflow and contaminants) with its result files on:
# SIM, summaries, CEX detail, zone detail, CSM, restart. The SQLite database (slow to fill)
# stays off: its name is refused all the same.
awk 'prev ~ /^!list doDlg/ { $3 = 1; $4 = 1; $5 = 1 }
     prev ~ /^!rzf rzm rz1/ { $1 = 1; $2 = 1 }
     { print; prev = $0 }' "$HERE/summary-rooms.prj" >p.prj
NAMES="p.xlog p.sim p.sim.tmp p.rst p.rst.tmp p.ach p.age p.cbw p.cex p_CO2.cex p.csm p.rzf p.rzm p.rxr p.sqlite3 p.lock"

mkdir earlier
(cd earlier && cp ../p.prj . && "$ENGINE" p.prj </dev/null >p.out 2>&1) || fail "the earlier run failed"
rm -f earlier/p.out
RESULTS=$(cd earlier && ls p.* p_* | grep -v -e '^p.prj$' -e '^p.xlog$')
for f in p.sim p.rst p.csm p.rzf p_CO2.cex; do [ -s "earlier/$f" ] || fail "the earlier run left no $f"; done

make_sockets 40
skipped=""
special_table p.prj p.xlog $NAMES
# The input test writes only its log: one result name shows it leaves the rest alone.
special_table -t p.prj p.xlog p.xlog p.sim
[ -n "$skipped" ] && echo "note: no device node could be made here (mknod refused): that column is left out"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "output-special: all passed ($n runs)"
