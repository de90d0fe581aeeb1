#!/usr/bin/env bash
# input-test-results: the input test ("-t") reads and checks a project and its inputs and
# writes no result: after a complete run every result file of that run (SIM, database,
# summaries, zone detail files, CEX detail, CSM) is still there, byte for byte and as the
# same file (same inode and modification time), and the test adds no result file. Also when
# the input test itself ends with an error (a weather file that cannot be opened, a project
# that cannot be read) the results of the earlier run stay.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" input-test-results

# summary-rooms with every result file of a transient run switched on: the SIM file's three
# parts, the zone detail files, the database's three tables.
awk 'prev ~ /^!list doDlg/ { $3 = 1; $4 = 1; $5 = 1 }
     prev ~ /^!rzf rzm rz1/ { $1 = 1; $2 = 1 }
     prev ~ /^!bcx dcx pfq/ { $3 = 1; $4 = 1; $5 = 1 }
     { print; prev = $0 }' "$HERE/summary-rooms.prj" >p.prj

# One line per result file of the project: name, size, inode, modification time, checksum.
results() {
  local f
  for f in p.* p_*; do
    case $f in p.prj | p.xlog | p.lock | p.out | p.err | p.t.out | p.t.err) continue ;; esac
    [ -e "$f" ] || continue
    echo "$f $(stat -c '%s %i %Y.%y' "$f") $(cksum <"$f")"
  done
}

if run_completed p; then
  for f in p.sim p.sqlite3 p.ach p.cbw p.cex p_CO2.cex p.rxr p.rzf p.rzm p.csm; do
    [ -s "$f" ] || fail "the complete run wrote no $f"
  done
  before=$(results)
  sleep 1.1   # a file written again would get a later time
  "${RUNNER[@]}" "$ENGINE" p.prj -t </dev/null >p.t.out 2>p.t.err
  st=$?
  [ "$st" = 0 ] || fail "input test: exit status $st"
  grep -q "Input test completed" p.xlog || fail "input test: no \"Input test completed\" in the log"
  after=$(results)
  [ "$before" = "$after" ] || fail "input test changed the results: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"

  # An input test that fails (a weather file it cannot open; a project it cannot read)
  # leaves them too.
  cp p.prj complete.prj
  awk '/^null ! no weather file/ && !done { print "missing.wth ! no such file"; done = 1; next } { print }' \
    complete.prj >p.prj
  grep -q "^missing.wth" p.prj || fail "no weather file named"
  "${RUNNER[@]}" "$ENGINE" p.prj -t </dev/null >p.t.out 2>p.t.err
  st=$?
  [ "$st" = 1 ] || fail "input test without its weather file: exit status $st, expected 1"
  [ "$before" = "$(results)" ] || fail "a failed input test (no weather file) changed the results"
  printf 'NorvelW 3.4.0.0 0\nbroken\n' >p.prj
  "${RUNNER[@]}" "$ENGINE" p.prj -t </dev/null >p.t.out 2>p.t.err
  st=$?
  [ "$st" = 2 ] || fail "input test of an unreadable project: exit status $st, expected 2"
  [ "$before" = "$(results)" ] || fail "a failed input test (unreadable project) changed the results"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "input-test-results: all passed"
