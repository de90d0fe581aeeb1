#!/usr/bin/env bash
# upgrade-before-after: the upgrade chain of two builds (before and after a change) on every
# older-version project this tree can make, compared byte for byte. The inputs: the
# hand-written fixtures tests/fixtures/upgrade-<version>.prj, every current project of
# tests/e2e, tests/fixtures and examples saved in each version the writer offers (3.0, 2.4c,
# 2.1, 2.0, 1.0), and the fixtures and the 1.0 saves carried by the newer chain to every
# version between theirs and the current one (so every step reads files of its version). Each input goes through
# both chains to the current version; the exit status and the converted file must be equal.
#   scripts/upgrade-before-after.sh BEFORE/prj-upgrade AFTER/prj-upgrade prj-save-old [TREE]
# Prints "upgrade-before-after: identical (N inputs, M converted)" or the inputs that differ.
set -u
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
BEFORE=$(abs "$1")
AFTER=$(abs "$2")
SAVE=$(abs "$3")
TREE=$(cd "${4:-$(dirname "$0")/..}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-upgrade-ba.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/in"

# Inputs: the fixtures, then every current project in each older version.
cp "$TREE"/tests/fixtures/upgrade-*.prj "$WORK/in/"
for dir in tests/e2e tests/fixtures examples; do
  for f in "$TREE/$dir"/*.prj; do
    head -1 "$f" | grep -q "^NorvelW 3\.4" || continue
    b=$(basename "$f" .prj)
    for v in 3.0 2.4c 2.1 2.0 1.0; do
      "$SAVE" "$v" "$f" "$WORK/in/$(basename "$dir")-$b-$v.prj" >/dev/null 2>&1 ||
        rm -f "$WORK/in/$(basename "$dir")-$b-$v.prj"
    done
  done
done
# Every intermediate version of each, made by the newer chain (a few at a time).
intermediates() {   # input
  local f=$1 b t d
  b=$(basename "$f" .prj)
  for t in 2.0 2.1 2.2 2.3 2.4 3.0 3.1 3.2 3.3; do
    d="$WORK/mid/$b-$t"
    mkdir -p "$d" && cp "$f" "$d/old.prj"
    if "$AFTER" "$d/old.prj" "$d/new.prj" "$t" >/dev/null 2>&1 && [ -f "$d/new.prj" ]; then
      cp "$d/new.prj" "$WORK/in/$b-to-$t.prj"
    fi
    rm -rf "$d"
  done
}
compare() {   # input: one line "DIFFER: ..." or "SAME" or "REFUSED" on standard output
  local f=$1 b side sb sa
  b=$(basename "$f" .prj)
  for side in before after; do
    mkdir -p "$WORK/$side/$b"
    cp "$f" "$WORK/$side/$b/old.prj"
  done
  "$BEFORE" "$WORK/before/$b/old.prj" "$WORK/before/$b/new.prj" >/dev/null 2>&1
  sb=$?
  "$AFTER" "$WORK/after/$b/old.prj" "$WORK/after/$b/new.prj" >/dev/null 2>&1
  sa=$?
  if [ "$sb" != "$sa" ]; then
    echo "DIFFER: $b: status $sb before, $sa after"
  elif [ -f "$WORK/before/$b/new.prj" ] || [ -f "$WORK/after/$b/new.prj" ]; then
    if cmp -s "$WORK/before/$b/new.prj" "$WORK/after/$b/new.prj"; then
      echo "SAME"
    else
      echo "DIFFER: $b: the converted files differ"
    fi
  else
    echo "REFUSED"
  fi
  rm -rf "$WORK/before/$b" "$WORK/after/$b"
}
export -f intermediates compare
export WORK BEFORE AFTER
ls "$WORK"/in/upgrade-*.prj "$WORK"/in/*-1.0.prj | sort -u | xargs -P 6 -I{} bash -c 'intermediates "$1"' _ {}

ls "$WORK"/in/*.prj | xargs -P 6 -I{} bash -c 'compare "$1"' _ {} >"$WORK/results"
n=$(wc -l <"$WORK/results")
CONVERTED=$(grep -c '^SAME$' "$WORK/results")
DIFFER=$(grep -c '^DIFFER' "$WORK/results")
grep '^DIFFER' "$WORK/results"
if [ "$DIFFER" = 0 ]; then
  echo "upgrade-before-after: identical ($n inputs, $CONVERTED converted)"
  exit 0
fi
echo "upgrade-before-after: $DIFFER of $n inputs differ"
exit 1
