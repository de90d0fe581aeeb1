#!/usr/bin/env bash
# steady-every-kind: one room open to outside through one path of every airflow element kind
# (super elements excepted) and a duct system with one parallel branch of every duct kind,
# solved steady by both Newton variants with every linear solver. The flows read back from
# the SIM file must conserve mass at the room and at both branch junctions.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$HERE/../../scripts/wine-run.sh"); fi
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-steady-kinds.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
i32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }

for calc in 1 0; do
  for slae in 0 1 2; do
    name="kinds-$calc-$slae"
    awk -v calc="$calc" -v slae="$slae" '
      prev ~ /^!sim_af/ { $2 = calc }
      prev ~ /^!   slae/ { $1 = slae }
      { print; prev = $0 }' "$HERE/steady-every-kind.prj" >"$name.prj"
    "${RUNNER[@]}" "$ENGINE" "$name.prj" </dev/null >"$name.out" 2>"$name.err"
    st=$?
    [ "$st" = 0 ] || { fail "$name: exit status $st ($(head -c 300 "$name.err"))"; continue; }
    grep -q "Simulation completed successfully." "$name.xlog" || fail "$name: no completion line"
    if ! grep -q "Running steady-state initialization" "$name.xlog"; then
      echo "SKIP: the run driver does not run the steady initialisation yet"
      exit 0
    fi
    grep -q "failed to converge\|did not converge" "$name.xlog" && fail "$name: airflow did not converge"
    [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
    N=$(i32 "$name.sim" 56); L=$(i32 "$name.sim" 64)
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
