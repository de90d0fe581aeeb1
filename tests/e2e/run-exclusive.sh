#!/usr/bin/env bash
# run-exclusive: one project's result set belongs to one run at a time, and a project is never
# one of its own output or input files.
#   two runs  A waits at the console's start prompt (-c, its stdin a pipe held open) with its
#             SIM file open and its lock held; B on the same project, as a run and as an
#             input test (-t), stops with exit 2 and a FATAL saying another run of the project
#             is in progress, in its own numbered log; A's SIM file and log stay as they were.
#             Let go, A completes (exit 0) and leaves its SIM and restart files and no lock file.
#   own files a project named like one of its results (model.log: the control log; day.csm:
#             the contaminant summary; model.val and model.sqlite3 under -t; model.xlog: the
#             run log) or given as its own weather file stops with exit 2 before anything is
#             opened or removed: the project file is still there byte for byte.
# The project: one room fed 0.1 kg/s by a fan, transient airflow (sim_af 1) from Jan01 to
# Jan02, 5-minute steps listed hourly, no weather file.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" exclusive

awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' "$HERE/steady-one-zone-fan.prj" >p.prj
grep -A1 '^!sim_af' p.prj | tail -n 1 | grep -q '^1 ' || fail "fixture: transient airflow not set"

# ---- two runs --------------------------------------------------------------------------------
mkfifo gate
"${RUNNER[@]}" "$ENGINE" p.prj -c <gate >a.out 2>a.err &
A=$!
exec 3>gate   # holds the pipe open: A waits at its prompt until a line comes
wait_for_prompt "$A" a.err "run A"
cp p.sim.tmp a.sim.before 2>/dev/null || fail "run A has no SIM file open"
cp p.xlog a.xlog.before
for b in run test; do
  args=(p.prj); [ "$b" = test ] && args+=(-t)
  "${RUNNER[@]}" "$ENGINE" "${args[@]}" </dev/null >"b-$b.out" 2>"b-$b.err"
  st=$?
  [ "$st" = 2 ] || fail "second $b: exit status $st, expected 2"
  log=$(ls -t p-*.xlog 2>/dev/null | head -n 1)
  [ -n "$log" ] && grep -B1 "Another run of this project is in progress" "$log" | grep -q "^FATAL" ||
    fail "second $b: no FATAL in its own log ($log)"
  cmp -s p.sim.tmp a.sim.before || fail "second $b: run A's SIM file was changed or removed"
  cmp -s p.xlog a.xlog.before || fail "second $b: run A's log was changed"
  rm -f p-*.xlog
done
echo >&3
exec 3>&-
wait "$A"
st=$?
[ "$st" = 0 ] || fail "run A: exit status $st"
grep -q "Simulation completed successfully." p.xlog || fail "run A: no completion line"
[ -s p.sim ] || fail "run A: no SIM file"
[ -s p.rst ] || fail "run A: no restart file"
[ ! -e p.lock ] || fail "run A: its lock file is left"

# ---- own files -------------------------------------------------------------------------------
# name | extra argument
while IFS='|' read -r name arg; do
  [ -n "$name" ] || continue
  cp "$HERE/steady-one-zone-fan.prj" "$name"
  cp "$name" "$name.orig"
  "${RUNNER[@]}" "$ENGINE" "$name" $arg </dev/null >own.out 2>own.err
  st=$?
  [ "$st" = 2 ] || fail "$name $arg: exit status $st, expected 2"
  grep -q "The project file is also one of its own" own.err || fail "$name $arg: no FATAL on standard error"
  cmp -s "$name" "$name.orig" || fail "$name $arg: the project file was changed or removed"
  rm -f "$name" "$name.orig"
done <<'TABLE'
model.log|
day.csm|
model.val|-t
model.sqlite3|-t
model.xlog|
model.rst|
TABLE

# given as its own weather file: found once the project has been read
awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' "$HERE/steady-one-zone-fan.prj" |
  sed 's/^null ! no weather file$/w.prj ! the project itself/' >w.prj
grep -q "^w.prj ! the project itself" w.prj || fail "fixture: weather file not set"
cp w.prj w.orig
: >w.sim
"${RUNNER[@]}" "$ENGINE" w.prj </dev/null >w.out 2>w.err
st=$?
[ "$st" = 2 ] || fail "own weather file: exit status $st, expected 2"
grep -B1 "The project file is also one of its own input files" w.xlog | grep -q "^FATAL" || fail "own weather file: no FATAL"
cmp -s w.prj w.orig || fail "own weather file: the project file was changed"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "run-exclusive: a second run stops without touching the first's results; no project is its own output"
