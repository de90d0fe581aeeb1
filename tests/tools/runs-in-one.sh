#!/usr/bin/env bash
# runs-in-one: projects that use every module with state between its calls (CVODE, the short
# time step with ducts, controls and their log, the CFD zone, summaries, occupants, filters,
# balancing and the building tests, cyclic runs, value, weather and WPC files, results
# database), run one after the other in one process by runs-in-one, must leave the same
# files, byte for byte, as each run in a fresh engine process. The run log differs only in
# the lines that name the program, the time and the folder.
#   $1 the runs-in-one program, $2 the engine, $3 the source folder.
set -u
TOOL=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ENGINE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
ROOT=$(cd "$3" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-runs-in-one.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# The chain: each project after another kind of run; the first again at the end, after all.
chain=(examples/tracer-cvode examples/corridor-duct tests/e2e/ctrl-memory examples/cfd-room
  tests/e2e/summary-rooms tests/e2e/ctrl-occupancy tests/e2e/mf-filter examples/duct-balance
  tests/e2e/bldg-flow tests/e2e/bldg-pres tests/e2e/time-cyclic tests/e2e/ctrl-value-files
  tests/e2e/db-duct tests/e2e/mf-nontrace examples/tracer-day tests/e2e/time-weather
  tests/e2e/ctrl-kinds examples/tracer-cvode)

# place N PROJECT: the project's folder's files in WORK/N/<number>/, listed with their sizes
# and times in WORK/N/<number>.before.
place() {
  local dir=$WORK/$1/$2
  mkdir -p "$dir"
  find "$ROOT/$(dirname "$3")" -maxdepth 1 -type f -exec cp -t "$dir" {} +
  (cd "$dir" && find . -type f -printf '%P %s %T@\n' | sort) >"$dir.before"
  echo "$dir/$(basename "$3").prj"
}

# made DIR: the files the run made or changed (the copied inputs it left alone are not
# compared: the e2e folder holds a hundred of them).
made() {
  (cd "$1" && find . -type f -printf '%P %s %T@\n' | sort) | comm -13 "$1.before" - | awk '{ print $1 }'
}

# The run log's lines that name the program, the times and the folder; the CFD report's time;
# the two folders, of the same length.
mask() {
  sed -E -e 's/^(Program: |  Created: |  Updated: |cwd: |\targv\[0\] = ).*/\1-/' \
    -e 's/Time:[0-9.]+\(minutes\)/Time:-/' -e "s#$WORK/(fresh|inone)/#W/#g" "$1"
}

together=()
for i in "${!chain[@]}"; do
  prj=$(place fresh "$i" "${chain[$i]}")
  (cd "$(dirname "$prj")" && "$ENGINE" "$(basename "$prj")" </dev/null >/dev/null 2>&1) ||
    fail "${chain[$i]}: the fresh run failed"
  together+=("$(place inone "$i" "${chain[$i]}")")
done
"$TOOL" "${together[@]}" </dev/null >"$WORK/one.out" 2>&1 || fail "runs-in-one: exit status $? ($(tail -n 3 "$WORK/one.out"))"

for i in "${!chain[@]}"; do
  a=$WORK/fresh/$i b=$WORK/inone/$i
  [ "$(cd "$a" && find . -type f | sort)" = "$(cd "$b" && find . -type f | sort)" ] ||
    fail "${chain[$i]} (run $((i + 1))): not the same files: $(diff <(cd "$a" && find . -type f | sort) <(cd "$b" && find . -type f | sort) | tr '\n' ' ')"
  [ "$(made "$a")" = "$(made "$b")" ] || fail "${chain[$i]} (run $((i + 1))): not the same files changed"
  for f in $(made "$a"); do
    [ -f "$b/$f" ] || continue
    cmp -s <(mask "$a/$f") <(mask "$b/$f") || fail "${chain[$i]} (run $((i + 1))): $f differs from the fresh run's"
  done
done

[ $FAILS -eq 0 ] && echo "runs-in-one: ${#chain[@]} runs in one process give the fresh runs' files"
exit $((FAILS > 0))
