#!/usr/bin/env bash
# save-old-all: every project of the tree (tests/e2e, tests/fixtures, examples) saved in each
# older version (prj-save-old), read back through the upgrade chain (prj-upgrade) and run.
#   - A save that is refused (the version's feature check, or an item of a kind the version
#     cannot hold) ends with status 1 and leaves OUT exactly as it was; the refusals expected
#     are listed below, each with its reason, and no other save may fail.
#   - A written file is upgraded to the current version and passes the engine's input test
#     (-t) whenever the original does.
#   - Natively, the engine's results on the upgraded file (the SIM file and the exit status)
#     equal those on the original (its orifice values as the editor's reader makes them, see
#     prj-compare.bash) to a relative 1e-4: the older files write a few values with fewer
#     digits (wind pressure coefficients to 3 decimals, Cp and celldx to 3).
#   Projects using a setting a version drops are not compared for that version; they are
#   listed in NOCOMPARE with the reason.
#   $1 prj-save-old, $2 prj-upgrade, $3 the engine, $4 the source tree; NV_RUNNER (wine64)
#   runs a Windows build (there two examples only, without the results comparison).
set -u
SAVE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
UPGRADE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
ENGINE=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
TREE=$(cd "$4" && pwd)
. "$TREE/tests/tools/prj-compare.bash"
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$TREE/scripts/wine-run.sh"); fi
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-save-old.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

VERSIONS="3.0 2.4c 2.1 2.0"
# "version:folder/name" of saves that must be refused, and why.
REFUSED="
3.0:e2e/ctrl-memory 2.4c:e2e/ctrl-memory   # the editor does not read the engine's own kinds
3.0:e2e/mf-recirc 2.4c:e2e/mf-recirc       # a UVGI filter element (uv1)
2.4c:e2e/air-damper 2.4c:e2e/steady-every-kind 2.4c:fixtures/small   # self-regulating vent
2.4c:e2e/ctrl-kinds                        # a polynomial control node (ply)
2.4c:e2e/mf-series                         # a deposition-with-resuspension sink (dvr)
2.1:e2e/mf-series 2.0:e2e/mf-series 2.1:e2e/air-damper 2.0:e2e/air-damper   # dvr, srv_tkb
2.1:fixtures/small 2.0:fixtures/small      # a self-regulating vent (srv_tkb)
2.1:e2e/ctrl-memory 2.0:e2e/ctrl-memory    # not read by the editor
# the feature checks: control kinds, filter and source kinds, splines, super elements
2.1:e2e/ctrl-kinds 2.0:e2e/ctrl-kinds 2.1:e2e/ctrl-occupancy 2.0:e2e/ctrl-occupancy
2.0:e2e/ctrl-value-files 2.1:e2e/mf-recirc 2.0:e2e/mf-recirc 2.1:e2e/steady-every-kind
2.0:e2e/steady-every-kind 2.1:e2e/summary-rooms 2.0:e2e/summary-rooms 2.1:examples/house
2.0:examples/house
"
# "version:folder/name" written and read back but not compared, and why.
NOCOMPARE="
3.0:examples/house 2.4c:examples/house     # densZP without tsdens: 3.0 ties the two together
3.0:e2e/ctrl-value-files 2.4c:e2e/ctrl-value-files   # tsmaxi 1: 3.0 iterates at least twice
3.0:examples/tracer-cvode 2.4c:examples/tracer-cvode # the CVODE solver (mf_solver 2)
2.4c:e2e/cfd-couple-room                   # a CFD zone: 2.4c has no cfd field
2.1:e2e/cfd-couple-room 2.0:e2e/cfd-couple-room         # a CFD zone
2.1:e2e/ctrl-value-files                   # tsmaxi 1
2.1:examples/tracer-cvode 2.0:examples/tracer-cvode     # the CVODE solver
# duct terminals: 2.x holds no terminal data (balance, areas, design flow, loss factors)
2.1:e2e/air-duct 2.0:e2e/air-duct 2.1:e2e/bldg-balance 2.0:e2e/bldg-balance
2.1:e2e/bldg-balance-dead-end 2.0:e2e/bldg-balance-dead-end 2.1:e2e/db-duct 2.0:e2e/db-duct
2.1:examples/corridor-duct 2.0:examples/corridor-duct 2.1:examples/duct-balance
2.0:examples/duct-balance
2.1:e2e/bldg-flow 2.0:e2e/bldg-flow 2.1:e2e/bldg-pres 2.0:e2e/bldg-pres   # sim_af 3 and 4
"
listed() { case "$1" in *" $2 "*) return 0 ;; esac; return 1; }
REFUSED=" $(echo "$REFUSED" | sed 's/ *#.*//' | tr '\n' ' ') "
NOCOMPARE=" $(echo "$NOCOMPARE" | sed 's/ *#.*//' | tr '\n' ' ') "

inputtest() {   # folder name: 0 when "Input test completed"
  (cd "$1" && "${RUNNER[@]}" "$ENGINE" "$2.prj" -t </dev/null >"$2.t.out" 2>&1)
  grep -q "Input test completed" "$1/$2.t.out"
}

for dir in tests/e2e tests/fixtures examples; do
  [ ${#RUNNER[@]} -gt 0 ] && [ "$dir" != examples ] && continue
  tag=$(basename "$dir")
  o="$WORK/$tag/o"
  mkdir -p "$o"
  cp "$TREE/$dir"/* "$o/" 2>/dev/null
  for f in "$TREE/$dir"/*.prj; do
    b=$(basename "$f" .prj)
    head -1 "$f" | grep -q "^NorvelW 3\.4" || continue   # current projects only
    # Under a runner every program start costs a good part of a second: two examples.
    [ ${#RUNNER[@]} -gt 0 ] && [ "$b" != house ] && [ "$b" != tracer-day ] && continue
    inputtest "$o" "$b" || continue                       # the engine's own refusals
    ran=0
    for v in $VERSIONS; do
      key="$v:$tag/$b"
      w="$WORK/$tag/$v" u="$WORK/$tag/$v/up"
      mkdir -p "$w" "$u"
      echo "sentinel" >"$w/$b.prj"
      "${RUNNER[@]}" "$SAVE" "$v" "$o/$b.prj" "$w/$b.prj" 2>"$w/$b.err"
      st=$?
      if listed "$REFUSED" "$key"; then
        [ "$st" = 1 ] || fail "$key: status $st for a save that must be refused"
        [ "$(cat "$w/$b.prj")" = "sentinel" ] || fail "$key: OUT changed by a refused save"
        continue
      fi
      [ "$st" = 0 ] || { fail "$key: status $st: $(head -c 300 "$w/$b.err")"; continue; }
      "${RUNNER[@]}" "$UPGRADE" "$w/$b.prj" "$u/$b.prj" >"$w/$b.up" 2>&1 ||
        { fail "$key: the upgrade chain refuses it: $(grep -v '^ \|^fileCopy\|^Upgraded' "$w/$b.up" | head -c 300)"; continue; }
      cp -n "$o"/* "$u/" 2>/dev/null   # the project's input files
      inputtest "$u" "$b" || { fail "$key: the upgraded file fails the input test: $(grep -i error "$u/$b.t.out" | head -3)"; continue; }
      [ ${#RUNNER[@]} -eq 0 ] || continue
      listed "$NOCOMPARE" "$key" && continue
      if [ "$ran" = 0 ]; then
        recompute_orifices "$f" >"$o/$b.prj"
        (cd "$o" && timeout 120 "$ENGINE" "$b.prj" </dev/null >"$b.run.out" 2>&1); so=$?
        ran=1
      fi
      (cd "$u" && timeout 120 "$ENGINE" "$b.prj" </dev/null >"$b.run.out" 2>&1); su=$?
      [ "$so" = "$su" ] || { fail "$key: engine status $so / $su"; continue; }
      if [ -f "$o/$b.sim" ] || [ -f "$u/$b.sim" ]; then
        res=$(simcmp "$o/$b.sim" "$u/$b.sim" 1e-4)
        [ "$res" = ok ] || fail "$key: results differ: $res"
      fi
    done
  done
done

[ "$FAILS" = 0 ] && echo "save-old-all: all passed"
exit "$FAILS"
