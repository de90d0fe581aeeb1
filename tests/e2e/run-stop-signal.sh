#!/usr/bin/env bash
# run-stop-signal: SIGINT and SIGTERM are the user's stop: the run ends through finish(1) at its
# next safe point, exit 1, "NorvelX finish(1)" in the log, and none of its unfinished results:
# no SIM file, no restart file, no ".rst.tmp". The run waits at the console's start prompt
# (-c, stdin a pipe held open) with its SIM file open when the signal comes.
# The project: one room fed 0.1 kg/s by a fan, transient airflow (sim_af 1) from Jan01 to
# Jan02, no weather file. Signals are POSIX: the Windows build (console control events) is
# not driven from here.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" stop-signal
if [ ${#RUNNER[@]} -gt 0 ]; then echo "run-stop-signal: POSIX signals; nothing to run under $NV_RUNNER"; exit 0; fi

awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' "$HERE/steady-one-zone-fan.prj" >base.prj

for sig in INT TERM; do
  name=stop-$sig
  cp base.prj "$name.prj"
  rm -f gate && mkfifo gate
  "$ENGINE" "$name.prj" -c <gate >"$name.out" 2>"$name.err" &
  pid=$!
  exec 3>gate
  waited=0
  until grep -q "Press any key to start transient simulation now" "$name.err" 2>/dev/null; do
    sleep 0.2
    waited=$((waited + 1))
    if [ "$waited" -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then fail "$name: never reached its prompt"; break; fi
  done
  [ -e "$name.sim" ] || fail "$name: no SIM file open before the signal"
  kill -s "$sig" "$pid"
  wait "$pid"
  st=$?
  exec 3>&-
  [ "$st" = 1 ] || fail "$name: exit status $st, expected 1"
  grep -q "NorvelX finish(1)" "$name.xlog" || fail "$name: no finish(1) in the log"
  grep -q "Simulation completed successfully." "$name.xlog" && fail "$name: a stopped run reported success"
  for f in "$name.sim" "$name.rst" "$name.rst.tmp" "$name.lock"; do [ ! -e "$f" ] || fail "$name: $f left"; done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "run-stop-signal: SIGINT and SIGTERM end the run through finish(1) without results"
