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
#   stop      a transient run over the earlier complete run, stopped at its start prompt with
#             its result files open: status 1, every earlier file byte-equal afterwards, no
#             ".tmp" left. Each signal goes to the engine's own pid (never to a wrapper that
#             forwards it): SIGTERM; SIGINT; SIGINT twice back to back (Ctrl+C pressed twice,
#             or a wrapper's forward to the program and to its group); and SIGTERM again once
#             the engine has taken the first (its log says "NorvelX finish(1)") and is
#             removing what it began: sent from inside the run as its SIM file is closed
#             (the engine with the fault hook, NV_IO_FAULT_ENGINE; SIGTERM, as the hook's
#             command runs through system(), which holds SIGINT off meanwhile). A second
#             stop is a stop too: it never kills the run halfway.
#   $1 the engine program, $2 this folder; NV_IO_FAULT_ENGINE the engine linked with
#   tests/tools/cfd-io-fault.c. Native only (links, FIFOs, sockets, signals).
set -u
. "$2/sim-read.bash"
. "$2/output-special.bash"
e2e_setup "$1" "$2" output-special
if [ ${#RUNNER[@]} -gt 0 ]; then echo "output-special: POSIX files and signals; nothing to run under $NV_RUNNER"; exit 0; fi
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

# ---- stop: a transient run over the earlier complete run ------------------------------------
# stop_row NAME "SIGNALS" ENGINE [VAR=VALUE...]: ENGINE (under the variables) stands at its start
# prompt (-c, standard input a FIFO held open) with its result files open; each of SIGNALS goes
# to its pid, back to back.
stop_row() {
  local name=$1 sigs=$2 engine=$3 sig st
  shift 3
  mkdir "$name" && cd "$name" || exit 1
  cp ../earlier/p.* ../earlier/p_* .
  rm -f gate && mkfifo gate
  env "$@" "$engine" p.prj -c <gate >p.out 2>p.err &
  pid=$!
  exec 3>gate
  if wait_for_prompt "$pid" p.err "$name"; then
    [ -e p.sim.tmp ] || fail "$name: no SIM file open before the signal"
    for sig in $sigs; do kill -s "$sig" "$pid"; done
  fi
  end_within "$pid" 120
  st=$?
  exec 3>&-
  [ "$st" = 1 ] || fail "$name: exit status $st, expected 1"
  grep -q "NorvelX finish(1)" p.xlog || fail "$name: no finish(1) in the log"
  earlier_kept "$name" ""
  no_tmp "$name"
  cd ..
}
stop_row stop-TERM TERM "$ENGINE"
stop_row stop-INT INT "$ENGINE"
stop_row stop-INT-twice "INT INT" "$ENGINE"
if [ -n "${NV_IO_FAULT_ENGINE:-}" ]; then
  stop_row stop-TERM-again TERM "$NV_IO_FAULT_ENGINE" NV_HOOK_CLOSE=p.sim.tmp \
    NV_HOOK_RUN='grep -q "NorvelX finish(1)" p.xlog && kill -s TERM $PPID && : >second-stop'
  [ -e stop-TERM-again/second-stop ] || fail "stop-TERM-again: the second stop was not sent while the first was handled"
else
  echo "note: no engine with the fault hook (NV_IO_FAULT_ENGINE): the second stop while the first is handled is left out"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "output-special: all passed ($n runs)"
