#!/usr/bin/env bash
# same-old-versions: writes every project of the tree (every tracked .prj: examples,
# tests/e2e, tests/fixtures, tests/gui) in each older version (3.0, 2.4c, 2.1, 2.0, 1.0)
# with two builds of prj-save-old and compares the files written, byte for byte, and the
# exit statuses. For a change to the older versions' writer that must not alter a byte:
# run it with the tool built before and the tool built after.
#   scripts/same-old-versions.sh BEFORE_PRJ_SAVE_OLD AFTER_PRJ_SAVE_OLD [WORK_DIR]
# BEFORE may also be a folder that holds the "before" outputs of an earlier run (its
# WORK_DIR/before), so that a series of steps writes them once.
# Keeps the files written under WORK_DIR/before and WORK_DIR/after (a fresh temporary
# folder when none is given). Prints each difference and a count line; exit status 0 when
# every file and status is the same.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 BEFORE_PRJ_SAVE_OLD AFTER_PRJ_SAVE_OLD [WORK_DIR]" >&2
  exit 2
fi
TREE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
BEFORE=$(abs "$1")
AFTER=$(abs "$2")
WORK=${3:-$(mktemp -d "${TMPDIR:-/tmp}/nv-same-old.XXXXXX")}
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
VERSIONS="3.0 2.4c 2.1 2.0 1.0"

# write_all TOOL OUT: every project in every version; OUT/<path>.<version>.prj and .status.
write_all() {
  local tool=$1 out=$2
  rm -rf "$out"
  (cd "$TREE" && git ls-files '*.prj') | while read -r p; do
    for v in $VERSIONS; do echo "$p $v"; done
  done | xargs -P "${NV_JOBS:-3}" -n 2 bash -c '
    p=$1 v=$2 o="'"$out"'/$1.$2"
    mkdir -p "$(dirname "$o")"
    "'"$tool"'" "$v" "'"$TREE"'/$p" "$o.prj" >/dev/null 2>&1
    echo $? >"$o.status"' _
}

if [ -d "$BEFORE" ]; then
  if [ "$BEFORE" != "$WORK/before" ]; then rm -rf "$WORK/before" && cp -r "$BEFORE" "$WORK/before"; fi
else
  write_all "$BEFORE" "$WORK/before"
fi
write_all "$AFTER" "$WORK/after"
diffs=0 files=0 written=0
while read -r f; do
  files=$((files + 1))
  rel=${f#"$WORK/before/"}
  case "$rel" in *.prj) written=$((written + 1)) ;; esac
  if ! cmp -s "$f" "$WORK/after/$rel"; then
    echo "differs: $rel"
    diffs=$((diffs + 1))
  fi
done < <(find "$WORK/before" -type f | sort)
extra=$(cd "$WORK/after" && find . -type f | while read -r f; do [ -e "$WORK/before/$f" ] || echo "$f"; done)
[ -n "$extra" ] && { echo "written only after: $extra"; diffs=$((diffs + 1)); }
echo "same-old-versions: $written files written, $files compared (with statuses), $diffs differ; in $WORK"
[ "$diffs" = 0 ]
