#!/usr/bin/env bash
# species-order: the contaminants line in any order. species-order.prj carries four species,
# two non-trace that make up the air (1 H2O, molar mass 18.0153, R = 8314.41 / 18.0153 =
# 461.5194 J/(kg K); 2 AIR, 28.9645, R = 287.0552) and two trace ones (3 SF6, 4 CO2), in the
# two rooms and the duct of small.prj, with an SF6 release in Room2 and a vapour source in
# Room1, for two hours of transient contaminants. The project is run with its line in every
# one of the 24 orders, the initial fractions of the zones and junctions in the same columns.
#
# What the order must not change: the non-trace species in the order the line gives them
# make up the air, the first of them carrying what the others leave. So each order's results
# by species (the SIM file's columns follow the line) are the same as those of the order with
# the non-trace species moved ahead of the trace ones, each group keeping its own order; the
# comparison is exact, by the species named at each column.
#
# By hand, at the first record (00:00, nothing moved yet): Room1 holds its initial fractions
# H2O 6e-3, AIR 0.994, SF6 1e-6, CO2 8e-4 (they sum to 1 over the air, so none is adjusted),
# at every record the air of every node is whole (H2O + AIR = 1), and at the first record
# (the airflow is steady: its densities stay those of the start) each node's density follows
# the ideal gas law with the mixture's gas constant,
#   rho = (P + Pb) / (R T),  R = w_H2O 461.5194 + w_AIR 287.0552,  Pb = 101325 Pa,
# from the node's own P and T of the SIM file.
# Solvers: the default one (the non-trace and trace systems apart) for every order; CVODE
# (one combined system) and the short time step for three orders each.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" species-order

# order NAME SOLVER "a b c d": the project with the contaminants line a b c d (species
# numbers) and its initial columns to match; the fixture's columns are species 2 1 3 4.
order() {
  awk -v line="$3" -v solver="$2" '
    BEGIN { split("2 1 3 4", base); n = split(line, want) }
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
    { print; prev = $0 }' "$HERE/species-order.prj" >"$1.prj"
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

# the line with the non-trace species (1, 2) first, each group in its order
nonTraceFirst() {
  local s a="" b=""
  for s in $1; do if [ "$s" -le 2 ]; then a="$a $s"; else b="$b $s"; fi; done
  echo $a $b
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
  RUN="s$solver-$(echo "$line" | tr -d ' ')"
  [ -f "$RUN.species" ] && return 0
  order "$RUN" "$solver" "$line"
  run_completed "$RUN" || return 1
  [ -f "$RUN.sim" ] || { fail "$RUN: no SIM file"; return 1; }
  mf_series "$RUN.sim" "$RUN.series" || { fail "$RUN: SIM not read"; return 1; }
  by_species "$RUN.series" "$line" "$RUN.species"
  hand "$RUN" "$line"
}

for solver in 0 2 1; do
  if [ "$solver" = 0 ]; then set -- "${ORDERS[@]}"; else set -- "3 4 1 2" "4 1 3 2" "1 3 2 4"; fi
  for line in "$@"; do
    run_order "$solver" "$line" || continue
    name=$RUN
    run_order "$solver" "$(nonTraceFirst "$line")" || continue
    ref=$RUN
    [ "$name" = "$ref" ] && continue
    mf_compare "$name by species" "$name.species" "$ref.species" 0 || FAILS=$((FAILS + 1))
  done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "species order: every order of the contaminants line gives each species the results of the non-trace-first order"
