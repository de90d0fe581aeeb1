#!/usr/bin/env bash
# restart-continues: a run restarted from the record of a day's end goes on exactly as the
# uninterrupted run. Each step's airflow solve stops somewhere within afrcnvg, and where it
# stops hangs on what it starts from: the node pressures and the links' pressure differences,
# and the starts each flow model carries from one solve to the next (a dct_dwc duct's one
# Newton correction of its friction factor from the last one, a fan curve's or a curve
# inversion's last solution). house.prj's supply and return ducts (dct_dwc) at 5 m/s of wind:
# restarted from the same node pressures but the duct friction starts of a fresh run, its first
# solve settles elsewhere within afrcnvg (1e-5): path 1 -0.0281335 kg/s in place of -0.0281332
# an hour on. A steady-airflow run keeps its initialisation's pressure differences and stack
# pressures while the gas constants move with the non-trace species (species-order.prj, short
# time step): derived again from the restored state they differ in the sixth digit (path 1
# 0.00120094 Pa in place of 0.00120102) in every record after the split.
# Runs, each project and integrator: whole from the period's start over the split to 06:00
# of the next day, first to the split (its record of 24:00), resumed from that record to
# 06:00. Compared, every SIM record of resumed (00:00 to 06:00, the restored state first)
# with whole's of the same moment, every number as the engine prints it (6 significant
# digits):
#   - default and short time step integrators: equal;
#   - CVODE (house only: species-order's contaminant matrix method, BCG, is one CVODE refuses,
#     "CVODE cannot use BCG matrix method"): within 1e3 x rcnvg of the value plus 1e3 x acnvg (the project's 1e-6 and 1e-13):
#     the integrator starts a fresh step history at the restart where the whole run steps
#     across the record's moment, and the local errors of the steps since, each within rcnvg
#     and acnvg, add up (see restart-own-record.sh).
#   house          transient airflow and contaminants, Jan15 00:00 -> Jan16 06:00, split at
#                  Jan16 00:00 (record Jan15 24:00:00);
#   species-order  steady airflow, transient contaminants, Jan01 00:00 -> Jan02 06:00, split at
#                  Jan02 00:00 (record Jan01 24:00:00).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" restart-continues
ROOT=$(cd "$HERE/../.." && pwd)

# records NAME DAY: NAME.sim's records of day DAY (number DAY), each line "TIME<tab>text" (the
# record's own number left out: the two runs count from other starts).
records() {
  "$ROOT/scripts/sim-dump.sh" "$1.sim" | awk -v d="$2" '
    /^record [0-9]+: day / { on = ($4 == d); t = $5; if (on) { sub(/^record [0-9]+: /, ""); print t "\t" $0 }; next }
    /^day / { on = 0 } on { print t "\t" $0 }'
}

# check PROJECT DAY0 DAY1 DAYNUMBER AF SOLVERS
check() {
  local prj=$1 d0=$2 d1=$3 dn=$4 af=$5 sv name
  for sv in $6; do
    name=$(basename "$prj" .prj)$sv
    split_variant "$prj" "whole$name" "$af" "$sv" "$d0" "$d1" 06:00:00 0
    split_variant "$prj" "first$name" "$af" "$sv" "$d0" "$d1" 00:00:00 0
    split_variant "$prj" "resumed$name" "$af" "$sv" "$d1" "$d1" 06:00:00 "$d0"
    run_completed "whole$name" && run_completed "first$name" || continue
    cp "first$name.rst" "resumed$name.rst"
    run_completed "resumed$name" || continue
    grep -q "Running steady-state initialization" "resumed$name.xlog" && { fail "$name: the record was not taken"; continue; }
    records "whole$name" "$dn" | awk -F'\t' '$1 != "24:00:00"' >"w$name.txt"
    records "resumed$name" "$dn" >"r$name.txt"
    [ "$(grep -c "06:00:00.*path" "w$name.txt")" -gt 0 ] || { fail "$name: whole has no record of 06:00"; continue; }
    [ "$(wc -l <"r$name.txt")" = "$(wc -l <"w$name.txt")" ] ||
      { fail "$name: resumed has $(wc -l <"r$name.txt") lines from the split on, whole $(wc -l <"w$name.txt")"; continue; }
    local rc=0 ac=0
    if [ "$sv" = 2 ]; then
      read -r rc ac < <(awk 'prev ~ /^!cvode/ { print $2, $3 } { prev = $0 }' "whole$name.prj")
    fi
    bad=$(paste -d'\n' "w$name.txt" "r$name.txt" | awk -v rc="$rc" -v ac="$ac" '
      function nums(s, a,   n) { n = 0; while (match(s, /-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?/)) { a[++n] = substr(s, RSTART, RLENGTH) + 0; s = substr(s, RSTART + RLENGTH) } return n }
      NR % 2 == 1 { w = $0; next }
      { r = $0
        if (rc == 0) { if (w != r) { print "whole: " w " | resumed: " r; exit } ; next }
        n = nums(w, a); m = nums(r, b)
        if (n != m) { print "whole: " w " | resumed: " r; exit }
        for (i = 1; i <= n; i++) { d = a[i] - b[i]; if (d < 0) d = -d; v = a[i] < 0 ? -a[i] : a[i]
          if (d > 1e3 * rc * v + 1e3 * ac) { print "whole: " w " | resumed: " r; exit } } }')
    [ -z "$bad" ] || fail "$name: resumed goes on otherwise than whole: $bad"
  done
}

check "$ROOT/examples/house.prj" Jan15 Jan16 16 1 "0 1 2"
check "$HERE/species-order.prj" Jan01 Jan02 2 0 "0 1"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "restart-continues: restarted at a day's end, the runs go on as the uninterrupted ones"
