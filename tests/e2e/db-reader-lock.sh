#!/usr/bin/env bash
# db-reader-lock: another program reading the results database during a run, and a project
# whose name SQLite could take for a URI.
#   reader    a reader holds its shared lock until the run's first step waits on it at its
#             commit (the run's connection holds the PENDING lock byte), then lets go: the step
#             waited (never past the connection's 5 s busy timeout, however slow the machine)
#             and the run ends with exit 0, the success line and all 25 step rows (00:00 to
#             24:00, hourly).
#   locker    a program holds the database locked until the run has ended, longer than the
#             busy timeout however slowly the run goes: the
#             first step fails (one ERROR), the database is removed at the end, and the run
#             that lost a requested result ends with exit 2 and "Simulation completed without
#             the result file ...", never the success line; its SIM file is kept whole, and the
#             earlier run's database goes with the earlier results (none beside the new SIM).
#   file:     the project "file:evil.prj" writes its database to "file:evil.sqlite3", never
#             to "evil.sqlite3".
# The run waits at the console's start prompt (-c, stdin a pipe held open) with its database
# open while the other program takes its lock. The project: one room fed 0.1 kg/s by a fan,
# transient airflow from Jan01 00:00 to Jan02 00:00, 5-minute steps listed hourly, the link
# flows and node states in the database (pfq, zfq).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/db-read.bash"
e2e_setup "$1" "$2" db-reader-lock
if [ ${#RUNNER[@]} -gt 0 ]; then echo "db-reader-lock: POSIX pipes and locks; nothing to run under $NV_RUNNER"; exit 0; fi
command -v python3 >/dev/null || { echo "FAIL: python3 is needed to hold the database's lock"; exit 1; }

awk 'prev ~ /^!sim_af/ { $1 = 1 } prev ~ /^!bcx dcx pfq/ { $3 = 1; $4 = 1 } { print; prev = $0 }' \
  "$HERE/steady-one-zone-fan.prj" >base.prj
grep -A1 '^!bcx dcx pfq' base.prj | tail -n 1 | grep -q '^[0-9]* [0-9]* 1 1 ' || fail "fixture: pfq and zfq not set"

# hold NAME SQL UNTIL: another program takes the lock of the database the run is writing (its
# work file NAME.sqlite3.tmp) by SQL, says "held" on NAME.held, and keeps it until the file
# NAME.released appears (UNTIL "end"), or (UNTIL "commit") until the run's connection waits
# on it to commit: SQLite's writer then holds the PENDING byte of its lock range (offset 2^30)
# write-locked while it retries, which F_GETLK shows to any other process; the program says
# "commit waited" and lets go. A run that ends without committing lets it go too.
hold() {
  python3 - "$1.sqlite3.tmp" "$2" "$3" "$1.released" >"$1.held" 2>&1 <<'EOF' &
import fcntl, os, sqlite3, struct, sys, time
PENDING_BYTE = 0x40000000
# Opened before the connection and closed only at the end: closing any descriptor of the
# file would drop every POSIX lock this process holds on it, the shared lock among them.
fd = os.open(sys.argv[1], os.O_RDONLY)
def run_waits_to_commit():
    # struct flock (Linux): l_type, l_whence, l_start, l_len, l_pid, padded to 32 bytes.
    query = struct.pack("@hhqqi", fcntl.F_RDLCK, os.SEEK_SET, PENDING_BYTE, 1, 0).ljust(32, b"\0")
    return struct.unpack_from("@h", fcntl.fcntl(fd, fcntl.F_GETLK, query))[0] != fcntl.F_UNLCK
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=0)
for statement in sys.argv[2].split(';'):
    db.execute(statement)
print("held", flush=True)
while not os.path.exists(sys.argv[4]):
    if sys.argv[3] == "commit" and run_waits_to_commit():
        print("commit waited", flush=True)
        break
    time.sleep(0.01)
try:
    db.execute("COMMIT")
except sqlite3.Error:
    pass   # the run removed the file meanwhile
db.close()
os.close(fd)
EOF
  HOLDER=$!
}

# run_held NAME SQL UNTIL: runs NAME.prj to its start prompt, lets the other program take
# the lock, then lets the run go on; the run's exit status.
run_held() {
  rm -f gate && mkfifo gate
  "$ENGINE" "$1.prj" -c <gate >"$1.out" 2>"$1.err" &
  local pid=$!
  exec 3>gate
  wait_for_prompt "$pid" "$1.err" "$1"
  [ -e "$1.sqlite3.tmp" ] || fail "$1: no database work file open at the prompt"
  hold "$1" "$2" "$3"
  waited=0
  until grep -q held "$1.held" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -gt 100 ] && { fail "$1: the other program never took the lock: $(cat "$1.held")"; break; }
  done
  echo >&3
  exec 3>&-
  end_within "$pid" 300
  local st=$?
  : >"$1.released"
  wait "$HOLDER"
  return "$st"
}

# ---- reader ------------------------------------------------------------------------------
cp base.prj reader.prj
run_held reader "BEGIN; SELECT count(*) FROM TIME" commit
st=$?
[ "$st" = 0 ] || { fail "reader: exit status $st, expected 0"; run_report reader; }
grep -q "commit waited" reader.held || fail "reader: the run's step never waited on the reader's lock: $(cat reader.held)"
grep -q "Simulation completed successfully." reader.xlog || fail "reader: no success line"
grep -q "SQLite3 results database" reader.xlog && fail "reader: a step was lost to the reader's lock"
db_expect reader "TIME rows" "$(db_q reader.sqlite3 'SELECT count(*) FROM TIME')" 25
db_expect reader "zone rows" "$(db_q reader.sqlite3 'SELECT count(*) FROM NODEZONEFLOWDATA')" 25

# ---- locker ------------------------------------------------------------------------------
cp base.prj locker.prj
# An earlier run's database goes with the earlier results: none stays beside the new SIM.
echo "an earlier run's database" >locker.sqlite3
run_held locker "BEGIN EXCLUSIVE" end
st=$?
[ "$st" = 2 ] || fail "locker: exit status $st, expected 2"
grep -q "Simulation completed successfully." locker.xlog && fail "locker: a run that lost its database reported success"
grep -q "Simulation completed without the result file .*locker.sqlite3" locker.err ||
  fail "locker: no message on standard error naming the lost database"
grep -q "was not written" locker.xlog || fail "locker: no ERROR for the failed step"
[ ! -e locker.sqlite3 ] || fail "locker: a database was left beside the new SIM (the incomplete one or the earlier run's)"
grep -q "an earlier run's file of that name went with the earlier results" locker.err ||
  fail "locker: the removal of the earlier database not said"
[ -s locker.sim ] || fail "locker: the SIM file was not kept"
[ ! -e locker.lock ] || fail "locker: its lock file is left"

# ---- file: --------------------------------------------------------------------------------
cp base.prj evil.prj
cp base.prj "file:evil.prj"
"$ENGINE" "file:evil.prj" </dev/null >uri.out 2>uri.err
st=$?
[ "$st" = 0 ] || fail "file:evil.prj: exit status $st"
[ -s "file:evil.sqlite3" ] || fail "file:evil.prj: no database file:evil.sqlite3"
[ ! -e evil.sqlite3 ] || fail "file:evil.prj: its database went to evil.sqlite3"
db_expect "file:" "TIME rows" "$(db_q ./file:evil.sqlite3 'SELECT count(*) FROM TIME')" 25

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "db-reader-lock: a reader's lock is waited out; a lost database is no success; no name is a URI"
