#!/usr/bin/env bash
# check-example-results: runs the engine on every project of two example folders and
# compares every file each run writes, byte for byte: the SIM file and every other result
# file. The run log and the CFD ".ret" report are compared without the lines and fields
# that name the run's time, program path and folder. Used to show that a change of the examples' drawings (or of anything the
# engine does not read) leaves their results as they were.
#   check-example-results.sh ENGINE OLD_FOLDER [NEW_FOLDER (default: the tree's examples)]
#   e.g. git archive HEAD~1 examples | tar -x -C /tmp/old && \
#        scripts/check-example-results.sh build/native/norvel-x /tmp/old/examples
# Exit status 0 when every result file is identical, 1 when any differs or is missing on
# one side (each listed), 2 on misuse.
set -u
[ $# -ge 2 ] || { echo "usage: check-example-results.sh ENGINE OLD_FOLDER [NEW_FOLDER]" >&2; exit 2; }
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
OLD=$(cd "$2" && pwd) || exit 2
NEW=$(cd "${3:-$(dirname "${BASH_SOURCE[0]}")/../examples}" && pwd) || exit 2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-example-results.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# Runs every project of folder $1 in a scratch copy $2; lists the files the runs wrote.
run_all() {
  mkdir -p "$2"
  cp "$1"/* "$2"/
  (cd "$2" && ls -1 | sort >.inputs)
  for prj in "$2"/*.prj; do
    b=$(basename "$prj" .prj)
    (cd "$2" && timeout 600 "$ENGINE" "$b.prj" </dev/null >"$b.stdout" 2>&1; echo "$?" >"$b.status")
  done
  (cd "$2" && ls -1 | sort | comm -23 - .inputs | grep -v '^\.inputs$')
}

# The run log and the CFD balance report without their time stamps, program path and
# working folder.
masked_log() {
  grep -v -E '^(Program:|  Created:|  Updated:|cwd:|\s*argv\[0\])' "$1" | sed -E 's/Time:[0-9.eE+-]+\(minutes\)/Time:-(minutes)/'
}

run_all "$OLD" "$WORK/old" >"$WORK/old.list"
run_all "$NEW" "$WORK/new" >"$WORK/new.list"
fails=0
while read -r f; do
  [ -n "$f" ] || continue
  if [ ! -f "$WORK/new/$f" ]; then echo "DIFF: $f written by the old examples only"; fails=$((fails + 1)); continue; fi
  case "$f" in
    *.xlog | *.ret) cmp -s <(masked_log "$WORK/old/$f") <(masked_log "$WORK/new/$f") || {
              echo "DIFF: $f (timing masked): $(diff <(masked_log "$WORK/old/$f") <(masked_log "$WORK/new/$f") | head -6 | tr '\n' ' ')"
              fails=$((fails + 1)); } ;;
    *) cmp -s "$WORK/old/$f" "$WORK/new/$f" || { echo "DIFF: $f"; fails=$((fails + 1)); } ;;
  esac
done <"$WORK/old.list"
comm -13 "$WORK/old.list" "$WORK/new.list" | while read -r f; do echo "DIFF: $f written by the new examples only"; done
extra=$(comm -13 "$WORK/old.list" "$WORK/new.list" | wc -l)
fails=$((fails + extra))
n=$(grep -c . "$WORK/old.list")
if [ "$fails" = 0 ]; then echo "check-example-results: all $n result files identical"; else echo "check-example-results: $fails of $n result files differ"; fi
[ "$fails" = 0 ]
