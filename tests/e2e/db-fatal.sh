#!/usr/bin/env bash
# db-fatal: a run that ends with a FATAL in mid-run leaves none of the database it was writing
# (its work file, a journal) and the earlier run's database byte-equal. ctrl-kinds.prj (its CVF gives Y = 1 - 2 t /
# 9600, exactly 0 at t = 4800 s) with its divide node set to X / Y: the controls of the
# step ending at 4800 s divide by zero, a FATAL, after the steps from 00:00 to 01:20 (every
# 10 minutes listed) have gone into the database. Exit status 2.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/db-read.bash"
e2e_setup "$1" "$2" db-fatal

name=ctrl-kinds
cp "$HERE/$name.cvf" .
awk '/^ 15 div  15 0 2   1   3 Div$/ { $0 = " 15 div  15 0 2   1   2 Div" }
  prev ~ /^!bcx dcx pfq/ { $3 = 1; $4 = 1 }
  { print; prev = $0 }' "$HERE/$name.prj" >"$name.prj"
grep -q "^ 15 div  15 0 2   1   2 Div" "$name.prj" || fail "the divide node was not found in the fixture"
sqlite3 "$name.sqlite3" "CREATE TABLE EARLIER (x INTEGER); INSERT INTO EARLIER VALUES (1);"
cp "$name.sqlite3" earlier.sqlite3
run_engine "$name"
st=$?
[ "$st" = 2 ] || { fail "exit status $st, expected 2"; run_report "$name"; }
grep -q "Divide by zero; control: 15" "$name.xlog" || fail "no divide-by-zero FATAL in the log"
grep -q "sqlite: Opened" "$name.xlog" || fail "the database was never opened"
grep -q "time: 01:00:00" "$name.out" "$name.err" 2>/dev/null || fail "the run stopped before 01:00"
cmp -s "$name.sqlite3" earlier.sqlite3 || fail "the earlier $name.sqlite3 was not kept as it was"
for f in "$name.sqlite3-journal" "$name.sqlite3-wal" "$name".*tmp*; do [ -e "$f" ] && fail "$f left behind"; done

[ "$FAILS" = 0 ] && echo "db-fatal: all checks passed"
exit $((FAILS > 0))
