#!/usr/bin/env bash
# pipe-output: every program of the project writes the same text to a pipe as to a file.
# Each case runs three times in a fresh folder of the same name: standard output and error
# both to files; standard output through a pipe (cat); standard error through a pipe. The
# texts (but for the unique name of prj-upgrade's work file) and the exit status must be the
# same each time, and the file run of a case that reports must have written something (so
# that an empty pipe cannot pass for an empty program).
#   norvel-x   a steady run and a project refused for a bad record
#   cfd-run    a small steady case
#   prj-upgrade  an old project converted (its log goes to standard output)
#   prj-roundtrip  a project written again and one refused
#   $1 norvel-x, $2 cfd-run, $3 prj-upgrade, $4 prj-roundtrip, $5 the tests folder.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
CFD=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
UPGRADE=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
ROUNDTRIP=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
TESTS=$(cd "$5" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-pipe.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# setup_NAME prepares the folder "run" (the working folder of the case).
setup_engine() { cp "$TESTS/e2e/steady-one-zone-fan.prj" run/fan.prj; }
setup_engine_bad() { sed 's/^2 28 fan_cmf Fan$/2 28 fan_xyz Fan/' "$TESTS/e2e/steady-one-zone-fan.prj" >run/bad.prj; }
setup_cfd() {
  PYTHONPATH="$TESTS/e2e" python3 - <<'EOF'
from cfd_case import write_case
d = [0.1] * 4
write_case('run/box.CFD', d, [1.0], d, twalls=[((1, 1, 1, 1, 1, 4), 25.0), ((4, 4, 1, 1, 1, 4), 15.0)],
           energy=1, tol=1e-4, maxit=40, resprint=5, mon=(2, 2, 2), pref=(3, 2, 3))
EOF
}
setup_upgrade() { cp "$TESTS/fixtures/upgrade-3.1.prj" run/old.prj; }
setup_roundtrip() { cp "$TESTS/fixtures/small.prj" run/in.prj; }
setup_roundtrip_bad() { sed '0,/^-999/s/^-999/-998/' "$TESTS/fixtures/small.prj" >run/in.prj; }

# check NAME SETUP COMMAND...: the three runs of one case (SILENT=1: the program may write
# nothing).
check() {
  local name=$1 setup=$2 f
  shift 2
  local mode
  for mode in file out err; do
    rm -rf run && mkdir run && "$setup"
    (
      cd run || exit 99
      case $mode in
        file) "$@" >../o.$mode 2>../e.$mode </dev/null; echo $? >../s.$mode ;;
        out) "$@" 2>../e.$mode </dev/null | cat >../o.$mode; echo "${PIPESTATUS[0]}" >../s.$mode ;;
        err) "$@" 2>&1 >../o.$mode </dev/null | cat >../e.$mode; echo "${PIPESTATUS[0]}" >../s.$mode ;;
      esac
    )
    for f in o e; do
      sed -E 's/upgrade-[0-9a-f]+-[0-9]+\.tmp/upgrade-WORK.tmp/g' $f.$mode >$f.$mode.txt && mv $f.$mode.txt $f.$mode
    done
  done
  [ "${SILENT:-0}" = 1 ] || [ -s o.file ] || [ -s e.file ] || fail "$name: wrote nothing at all"
  for mode in out err; do
    cmp -s s.file s.$mode || fail "$name: exit status $(cat s.file) to files, $(cat s.$mode) through a pipe ($mode)"
    cmp -s o.file o.$mode || fail "$name: standard output differs through a pipe ($mode): $(wc -c <o.file) bytes to a file, $(wc -c <o.$mode) through the pipe"
    cmp -s e.file e.$mode || fail "$name: standard error differs through a pipe ($mode): $(wc -c <e.file) bytes to a file, $(wc -c <e.$mode) through the pipe"
  done
}

cd "$WORK" || exit 1
check "norvel-x run" setup_engine "$ENGINE" fan.prj
check "norvel-x refused" setup_engine_bad "$ENGINE" bad.prj
check "norvel-x version" true "$ENGINE" -v
check "cfd-run" setup_cfd "$CFD" box.CFD
check "prj-upgrade" setup_upgrade "$UPGRADE" old.prj new.prj
grep -q "^Upgraded from 3.1 to 3.2" o.out || fail "prj-upgrade: no 'Upgraded from 3.1 to 3.2' through the pipe"
SILENT=1 check "prj-roundtrip" setup_roundtrip "$ROUNDTRIP" in.prj out.prj
check "prj-roundtrip refused" setup_roundtrip_bad "$ROUNDTRIP" in.prj out.prj

[ "$FAILS" = 0 ] && echo "pipe-output: every program writes the same to a pipe as to a file"
exit "$FAILS"
