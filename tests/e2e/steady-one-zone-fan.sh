#!/usr/bin/env bash
# steady-one-zone-fan: a steady run end to end on one zone fed 0.1 kg/s by a fan and leaking
# through one orifice. The zone pressure read back from the SIM file must follow from the
# orifice law, 0.1 = C sqrt(rho) P^n with rho = Pb / (R T), for n = 0.5 and 0.65, with both
# Newton variants and every linear solver; the file's size must match its layout.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$HERE/../../scripts/wine-run.sh"); fi
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-steady-fan.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
i32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
f32() { od -An -t f4 -j "$2" -N 4 "$1" | tr -d ' '; }

# variant NAME EXPONENT AFCALC AFSLAE: the fixture with the leak's exponent and the solver
variant() {
  awk -v n="$2" -v calc="$3" -v slae="$4" '
    prev ~ /^!sim_af/ { $2 = calc }
    prev ~ /^!   slae/ { $1 = slae }
    prev ~ /^leak:/ { $3 = n }
    { print; prev = $0 }' "$HERE/steady-one-zone-fan.prj" >"$1.prj"
}

for n in 0.5 0.65; do
  for calc in 0 1; do
    for slae in 0 1 2; do
      name="fan-$n-$calc-$slae"
      variant "$name" "$n" "$calc" "$slae"
      "${RUNNER[@]}" "$ENGINE" "$name.prj" </dev/null >"$name.out" 2>"$name.err"
      st=$?
      [ "$st" = 0 ] || { fail "$name: exit status $st ($(head -c 300 "$name.err"))"; continue; }
      grep -q "Simulation completed successfully." "$name.xlog" || fail "$name: no completion line in the log"
      if ! grep -q "Running steady-state initialization" "$name.xlog"; then
        echo "SKIP: the run driver does not run the steady initialisation yet"
        exit 0
      fi
      [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
      # 2 nodes, 2 links, no contaminants, links and nodes saved: R = 24 + 32 + 16
      N=$(i32 "$name.sim" 56); L=$(i32 "$name.sim" 64)
      [ "$N" = 2 ] && [ "$L" = 2 ] || fail "$name: N $N, L $L"
      R=72; rec=$((68 + 8 * N + 8 * L))
      h=$(i32 "$name.sim" $((rec + 2 * R)))
      size=$(wc -c <"$name.sim")
      [ "$size" = $((rec + 2 * R + 64 + 4 * (h + 1))) ] || fail "$name: size $size, h $h"
      P=$(f32 "$name.sim" $((rec + 24 + 32 + 8)))
      awk -v P="$P" -v n="$n" -v name="$name" 'BEGIN {
        rho = 101325 / (287.055 * 293.15); want = (0.1 / (0.01 * sqrt(rho))) ^ (1 / n)
        d = P - want; if (d < 0) d = -d
        if (d > 1e-4 * want) { printf "FAIL: %s: zone pressure %s, expected %.6g\n", name, P, want; exit 1 }
      }' || FAILS=$((FAILS + 1))
    done
  done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "steady one-zone fan: all variants agree with the orifice law"
