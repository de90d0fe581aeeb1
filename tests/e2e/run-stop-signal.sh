#!/usr/bin/env bash
# run-stop-signal: SIGINT, SIGTERM and SIGHUP are the user's stop: the run ends through
# finish(1) at its next safe point, exit 1, "NorvelX finish(1)" in the log, and none of its
# unfinished results: no SIM file (nor its temporary ".sim.tmp"), no restart file, no
# ".rst.tmp". The run waits at the console's start prompt (-c, stdin a pipe held open) with
# its SIM file open (as ".sim.tmp") when the signal comes.
#   killed    a run killed (SIGKILL) at that prompt leaves the SIM file of the complete run
#             before it as it was: the SIM file is written under ".sim.tmp" and put in place
#             only at a complete end.
#   bridge    a run waiting for a co-simulation controller that took the connection and then
#             answers nothing (bridge-silent.py) stops on SIGTERM the same way, with "Stopped
#             while waiting for the bridge controller" in the log and no ".lock" or ".rst.tmp".
#   paused    a run on a terminal (a pseudo-terminal, pty-pause-stop.py: the pause key is read
#             only from one) started at the start prompt, paused at once by the key "p" and
#             waiting at its question "Assume convergence at end of current day? (y/n)" stops
#             on one SIGTERM (and one SIGINT) as above: exit 1, finish(1), no results; it asks
#             nothing more, only for a key to close its window. The same signal again there
#             (Ctrl+C pressed twice: SIGINT, and SIGTERM) closes it as a key does: exit 1.
#   held      the same, over the results of an earlier complete run, with the question's read
#             held (the engine with the fault hook, NV_IO_FAULT_ENGINE, NV_READ_HOLD) until the
#             signal has landed: the stop comes after the question was printed and before its
#             answer is read, never sent, and the wait must see it (a read that only blocks
#             would wait for ever). Exit 1, finish(1), the earlier results byte-equal.
# The project: one room fed 0.1 kg/s by a fan, transient airflow (sim_af 1) from Jan01 to
# Jan02, no weather file; the bridge run bridge-house.prj. Signals are POSIX: the Windows
# build (console control events) is not driven from here.
# Every signal goes to the engine's own pid; a wait is on an event (a prompt printed, a file
# made), bounded only against a run that hangs.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build;
#   NV_IO_FAULT_ENGINE the engine linked with tests/tools/cfd-io-fault.c.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" stop-signal
if [ ${#RUNNER[@]} -gt 0 ]; then echo "run-stop-signal: POSIX signals; nothing to run under $NV_RUNNER"; exit 0; fi

awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' "$HERE/steady-one-zone-fan.prj" >base.prj

for sig in INT TERM HUP; do
  name=stop-$sig
  cp base.prj "$name.prj"
  rm -f gate && mkfifo gate
  # A background job of a shell without job control starts with SIGINT ignored, which the
  # engine keeps: the stop signals at their defaults, as for a run in the foreground.
  env --default-signal=HUP,INT,TERM "$ENGINE" "$name.prj" -c <gate >"$name.out" 2>"$name.err" &
  pid=$!
  exec 3>gate
  wait_for_prompt "$pid" "$name.err" "$name"
  [ -e "$name.sim.tmp" ] || fail "$name: no SIM file open before the signal"
  kill -s "$sig" "$pid"
  end_within "$pid" 120
  st=$?
  exec 3>&-
  [ "$st" = 1 ] || fail "$name: exit status $st, expected 1"
  grep -q "NorvelX finish(1)" "$name.xlog" || fail "$name: no finish(1) in the log"
  grep -q "Simulation completed successfully." "$name.xlog" && fail "$name: a stopped run reported success"
  for f in "$name.sim" "$name.sim.tmp" "$name.rst" "$name.rst.tmp" "$name.lock"; do [ ! -e "$f" ] || fail "$name: $f left"; done
done

# ---- killed: the last complete SIM file stays ------------------------------------------------
cp base.prj killed.prj
"$ENGINE" killed.prj </dev/null >killed.out 2>&1 || fail "killed: the complete run failed"
cp killed.sim killed.sim.complete || fail "killed: the complete run left no SIM file"
rm -f gate && mkfifo gate
"$ENGINE" killed.prj -c <gate >killed.out 2>killed.err &
pid=$!
exec 3>gate
wait_for_prompt "$pid" killed.err "killed"
kill -s KILL "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
cmp -s killed.sim killed.sim.complete || fail "killed: the last complete SIM file was changed or removed"

# ---- paused: a stop while the pause question waits ------------------------------------------
command -v python3 >/dev/null || { echo "FAIL: python3 is needed for the terminal"; exit 1; }
for row in TERM:key INT:key INT:again TERM:again; do
  sig=${row%:*} then=${row#*:}
  name=paused-$sig-$then
  cp base.prj "$name.prj"
  got=$(python3 "$HERE/pty-pause-stop.py" "$sig" "$then" 120 "$ENGINE" "$name.prj" -c)
  [ "$(head -n 1 <<<"$got")" = "status 1" ] || fail "$name: $got"
  grep -q "NorvelX finish(1)" "$name.xlog" || fail "$name: no finish(1) in the log"
  grep -q "Simulation completed successfully." "$name.xlog" && fail "$name: a stopped run reported success"
  for f in "$name.sim" "$name.sim.tmp" "$name.rst" "$name.rst.tmp" "$name.lock"; do [ ! -e "$f" ] || fail "$name: $f left"; done
done

# ---- held: the stop lands between the question's print and its read -------------------------
# The read held is standard input's second: the start prompt's answer is the first.
if [ -n "${NV_IO_FAULT_ENGINE:-}" ]; then
  mkdir held && cd held || exit 1
  cp ../base.prj held.prj
  "$ENGINE" held.prj </dev/null >held.out 2>&1 || fail "held: the earlier complete run failed"
  earlier=$(ls held.* | grep -v -e '^held\.prj$' -e '^held\.xlog$' -e '^held\.out$')
  [ -n "$earlier" ] && [ -s held.sim ] || fail "held: the earlier run left no SIM file"
  mkdir before && cp -p $earlier before/
  for sig in INT TERM; do
    got=$(NV_READ_HOLD=2 python3 "$HERE/pty-pause-stop.py" "$sig" key 120 "$NV_IO_FAULT_ENGINE" held.prj -c)
    [ "$(head -n 1 <<<"$got")" = "status 1" ] || fail "held-$sig: $got"
    grep -q "NorvelX finish(1)" held.xlog || fail "held-$sig: no finish(1) in the log"
    for f in $earlier; do cmp -s "before/$f" "$f" || fail "held-$sig: the earlier $f was changed or removed"; done
    for f in held.*.tmp held.lock; do [ ! -e "$f" ] || fail "held-$sig: $f left"; done
  done
  cd ..
else
  echo "note: no engine with the fault hook (NV_IO_FAULT_ENGINE): the stop held at the question's read is left out"
fi

# ---- bridge: a silent controller ------------------------------------------------------------
command -v python3 >/dev/null || { echo "FAIL: python3 is needed for the silent controller"; exit 1; }
cp "$HERE/bridge-house.prj" silent.prj
python3 "$HERE/bridge-silent.py" silent.port silent.state &
ctl=$!
waited=0
until [ -s silent.port ]; do
  sleep 0.1
  waited=$((waited + 1))
  [ "$waited" -gt 300 ] && { fail "bridge: the controller never listened"; break; }
done
"$ENGINE" silent.prj -b "127.0.0.1:$(cat silent.port)" </dev/null >silent.out 2>silent.err &
pid=$!
waited=0
until [ -s silent.state ]; do
  sleep 0.2
  waited=$((waited + 1))
  if [ "$waited" -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then fail "bridge: the run never waited for the controller"; break; fi
done
kill -s TERM "$pid"
end_within "$pid" 120
st=$?
[ "$st" = 124 ] && fail "bridge: SIGTERM did not end the wait for the controller"
kill "$ctl" 2>/dev/null
wait "$ctl" 2>/dev/null
[ "$st" = 1 ] || fail "bridge: exit status $st, expected 1"
grep -q "Stopped while waiting for the bridge controller" silent.xlog || fail "bridge: no stop line in the log"
grep -q "NorvelX finish(1)" silent.xlog || fail "bridge: no finish(1) in the log"
for f in silent.sim silent.sim.tmp silent.rst silent.rst.tmp silent.lock; do [ ! -e "$f" ] || fail "bridge: $f left"; done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "run-stop-signal: SIGINT, SIGTERM and SIGHUP end the run through finish(1) without results, also at the pause question and in a bridge wait"
