#!/usr/bin/env bash
# results-held: (Windows) a result of an earlier run that another program holds open (as a
# viewer or a spreadsheet does: opened for reading, not shared for deleting) cannot be
# replaced, so the run is refused before any work: status 2, FATAL "Result file held open by
# another program: PATH; nothing was run; ...", no work file made, every earlier result as it
# was (bytes and file number). Once the other program lets go, the run completes (status 0).
# The other program is a helper (hold-open.c, built here with mingw-w64). Native builds:
# nothing to run (an open file never stops a rename over it there): exit status 77, which
# CTest counts as skipped.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" results-held
if [ ${#RUNNER[@]} -eq 0 ]; then echo "results-held: skipped: Windows sharing only; nothing to run natively"; exit 77; fi
CC=$(command -v x86_64-w64-mingw32-gcc || command -v x86_64-w64-mingw32-gcc-posix || true)
[ -n "$CC" ] || { echo "results-held: skipped: no mingw-w64 C compiler for the helper"; exit 77; }
"$CC" -O1 -o hold-open.exe "$HERE/hold-open.c" || { echo "FAIL: helper not built"; exit 1; }

earlier_results_set || exit 1

"${RUNNER[@]}" hold-open.exe p.ach ready release >/dev/null 2>&1 &
HOLDER=$!
# Until the helper says it holds the file (bounded: a wine start on a busy machine can take a minute).
for _ in $(seq 1200); do [ -e ready ] && break; kill -0 "$HOLDER" 2>/dev/null || break; sleep 0.1; done
[ -e ready ] || { fail "the helper did not take hold of p.ach"; kill "$HOLDER"; exit 1; }

refused_before_work "held p.ach" "Result file held open by another program: .*p\.ach; nothing was run"
# A kind the run does not write: its earlier file would go when the run's results are kept.
cp p.prj p-all.prj.txt && awk "$OWN_KINDS_OFF_AWK" p-all.prj.txt >p.prj
refused_before_work "held p.ach, not written" "Result file held open by another program: .*p\.ach; nothing was run"
cp p-all.prj.txt p.prj

touch release
wait "$HOLDER"
run_engine p || { run_report p; fail "let go: the run failed"; }
for f in $RESULTS; do [ "$(stat -c '%i' "$f")" != "$(cat "earlier/$f.ino")" ] || fail "let go: $f not replaced"; done
[ "$FAILS" = 0 ] && echo "results-held: all checks passed"
exit $((FAILS > 0))
