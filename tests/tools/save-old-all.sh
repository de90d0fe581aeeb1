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

VERSIONS="3.0 2.4c 2.1 2.0 1.0"
# "version:folder/name" of saves that must be refused, and why.
REFUSED="
3.0:e2e/ctrl-memory 2.4c:e2e/ctrl-memory   # the editor does not read the engine's own kinds
3.0:e2e/ctrl-memory-cvode 2.4c:e2e/ctrl-memory-cvode
3.0:e2e/mf-recirc 2.4c:e2e/mf-recirc       # a UVGI filter element (uv1)
2.4c:e2e/air-damper 2.4c:e2e/steady-every-kind 2.4c:fixtures/small   # self-regulating vent
2.4c:e2e/ctrl-kinds                        # a polynomial control node (ply)
2.4c:e2e/mf-series                         # a deposition-with-resuspension sink (dvr)
2.1:e2e/mf-series 2.0:e2e/mf-series 2.1:e2e/air-damper 2.0:e2e/air-damper   # dvr, srv_tkb
2.1:fixtures/small 2.0:fixtures/small      # a self-regulating vent (srv_tkb)
2.4c:e2e/species-order 2.1:e2e/species-order 2.0:e2e/species-order 1.0:e2e/species-order   # small's vent (srv_tkb)
1.0:e2e/bridge-hall                        # a one-dimensional zone
2.1:e2e/ctrl-memory 2.0:e2e/ctrl-memory    # not read by the editor
2.1:e2e/ctrl-memory-cvode 2.0:e2e/ctrl-memory-cvode
# the feature checks: control kinds, filter and source kinds, splines, super elements
2.1:e2e/ctrl-kinds 2.0:e2e/ctrl-kinds 2.1:e2e/ctrl-occupancy 2.0:e2e/ctrl-occupancy
2.0:e2e/ctrl-value-files 2.1:e2e/mf-recirc 2.0:e2e/mf-recirc 2.1:e2e/steady-every-kind
2.0:e2e/steady-every-kind 2.1:e2e/summary-rooms 2.0:e2e/summary-rooms 2.1:examples/house
2.0:examples/house
1.0:e2e/air-damper 1.0:e2e/mf-series 1.0:fixtures/small 1.0:e2e/ctrl-memory 1.0:e2e/ctrl-memory-cvode   # srv_tkb, dvr
1.0:e2e/couple-shaft 1.0:e2e/mf-nontrace 1.0:e2e/mf-recirc 1.0:e2e/steady-every-kind   # the check
1.0:e2e/species-hand 1.0:e2e/mf-source-schedule 1.0:e2e/restart-day-end   # the check, as for mf-nontrace
1.0:e2e/summary-rooms 1.0:examples/house
2.1:fixtures/find-replace 2.0:fixtures/find-replace 1.0:fixtures/find-replace   # the house with a schedule
"
# "version:folder/name" written and read back but not compared, and why.
NOCOMPARE="
3.0:examples/house 2.4c:examples/house     # densZP without tsdens: 3.0 ties the two together
3.0:fixtures/find-replace 2.4c:fixtures/find-replace   # the house with a schedule: densZP as above
3.0:e2e/ctrl-value-files 2.4c:e2e/ctrl-value-files   # tsmaxi 1: 3.0 iterates at least twice
3.0:examples/tracer-cvode 2.4c:examples/tracer-cvode # the CVODE solver (mf_solver 2)
3.0:e2e/species-order                      # a closed path's round-off flow (1e-13 kg/s against 0)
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
1.0:e2e/air-duct 1.0:e2e/bldg-balance 1.0:e2e/bldg-balance-dead-end 1.0:e2e/db-duct   # terminals
1.0:examples/corridor-duct 1.0:examples/duct-balance 1.0:e2e/bldg-flow 1.0:e2e/bldg-pres
1.0:e2e/cfd-couple-room 1.0:examples/tracer-cvode   # a CFD zone, the CVODE solver
1.0:e2e/ctrl-fan-switch 1.0:e2e/ctrl-kinds 1.0:e2e/ctrl-value-files   # 1.0 has no control network
1.0:e2e/time-cyclic 1.0:examples/tracer-day   # the trace solver's gamma: 1.0 holds none (1)
1.0:e2e/time-weather                       # the weather file: the 1.0 reader takes none
"
listed() { case "$1" in *" $2 "*) return 0 ;; esac; return 1; }
REFUSED=" $(echo "$REFUSED" | sed 's/ *#.*//' | tr '\n' ' ') "
NOCOMPARE=" $(echo "$NOCOMPARE" | sed 's/ *#.*//' | tr '\n' ' ') "

inputtest() {   # folder name: 0 when "Input test completed"
  (cd "$1" && "${RUNNER[@]}" "$ENGINE" "$2.prj" -t </dev/null >"$2.t.out" 2>&1)
  grep -q "Input test completed" "$1/$2.t.out"
}

# One version of one project (run in the background beside the other versions): failures
# go to the file $WORK/fails, one line each.
one_version() {   # tag name version
  local tag=$1 b=$2 v=$3 key="$3:$1/$2" o="$WORK/$1/o" w="$WORK/$1/$3" u="$WORK/$1/$3/up" st su res
  vfail() { echo "FAIL: $key: $*" >>"$WORK/fails"; }
  echo "sentinel" >"$w/$b.prj"
  "${RUNNER[@]}" "$SAVE" "$v" "$o/$b.prj" "$w/$b.prj" 2>"$w/$b.err"
  st=$?
  if listed "$REFUSED" "$key"; then
    [ "$st" = 1 ] || vfail "status $st for a save that must be refused"
    [ "$(cat "$w/$b.prj")" = "sentinel" ] || vfail "OUT changed by a refused save"
    return
  fi
  [ "$st" = 0 ] || { vfail "status $st: $(head -c 300 "$w/$b.err")"; return; }
  "${RUNNER[@]}" "$UPGRADE" "$w/$b.prj" "$u/$b.prj" >"$w/$b.up" 2>&1 ||
    { vfail "the upgrade chain refuses it: $(grep -v '^ \|^fileCopy\|^Upgraded' "$w/$b.up" | head -c 300)"; return; }
  inputtest "$u" "$b" || { vfail "the upgraded file fails the input test: $(grep -i error "$u/$b.t.out" | head -3)"; return; }
  [ ${#RUNNER[@]} -eq 0 ] || return
  listed "$NOCOMPARE" "$key" && return
  (cd "$u" && timeout 120 "$ENGINE" "$b.prj" </dev/null >"$b.run.out" 2>&1); su=$?
  [ "$(cat "$WORK/$tag/ref/$b.status")" = "$su" ] || { vfail "engine status $(cat "$WORK/$tag/ref/$b.status") / $su"; return; }
  if [ -f "$WORK/$tag/ref/$b.sim" ] || [ -f "$u/$b.sim" ]; then
    res=$(simcmp "$WORK/$tag/ref/$b.sim" "$u/$b.sim" 1e-4)
    [ "$res" = ok ] || vfail "results differ: $res"
  fi
}

: >"$WORK/fails"
for dir in tests/e2e tests/fixtures examples; do
  [ ${#RUNNER[@]} -gt 0 ] && [ "$dir" != examples ] && continue
  tag=$(basename "$dir")
  o="$WORK/$tag/o" ref="$WORK/$tag/ref"
  mkdir -p "$o" "$ref"
  cp "$TREE/$dir"/* "$o/" 2>/dev/null
  cp "$TREE/$dir"/* "$ref/" 2>/dev/null
  for v in $VERSIONS; do
    mkdir -p "$WORK/$tag/$v/up"
    cp "$TREE/$dir"/* "$WORK/$tag/$v/up/" 2>/dev/null   # the projects' input files
  done
  for f in "$TREE/$dir"/*.prj; do
    b=$(basename "$f" .prj)
    head -1 "$f" | grep -q "^NorvelW 3\.4" || continue   # current projects only
    # Under a runner every program start costs a good part of a second: two examples.
    [ ${#RUNNER[@]} -gt 0 ] && [ "$b" != house ] && [ "$b" != tracer-day ] && continue
    inputtest "$o" "$b" || continue                       # the engine's own refusals
    if [ ${#RUNNER[@]} -eq 0 ]; then
      recompute_orifices "$f" >"$ref/$b.prj"
      (cd "$ref" && timeout 120 "$ENGINE" "$b.prj" </dev/null >"$b.run.out" 2>&1); echo $? >"$ref/$b.status"
    fi
    for v in $VERSIONS; do one_version "$tag" "$b" "$v" & done
    wait
  done
done
FAILS=$(wc -l <"$WORK/fails")
cat "$WORK/fails"

[ "$FAILS" = 0 ] && echo "save-old-all: all passed"
exit "$FAILS"
