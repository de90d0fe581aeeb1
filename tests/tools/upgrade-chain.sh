#!/usr/bin/env bash
# upgrade-chain: every older-version fixture (tests/fixtures/upgrade-<version>.prj) through
# the upgrade driver, then the engine's input test on the converted project. The fixtures
# are one building (two rooms, three orifice paths, a CO2 source) written by hand in each
# version's layout, so each must come out as a current project the engine reads whole:
# "Input test completed". The driver must log one "Upgraded from" line per version step
# (3.3: one, 1.0: ten), keep the old file unchanged beside its backup "<name>_<version>.bkp"
# and leave no work file in NEW's folder.
#   $1 the prj-upgrade driver, $2 the engine, $3 the fixtures folder; NV_RUNNER (wine64)
#   runs a Windows build.
set -u
DRIVER=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ENGINE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
FIXTURES=$(cd "$3" && pwd)
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$FIXTURES/../../scripts/wine-run.sh"); fi
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-upgrade.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# version | version steps to the current one
while read -r version steps; do
  [ -n "$version" ] || continue
  rm -rf old new && mkdir old new
  cp "$FIXTURES/upgrade-$version.prj" old/house.prj
  "${RUNNER[@]}" "$DRIVER" old/house.prj new/house.prj >"up-$version.out" 2>"up-$version.err"
  st=$?
  [ "$st" = 0 ] || { fail "$version: driver status $st: $(head -c 400 "up-$version.err")"; continue; }
  n=$(grep -c "^Upgraded from" "up-$version.out")
  [ "$n" = "$steps" ] || fail "$version: $n steps logged, expected $steps"
  cmp -s old/house.prj "$FIXTURES/upgrade-$version.prj" || fail "$version: the old file changed"
  cmp -s "old/house_$version.bkp" "$FIXTURES/upgrade-$version.prj" || fail "$version: no backup equal to the old file"
  left=$(ls new)
  [ "$left" = "house.prj" ] || fail "$version: NEW's folder holds: $left"
  head -c 16 new/house.prj | grep -q "^NorvelW 3.4.0.0 " || fail "$version: not a current header"
  (cd new && "${RUNNER[@]}" "$ENGINE" house.prj -t </dev/null >"../run-$version.out" 2>"../run-$version.err")
  st=$?
  [ "$st" = 0 ] || fail "$version: engine status $st: $(tail -c 400 "run-$version.err")"
  grep -q "Input test completed" "run-$version.out" "run-$version.err" ||
    fail "$version: no 'Input test completed'"
done <<'TABLE'
3.3 1
3.2 2
3.1 3
3.0 4
2.4 5
2.3 6
2.2 7
2.1 8
2.0 9
1.0 10
TABLE

# A current project needs no upgrade: status 0, no NEW.
rm -rf old new && mkdir old new
cp "$FIXTURES/small.prj" old/small.prj
"${RUNNER[@]}" "$DRIVER" old/small.prj new/small.prj >cur.out 2>cur.err
st=$?
[ "$st" = 0 ] || fail "current: status $st"
grep -q "Upgrade not required." cur.out || fail "current: no 'Upgrade not required.'"
[ -z "$(ls new)" ] || fail "current: NEW's folder is not empty"
# Misuse and a file of no version.
"${RUNNER[@]}" "$DRIVER" old/small.prj >/dev/null 2>&1
st=$?
[ "$st" = 2 ] || fail "one argument: status $st, expected 2"
printf 'Not a project\n4 lines\n' >old/text.prj
"${RUNNER[@]}" "$DRIVER" old/text.prj new/text.prj >bad.out 2>bad.err
st=$?
[ "$st" = 1 ] || fail "no version: status $st, expected 1"
grep -q "Cannot convert to NorvelW 3.4" bad.err || fail "no version: message missing"

# Broken structure in a copied section: the 3.3 filters section ended by -2 instead of -999
# (line 81), a 2.4 file without its occupancy schedules count line (the -999 at line 115 is
# then the section's first line). Each step fails naming the old file's line; no NEW is
# written. (The mutant probe, test-upgrade-mutants, covers every step.)
rm -rf old new && mkdir old new
awk 'NR == 81 { $0 = "-2" } { print }' "$FIXTURES/upgrade-3.3.prj" >old/cut33.prj
grep -v '^0 ! occupancy schedules:' "$FIXTURES/upgrade-2.4.prj" >old/cut24.prj
while IFS='|' read -r name text; do
  "${RUNNER[@]}" "$DRIVER" "old/$name.prj" "new/$name.prj" >"$name.out" 2>"$name.err"
  st=$?
  [ "$st" != 0 ] || fail "$name: status 0 for a broken file"
  grep -q "$text" "$name.out" "$name.err" || fail "$name: no ERROR \"$text\""
  [ ! -e "new/$name.prj" ] || fail "$name: a converted file was written"
done <<'TABLE'
cut33|Section filters: the end line -999 expected after its records, not "-2" (line 81
cut24|Section occupancy schedules: the section ends early, at its end line (line 115
TABLE

[ "$FAILS" = 0 ] && echo "upgrade-chain: all passed"
exit "$FAILS"
