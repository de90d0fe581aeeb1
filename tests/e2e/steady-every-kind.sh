#!/usr/bin/env bash
# steady-every-kind: one room open to outside through one path of every airflow element kind
# (super elements excepted) and a duct system with one parallel branch of every duct kind,
# solved steady by both Newton variants with every linear solver. The flows read back from
# the SIM file must conserve mass at the room and at both branch junctions.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" steady-kinds

for calc in 1 0; do
  for slae in 0 1 2; do
    name="kinds-$calc-$slae"
    af_solver_variant "$HERE/steady-every-kind.prj" "$calc" "$slae" >"$name.prj"
    run_completed "$name" || continue
    steady_init_ran "$name" || continue
    grep -q "failed to converge\|did not converge" "$name.xlog" && fail "$name: airflow did not converge"
    [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
    N=$(sim_i32 "$name.sim" 56); L=$(sim_i32 "$name.sim" 64)
    # 28 paths (22 the supply fan into the room, the others out of it), 15 duct segments
    # (1 room terminal to junction 2, 2..14 junction 2 to 3, 15 junction 3 out), 2 terminals
    [ "$N" = 6 ] && [ "$L" = 45 ] || { fail "$name: N $N, L $L"; continue; }
    od -An -t f4 -v -j $((68 + 8 * N + 8 * L + 24)) -N $((16 * L)) "$name.sim" | tr -s ' ' '\n' | grep -v '^$' |
      awk -v name="$name" '
        { w[NR] = $1 }
        END {
          for (k = 1; k <= 45; k++) { F[k] = w[4 * (k - 1) + 3] + w[4 * (k - 1) + 4]; S += (F[k] < 0 ? -F[k] : F[k]) }
          room = F[22] - F[29]; for (k = 1; k <= 28; k++) if (k != 22) room -= F[k]
          j2 = F[29]; j3 = -F[43]; for (k = 30; k <= 42; k++) { j2 -= F[k]; j3 += F[k] }
          tol = 1e-5 * S
          if (room > tol || -room > tol || j2 > tol || -j2 > tol || j3 > tol || -j3 > tol) {
            printf "FAIL: %s: mass balance room %g, junction 2 %g, junction 3 %g (tolerance %g)\n", name, room, j2, j3, tol
            exit 1
          }
        }' || FAILS=$((FAILS + 1))
  done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "steady every kind: mass is conserved with every solver variant"
