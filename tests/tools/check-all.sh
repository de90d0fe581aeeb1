#!/usr/bin/env bash
# check-all: the full building check (prj-check) on every example, which must pass
# (result 0, no problem line), and on each fixture of tests/fixtures/check, whose output
# must be its ".expected" file: the problem lines (level, row, column, text; newest first),
# the boxes and the result, derived by hand from the drawing in the fixture's comments.
#   $1 prj-check, $2 the source tree; NV_RUNNER (wine64) runs a Windows build.
set -u
TOOL=$1
TREE=$2
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$TREE/scripts/wine-run.sh"); fi
fi
fail=0
# The fixtures run from a copy: a check may write beside its project (the ".pld" of the WPC
# step), and the source tree stays read only.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$TREE/tests/fixtures/check" "$WORK/"
run() { "${RUNNER[@]}" "$TOOL" "$1" 2>/dev/null | tr -d '\r'; }
for prj in "$TREE"/examples/*.prj; do
  out=$(run "$prj")
  if [ "$out" != "result 0" ]; then
    echo "FAIL $(basename "$prj"): expected a passing check, got:"; echo "$out"; fail=1
  fi
done
for prj in "$WORK"/check/*.prj; do
  want="${prj%.prj}.expected"
  out=$(run "$prj")
  if [ "$out" != "$(cat "$want")" ]; then
    echo "FAIL $(basename "$prj"):"; diff <(echo "$out") "$want"; fail=1
  fi
done
[ $fail = 0 ] && echo "all checks as expected"
exit $fail
