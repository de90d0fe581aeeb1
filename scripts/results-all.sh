#!/usr/bin/env bash
# results-all: runs every example, e2e and fixture project in each of its run modes and keeps
# every file the run leaves (results, run log, the engine's console output and exit status), so
# that two builds of the engine can be shown to give byte-identical results.
#   scripts/results-all.sh ENGINE OUT       run all into the folder OUT (made anew)
#   scripts/results-all.sh --compare A B    compare two such folders (exit 1 on any difference)
# The run modes of a project with a run control: as it stands; steady and transient airflow
# each without contaminants and with steady, transient and cyclic contaminants on each of the
# three transport solvers; duct balancing, the building airflow test and the pressurization
# test. Upgrade fixtures older than the engine's version run as they stand only.
# The run log lines that name the engine's path and build time, the working folder and the
# arguments are masked when recorded; the comparison also masks the source file and line a
# report names and the CFD report's wall-clock time. Everything else must match byte for byte. NORVEL_JOBS runs in
# parallel (default 3).
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# mask FILE: what may differ between two runs of the same results: the source line (and
# file) a report names, and the wall-clock time the CFD model's report gives.
mask() {
  sed -E -e 's/\(file [^,()]+, line [0-9]+\)/(file -, line -)/g' \
    -e 's/Time:[0-9.]+\(minutes\)/Time:-(minutes)/' "$1"
}

if [ "${1:-}" = --compare ]; then
  a=$2 b=$3 bad=0
  while read -r line; do
    case $line in
      "Only in "*) echo "$line"; bad=$((bad + 1)); continue ;;
    esac
    f=${line#Files "$a"/}; f=${f%% and *}
    if ! cmp -s <(mask "$a/$f") <(mask "$b/$f"); then
      [ $bad -lt 40 ] && echo "differs: $f"
      bad=$((bad + 1))
    fi
  done < <(diff -r -q "$a" "$b")
  if [ $bad -eq 0 ]; then
    echo "results-all: identical ($(find "$a" -type f | wc -l) files, $(ls "$a" | wc -l) runs)"
    exit 0
  fi
  echo "results-all: DIFFERENT ($bad files)"
  exit 1
fi

[ $# -eq 2 ] || { echo "usage: results-all.sh ENGINE OUT | --compare A B" >&2; exit 2; }
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
OUT=$2
rm -rf "$OUT" && mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvel-results.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# One fixed path for the engine, so argv[0] is the same whichever build runs.
mkdir -p "$WORK/bin" && cp "$ENGINE" "$WORK/bin/norvel-x"

# variant IN OUT AF MF SOLVER: the run control's three mode numbers set.
variant() {
  awk -v af="$3" -v mf="$4" -v sv="$5" '
    prev ~ /^!sim_af/ { $1 = af }
    prev ~ /^!sim_mf/ { $1 = mf }
    prev ~ /^!mf_solver/ { $1 = sv }
    { print; prev = $0 }' "$1" >"$2"
}

# run_one PROJECT MODE: one run in a scratch folder holding the project's folder's files.
run_one() {
  local prj=$1 mode=$2
  local rel=${prj#"$ROOT"/}
  local tag=${rel//\//_}
  tag=${tag%.prj}.$mode
  local dir=$WORK/run/$tag
  mkdir -p "$dir"
  find "$(dirname "$prj")" -maxdepth 1 -type f -exec cp -t "$dir" {} +
  local name
  name=$(basename "$prj")
  if [ "$mode" != asis ]; then
    IFS=- read -r af mf sv <<<"$mode"
    variant "$prj" "$dir/$name" "${af#af}" "${mf#mf}" "${sv#s}"
  fi
  (cd "$dir" && find . -type f -printf '%P %s %T@\n' | sort >.before)
  local status=0
  (cd "$dir" && timeout 600 "$WORK/bin/norvel-x" "$name" </dev/null >.stdout 2>.stderr) || status=$?
  local keep=$OUT/$tag
  mkdir -p "$keep"
  echo "$status" >"$keep/status"
  (cd "$dir" && find . -type f -printf '%P %s %T@\n' | sort >.after)
  # Every file the run made or changed.
  (cd "$dir" && comm -13 .before .after | awk '{ print $1 }' | grep -v -E '^\.(before|after)$') |
    while read -r f; do
      if [ "${f##*.}" = xlog ]; then
        sed -E -e 's/^(Program: |  Created: |  Updated: |cwd: |\targv\[0\] = ).*/\1(masked)/' "$dir/$f" >"$keep/$f"
      else
        cp "$dir/$f" "$keep/$f"
      fi
    done
  sed -e "s|$WORK|WORK|g" "$dir/.stdout" >"$keep/stdout"
  sed -e "s|$WORK|WORK|g" "$dir/.stderr" >"$keep/stderr"
  rm -rf "$dir"
}
export -f run_one variant
export ROOT WORK OUT

shopt -s nullglob
{
  for prj in "$ROOT"/examples/*.prj "$ROOT"/tests/e2e/*.prj $(find "$ROOT/tests/fixtures" -name '*.prj' | sort); do
    echo "$prj asis"
    grep -q '^!mf_solver' "$prj" || continue
    for af in 0 1; do
      echo "$prj af$af-mf0-s0"
      for mf in 1 2 3; do for sv in 0 1 2; do echo "$prj af$af-mf$mf-s$sv"; done; done
    done
    for af in 2 3 4; do echo "$prj af$af-mf0-s0"; done
  done
} | xargs -P "${NORVEL_JOBS:-3}" -L 1 bash -c 'run_one "$0" "$1"'
echo "results-all: $(ls "$OUT" | wc -l) runs, $(find "$OUT" -type f | wc -l) files in $OUT"
