#!/usr/bin/env bash
# mf-series-steady: clean outdoor air F = 0.1 kg/s sweeps Room1 then Room2; constant CO2
# sources G1 = 1e-6 kg/s in Room1 and G2 = 2e-6 kg/s in Room2. The steady balances
# F C1 = G1 and F C2 = F C1 + G2 give C1 = G1 / F = 1e-5 and C2 = (G1 + G2) / F = 3e-5
# (kg/kg). A boundary-layer sink in Room1 and a deposition sink in Room2, when active, hold
# their zones' CO2 in equilibrium at steady state (removal = release), so the rooms keep the
# same values while the system gains two store equations. Every linear solver of the trace
# system, with and without renumbering, read back from the SIM file.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" mf-series

# variant NAME SINKS SLAE RS: the fixture with the sinks' multiplier and the trace solver
variant() {
  awk -v sinks="$2" -v slae="$3" -v rs="$4" '
    $1 ~ /^[34]$/ && NF == 17 && prev_ss { $6 = sinks }
    /! source\/sinks:/ { prev_ss = 1 }
    /^-999/ { prev_ss = 0 }
    /! \(trace\)$/ { $1 = slae; $2 = rs }
    { print }' "$HERE/mf-series.prj" >"$1.prj"
}

for sinks in 0 1; do
  for slae in 0 1 2 3; do
    for rs in 0 1; do
      name="series-$sinks-$slae-$rs"
      variant "$name" "$sinks" "$slae" "$rs"
      run_completed "$name" || continue
      contaminant_steady_ran "$name" || continue
      grep -q "^ *$sinks boundary layer sink nodes" "$name.xlog" || fail "$name: boundary-layer store count"
      grep -q "^ *$sinks deposition/resuspension nodes" "$name.xlog" || fail "$name: deposition store count"
      # 2 rooms + the ambient, 2 stores when active; 6 link entries, 2 per store
      grep -q "^ *Number of equations: $((3 + 2 * sinks))[[:space:]]*$" "$name.xlog" || fail "$name: equation count"
      grep -q "^ *Non-zero elements: $((3 + 2 * sinks + 6 + 4 * sinks))[[:space:]]*$" "$name.xlog" || fail "$name: structure size"
      [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
      sim_layout "$name.sim"
      [ "$SIM_N" = 3 ] && [ "$SIM_n" = 1 ] || { fail "$name: N $SIM_N, n $SIM_n"; continue; }
      near "$name" "Room1 CO2" "$(sim_conc "$name.sim" 0 1 0)" 1e-5
      near "$name" "Room2 CO2" "$(sim_conc "$name.sim" 0 2 0)" 3e-5
    done
  done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "contaminant series: C1 = G1/F and C2 = (G1 + G2)/F in every variant"
