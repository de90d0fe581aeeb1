#!/usr/bin/env bash
# upgrade-before-after: the upgrade chain of two builds (before and after a change) on every
# older-version project this tree can make, compared byte for byte. The inputs: the
# hand-written fixtures tests/fixtures/upgrade-<version>.prj, every current project of
# tests/e2e, tests/fixtures and examples saved in each version the writer offers (3.0, 2.4c,
# 2.1, 2.0, 1.0), and each of those carried by the newer chain to every version between its
# own and the current one (so every step reads files of its version). Each input goes through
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
# Every intermediate version of each, made by the newer chain.
n=0
for f in "$WORK"/in/*.prj; do
  b=$(basename "$f" .prj)
  for t in 2.0 2.1 2.2 2.3 2.4 3.0 3.1 3.2 3.3; do
    d="$WORK/mid/$b-$t"
    mkdir -p "$d" && cp "$f" "$d/old.prj"
    if "$AFTER" "$d/old.prj" "$d/new.prj" "$t" >/dev/null 2>&1 && [ -f "$d/new.prj" ]; then
      cp "$d/new.prj" "$WORK/in/$b-to-$t.prj"
    fi
    rm -rf "$d"
  done
done

DIFFER=0
CONVERTED=0
for f in "$WORK"/in/*.prj; do
  b=$(basename "$f" .prj)
  n=$((n + 1))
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
    DIFFER=$((DIFFER + 1))
  elif [ -f "$WORK/before/$b/new.prj" ] || [ -f "$WORK/after/$b/new.prj" ]; then
    if cmp -s "$WORK/before/$b/new.prj" "$WORK/after/$b/new.prj"; then
      CONVERTED=$((CONVERTED + 1))
    else
      echo "DIFFER: $b: the converted files differ"
      diff "$WORK/before/$b/new.prj" "$WORK/after/$b/new.prj" | head -6
      DIFFER=$((DIFFER + 1))
    fi
  fi
  rm -rf "$WORK/before/$b" "$WORK/after/$b"
done
if [ "$DIFFER" = 0 ]; then
  echo "upgrade-before-after: identical ($n inputs, $CONVERTED converted)"
  exit 0
fi
echo "upgrade-before-after: $DIFFER of $n inputs differ"
exit 1
