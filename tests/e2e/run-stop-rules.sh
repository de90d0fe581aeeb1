#!/usr/bin/env bash
# run-stop-rules: which stop signals a run takes, and the one that ends it at once.
#   ignored   a stop signal the engine was started with ignored stays ignored, as in every
#             POSIX program: a run under nohup (SIGHUP ignored) and a background job of this
#             script (a shell without job control starts it with SIGINT ignored) each get
#             their signal three times at the console's start prompt (-c, standard input a
#             FIFO held open), are then let go and complete: status 0, the completion line,
#             the SIM file and the restart file kept, no work file or lock left. The run under
#             nohup then stops on SIGTERM after the three SIGHUPs as after one SIGTERM alone
#             (status 1, nothing of it kept): an ignored signal is not counted towards the
#             third below.
#   held      a run held where it never again looks at a stop (the engine with the fault hook,
#             NV_IO_FAULT_ENGINE: NV_HOLD_OPEN holds the opening of its SIM work file, as a
#             write to a disk that no longer answers) over the results of an earlier run:
#             the first and the second stop signal are taken (the hook says so after each,
#             and the run goes on being held), the third ends it at once as that signal's
#             default does: the shell's status 128 + the signal's number (SIGHUP 1, SIGINT 2,
#             SIGTERM 15), in every order of kinds. The earlier SIM file stays byte-equal.
# The project: one room fed 0.1 kg/s by a fan through a leak of C = 0.01, n = 0.65 (an
# orifice 0.01 m2), transient airflow (sim_af 1) from Jan01 to Jan02 in 5 min steps, records
# hourly, constant weather 293.15 K and 101325 Pa. Every record's zone pressure is that of the
# leak carrying the fan's flow: 0.1 = 0.01 sqrt(rho) P^0.65, rho = 101325 / (287.055 * 293.15)
# = 1.20404 kg/m3, so P = (0.1 / (0.01 sqrt(rho)))^(1/0.65) = 29.9512 Pa; read from the first
# (00:00) and the last (24:00) record: two nodes, two links, no species, R = 72 bytes, the first
# record at 68 + 8 * 2 + 8 * 2 = 100, the node's P at 24 + 2 * 16 + 8 into a record.
# Every signal goes to the engine's own pid (nohup and env start it in their own place); a
# wait is on an event (a prompt or a line of the hook printed), bounded only against a run
# that hangs.
#   $1 the engine program, $2 this folder; NV_IO_FAULT_ENGINE the engine linked with
#   tests/tools/cfd-io-fault.c. Native only (FIFOs, signals).
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" run-stop-rules
if [ ${#RUNNER[@]} -gt 0 ]; then echo "run-stop-rules: POSIX signals; nothing to run under $NV_RUNNER"; exit 0; fi
command -v nohup >/dev/null || { echo "FAIL: nohup is needed"; exit 1; }

awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' "$HERE/steady-one-zone-fan.prj" >base.prj
PRESSURE=$(awk 'BEGIN { rho = 101325 / (287.055 * 293.15); printf "%.6g", (0.1 / (0.01 * sqrt(rho))) ^ (1 / 0.65) }')

# ignored_row NAME "SIGNALS" STATUS LAUNCHER...: NAME.prj run to its start prompt under the
# LAUNCHER words (none: a plain background job), each of SIGNALS sent to it there, then let go;
# it must end with STATUS: 0 completed and its results kept, 1 stopped and nothing kept.
ignored_row() {
  local name=$1 sigs=$2 want=$3 sig st pid f r
  shift 3
  cp base.prj "$name.prj"
  rm -f gate && mkfifo gate
  "$@" "$ENGINE" "$name.prj" -c <gate >"$name.out" 2>"$name.err" &
  pid=$!
  exec 3>gate
  if wait_for_prompt "$pid" "$name.err" "$name"; then
    for sig in $sigs; do kill -s "$sig" "$pid"; done
    # Let go: a run that stopped may have closed its end already (no SIGPIPE for this script).
    (trap '' PIPE; echo >&3) 2>/dev/null
  fi
  end_within "$pid" 120
  st=$?
  exec 3>&-
  [ "$st" = "$want" ] || { fail "$name: exit status $st, expected $want"; run_report "$name"; return; }
  if [ "$want" = 0 ]; then
    grep -q "Simulation completed successfully." "$name.xlog" || fail "$name: no completion line in the log"
    [ -s "$name.rst" ] || fail "$name: no restart file kept"
    for r in 0 24; do
      near "$name" "record $r's zone pressure" "$(sim_f32 "$name.sim" $((100 + r * 72 + 24 + 32 + 8)))" "$PRESSURE"
    done
  else
    grep -q "NorvelX finish(1)" "$name.xlog" || fail "$name: no finish(1) in the log"
    for f in "$name.sim" "$name.rst"; do [ ! -e "$f" ] || fail "$name: $f kept"; done
  fi
  for f in "$name".*.tmp "$name.lock" "$name.keep"; do [ ! -e "$f" ] || fail "$name: $f left"; done
}

# ---- ignored ----------------------------------------------------------------------------------
ignored_row nohup-HUP "HUP HUP HUP" 0 nohup
ignored_row background-INT "INT INT INT" 0
ignored_row nohup-HUP-then-TERM "HUP HUP HUP TERM" 1 nohup

# ---- held: the third signal ends the run ------------------------------------------------------
# await_line PID FILE PATTERN COUNT WHAT: waits until FILE holds COUNT lines matching PATTERN;
# a FAIL naming WHAT when the program of PID ends first or it never comes.
await_line() {
  local waited=0
  until [ "$(grep -c "$3" "$2" 2>/dev/null)" -ge "$4" ]; do
    sleep 0.05
    waited=$((waited + 1))
    if [ "$waited" -gt 2400 ] || ! kill -0 "$1" 2>/dev/null; then fail "$5"; return 1; fi
  done
}

if [ -n "${NV_IO_FAULT_ENGINE:-}" ]; then
  mkdir held && cd held || exit 1
  cp ../base.prj held.prj
  "$ENGINE" held.prj </dev/null >held.out 2>&1 || fail "held: the earlier complete run failed"
  cp held.sim earlier.sim || fail "held: the earlier run left no SIM file"
  for row in "INT INT INT:130" "TERM TERM TERM:143" "HUP HUP HUP:129" "HUP TERM INT:130" "INT INT TERM:143"; do
    sigs=${row%:*} want=${row#*:} name="held-${sigs// /-}"
    # The stop signals at their defaults, whatever this script was started with.
    env --default-signal=HUP,INT,TERM NV_HOLD_OPEN=held.sim.tmp "$NV_IO_FAULT_ENGINE" held.prj </dev/null \
      >"$name.out" 2>"$name.err" &
    pid=$!
    n=0
    if await_line "$pid" "$name.err" "cfd-io-fault: held at" 1 "$name: never held at its SIM work file"; then
      for sig in $sigs; do
        n=$((n + 1))
        kill -s "$sig" "$pid"
        [ "$n" -lt 3 ] || break
        await_line "$pid" "$name.err" "cfd-io-fault: a signal handled while held" "$n" \
          "$name: the run ended on stop signal $n ($sig); only the third ends it" || break
      done
    fi
    end_within "$pid" 60
    st=$?
    [ "$st" = "$want" ] || { fail "$name: exit status $st, expected $want"; run_report held; }
    cmp -s held.sim earlier.sim || fail "$name: the earlier SIM file was changed or removed"
  done
  cd ..
else
  echo "note: no engine with the fault hook (NV_IO_FAULT_ENGINE): the third stop of a held run is left out"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "run-stop-rules: a stop signal inherited as ignored stays ignored and uncounted; the third stop signal ends a held run as the signal does"
