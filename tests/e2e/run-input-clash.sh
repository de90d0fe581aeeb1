#!/usr/bin/env bash
# run-input-clash: an input file that is also one of the run's own output files (by file
# identity: the same name, or a link to it) would be overwritten or removed by the run. The
# run stops with exit 2 and a FATAL naming both files before anything is opened or removed;
# the input is still there byte for byte and no result file is made.
# Each row: the project's name, the fixture, the run control's file line (by its comment),
# the input's name there, and how the input is made (a copy of a small text, or a symbolic
# link to another name, which makes one file of two names):
#   a CVF named model.csm (the contaminant summary, removed at every run's start), a weather
#   file day.sim (the SIM file), a contaminant file model.log (the control log), a DVF
#   model.sqlite3, a WPC file model.lock (the run's own lock, which the Windows build opens to
#   be deleted at its close), a weather file model.xlog (the run log, which used to be
#   emptied before the project was read), a CVF that is the second contaminant's CEX file
#   mr_B.cex, a CVF named like the CFD zone's ".cmo" output, and the CFD zone's ".UCD"
#   schedules linked to the project's ".csm".
# The FATAL goes into the run log, except when the input is the log: then no log is made.
# A project cut short (a reading error) is checked as far as it was read before the failed
# run removes its project's stale results.
# Last, a coupled project named model.cpr (its coupling restart records ".cpr") is refused
# as its own output, as every other result name is.
# Under a runner (the Windows build) only the rows marked w run: the lock and the log go
# through the platform's own file calls.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" input-clash

# project | fixture | run-control line comment | input name | link target (empty: a copy) | w
while IFS='|' read -r prj fixture line input target win; do
  [ -n "$prj" ] || continue
  [ ${#RUNNER[@]} -gt 0 ] && [ "$win" != w ] && continue
  rm -rf case && mkdir case && cd case || exit 1
  sed "s/^null ! $line\$/$input ! $line/" "$HERE/$fixture" >"$prj.prj"
  if [ "$line" != "-" ]; then grep -q "^$input ! $line" "$prj.prj" || fail "$prj: fixture line '$line' not set"; fi
  if [ -n "$target" ]; then
    printf 'an input that must survive\n' >"$target"
    ln -s "$target" "$input"
  else
    printf 'an input that must survive\n' >"$input"
  fi
  cp "$input" input.orig
  before=$(ls | sort | tr '\n' ' ')
  for attempt in 1 2; do
    "${RUNNER[@]}" "$ENGINE" "$prj.prj" </dev/null >"$prj.out" 2>"$prj.err"
    st=$?
    # Under a runner, a start that failed before the program said anything: once more.
    [ ${#RUNNER[@]} -gt 0 ] && [ "$st" != 2 ] && [ ! -s "$prj.err" ] || break
  done
  [ "$st" = 2 ] || fail "$prj / $input: exit status $st, expected 2"
  grep -q "is also the .* file .* of this run" "$prj.err" || { fail "$prj / $input: no FATAL on standard error"; run_report "$prj"; }
  grep -q "$input" "$prj.err" || fail "$prj / $input: the message does not name the input"
  cmp -s "$input" input.orig || fail "$prj / $input: the input was changed or removed"
  logs=$(ls ./*.xlog 2>/dev/null | grep -v -x "./$input")
  if [ "$input" = "$prj.xlog" ]; then
    [ -z "$logs" ] || fail "$prj / $input: a log was made beside the input: $logs"
  else
    grep -q "is also the .* file .* of this run" "$prj.xlog" 2>/dev/null || fail "$prj / $input: no FATAL in the run log"
  fi
  rm -f $logs "$prj.out" "$prj.err"
  after=$(ls | sort | tr '\n' ' ')
  [ "$after" = "$before" ] || fail "$prj / $input: files before '$before', after '$after'"
  cd .. || exit 1
done <<'TABLE'
model|steady-one-zone-fan.prj|no continuous values file|model.csm||w
day|steady-one-zone-fan.prj|no weather file|day.sim||
model|steady-one-zone-fan.prj|no contaminant file|model.log||
model|steady-one-zone-fan.prj|no discrete values file|model.sqlite3||
model|steady-one-zone-fan.prj|no WPC file|model.lock||w
model|steady-one-zone-fan.prj|no weather file|model.xlog||w
mr|mf-room.prj|no continuous values file|mr_B.cex||
cr|cfd-couple-room.prj|no continuous values file|cr_room.cmo||
cr|cfd-couple-room.prj|-|cr_room.UCD|cr.csm|
TABLE

# A project that cannot be read whole (cut after its run control) still names its weather
# file model.sim: the failed run removes the project's stale results, and the input among
# them is refused instead (an ERROR at the run's end), left whole.
rm -rf case && mkdir case && cd case || exit 1
sed 's/^null ! no weather file$/model.sim ! no weather file/' "$HERE/steady-one-zone-fan.prj" | head -n 70 >model.prj
printf 'an input that must survive\n' >model.sim
"${RUNNER[@]}" "$ENGINE" model.prj </dev/null >cut.out 2>cut.err
st=$?
[ "$st" = 2 ] || fail "cut project: exit status $st, expected 2"
grep -q "The weather file model.sim is also the result file .*model.sim of this run" cut.err ||
  fail "cut project: no message naming the input: $(head -c 300 cut.err)"
[ "$(cat model.sim 2>/dev/null)" = "an input that must survive" ] || fail "cut project: its weather file was removed"
cd .. || exit 1

# A project named like its coupling restart records.
cp "$HERE/cfd-couple-room.prj" model.cpr
cp model.cpr model.orig
"${RUNNER[@]}" "$ENGINE" model.cpr </dev/null >cpr.out 2>cpr.err
st=$?
[ "$st" = 2 ] || fail "model.cpr: exit status $st, expected 2"
grep -q "The project file is also one of its own" cpr.err || fail "model.cpr: no FATAL on standard error"
cmp -s model.cpr model.orig || fail "model.cpr: the project file was changed or removed"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "run-input-clash: no input that is also an output of its run is touched; each is refused by name"
