#!/bin/bash
# mf-reference.sh: the engine's transient contaminant runs against an independent reference
# (mf-reference.py: the same trapezoid system assembled from the engine's own flows and air
# masses, one SuperLU factorisation with a fill-reducing ordering, triangular solves every
# step; for the short time step the same explicit recursion), on generated buildings of
# 1,000, 10,000 and 100,000 zones (the plan of bench-mf-day). Engine and reference run
# alternately on one core, several times each; the table gives the medians of processor time.
#   bench/mf-reference.sh [--build DIR] [--core N] [--reps N] [--big-reps N] [--sizes "1000 10000"]
#                         [--label TEXT] [--from-raw RAW.txt ...] [OUT.md]
# --from-raw: no runs, the table of earlier runs' raw figures (several files: one table).
# DIR: a native build configured with -DNORVEL_BENCH=ON (default build/native); its
# gen-mf-building and mf-engine-run are built when needed. The 100,000-zone set is the
# skyline, BiCG and SOR with one species, the skyline with two, and the short time step, one
# day each (--big-reps repetitions, default 3). Installs Debian's python3-scipy when missing.
# OUT.md gets the table (rewritten after every case), OUT.raw.txt every run's figures.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/native CORE=7 REPS=3 BIG_REPS=3 SIZES="1000 10000 100000" OUT= LABEL= FROM_RAW=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$(cd "$2" && pwd); shift 2 ;;
    --core) CORE=$2; shift 2 ;;
    --reps) REPS=$2; shift 2 ;;
    --big-reps) BIG_REPS=$2; shift 2 ;;
    --sizes) SIZES=$2; shift 2 ;;
    --label) LABEL=$2; shift 2 ;;
    --from-raw) FROM_RAW+=("$2"); shift 2 ;;
    -*) echo "mf-reference: unknown option $1" >&2; exit 2 ;;
    *) OUT=$1; shift ;;
  esac
done
PY=/usr/bin/python3   # Debian's, whose scipy is a package (not the python3 of a pyenv on PATH)
if ! "$PY" -c 'import scipy.sparse.linalg, numpy' 2>/dev/null; then
  echo "mf-reference: installing python3-scipy" >&2
  SUDO=; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get install -y python3-scipy python3-numpy >/dev/null || { echo "mf-reference: apt-get failed" >&2; exit 1; }
fi
ninja -C "$BUILD" gen-mf-building mf-engine-run >/dev/null || { echo "mf-reference: cannot build the tools in $BUILD (configured with -DNORVEL_BENCH=ON?)" >&2; exit 1; }
GEN=$BUILD/bench/gen-mf-building RUN=$BUILD/bench/mf-engine-run REF=$ROOT/bench/mf-reference.py
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-mf-reference.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
RAW=$WORK/raw.txt
: >"$RAW"

# one case: zones species solver(0 skyline, 1 BiCG, 2 SOR, 3 short time step) days reps
run_case() {
  local zones=$1 species=$2 solver=$3 days=$4 reps=$5 key="$1 $2 $3 $4"
  local prj=$WORK/b.prj
  "$GEN" "$zones" "$species" "$solver" "$days" >"$prj" || exit 1
  echo "mf-reference: $zones zones, solver $solver, $species species, $days days ($(date -u +%H:%M:%S))" >&2
  for ((r = 1; r <= reps; r++)); do
    rm -f "$WORK/e.txt"
    if taskset -c "$CORE" "$RUN" "$prj" "$WORK/e.txt"; then
      echo "$key engine $(cat "$WORK/e.txt")" >>"$RAW"
      local ref
      ref=$(taskset -c "$CORE" "$PY" "$REF" "$prj") || ref="failed=1"
      echo "$key reference $ref" >>"$RAW"
    else
      echo "$key engine failed=1 $(cat "$WORK/e.txt" 2>/dev/null)" >>"$RAW"
      break
    fi
  done
  rm -f "$WORK"/b.*
}

# what was measured: --label, else the commit of the build's source tree
SRC=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$BUILD/CMakeCache.txt")
COMMIT=${LABEL:-$(git -C "${SRC:-$ROOT}" log -1 --format='%h %s' 2>/dev/null | cut -c1-72)}
# the table of the figures so far (written after every case, so that a long run shows its progress)
summarise() {
  "$PY" - "$RAW" "$COMMIT" "$CORE" >"$WORK/table.md" <<'PYEOF'
import statistics, sys, time
raw, commit, core = sys.argv[1:4]
cases, order = {}, []
for line in open(raw):
    f = line.split()
    key = tuple(int(v) for v in f[:4])
    if key not in cases:
        cases[key] = {'engine': [], 'reference': []}
        order.append(key)
    cases[key][f[4]].append(dict(kv.split('=', 1) for kv in f[5:]))
med = lambda rows, k: statistics.median(float(r[k]) for r in rows)
names = ['trapezoid, skyline', 'trapezoid, BiCG', 'trapezoid, SOR', 'short time step (20 s)']
print('Engine vs reference, transient contaminants (%s; %s UTC, core %s)\n' %
      (commit, time.strftime('%Y-%m-%d %H:%M', time.gmtime()), core))
print('Processor seconds, medians of alternating runs. Engine: the whole process (read, prepare, set-up, '
      'steps, results). Reference: assembly + factorisation + steps (SuperLU, COLAMD). Phases: the '
      "engine's own clock, read+prepare+set-up / steps / results; sky: skyline set-ups done (kept); "
      'it: iterations. Agreement: largest |engine - reference| / largest concentration, end of day 1 '
      '(days: at the end of the run, absolute).\n')
print('| zones | method | engine s | reference s (assembly + factor + steps) | engine / reference | '
      'engine phases | peak MB engine / reference | agreement |')
print('|---|---|---|---|---|---|---|---|')
for key in order:
    zones, species, solver, days = key
    e, r = cases[key]['engine'], [x for x in cases[key]['reference'] if 'failed' not in x]
    method = '%s, %d species, %d day%s' % (names[solver], species, days, '' if days == 1 else 's')
    if not e or any('failed' in x for x in e):
        print('| %d | %s | failed | | | | | |' % (zones, method))
        continue
    ecpu = med(e, 'cpu')
    phases = '%.2f / %.2f / %.2f' % (med(e, 'read') + med(e, 'prepare') + med(e, 'setup'), med(e, 'steps'),
                                     med(e, 'write'))
    last = e[-1]
    if solver == 0:
        phases += '; sky %d (kept %d)' % (int(last['luf_sky_n']) - int(last['kept']), int(last['kept']))
    elif solver == 1:
        phases += '; BiCG %s it %s' % (last['bicg'], last['bicg_iter'])
    elif solver == 2:
        phases += '; SOR %s it %s' % (last['sor'], last['sor_iter'])
    if not r:
        print('| %d | %s | %.2f | failed | | %s | %.0f / | |' % (zones, method, ecpu, phases, med(e, 'peak_kB') / 1024))
        continue
    rt = med(r, 'total')
    ref = '%.3f (%.3f + %.3f + %.3f)' % (rt, med(r, 'assembly'), med(r, 'factor'), med(r, 'steps'))
    agree = '%.1e' % float(r[-1]['rel_day1'])
    if days > 1:
        agree += ' (%.0e abs)' % float(r[-1]['max_abs_diff'])
    print('| {:,} | {} | {:.2f} | {} | {:.1f} | {} | {:.0f} / {:.0f} | {} |'.format(
        zones, method, ecpu, ref, ecpu / rt if rt > 0 else float('inf'), phases, med(e, 'peak_kB') / 1024,
        med(r, 'peak_kB') / 1024, agree))
print('\nRuns per case (engine, reference): ' + ', '.join(sorted({'%d' % len(c['engine']) for c in cases.values()})) +
      '. Every run\'s figures (wall clock too) in the raw file beside the table.')
PYEOF
  if [ -n "$OUT" ]; then cp "$WORK/table.md" "$OUT"; cp "$RAW" "${OUT%.md}.raw.txt"; fi
}

if [ ${#FROM_RAW[@]} -gt 0 ]; then
  cat "${FROM_RAW[@]}" >"$RAW" && summarise && cat "$WORK/table.md"
  exit
fi

for zones in $SIZES; do
  if [ "$zones" -lt 100000 ]; then
    for solver in 0 1 2; do
      for species in 1 2; do
        for days in 1 7; do run_case "$zones" "$species" "$solver" "$days" "$REPS"; summarise; done
      done
    done
    run_case "$zones" 1 3 1 "$REPS"; summarise
    run_case "$zones" 2 3 1 "$REPS"; summarise
  else
    for solver in 0 1 2; do run_case "$zones" 1 "$solver" 1 "$BIG_REPS"; summarise; done
    run_case "$zones" 2 0 1 "$BIG_REPS"; summarise
    run_case "$zones" 1 3 1 "$BIG_REPS"; summarise
  fi
done

cat "$WORK/table.md"
