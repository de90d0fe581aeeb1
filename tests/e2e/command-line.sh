#!/usr/bin/env bash
# command-line: the engine's command line end to end: options and their exit statuses, the
# project path rules (".prj" by default, the run log ".xlog" beside the project), the
# prompt, the earlier results of a project that cannot be read, and the numbered run log while
# another process holds the log.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" cmdline

# run NAME ARGS...: runs the engine with stdin from /dev/null; status in $ST, output in NAME.out/.err
run() {
  local name=$1; shift
  "${RUNNER[@]}" "$ENGINE" "$@" </dev/null >"$name.out" 2>"$name.err"
  ST=$?
}
expect_status() { [ "$ST" = "$2" ] || fail "$1: exit status $ST, expected $2 ($(head -c 300 "$1.err"))"; }
expect_in() { grep -q -F -- "$3" "$2" || fail "$1: '$3' not in $2"; }

# name | expected status | file that must hold a text | the text
while IFS='|' read -r name status file text args; do
  [ -n "$name" ] || continue
  read -r -a argv <<<"$args"
  run "$name" "${argv[@]}"
  expect_status "$name" "$status"
  [ -z "$file" ] || expect_in "$name" "${file//@/$name}" "$text"
done <<'TABLE'
help|0|@.out|Usage: norvel-x [input-file] [options]|-h
help-long|0|@.out|    -d, --Dialog          run NorvelX with a windows dialog box|--help
version|0|@.err|3.4.0.0 64 bit|-v
unknown|1|@.err|error: unknown option `-x`|-x
unknown-group|1|@.err|error: unknown option `-cx`|house -cx
no-help|1|@.err|error: unknown option `--no-help`|--no-help
bridge-no-value|1|@.err|error: option `-b` requires a value|house -b
bridge-long-no-value|1|@.err|error: option `--Bridge` requires a value|house --Bridge
bool-with-value|1|@.err|error: option `--Console` takes no value|--Console=1 house
missing-project|2|house.xlog|Project (_file_name):  house.prj|house
negated-dialog|2|casa.xlog|_pdrive , _pdir , _prjname casa, _pext .prj|-d --no-Dialog casa
bridge-no-listener|2|bh.xlog|  connect() failed w/ error # |--Bridge=127.0.0.1:1 bh
bridge-bad-port|2|bp.xlog|  Invalid port: 127.0.0.1:70000|-b 127.0.0.1:70000 bp
bridge-port-text|2|bq.xlog|  Invalid port: :http|bq -b :http
bridge-empty-host|2|bm.xlog|  connect() failed w/ error # |bm -b :1
TABLE

# A host name over 255 characters is refused whole, never cut into another host's name.
long=$(printf 'a%.0s' $(seq 300))
run bridge-long-host bl -b "$long:8200"
expect_status bridge-long-host 2
expect_in bridge-long-host bl.xlog "  Invalid host: $long:8200"

# A bare name gets ".prj", and the log is named after the project in its own folder.
mkdir -p sub
run subdir sub/plant.txt
expect_status subdir 2
[ -f sub/plant.xlog ] || fail "subdir: sub/plant.xlog not written"
[ -f sub/plant.xlog ] && expect_in subdir sub/plant.xlog "Project (_file_name):  sub/plant.txt"
expect_in missing-project house.xlog "NorvelX finish(2)"
expect_in missing-project house.xlog "prj arg = house"

# A project that cannot be read keeps the earlier complete results as they were (a failed run
# drops only its own work files) and leaves no work file of its own.
mkdir -p stale-earlier
for ext in sim ach rst; do
  printf 'the earlier run'"'"'s .%s\n' "$ext" >"old.$ext"
  cp "old.$ext" "stale-earlier/old.$ext"
done
run stale old
expect_status stale 2
for ext in sim ach rst; do
  cmp -s "old.$ext" "stale-earlier/old.$ext" || fail "stale: the earlier old.$ext was not kept as it was"
done
for f in old.*tmp*; do [ ! -e "$f" ] || fail "stale: work file $f left after a failed run"; done

# No argument: the prompt, and ".prj" for the typed name.
echo typed | "${RUNNER[@]}" "$ENGINE" >prompt.out 2>prompt.err
ST=$?
expect_status prompt 2
expect_in prompt prompt.err "Enter project name:  "
[ -f typed.xlog ] && expect_in prompt typed.xlog "prj arg = (null)" || fail "prompt: typed.xlog not written"
"${RUNNER[@]}" "$ENGINE" </dev/null >noname.out 2>noname.err
ST=$?
expect_status noname 1

# Whole runs of the shell: a completed run, nothing to simulate, the input test, and time
# steps the clock cannot keep (86400 s / 420 s is not whole).
cp "$HERE/../fixtures/shell-one-zone.prj" room.prj
run complete room
expect_status complete 0
expect_in complete room.xlog "Simulation completed successfully."
expect_in complete room.xlog "Run mode: steady initialisation, steady run"
expect_in complete room.xlog "    1 -   10:    1p"   # the one path is link 1 (list 1 lists them)
expect_in complete room.xlog "    2 :    0z :"      # the ambient is the last node
# Every byte a run takes is given back by its end (the species table, "cblock" and the
# spare slots of empty sections included), in an airflow run and in a contaminant run.
expect_balanced() {
  grep -q "^Final: .* freed, 0 net" "$2" || fail "$1: $(grep '^Final' "$2" | tr -d '\r'), expected 0 net"
  ! grep -q "MemList" "$2" || fail "$1: MemList after a balanced run"
}
expect_balanced complete room.xlog
cp "$HERE/mf-filter.prj" filter.prj
run filter filter
expect_status filter 0
expect_balanced filter filter.xlog
sed 's/^1 ! zones:.*/0 ! zones:/; /^   1 0x03 /d; s/^1 ! flow paths:.*/0 ! flow paths:/; /^   1    0   1  -1 /d' room.prj >empty.prj
: >empty.sim
: >empty.rst
run empty empty
expect_status empty 2
expect_in empty empty.err " Nothing to simulate"
# Nothing to simulate is no success (status 2: the editor offers no results), and an earlier
# run's SIM file must not be left to be shown as this project's results.
[ ! -e empty.sim ] || fail "empty: empty.sim of an earlier run survived"
[ -e empty.rst ] || fail "empty: the restart file empty.rst was removed"
# An input test simulates nothing and writes no result: the results an earlier run left
# (its complete results, possibly of hours) stay as they were, every one of them.
for ext in sim log ach srf csm rst; do echo "earlier $ext" >"room.$ext"; done
run input-test -t room
expect_status input-test 0
expect_in input-test room.xlog "Input test completed"
expect_in input-test room.xlog "NorvelX finish(0)"
for ext in sim log ach srf csm rst; do
  [ "$(cat "room.$ext" 2>/dev/null)" = "earlier $ext" ] || fail "input-test: room.$ext of an earlier run was changed or removed"
done
rm -f room.sim room.log room.ach room.srf room.csm room.rst
# A step of 7 minutes does not divide the day: a transient run refuses it before it starts;
# a steady run (room.prj) neither steps nor lists and runs all the same.
sed 's/  00:05:00 01:00:00 01:00:00/  00:07:00 01:10:00 01:00:00/' room.prj >odd.prj
run odd-steady odd
expect_status odd-steady 0
awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' odd.prj >oddt.prj
run odd-step oddt
expect_status odd-step 2
expect_in odd-step odd-step.err "t_step = 420 s"

if [ ${#RUNNER[@]} -eq 0 ]; then
  # The dialog exists only in the Windows build.
  run dialog house -dc
  expect_status dialog 1
  expect_in dialog dialog.err "only in the Windows build"

  # Another engine holds house.xlog: this one logs to house-1.xlog and leaves it alone.
  if command -v flock >/dev/null 2>&1; then
    printf 'held\n' >locked.xlog
    exec 9>>locked.xlog
    flock -x 9
    run locked locked
    exec 9>&-
    expect_status locked 2
    [ -f locked-1.xlog ] || fail "locked: locked-1.xlog not used while locked.xlog is held"
    [ "$(cat locked.xlog)" = "held" ] || fail "locked: the held log was changed"
  fi
fi

[ "$FAILS" = 0 ] && echo "command-line: all passed"
exit $((FAILS > 0))
