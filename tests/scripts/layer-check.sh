#!/usr/bin/env bash
# layer-check.sh SCRIPTS-DIR: the layer check on a tree of its own: two floors, a downward
# include passes; a deliberate upward include fails and is named by file and line; a file on
# no floor fails; the core including a program's header fails; --report lists but passes; an
# include listed as an exception passes until it is cut, then the stale exception fails; a
# circle above its group's limit fails.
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

[ $fails -eq 0 ] && echo "layer-check self test: passed"
exit $((fails > 0))
