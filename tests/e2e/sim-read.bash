# sim-read: shared shell helpers of the end-to-end scripts (sourced, not a test itself):
# running the engine natively or under NV_RUNNER, and reading values out of a SIM file by
# its published layout with od, independently of the engine's own reader and writer.

# e2e_setup ENGINE_ARG HERE_ARG TAG: sets ENGINE, HERE, RUNNER, FAILS and enters a fresh
# work folder that is removed on exit.
e2e_setup() {
  ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  HERE=$(cd "$2" && pwd)
  RUNNER=()
  if [ -n "${NV_RUNNER:-}" ]; then
    if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$HERE/../../scripts/wine-run.sh"); fi
  fi
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-$3.XXXXXX")
  trap 'rm -rf "$E2E_WORK"' EXIT
  cd "$E2E_WORK" || exit 1
  FAILS=0
}
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# run_engine NAME: runs NAME.prj; output in NAME.out and NAME.err; returns the exit status.
run_engine() { "${RUNNER[@]}" "$ENGINE" "$1.prj" </dev/null >"$1.out" 2>"$1.err"; }

sim_i32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
sim_f32() { od -An -t f4 -j "$2" -N 4 "$1" | tr -d ' '; }

# sim_layout FILE: SIM_N nodes (ambient included), SIM_L links, SIM_n contaminants,
# SIM_R the record size and SIM_FIRST the offset of the first result record.
sim_layout() {
  local f=$1 pf zf zc ncc
  SIM_n=$(sim_i32 "$f" 12); SIM_N=$(sim_i32 "$f" 56); SIM_L=$(sim_i32 "$f" 64)
  pf=$(sim_i32 "$f" 44); zf=$(sim_i32 "$f" 48); zc=$(sim_i32 "$f" 52); ncc=$(sim_i32 "$f" 60)
  SIM_PF=$pf; SIM_ZF=$zf; SIM_ZC=$zc
  SIM_R=$((24 + 4 * SIM_n + (pf ? 16 * SIM_L : 0) + (zf ? 16 * (SIM_N - 1) : 0) + (zc ? (4 + 4 * SIM_n) * (SIM_N - 1) : 0)))
  SIM_FIRST=$((68 + 8 * SIM_N + 8 * ncc + 8 * SIM_L))
}

# sim_ambient FILE RECORD SPECIES: the ambient mass fraction (record and species from 0).
sim_ambient() { sim_f32 "$1" $((SIM_FIRST + $2 * SIM_R + 24 + 4 * $3)); }

# sim_conc FILE RECORD NODE SPECIES: a node's mass fraction (node = its SIM number, from 1)
# from the concentration part; call sim_layout first.
sim_conc() {
  local at=$((SIM_FIRST + $2 * SIM_R + 24 + 4 * SIM_n + (SIM_PF ? 16 * SIM_L : 0) + (SIM_ZF ? 16 * (SIM_N - 1) : 0)))
  at=$((at + ($3 - 1) * (4 + 4 * SIM_n)))
  [ "$(sim_i32 "$1" "$at")" = "$3" ] || { echo "bad-node-number"; return; }
  sim_f32 "$1" $((at + 4 + 4 * $4))
}

# near NAME WHAT GOT WANT: fails unless |GOT - WANT| <= 1e-5 |WANT| + 1e-12.
near() {
  awk -v got="$3" -v want="$4" 'BEGIN {
    if (got !~ /^[-+0-9.eE]+$/) exit 1
    d = got - want; if (d < 0) d = -d; w = want < 0 ? -want : want
    exit d <= 1e-5 * w + 1e-12 ? 0 : 1 }' || fail "$1: $2 $3, expected $4"
}
