#!/usr/bin/env bash
# layer-check.sh SCRIPTS-DIR: the layer check on a tree of its own: two floors, a downward
# include passes; a deliberate upward include fails and is named by file and line; a file on
# no floor fails; the core including a program's header fails; --report lists but passes; an
# include listed as an exception passes until it is cut, then the stale exception fails; a
# circle above its group's limit fails. A group in floor folders (as the editor's): a unit is
# placed by its exact name, else by the longest pattern; an upward include across the folders
# and a circle of five fail; a file in a floor's folder that the map places elsewhere fails.
set -uo pipefail
CHECK=$1/layer-check.py
WORK=$(mktemp -d "${TMPDIR:-/tmp}/layer-check.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

mkdir -p "$WORK/docs" "$WORK/core" "$WORK/prog"
cat >"$WORK/docs/ARCHITECTURE.md" <<'MAP'
# Architecture

## Floors

Floors of `core/`:

| floor | units | owns |
| --- | --- | --- |
| 1 core | `*` | everything |

Floors of `prog/`, bottom first (circles of at most 2 units):

| floor | units | owns |
| --- | --- | --- |
| 1 data | `net` `net-*` | records |
| 2 solve | `solve` | solver |
| 3 driver | `main` | the run |

## Other
| 9 ignored | `main` | not a floor table |
MAP
printf '#pragma once\n' >"$WORK/core/util.h"
printf '#include "util.h"\n' >"$WORK/core/util.cpp"
printf '#pragma once\n#include "util.h"\n' >"$WORK/prog/net.h"
printf '#include "net.h"\n#include <vector>\n' >"$WORK/prog/net.cpp"
printf '#pragma once\n#include "net.h"\n' >"$WORK/prog/solve.h"
printf '#include "solve.h"\n#include "net.h"\n' >"$WORK/prog/solve.cpp"
printf '#include "solve.h"\n#include "net.h"\n' >"$WORK/prog/main.cpp"

out=$(python3 "$CHECK" --root "$WORK" --stats) || fail "downward includes only: $out"
grep -q '0 includes running up' <<<"$out" || fail "no include runs up: $out"

# A deliberate upward include: the data floor including the solver's header, on line 2.
printf '#include "util.h"\n#include "solve.h"\n' >"$WORK/prog/net-extra.cpp"
out=$(python3 "$CHECK" --root "$WORK")
[ $? -eq 1 ] || fail "an upward include must fail"
grep -q '^prog/net-extra.cpp:2: includes "solve.h" (floor 2 solve) from floor 1 data: runs up$' <<<"$out" ||
  fail "the upward include named by file and line: $out"
out=$(python3 "$CHECK" --root "$WORK" --report --stats) || fail "--report passes: $out"
grep -q '1 includes running up' <<<"$out" || fail "--report counts it: $out"
grep -q 'largest circle in prog: 2 units: net-extra solve' <<<"$out" && fail "no circle expected yet: $out"
rm "$WORK/prog/net-extra.cpp"

# A circle within one floor is allowed by the check and shown by --stats.
printf '#include "net.h"\n' >"$WORK/prog/net-b.h"
printf '#include "net-b.h"\n' >>"$WORK/prog/net.cpp"
out=$(python3 "$CHECK" --root "$WORK" --stats) || fail "a circle on one floor passes: $out"
grep -q 'largest circle in prog: 2 units: net net-b' <<<"$out" || fail "the circle is shown: $out"
# Three units in one circle: above the limit of two.
printf '#include "net-c.h"\n' >"$WORK/prog/net-b.h"
printf '#include "net.h"\n' >"$WORK/prog/net-c.h"
out=$(python3 "$CHECK" --root "$WORK")
[ $? -eq 1 ] || fail "a circle above the limit must fail"
grep -q '^prog/: a circle of 3 units, more than 2: net net-b net-c$' <<<"$out" || fail "the circle named: $out"
rm "$WORK/prog/net-b.h" "$WORK/prog/net-c.h"; printf '#include "net.h"\n' >"$WORK/prog/net.cpp"

# An upward include listed as an exception passes; once it is cut, the exception fails.
printf '#include "util.h"\n#include "solve.h"\n' >"$WORK/prog/net-extra.cpp"
cp "$WORK/docs/ARCHITECTURE.md" "$WORK/map.md"
sed -i 's/^| 3 driver .*/&\n\n- `prog\/net-extra.cpp` includes `solve.h` until the solver moves/' "$WORK/docs/ARCHITECTURE.md"
out=$(python3 "$CHECK" --root "$WORK" --stats) || fail "a listed exception passes: $out"
grep -q '1 includes running up (1 of them listed as exceptions)' <<<"$out" || fail "the exception counted: $out"
printf '#include "util.h"\n' >"$WORK/prog/net-extra.cpp"
out=$(python3 "$CHECK" --root "$WORK")
[ $? -eq 1 ] || fail "a stale exception must fail"
grep -q '^docs/ARCHITECTURE.md:[0-9]*: the exception prog/net-extra.cpp includes "solve.h" no longer runs up: remove it from the map$' <<<"$out" ||
  fail "the stale exception named: $out"
rm "$WORK/prog/net-extra.cpp"; mv "$WORK/map.md" "$WORK/docs/ARCHITECTURE.md"

# A file the map does not place, and the core including a program's header.
printf '\n' >"$WORK/prog/stray.cpp"
printf '#include "net.h"\n' >"$WORK/core/bad.cpp"
out=$(python3 "$CHECK" --root "$WORK")
[ $? -eq 1 ] || fail "a stray file and a core include must fail"
grep -q '^prog/stray.cpp:1: not placed on any floor of the map$' <<<"$out" || fail "the stray file named: $out"
grep -q '^core/bad.cpp:1: includes "net.h" of prog/, which lies beside or above core/$' <<<"$out" ||
  fail "the core's upward include named: $out"

# A group in floor folders, as the editor's: base/, cmd/, win/ under ed/, circles of at most 4.
rm -f "$WORK/prog/stray.cpp" "$WORK/core/bad.cpp"
mkdir -p "$WORK/ed/base" "$WORK/ed/cmd" "$WORK/ed/win"
cat >>"$WORK/docs/ARCHITECTURE.md" <<'MAP'

## Floors

Floors of `ed/`, bottom first, circles of at most 4 units:

| floor | units | owns |
| --- | --- | --- |
| 1 base | `*` `cmd-state` | the lists |
| 2 cmd | `cmd-*` | the commands |
| 3 win | `*-win32` | the windows |
MAP
printf '#pragma once
#include "util.h"
' >"$WORK/ed/base/list.h"
printf '#pragma once
' >"$WORK/ed/base/cmd-state.h"
printf '#include "list.h"
#include "cmd-state.h"
' >"$WORK/ed/base/list.cpp"
printf '#pragma once
#include "list.h"
' >"$WORK/ed/cmd/cmd-run.h"
printf '#pragma once
' >"$WORK/ed/win/cmd-x-win32.h"
printf '#include "cmd-run.h"
#include "cmd-x-win32.h"
' >"$WORK/ed/win/main-win32.cpp"
out=$(python3 "$CHECK" --root "$WORK" --stats) || fail "floor folders, downward includes: $out"
grep -q '0 includes running up' <<<"$out" || fail "floor folders: nothing runs up: $out"
# The longest pattern places cmd-x-win32 on the window floor (not on cmd by `cmd-*`): a
# command including it runs up. The exact name keeps cmd-state on the base floor.
printf '#include "cmd-run.h"
#include "cmd-x-win32.h"
' >"$WORK/ed/cmd/cmd-run.cpp"
out=$(python3 "$CHECK" --root "$WORK")
[ $? -eq 1 ] || fail "a command including a window header must fail"
grep -q '^ed/cmd/cmd-run.cpp:2: includes "cmd-x-win32.h" (floor 3 win) from floor 2 cmd: runs up$' <<<"$out" ||
  fail "the longest pattern decides: $out"
grep -q 'cmd-state' <<<"$out" && fail "the exact name wins over a pattern: $out"
printf '#include "cmd-run.h"
' >"$WORK/ed/cmd/cmd-run.cpp"
# A deliberate upward include from the base folder into the commands' folder.
printf '#include "list.h"
#include "cmd-run.h"
' >"$WORK/ed/base/list.cpp"
out=$(python3 "$CHECK" --root "$WORK")
[ $? -eq 1 ] || fail "an upward include across floor folders must fail"
grep -q '^ed/base/list.cpp:2: includes "cmd-run.h" (floor 2 cmd) from floor 1 base: runs up$' <<<"$out" ||
  fail "the upward include across folders named: $out"
printf '#include "list.h"
' >"$WORK/ed/base/list.cpp"
# Five units in one circle on the base floor: above the limit of four.
for i in 1 2 3 4 5; do printf '#pragma once
#include "ring-%d.h"
' $((i % 5 + 1)) >"$WORK/ed/base/ring-$i.h"; done
out=$(python3 "$CHECK" --root "$WORK")
[ $? -eq 1 ] || fail "a circle of five units must fail"
grep -q '^ed/: a circle of 5 units, more than 4: ring-1 ring-2 ring-3 ring-4 ring-5$' <<<"$out" || fail "the five named: $out"
rm "$WORK"/ed/base/ring-*.h
# A file in the commands' folder that the map places on the base floor.
printf '#pragma once
' >"$WORK/ed/cmd/helper.h"
out=$(python3 "$CHECK" --root "$WORK")
[ $? -eq 1 ] || fail "a file in the wrong floor folder must fail"
grep -q '^ed/cmd/helper.h:1: lies in ed/cmd/ but the map places it on floor 1 base$' <<<"$out" || fail "the misplaced file named: $out"

[ $fails -eq 0 ] && echo "layer-check self test: passed"
exit $((fails > 0))
