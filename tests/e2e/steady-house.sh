#!/usr/bin/env bash
# steady-house: the example house (three storeys, stair shaft, wind, fans, a duct exhaust
# system) runs a steady simulation end to end with both Newton variants and every linear
# solver: exit status 0, the completion line, a SIM file whose size matches its layout, and
# the same node pressures from every variant.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" steady-house
EXAMPLE="$HERE/../../examples/house.prj"

for calc in 1 0; do
  for slae in 0 1 2; do
    name="house-$calc-$slae"
    af_solver_variant "$EXAMPLE" "$calc" "$slae" >"$name.prj"
    run_completed "$name" || continue
    steady_init_ran "$name" || continue
    grep -q "failed to converge\|did not converge" "$name.xlog" && fail "$name: airflow did not converge"
    [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
    N=$(sim_i32 "$name.sim" 56); L=$(sim_i32 "$name.sim" 64); n=$(sim_i32 "$name.sim" 12)
    [ "$(sim_i32 "$name.sim" 0)" = 24 ] || fail "$name: SIM version"
    R=$((24 + 4 * n + 16 * L + 16 * (N - 1)))
    rec=$((68 + 8 * N + 8 * L))
    sim_check_size "$name" "$rec" "$R"
    # node gage pressures of the step record: words 2 of each 16-byte node record
    od -An -t f4 -v -j $((rec + 24 + 4 * n + 16 * L)) -N $((16 * (N - 1))) "$name.sim" |
      tr -s ' ' '\n' | grep -v '^$' | awk 'NR % 4 == 3' >"$name.p"
  done
done

ref=house-1-0.p
for p in house-*.p; do
  paste "$ref" "$p" | awk -v name="$p" '{ d = $1 - $2; if (d < 0) d = -d; if (d > 0.01) bad++ }
    END { if (NR == 0 || bad) { printf "FAIL: %s: %d of %d pressures differ\n", name, bad, NR; exit 1 } }' ||
    FAILS=$((FAILS + 1))
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "steady house: every solver variant gives the same pressures"
