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

# summary-rooms with its result files on (SIM, summaries, CEX detail, zone detail, CSM, restart).
awk 'prev ~ /^!list doDlg/ { $3 = 1; $4 = 1; $5 = 1 }
     prev ~ /^!rzf rzm rz1/ { $1 = 1; $2 = 1 }
     { print; prev = $0 }' "$HERE/summary-rooms.prj" >p.prj
run_engine p || { run_report p; fail "the earlier run failed"; exit 1; }
RESULTS="p.sim p.rst p.ach p.age p.cbw p.cex p_CO2.cex p.csm p.rzf p.rzm p.rxr"
for f in $RESULTS; do [ -s "$f" ] || fail "the earlier run left no $f"; done
mkdir earlier
for f in $RESULTS; do cp -p "$f" earlier/ && stat -c '%i' "$f" >"earlier/$f.ino"; done

"${RUNNER[@]}" hold-open.exe p.ach ready release >/dev/null 2>&1 &
HOLDER=$!
for _ in $(seq 300); do [ -e ready ] && break; sleep 0.1; done
[ -e ready ] || { fail "the helper did not take hold of p.ach"; kill "$HOLDER"; exit 1; }

run_engine p
st=$?
[ "$st" = 2 ] || { run_report p; fail "held p.ach: exit status $st, expected 2"; }
grep -q "FATAL Result file held open by another program: .*p\.ach; nothing was run" p.err ||
  fail "held p.ach: no FATAL naming it ($(head -c 300 p.err))"
grep -q "steady-state initialization" p.out p.xlog && fail "held p.ach: the run did its work first"
for f in $RESULTS; do
  cmp -s "$f" "earlier/$f" && [ "$(stat -c '%i' "$f")" = "$(cat "earlier/$f.ino")" ] ||
    fail "held p.ach: $f is not the earlier run's"
done
ls ./*.tmp >/dev/null 2>&1 && fail "held p.ach: work files left: $(ls ./*.tmp | tr '\n' ' ')"

touch release
wait "$HOLDER"
run_engine p || { run_report p; fail "let go: the run failed"; }
for f in $RESULTS; do [ "$(stat -c '%i' "$f")" != "$(cat "earlier/$f.ino")" ] || fail "let go: $f not replaced"; done
[ "$FAILS" = 0 ] && echo "results-held: all checks passed"
exit $((FAILS > 0))
