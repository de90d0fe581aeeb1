#!/usr/bin/env bash
# steady-one-zone-fan: a steady run end to end on one zone fed 0.1 kg/s by a fan and leaking
# through one orifice. The zone pressure read back from the SIM file must follow from the
# orifice law, 0.1 = C sqrt(rho) P^n with rho = Pb / (R T), for n = 0.5 and 0.65, with both
# Newton variants and every linear solver; the file's size must match its layout. A fan flow
# the orifice cannot carry ends the run as failed (below).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" steady-fan

# variant NAME EXPONENT AFCALC AFSLAE: the fixture with the leak's exponent and the solver
variant() {
  af_solver_variant "$HERE/steady-one-zone-fan.prj" "$3" "$4" |
    awk -v n="$2" 'prev ~ /^leak:/ { $3 = n } { print; prev = $0 }' >"$1.prj"
}

for n in 0.5 0.65; do
  for calc in 0 1; do
    for slae in 0 1 2; do
      name="fan-$n-$calc-$slae"
      variant "$name" "$n" "$calc" "$slae"
      run_completed "$name" || continue
      steady_init_ran "$name" || continue
      [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
      # 2 nodes, 2 links, no contaminants, links and nodes saved: R = 24 + 32 + 16
      N=$(sim_i32 "$name.sim" 56); L=$(sim_i32 "$name.sim" 64)
      [ "$N" = 2 ] && [ "$L" = 2 ] || fail "$name: N $N, L $L"
      R=72; rec=$((68 + 8 * N + 8 * L))
      sim_check_size "$name" "$rec" "$R"
      # The day summary after a steady run: no day went by, so its ambient extremes
      # (Tmax, Tmin, Wmax, Wmin) stay 0.
      ext=$(od -An -t f4 -j $((rec + R + 8)) -N 16 "$name.sim" | tr -s ' ' | sed 's/^ //')
      [ "$ext" = "0 0 0 0" ] || fail "$name: steady summary ambient extremes '$ext', expected 0 0 0 0"
      P=$(sim_f32 "$name.sim" $((rec + 24 + 32 + 8)))
      awk -v P="$P" -v n="$n" -v name="$name" 'BEGIN {
        rho = 101325 / (287.055 * 293.15); want = (0.1 / (0.01 * sqrt(rho))) ^ (1 / n)
        d = P - want; if (d < 0) d = -d
        if (d > 1e-4 * want) { printf "FAIL: %s: zone pressure %s, expected %.6g\n", name, P, want; exit 1 }
      }' || FAILS=$((FAILS + 1))
    done
  done
done

# A fan flow that no pressure of the orifice can carry in double precision (1e25 kg/s needs
# some 1e41 Pa, where dF/dP falls below 2.2e-16): the fill isolates the zone, whose held
# pressure then balances nothing. Mass is not conserved, so the run must not pass for a
# finished one: FATAL naming zone 1 and its imbalance, exit status 2, no SIM file.
for flow in 1e25 3e38; do
  name="fan-$flow"
  sed "s/^ 0.1 0\$/ $flow 0/" "$HERE/steady-one-zone-fan.prj" >"$name.prj"
  grep -q "^ $flow 0\$" "$name.prj" || { fail "$name: the fan line was not edited"; continue; }
  run_fatal "$name" "Airflow iterations failed to converge at 00:00:00 / Jan01; worst zone 1"
  grep -q "FATAL Airflow iterations failed to converge .*worst zone 1" "$name.err" ||
    fail "$name: the FATAL is not on standard error"
  [ ! -e "$name.sim" ] || fail "$name: a SIM file was left"
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "steady one-zone fan: all variants agree with the orifice law"
