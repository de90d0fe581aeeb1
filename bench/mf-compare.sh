#!/bin/bash
# mf-compare.sh: two builds of the engine (before and after a change) on the buildings of
# mf-reference.sh, side by side: for every case and repetition the two engines (each first in
# every other repetition) and the reference (mf-reference.py, on the restart file the last
# run wrote) run one after the other on one core, so that both builds meet the same machine
# load. Besides the
# trapezoid (skyline, BiCG, SOR) and the short time step: CVODE (the skyline method) with one
# and two species, and the same buildings without contaminants (airflow only), whose
# processor time the transient ratio subtracts.
#   bench/mf-compare.sh [--core N] [--reps N] [--cases "..."] BEFORE_BUILD AFTER_BUILD OUT_DIR
# A case is ZONES:SPECIES:KIND:DAYS, KIND 0 skyline, 1 BiCG, 2 SOR, 3 short time step,
# c CVODE, a airflow only. OUT_DIR gets before.raw.txt and after.raw.txt (the raw format of
# mf-reference.sh: its --from-raw makes their tables), extra.raw.txt (CVODE and airflow-only
# runs) and summary.md (medians side by side).
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CORE=7 REPS=3
CASES="10000:1:0:1 10000:1:a:1 10000:1:0:7 10000:1:3:1 100000:1:0:1 100000:1:a:1 100000:1:1:1 100000:1:2:1 100000:1:3:1 100000:1:c:1 100000:2:c:1"
while [ $# -gt 0 ]; do
  case $1 in
    --core) CORE=$2; shift 2 ;;
    --reps) REPS=$2; shift 2 ;;
    --cases) CASES=$2; shift 2 ;;
    -*) echo "mf-compare: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || { echo "usage: $0 [--core N] [--reps N] [--cases \"Z:S:K:D ...\"] BEFORE_BUILD AFTER_BUILD OUT_DIR" >&2; exit 2; }
BEFORE=$(cd "$1" && pwd) AFTER=$(cd "$2" && pwd)
mkdir -p "$3" && OUT=$(cd "$3" && pwd)
PY=/usr/bin/python3 REF=$ROOT/bench/mf-reference.py
for b in "$BEFORE" "$AFTER"; do
  ninja -C "$b" gen-mf-building mf-engine-run >/dev/null || { echo "mf-compare: cannot build the tools in $b" >&2; exit 1; }
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-mf-compare.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# The programs are copied: a rebuild during the runs does not change what is measured.
mkdir -p "$WORK/before" "$WORK/after"
cp "$BEFORE/bench/mf-engine-run" "$WORK/before/" && cp "$AFTER/bench/mf-engine-run" "$WORK/after/"
cp "$AFTER/bench/gen-mf-building" "$WORK/"
: >"$OUT/before.raw.txt"; : >"$OUT/after.raw.txt"; : >"$OUT/extra.raw.txt"

# project ZONES SPECIES KIND DAYS > PRJ
project() {
  local solver=$3
  case $3 in c | a) solver=0 ;; esac
  "$WORK/gen-mf-building" "$1" "$2" "$solver" "$4" | "$PY" -c '
import sys
kind, text = sys.argv[1], sys.stdin.read()
def swap(old, new):
    global text
    if old not in text:
        sys.exit("mf-compare: no line %r" % old)
    text = text.replace(old, new, 1)
if kind == "c":   # CVODE with the skyline method
    swap("     0        0       0     1.00e-01    0     0", "     2        0       0     1.00e-01    0     0")
    swap("          1   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)",
         "          0   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)")
elif kind == "a":   # no contaminants simulated
    swap("!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n    2 ",
         "!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n    0 ")
sys.stdout.write(text)' "$3"
}

for c in $CASES; do
  IFS=: read -r zones species kind days <<<"$c"
  prj=$WORK/b.prj
  project "$zones" "$species" "$kind" "$days" >"$prj" || exit 1
  echo "mf-compare: $c ($(date -u +%H:%M:%S), load $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  for ((r = 1; r <= REPS; r++)); do
    # The order alternates from one repetition to the next: the second of two runs in a row
    # meets a different machine (caches, other loads) than the first.
    sides="before after"
    [ $((r % 2)) -eq 0 ] && sides="after before"
    for side in $sides; do
      rm -f "$WORK/e.txt" "$WORK"/b.rst
      if ! (cd "$WORK" && taskset -c "$CORE" "$WORK/$side/mf-engine-run" "$prj" "$WORK/e.txt"); then
        echo "$c $side failed" >>"$OUT/extra.raw.txt"
        continue
      fi
      load=$(cut -d' ' -f1 /proc/loadavg)
      case $kind in
        c | a) echo "$c $side $(cat "$WORK/e.txt") load=$load" >>"$OUT/extra.raw.txt" ;;
        *) echo "$zones $species $kind $days engine $(cat "$WORK/e.txt")" >>"$OUT/$side.raw.txt" ;;
      esac
    done
    case $kind in
      a) ;;
      *)
        ref=$(cd "$WORK" && taskset -c "$CORE" "$PY" "$REF" "$prj") || ref="failed=1"
        case $kind in
          c) echo "$c reference $ref" >>"$OUT/extra.raw.txt" ;;
          *) for side in before after; do echo "$zones $species $kind $days reference $ref" >>"$OUT/$side.raw.txt"; done ;;
        esac ;;
    esac
  done
done

"$PY" - "$OUT" >"$OUT/summary.md" <<'PYEOF'
import statistics, sys
out = sys.argv[1]
rows = {}
order = []
def add(case, side, kv):
    if case not in rows:
        rows[case] = {}
        order.append(case)
    rows[case].setdefault(side, []).append(kv)
for side in ('before', 'after'):
    for line in open('%s/%s.raw.txt' % (out, side)):
        f = line.split()
        kv = dict(x.split('=', 1) for x in f[5:] if '=' in x)
        case = ':'.join(f[:4])
        add(case, side if f[4] == 'engine' else 'reference', kv)
for line in open('%s/extra.raw.txt' % out):
    f = line.split()
    if len(f) < 3:
        continue
    add(f[0], f[1], dict(x.split('=', 1) for x in f[2:] if '=' in x))
med = lambda rs, k: statistics.median(float(r[k]) for r in rs if k in r) if any(k in r for r in rs) else float('nan')
print('| case (zones:species:kind:days) | before cpu s | after cpu s | after/before | reference s | '
      'before/ref | after/ref | peak MB before / after | runs |')
print('|---|---|---|---|---|---|---|---|---|')
for c in order:
    d = rows[c]
    b, a = d.get('before', []), d.get('after', [])
    ref = [r for r in d.get('reference', []) if 'failed' not in r]
    bc, ac = med(b, 'cpu'), med(a, 'cpu')
    rt = med(ref, 'total') if ref else float('nan')
    print('| %s | %.2f | %.2f | %.2f | %.3f | %.1f | %.1f | %.0f / %.0f | %d/%d |' % (
        c, bc, ac, ac / bc if bc else float('nan'), rt, bc / rt if rt == rt and rt else float('nan'),
        ac / rt if rt == rt and rt else float('nan'), med(b, 'peak_kB') / 1024, med(a, 'peak_kB') / 1024, len(b), len(a)))
PYEOF
cat "$OUT/summary.md"
