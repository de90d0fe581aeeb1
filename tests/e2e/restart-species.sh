#!/usr/bin/env bash
# restart-species: a restart file holds the mass fractions of the species it names, in the
# order it names them; a project whose species are not those, in that order, must not take
# its values (they would land on other species: AIR's 0.994 on H2O), even when every count of
# the header still fits. species-order.prj (two non-trace species, 2 AIR and 1 H2O, and two
# trace ones, 3 SF6 and 4 CO2; two hours of transient contaminants) runs once and writes its
# restart file; each variant then restarts from a copy of it (restart date Jan01: the record
# of Jan01 02:00, taken as the initial state):
#   same      the project as it was: the record is taken (no steady initialisation);
#   reorder   the contaminants line "2 1 4 3" (CO2 before SF6; the initial columns follow): the
#             file holds SF6's values where the project now holds CO2's;
#   swapped   CO2 removed from the line and a new trace species 5 N2O added in its place
#             ("2 1 3 5"; the line's count, 4, and every other count unchanged);
#   old       the file as an engine before the species part wrote it: the header's ten words
#             directly followed by the record (the tag and the four names cut out): it cannot
#             say which species it holds.
# Each refused one: the ERROR "Data mis-match in restart file <its path>: ..." naming what
# differs, the steady initialisation, 1 input error (status 3), and at the first record (00:00,
# nothing moved yet) Room1 holds the project's initial fractions by hand: H2O 6e-3, AIR 0.994,
# SF6 1e-6 and CO2 8e-4 (where the line has them).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" restart-species

# variant NAME LINE RESTART(0/1) [N2O]: the project with the contaminants line LINE (species
# numbers; the fixture's initial columns are species 2 1 3 4 and follow the line, a new
# species starting at 0), restarted from Jan01 when RESTART is 1; with N2O a fifth species.
variant() {
  awk -v line="$2" -v rs="$3" -v n2o="${4:-}" '
    BEGIN { split("2 1 3 4", base); n = split(line, want) }
    prev ~ /! contaminants:/ { $0 = "  " line }
    prev ~ /^!restart/ && rs == 1 { $1 = 1; $2 = "Jan01" }
    n2o != "" && /! species:/ { sub(/^4/, "5") }
    /^-999/ && inSpecies && n2o != "" {
      print "  5 1 0  44.0128  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 N2O"
      print "nitrous oxide" }
    /^-999/ { inConc = 0; inSpecies = 0 }
    inConc && $1 ~ /^[0-9]+$/ {
      for (c = 1; c <= 4; c++) v[base[c]] = $(c + 1)
      v[5] = "0.000e+00"
      out = "   " $1
      for (c = 1; c <= n; c++) out = out "  " v[want[c]]
      $0 = out }
    /! initial (zone|junction) concentrations/ { inConc = 1 }
    /! species:/ { inSpecies = 1 }
    { print; prev = $0 }' "$HERE/species-order.prj" >"$1.prj"
}

variant first "2 1 3 4" 0
run_completed first || { echo "$FAILS failure(s)"; exit 1; }
[ -s first.rst ] || { fail "first: no restart file"; echo "$FAILS failure(s)"; exit 1; }
cp first.rst first.keep

# refused NAME WHY: NAME fell back to the steady initialisation with WHY after its path, and
# started from the project's own initial fractions (line order LINE: H2O and AIR columns).
refused() {
  local name=$1 why=$2 line=$3
  run_with_input_errors "$name" 1 || return
  grep -q "^ERROR Data mis-match in restart file .*$name\.rst: $why" "$name.err" ||
    fail "$name: no ERROR \"Data mis-match in restart file ...$name.rst: $why\" ($(grep -m1 '^ERROR' "$name.err"))"
  grep -q "Running steady-state initialization" "$name.xlog" || fail "$name: no steady initialisation"
  sim_layout "$name.sim"
  local col c=0 s
  declare -A col
  for s in $line; do col[$s]=$c; c=$((c + 1)); done
  near "$name" "Room1 H2O at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[1]}")" 6e-3
  near "$name" "Room1 AIR at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[2]}")" 0.994
  near "$name" "Room1 SF6 at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[3]}")" 1e-6
  [ -n "${col[4]:-}" ] && near "$name" "Room1 CO2 at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[4]}")" 8e-4
}

variant same "2 1 3 4" 1
cp first.keep same.rst
if run_completed same; then
  grep -q "Running steady-state initialization" same.xlog && fail "same: the record was not taken"
  grep -q "Data mis-match" same.xlog && fail "same: refused"
fi

variant reorder "2 1 4 3" 1
cp first.keep reorder.rst
refused reorder "contaminant 3 is SF6 in the file, CO2 in the project" "2 1 4 3"

variant swapped "2 1 3 5" 1 n2o
cp first.keep swapped.rst
refused swapped "contaminant 4 is CO2 in the file, N2O in the project" "2 1 3 5"

variant old "2 1 3 4" 1
# the ten header words, then the record: the species part (4 + 4 x 16 bytes) cut out
{ head -c 40 first.keep; tail -c +$((40 + 4 + 4 * 16 + 1)) first.keep; } >old.rst
[ "$(($(wc -c <first.keep) - $(wc -c <old.rst)))" = 68 ] || fail "old: the species part was not cut out"
refused old "it does not name its species (written by an earlier version)" "2 1 3 4"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "restart-species: all passed"
