#!/usr/bin/env bash
# run-stop-kept: a run stopped over the complete results of an earlier run of its project
# keeps nothing of its own: status 1, "NorvelX finish(1)" in the log, every earlier result
# byte-equal afterwards, no ".tmp" left. Each run stands at its start prompt (-c, standard
# input a FIFO held open) with its results open when the stop comes, and every signal goes to
# the engine's own pid (never to a wrapper that forwards it).
#   plain     summary-rooms (two days of transient airflow and contaminants) with its result
#             files on (SIM, summaries, CEX detail, zone detail, CSM, restart): stopped by
#             SIGTERM; by SIGINT; by SIGINT twice back to back (Ctrl+C pressed twice, or a
#             wrapper such as GNU timeout passing one signal on to the program and again to
#             its group); and by SIGTERM again once the engine has taken the first (its log
#             says "NorvelX finish(1)") and is removing what it began, sent from inside the
#             run as its SIM file is closed (the engine with the fault hook,
#             NV_IO_FAULT_ENGINE; SIGTERM, as the hook's command runs through system(), which
#             holds SIGINT off meanwhile). A second stop is a stop too, never a kill halfway.
#   coupled   cfd-couple-room.prj with transient airflow (a day in 10 min steps), its CFD
#             zone's outputs open: stopped by SIGINT, and by SIGINT twice back to back; the
#             zone's outputs among the earlier results kept.
#   $1 the engine program, $2 this folder; NV_IO_FAULT_ENGINE the engine linked with
#   tests/tools/cfd-io-fault.c. Native only (FIFOs, signals).
set -u
. "$2/sim-read.bash"
. "$2/output-special.bash"
e2e_setup "$1" "$2" run-stop-kept
if [ ${#RUNNER[@]} -gt 0 ]; then echo "run-stop-kept: POSIX signals; nothing to run under $NV_RUNNER"; exit 0; fi
command -v python3 >/dev/null || { echo "FAIL: python3 is needed for the CFD case"; exit 1; }

# stop_row NAME PROJECT OPEN "SIGNALS" ENGINE [VAR=VALUE...]: in a folder NAME holding a copy of
# ../earlier, ENGINE (under the variables) runs PROJECT to its start prompt, the file OPEN
# (a result's work file) there, and each of SIGNALS goes to its pid, back to back.
stop_row() {
  local name=$1 project=$2 open=$3 sigs=$4 engine=$5 base=${2%.prj} sig st pid
  shift 5
  mkdir "$name" && cd "$name" || exit 1
  cp ../earlier/* .
  rm -f gate && mkfifo gate
  # The stop signals at their defaults: a background job here would start with SIGINT ignored.
  env --default-signal=HUP,INT,TERM "$@" "$engine" "$project" -c <gate >"$base.out" 2>"$base.err" &
  pid=$!
  exec 3>gate
  if wait_for_prompt "$pid" "$base.err" "$name"; then
    [ -e "$open" ] || fail "$name: $open not open before the signal"
    for sig in $sigs; do kill -s "$sig" "$pid"; done
  fi
  end_within "$pid" 120
  st=$?
  exec 3>&-
  [ "$st" = 1 ] || { fail "$name: exit status $st, expected 1"; run_report "$base"; }
  grep -q "NorvelX finish(1)" "$base.xlog" || fail "$name: no finish(1) in the log"
  earlier_kept "$name" ""
  no_tmp "$name"
  cd ..
}

# ---- plain ------------------------------------------------------------------------------------
mkdir plain plain/earlier && cd plain || exit 1
# The SQLite database (slow to fill) stays off.
awk 'prev ~ /^!list doDlg/ { $3 = 1; $4 = 1; $5 = 1 }
     prev ~ /^!rzf rzm rz1/ { $1 = 1; $2 = 1 }
     { print; prev = $0 }' "$HERE/summary-rooms.prj" >earlier/p.prj
(cd earlier && "$ENGINE" p.prj </dev/null >p.out 2>&1) || fail "plain: the earlier run failed"
rm -f earlier/p.out
RESULTS=$(cd earlier && ls | grep -v -e '^p\.prj$' -e '^p\.xlog$')
for f in p.sim p.rst p.csm p.rzf p_CO2.cex; do [ -s "earlier/$f" ] || fail "plain: the earlier run left no $f"; done
stop_row stop-TERM p.prj p.sim.tmp TERM "$ENGINE"
stop_row stop-INT p.prj p.sim.tmp INT "$ENGINE"
stop_row stop-INT-twice p.prj p.sim.tmp "INT INT" "$ENGINE"
if [ -n "${NV_IO_FAULT_ENGINE:-}" ]; then
  stop_row stop-TERM-again p.prj p.sim.tmp TERM "$NV_IO_FAULT_ENGINE" NV_HOOK_CLOSE=p.sim.tmp \
    NV_HOOK_RUN='grep -q "NorvelX finish(1)" p.xlog && kill -s TERM $PPID && : >second-stop'
  [ -e stop-TERM-again/second-stop ] || fail "stop-TERM-again: the second stop was not sent while the first was handled"
else
  echo "note: no engine with the fault hook (NV_IO_FAULT_ENGINE): the second stop while the first is handled is left out"
fi
cd ..

# ---- coupled ----------------------------------------------------------------------------------
mkdir coupled coupled/earlier && cd coupled || exit 1
awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' "$HERE/cfd-couple-room.prj" >earlier/t.prj
PYTHONPATH="$HERE" python3 - <<'PY' || fail "coupled: no CFD case made"
from cfd_case import write_case
n, d = 6, 0.5
write_case('earlier/t_room.CFD', [d] * n, [d] * n, [d] * n,
           openings=[('supply', 1, (1, 1, 3, 4, 3, 4), 1, 0.01, 20.0),
                     ('exhaust', 0, (n, n, 3, 4, 3, 4), 1, 0.01, 20.0)],
           tol=1e-4, maxit=500, mon=(4, 4, 4), pref=(4, 4, 4), resprint=100)
PY
(cd earlier && "$ENGINE" t.prj </dev/null >t.out 2>&1) || fail "coupled: the earlier run failed"
rm -f earlier/t.out
RESULTS=$(cd earlier && ls | grep -v -e '\.prj$' -e '\.CFD$' -e '\.xlog$')
for f in t_room.cmo t_room.var t.sim; do [ -s "earlier/$f" ] || fail "coupled: the earlier run left no $f"; done
stop_row stop-INT t.prj t_room.cmo.tmp INT "$ENGINE"
stop_row stop-INT-twice t.prj t_room.cmo.tmp "INT INT" "$ENGINE"
cd ..

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "run-stop-kept: a stopped run keeps nothing of its own, also stopped twice and again while it stops"
