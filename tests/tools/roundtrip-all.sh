#!/usr/bin/env bash
# roundtrip-all: every project file of the tree (tests/e2e, tests/fixtures, examples) through
# the editor's reader and writer (prj-roundtrip), then the written file through it once more.
#   - A project the editor reads is written (status 0); the few it refuses (a template with
#     placeholders, a project of the engine's own control kinds, a Tilvar file) fail with
#     status 1 and leave OUT exactly as it was.
#   - The second write is byte for byte the first: the writer is the reader's inverse.
#   - An example (examples/) is written as it stands, byte for byte natively (line for line
#     under Windows, which ends lines with CR LF): the examples hold only values the editor
#     keeps.
#   - The engine's input test (-t) passes on every written file whose original passes, and
#     gives the same verdict for every original of the current version.
#   - Natively, the engine's results (the SIM file and the exit status) on the written file
#     equal those on the original, float by float to a relative 1e-5 (the written precision
#     of %g and of the fixed formats). The editor's reader recomputes two derived values of
#     the orifice elements, the hydraulic diameter sqrt(4 A / pi) = sqrt(1.27324 A) and the
#     laminar coefficient that matches the turbulent law at the transition Reynolds number:
#       F = Re mu A / D, dP = (F / (1.097315 C))^(1/n), lam = F mu / (max(dP, 1e-10) 1.2041)
#     with mu = 1.81625e-5 Pa s (plr_orfc: Re from the file; dct_plr: Re = 30). The reference
#     run therefore uses the original with those two values recomputed by that formula here,
#     independently of the program; everything else is the original's text.
#   $1 prj-roundtrip, $2 the engine, $3 the source tree; NV_RUNNER (wine64) runs a Windows
#   build (there the examples only, and the results comparison is left to the native run).
set -u
TOOL=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ENGINE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
TREE=$(cd "$3" && pwd)
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$TREE/scripts/wine-run.sh"); fi
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-roundtrip.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# Projects the editor does not read: status 1 expected.
REFUSED=" e2e/ahs-system e2e/ctrl-memory e2e/ctrl-memory-cvode fixtures/small-tilvar "
# Written and read back, but the results not compared, and why: species-order's closed path
# carries a round-off flow (1e-13 kg/s against 0) from the rewritten values, which a relative
# comparison cannot take; its species results are compared by tests/e2e/species-order.sh.
NOCOMPARE=" e2e/species-order "

. "$(dirname "$0")/prj-compare.bash"

inputtest() {   # folder name: 0 when "Input test completed"
  (cd "$1" && "${RUNNER[@]}" "$ENGINE" "$2.prj" -t </dev/null >"$2.t.out" 2>&1)
  grep -q "Input test completed" "$1/$2.t.out"
}

for dir in tests/e2e tests/fixtures examples; do
  # Under a runner every program start costs a good part of a second: the Windows build
  # round-trips the examples only (the native run takes every project).
  [ ${#RUNNER[@]} -gt 0 ] && [ "$dir" != examples ] && continue
  tag=$(basename "$dir")
  mkdir -p "$WORK/$tag/o" "$WORK/$tag/r" "$WORK/$tag/r2"
  cp "$TREE/$dir"/* "$WORK/$tag/o/" 2>/dev/null
  cp "$TREE/$dir"/* "$WORK/$tag/r/" 2>/dev/null
  for f in "$TREE/$dir"/*.prj; do
    b=$(basename "$f" .prj)
    o="$WORK/$tag/o" r="$WORK/$tag/r" r2="$WORK/$tag/r2"
    echo "sentinel" >"$r/$b.prj"
    "${RUNNER[@]}" "$TOOL" "$o/$b.prj" "$r/$b.prj" 2>"$WORK/$tag/$b.err"
    st=$?
    if [ "${REFUSED#* $tag/$b }" != "$REFUSED" ]; then
      [ "$st" = 1 ] || fail "$tag/$b: status $st for a project the editor does not read"
      [ "$(cat "$r/$b.prj")" = "sentinel" ] || fail "$tag/$b: OUT changed by a failed round trip"
      continue
    fi
    [ "$st" = 0 ] || { fail "$tag/$b: status $st: $(head -c 300 "$WORK/$tag/$b.err")"; continue; }
    "${RUNNER[@]}" "$TOOL" "$r/$b.prj" "$r2/$b.prj" 2>>"$WORK/$tag/$b.err" ||
      { fail "$tag/$b: the written file does not read back"; continue; }
    cmp -s "$r/$b.prj" "$r2/$b.prj" || fail "$tag/$b: second write differs: $(diff "$r/$b.prj" "$r2/$b.prj" | head -4)"
    # (line for line: the Windows build writes its text files with CR LF line ends)
    [ "$tag" != examples ] || tr -d '\r' <"$r/$b.prj" | cmp -s "$f" - ||
      fail "$tag/$b: the unchanged example is written otherwise: $(tr -d '\r' <"$r/$b.prj" | diff "$f" - | head -4)"
    current=0
    head -1 "$f" | grep -q "^NorvelW 3\.4" && current=1
    inputtest "$o" "$b"; to=$?
    inputtest "$r" "$b"; tr=$?
    [ "$to" = 0 ] && [ "$tr" != 0 ] && fail "$tag/$b: the written file fails the input test"
    [ "$current" = 1 ] && [ "$to" != "$tr" ] && fail "$tag/$b: input test verdicts $to / $tr"
    # Results, natively, for current originals the engine accepts.
    [ ${#RUNNER[@]} -eq 0 ] && [ "$current" = 1 ] && [ "$to" = 0 ] || continue
    [ "${NOCOMPARE#* $tag/$b }" = "$NOCOMPARE" ] || continue
    recompute_orifices "$f" >"$o/$b.prj"
    (cd "$o" && timeout 120 "$ENGINE" "$b.prj" </dev/null >"$b.run.out" 2>&1); so=$?
    (cd "$r" && timeout 120 "$ENGINE" "$b.prj" </dev/null >"$b.run.out" 2>&1); sr=$?
    [ "$so" = "$sr" ] || { fail "$tag/$b: engine status $so / $sr"; continue; }
    if [ -f "$o/$b.sim" ] || [ -f "$r/$b.sim" ]; then
      res=$(simcmp "$o/$b.sim" "$r/$b.sim")
      [ "$res" = ok ] || fail "$tag/$b: results differ: $res"
    fi
  done
done

[ "$FAILS" = 0 ] && echo "roundtrip-all: all passed"
exit "$FAILS"
