#!/usr/bin/env bash
# results-read-only: an earlier result the user marked read-only (no write permission; on
# Windows the read-only attribute, which Wine gives a file without it) is theirs to keep, so
# the run is refused before any work, as for a result another program holds open: status 2,
# FATAL "Result file is read-only: PATH; nothing was run; make it writable or remove it and run
# the project again", no work file made, every earlier result as it was (bytes, file number
# and mark). So for a result of a kind the new run does not write. Once writable again, the
# run completes and replaces it (status 0).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" results-read-only

# summary-rooms with its result files on (SIM, summaries, CEX detail, zone detail, CSM, restart).
awk 'prev ~ /^!list doDlg/ { $3 = 1; $4 = 1; $5 = 1 }
     prev ~ /^!rzf rzm rz1/ { $1 = 1; $2 = 1 }
     { print; prev = $0 }' "$HERE/summary-rooms.prj" >p.prj
run_engine p || { run_report p; fail "the earlier run failed"; exit 1; }
RESULTS="p.sim p.rst p.ach p.age p.cbw p.cex p_CO2.cex p.csm p.rzf p.rzm p.rxr"
for f in $RESULTS; do [ -s "$f" ] || fail "the earlier run left no $f"; done
mkdir earlier
for f in $RESULTS; do cp -p "$f" earlier/ && stat -c '%i' "$f" >"earlier/$f.ino"; done
# The same project with its ACH, AGE and CBW off: their earlier files are of kinds it does not write.
awk 'prev ~ /^!list doDlg/ { $3 = 0; $4 = 0; $5 = 0 } { print; prev = $0 }' p.prj >q.prj.txt

# refused FILE: the run is refused for the read-only FILE, everything as it was.
refused() {
  run_engine p
  local st=$?
  [ "$st" = 2 ] || { run_report p; fail "read-only $1: exit status $st, expected 2"; }
  grep -q "FATAL Result file is read-only: .*$1; nothing was run; make it writable or remove it" p.err ||
    fail "read-only $1: no FATAL naming it ($(head -c 300 p.err))"
  grep -q "steady-state initialization" p.out p.xlog && fail "read-only $1: the run did its work first"
  for f in $RESULTS; do
    cmp -s "$f" "earlier/$f" && [ "$(stat -c '%i' "$f")" = "$(cat "earlier/$f.ino")" ] ||
      fail "read-only $1: $f is not the earlier run's"
  done
  # (not -w: the superuser may write to any file)
  [ "$(stat -c '%A' "$1" | cut -c3)" = - ] || fail "read-only $1: its mark was taken off"
  ls ./*.tmp >/dev/null 2>&1 && fail "read-only $1: work files left: $(ls ./*.tmp | tr '\n' ' ')"
}

chmod a-w p.ach
refused p.ach
# A kind the run does not write: its earlier file would go when the run's results are kept.
cp p.prj p-all.prj.txt && cp q.prj.txt p.prj
refused p.ach
cp p-all.prj.txt p.prj

chmod u+w p.ach
run_engine p || { run_report p; fail "writable again: the run failed"; }
for f in $RESULTS; do [ "$(stat -c '%i' "$f")" != "$(cat "earlier/$f.ino")" ] || fail "writable again: $f not replaced"; done
[ "$FAILS" = 0 ] && echo "results-read-only: all checks passed"
exit $((FAILS > 0))
