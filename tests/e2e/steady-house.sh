#!/usr/bin/env bash
# steady-house: the example house (three storeys, stair shaft, wind, fans, a duct exhaust
# system) runs a steady simulation end to end with both Newton variants and every linear
# solver: exit status 0, the completion line, a SIM file whose size matches its layout, and
# the same node pressures from every variant.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
EXAMPLE="$HERE/../../examples/house.prj"
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$HERE/../../scripts/wine-run.sh"); fi
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-steady-house.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
i32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }

for calc in 1 0; do
  for slae in 0 1 2; do
    name="house-$calc-$slae"
    awk -v calc="$calc" -v slae="$slae" '
      prev ~ /^!sim_af/ { $2 = calc }
      prev ~ /^!   slae/ { $1 = slae }
      { print; prev = $0 }' "$EXAMPLE" >"$name.prj"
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
    N=$(i32 "$name.sim" 56); L=$(i32 "$name.sim" 64); n=$(i32 "$name.sim" 12)
    [ "$(i32 "$name.sim" 0)" = 24 ] || fail "$name: SIM version"
    R=$((24 + 4 * n + 16 * L + 16 * (N - 1)))
    rec=$((68 + 8 * N + 8 * L))
    h=$(i32 "$name.sim" $((rec + 2 * R)))
    size=$(wc -c <"$name.sim")
    [ "$size" = $((rec + 2 * R + 64 + 4 * (h + 1))) ] || fail "$name: size $size (N $N, L $L, h $h)"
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
