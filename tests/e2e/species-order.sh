#!/usr/bin/env bash
# species-order: the contaminants line in any order. Two fixtures, each with two non-trace
# species that make up the air (1 H2O, molar mass 18.0153, R = 8314.41 / 18.0153 = 461.5194
# J/(kg K), outdoors 0.005; 2 AIR, 28.9645, R = 287.0552, outdoors 0.995) and two trace ones
# (3 SF6, 4 CO2), run with the line in every one of the 24 orders, the initial fractions in
# the same columns:
# - species-order.prj: the two rooms and the duct of small.prj, an SF6 release in Room2 and a
#   vapour source in Room1, two hours of transient contaminants;
# - species-hand.prj: rooms A (50 m3) and B (30 m3) at 293.15 K in a row, a 0.05 kg/s fan
#   from outdoors into A, wide orifices A -> B (through a filter taking 40 % of the CO2) and
#   B -> outdoors; in A a vapour source of 1e-3 kg/s and an SF6 release of 1e-6 kg/s, in B a
#   dry-air source of 1e-6 kg/s and the reaction SF6 -> CO2 (1e-3 1/s); one hour in 5 min
#   steps, gamma 0 (explicit steps).
#
# What the order must not change: each species' results (the SIM file's columns follow the
# line, so they are compared by the species named at each column). Every run is compared with
# one reference per fixture and solver, the run of one fixed order; an engine whose results
# follow which non-trace species the line lists first differs from it in the orders that
# list the other one first, whichever the reference lists first. The non-trace species that
# carries what the others leave is AIR in every order (the largest outdoor fraction), so the
# vapour's own source always counts: by hand, the explicit step (gamma 0) from the uniform
# start (the source's air leaves A too: the fan brings F = 0.05 kg/s carrying 0.005, the
# steady airflow carries F + G out at A's 0.005; the mass of the step's start and end the
# same, M = Pb V / (R T) with R = 0.005 x 461.5194 + 0.995 x 287.0552 = 287.92751,
# rho = 101325 / (287.92751 x 293.15) = 1.2004486 kg/m3; A's gage pressure a fraction of a
# pascal) gives H2O in A after 5 min
#   0.005 + 300 / (1.2004486 x 50) x (G + 0.005 F - 0.005 (F + G)) = 0.005 + 300 /
#   (1.2004486 x 50) x 1e-3 x 0.995 = 0.0099731.
# CVODE integrates the same room: A's vapour x with its outflow F + G (the source G pushes
# air out as well), M dx/dt = G (1 - x) + F (0.005 - x), F = 0.05, G = 1e-3 kg/s,
# M = 60.022 kg: x(300 s) = xs + (0.005 - xs) exp(-(F + G) 300 / M) with
# xs = (G + 0.005 F) / (F + G) = 0.0245098: 0.009389 (the mass that falls as the vapour rises
# is left out: within 0.3 %).
#
# species-order.prj by hand, at the first record (00:00, nothing moved yet): Room1 holds its
# initial fractions H2O 6e-3, AIR 0.994, SF6 1e-6, CO2 8e-4 (they sum to 1 over the air, so
# none is adjusted), at every record the air of every node is whole (H2O + AIR = 1), and at
# the first record (the airflow is steady: its densities stay those of the start) each node's
# density follows the ideal gas law with the mixture's gas constant,
#   rho = (P + Pb) / (R T),  R = w_H2O 461.5194 + w_AIR 287.0552,  Pb = 101325 Pa,
# from the node's own P and T of the SIM file.
# Solvers: the default one (the non-trace and trace systems apart); CVODE (one combined
# system) and the short time step, every order of species-hand.prj and three orders of
# species-order.prj.
#
# Tied defaults: species-hand.prj with H2O and AIR both 0.5 outdoors and in the rooms, the
# line in both orders of the two. Of equal defaults the first by name carries the
# remainder: AIR in both orders, so the vapour source counts in both (and the dry-air
# source in B is the one the WARNING names). With R = 0.5 x 461.5194 + 0.5 x 287.0552 =
# 374.2873, A holds M = 101325 x 50 / (R 293.15) = 46.1733 kg, and the explicit step gives
# H2O in A after 5 min 0.5 + 300 x 1e-3 x (1 - 0.5) / M = 0.5032486 (the source's air
# leaves at A's 0.5; were H2O the remainder, 0.5: its source left out). Default solver, the two orders equal by species.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" species-order

# order NAME SOLVER "a b c d": the project FIXTURE (its line BASE) with the contaminants line
# a b c d (species numbers) and its initial columns to match.
order() {
  awk -v line="$3" -v solver="$2" -v baseLine="$BASE" '
    BEGIN { split(baseLine, base); n = split(line, want) }
    prev ~ /! contaminants:/ { $0 = "  " line }
    prev ~ /^!mf_solver/ { $1 = solver }
    solver == 2 && /! \(cvode\)/ { $1 = 0 }   # CVODE takes the skyline solver only
    /^-999/ { inConc = 0 }
    inConc && $1 ~ /^[0-9]+$/ {
      for (c = 1; c <= 4; c++) v[base[c]] = $(c + 1)
      out = "   " $1
      for (c = 1; c <= n; c++) out = out "  " v[want[c]]
      $0 = out }
    /! initial (zone|junction) concentrations/ { inConc = 1 }
    { print; prev = $0 }' "${FIXTURE_FILE:-$HERE/$FIXTURE.prj}" >"$1.prj"
}

# by_species SERIES LINE OUT: mf_series lines with every species' columns put in species
# number order (1 H2O, 2 AIR, 3 SF6, 4 CO2) from the line's order.
by_species() {
  awk -v line="$2" '
    BEGIN { n = split(line, col); for (c = 1; c <= n; c++) at[col[c]] = c }
    { out = $1 " " $2
      for (s = 1; s <= n; s++) out = out " " $(2 + at[s])
      for (f = 3 + n; f + n <= NF; f += n + 1) {
        out = out " " $f
        for (s = 1; s <= n; s++) out = out " " $(f + at[s]) }
      print out }' "$1" >"$3"
}

# hand NAME LINE: the checks worked out by hand on run NAME's SIM file
hand() {
  local name=$1 line=$2
  sim_layout "$name.sim"
  local col c s
  declare -A col
  c=0
  for s in $line; do col[$s]=$c; c=$((c + 1)); done
  near "$name" "Room1 H2O at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[1]}")" 6e-3
  near "$name" "Room1 AIR at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[2]}")" 0.994
  near "$name" "Room1 SF6 at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[3]}")" 1e-6
  near "$name" "Room1 CO2 at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[4]}")" 8e-4
  near "$name" "ambient AIR" "$(sim_ambient "$name.sim" 0 "${col[2]}")" 0.995
  # every record and node: the air is whole and the density that of its gas constant
  NAME=$name C1=${col[1]} C2=${col[2]} sim_awk "$name.sim" '
    END {
      name = ENVIRON["NAME"]; c1 = ENVIRON["C1"]; c2 = ENVIRON["C2"]
      sim_records()
      bad = 0
      for (k = 0; k < count; k++) {
        at = (rec + k * R) / 4
        key = (i[at] % 65536) " " i[at + 1]
        if (key in seen) continue          # the day summary repeats the last time
        seen[key] = 1
        node = at + 6 + n + 4 * L
        conc = node + 4 * (N - 1)
        for (z = 0; z < N - 1; z++) {
          T = f[node + 4 * z + 1]; P = f[node + 4 * z + 2]; rho = f[node + 4 * z + 3]
          w1 = f[conc + (1 + n) * z + 1 + c1]; w2 = f[conc + (1 + n) * z + 1 + c2]
          d = w1 + w2 - 1; if (d < 0) d = -d
          if (d > 1e-6) { if (bad++ < 4) printf "FAIL: %s: record %d node %d: H2O + AIR = %.9g\n", name, k, z + 1, w1 + w2 }
          if (k > 0) continue              # a steady airflow keeps its first densities
          want = (P + 101325) / ((w1 * 461.5194 + w2 * 287.0552) * T)
          d = rho - want; if (d < 0) d = -d
          if (d > 1e-5 * want) { if (bad++ < 4) printf "FAIL: %s: record %d node %d: density %.7g, ideal gas %.7g\n", name, k, z + 1, rho, want }
        }
      }
      exit bad > 0
    }' || FAILS=$((FAILS + 1))
}

# every order of the four species
ORDERS=()
perms() {  # PREFIX REST...: every order of REST after PREFIX
  local prefix=$1 x rest
  shift
  if [ $# -eq 0 ]; then ORDERS+=("${prefix# }"); return; fi
  for x in "$@"; do
    rest=()
    for y in "$@"; do [ "$y" = "$x" ] || rest+=("$y"); done
    perms "$prefix $x" "${rest[@]}"
  done
}
perms "" 1 2 3 4

run_order() {  # SOLVER LINE: runs the order once; RUN is its name (NAME.species its series)
  local solver=$1 line=$2
  RUN="$FIXTURE-s$solver-$(echo "$line" | tr -d ' ')"
  [ -f "$RUN.species" ] && return 0
  order "$RUN" "$solver" "$line"
  run_completed "$RUN" || return 1
  [ -f "$RUN.sim" ] || { fail "$RUN: no SIM file"; return 1; }
  mf_series "$RUN.sim" "$RUN.series" || { fail "$RUN: SIM not read"; return 1; }
  by_species "$RUN.series" "$line" "$RUN.species"
}

# every order against the reference run of REF with the same solver; CHECK NAME LINE the
# hand checks of each run
each_order() {  # REF TOL CHECK SOLVER...
  local refLine=$1 tol=$2 check=$3 solver line name ref
  shift 3
  for solver in "$@"; do
    if [ "$FIXTURE" = species-order ] && [ "$solver" != 0 ]; then set -- "3 4 1 2" "4 1 3 2" "1 3 2 4"; else set -- "${ORDERS[@]}"; fi
    run_order "$solver" "$refLine" || continue
    ref=$RUN
    "$check" "$ref" "$refLine" "$solver"
    for line in "$@"; do
      [ "$line" = "$refLine" ] && continue
      run_order "$solver" "$line" || continue
      name=$RUN
      "$check" "$name" "$line" "$solver"
      mf_compare "$name by species" "$name.species" "$ref.species" "$tol" || FAILS=$((FAILS + 1))
    done
  done
}

# hand_ab NAME LINE SOLVER: H2O in A after 5 min (species-hand.prj): the series by species
# holds day time, 4 outdoor values, then per zone P and the 4 species (1 H2O 2 AIR 3 SF6 4 CO2)
hand_ab() {
  local want tol
  # the dry-air source in B is a term of the remainder species: the default solver says so
  if [ "$3" = 0 ] && ! grep -q "AIR carries the air's remainder" "$1.xlog"; then fail "$1: no warning on the dry-air source"; fi
  case $3 in
    0) want=0.0099731 tol=2e-5 ;;
    2) want=0.009389 tol=3e-3 ;;
    *) return 0 ;;
  esac
  awk -v name="$1" -v want="$want" -v tol="$tol" '
    $2 == 300 { got = $8; d = got - want; if (d < 0) d = -d
      found = 1; if (d > tol * want) bad = 1 }
    END {
      if (!found) printf "FAIL: %s: no record at 00:05\n", name
      else if (bad) printf "FAIL: %s: H2O in A at 00:05 %s, by hand %s\n", name, got, want
      exit !found || bad }' "$1.species" || FAILS=$((FAILS + 1))
}
hand_order() { hand "$1" "$2"; }

FIXTURE=species-order BASE="2 1 3 4"
each_order "2 1 3 4" 0 hand_order 0 2 1
FIXTURE=species-hand BASE="1 2 3 4"
each_order "1 2 3 4" 1e-6 hand_ab 0 2 1
grep -q "SrcAIR" species-hand-s0-1234.xlog 2>/dev/null || true

# ---- tied defaults ----
awk '$3 == 1 && ($NF == "H2O" || $NF == "AIR") && NF == 17 { $9 = "5.0000e-01"; n++ }   # CCdef
  /^   [12]  5.000e-03  9.950e-01 / { $2 = "5.000e-01"; $3 = "5.000e-01"; n++ }
  { print }
  END { if (n != 4) exit 1 }' "$HERE/species-hand.prj" >tie.prj || fail "tie: fixture not made"
FIXTURE=species-tie FIXTURE_FILE=tie.prj BASE="1 2 3 4"
tie_ref=
for line in "1 2 3 4" "2 1 3 4"; do
  run_order 0 "$line" || continue
  grep -q "AIR carries the air's remainder" "$RUN.xlog" || fail "$RUN: AIR does not carry the remainder"
  awk -v name="$RUN" '$2 == 300 { found = 1; d = $8 - 0.5032486; if (d < 0) d = -d
      if (d > 2e-6) { printf "FAIL: %s: H2O in A at 00:05 %s, by hand 0.5032486\n", name, $8; bad = 1 } }
    END { if (!found) printf "FAIL: %s: no record at 00:05\n", name; exit !found || bad }' "$RUN.species" ||
    FAILS=$((FAILS + 1))
  if [ -z "$tie_ref" ]; then tie_ref=$RUN; else mf_compare "$RUN by species" "$RUN.species" "$tie_ref.species" 1e-6 || FAILS=$((FAILS + 1)); fi
done
unset FIXTURE_FILE

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "species order: every order of the contaminants line gives each species the results of one reference order and the hand values; tied defaults too"
