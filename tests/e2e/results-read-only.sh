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

earlier_results_set || exit 1

# refused FILE: the run is refused for the read-only FILE, everything as it was, its mark too.
refused() {
  refused_before_work "read-only $1" "Result file is read-only: .*$1; nothing was run; make it writable or remove it"
  # (not -w: the superuser may write to any file)
  [ "$(stat -c '%A' "$1" | cut -c3)" = - ] || fail "read-only $1: its mark was taken off"
}

chmod a-w p.ach
refused p.ach
# A kind the run does not write: its earlier file would go when the run's results are kept.
cp p.prj p-all.prj.txt && awk "$OWN_KINDS_OFF_AWK" p-all.prj.txt >p.prj
refused p.ach
cp p-all.prj.txt p.prj

chmod u+w p.ach
run_engine p || { run_report p; fail "writable again: the run failed"; }
for f in $RESULTS; do [ "$(stat -c '%i' "$f")" != "$(cat "earlier/$f.ino")" ] || fail "writable again: $f not replaced"; done
[ "$FAILS" = 0 ] && echo "results-read-only: all checks passed"
exit $((FAILS > 0))
