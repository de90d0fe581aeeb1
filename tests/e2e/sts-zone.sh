#!/usr/bin/env bash
# sts-zone: the short time step transport (mf_solver 1) in the well-mixed room of mf-room.prj:
# air mass M = Pb V / (R_air T) = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg, swept by
# F = 0.01 kg/s of clean outdoor air (fan in, leak out), dt = 600 s, 36 steps listed.
# The short step is implicit in the zone's own outflow and explicit in its inflows:
#   C_(n+1) = (dt (G + F Ca) + M C_n) / (M + F dt)
# so a flushed room (G = 0, Ca = 0) falls by the factor M / (M + F dt) = 0.909361 per step, and
# with a constant source G = 1e-6 kg/s of A it rises to G / F = 1e-4 by
#   C_n = 1e-4 (1 - (M / (M + F dt))^n).
# Reaction A -> B (k = 5e-4 1/s: terms (B, A, k), (A, A, -k)) after the flush of the step:
#   A* = M A_n / (M + F dt), B* = M B_n / (M + F dt); (I/dt - K) C = C*/dt gives
#   A_(n+1) = A* / (1 + k dt), B_(n+1) = B* + k dt A_(n+1); A + B falls by M/(M + F dt) exactly.
# Stability: a room of 10 m3 at 300 K (M = 101325 x 10 / (287.055 x 300) = 11.76596 kg) swept
# by 0.1 kg/s has S = 0.2 kg/s and needs dt < 2 M / S = 117.66 s: at 60 s it runs and the log
# gives "   117.7 s - maximum stable time step"; at 120 s the run stops (status 2) with
# "Zone 1 (10.000 m^3) requires a time step < 117.66 s for stability" and the FATAL.
# A room without volume stops at set-up: "Zone 1: volume = 0.000 m^3" and the FATAL.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" sts-zone

# base NAME C0: mf-room.prj with the short time step and the room's initial A.
base() {
  awk -v c0="$2" '
    prev ~ /^!mf_solver/ { $1 = 1 }
    /^   1  0.0 0.0 0.0$/ { $2 = c0 }
    { print; prev = $0 }' "$HERE/mf-room.prj" >"$1.prj"
}

M=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')

# flush: 1e-4 of A decays; B and C stay 0
base flush 1e-4
if run_completed flush; then
  grep -q "Set up structures for STS simulation." flush.xlog || fail "flush: no set-up lines"
  grep -q "STS initialization complete." flush.xlog || fail "flush: set-up not complete"
  grep -q "^ *36 calls to solve_STS()" flush.xlog || fail "flush: solve_STS not counted 36 times"
  mf_series flush.sim flush.got
  awk -v M="$M" 'BEGIN { r = M / (M + 0.01 * 600); C = 1e-4
      for (n = 0; n <= 36; n++) { printf "1 %d 0 0 0 %.10g 0 0\n", n * 600, C; C *= r } }' >flush.want
  awk '{ print $1, $2, $3, $4, $5, $7, $8, $9 }' flush.got >flush.g
  mf_compare flush flush.g flush.want 2e-6 || FAILS=$((FAILS + 1))
fi

# source: a constant 1e-6 kg/s of A from clean air
base source 0
SECTION="1 ! source/sink elements:
1 A ccf SrcA
constant source of A
 1e-06 0 0 0" mf_section source.prj "source/sink elements:" >source.b1
SECTION="1 ! source/sinks:
  1   1   1   0   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section source.b1 "source/sinks:" >source.prj
if run_completed source; then
  mf_series source.sim source.got
  awk -v M="$M" 'BEGIN { r = M / (M + 0.01 * 600)
      for (n = 0; n <= 36; n++) printf "1 %d 0 0 0 %.10g 0 0\n", n * 600, 1e-4 * (1 - r ^ n) }' >source.want
  awk '{ print $1, $2, $3, $4, $5, $7, $8, $9 }' source.got >source.g
  mf_compare source source.g source.want 2e-6 || FAILS=$((FAILS + 1))
fi

# react: A -> B in the flushed room
base react.b0 1e-4
awk '/^   1 0x03   0   0   0   1 .* Room/ { $5 = 1 } { print }' react.b0.prj >react.b1
SECTION="1 ! kinetic reactions:
1 2 AtoB
A to B
 B A 5e-4
 A A -5e-4" mf_section react.b1 "kinetic reactions:" >react.prj
if run_completed react; then
  mf_series react.sim react.got
  awk -v M="$M" 'BEGIN { r = M / (M + 0.01 * 600); k = 5e-4; dt = 600; A = 1e-4; B = 0
      for (n = 0; n <= 36; n++) {
        printf "1 %d 0 0 0 %.10g %.10g 0\n", n * dt, A, B
        A *= r; B *= r; A = A / (1 + k * dt); B = B + k * dt * A } }' >react.want
  awk '{ print $1, $2, $3, $4, $5, $7, $8, $9 }' react.got >react.g
  mf_compare react react.g react.want 2e-6 || FAILS=$((FAILS + 1))
fi

# stability: 10 m3 at 300 K, 0.1 kg/s; step 60 s runs, 120 s stops
stab() {  # NAME STEP
  awk -v dt="$2" '
    /^   1 0x03   0   0   0   1 / { $8 = 10; $9 = 300 }
    /^ 0.01 0$/ { $1 = 0.1 }
    prev ~ /^!date_st/ { $7 = dt; $8 = dt }
    { print; prev = $0 }' flush.prj >"$1.prj"
}
stab stab-60 00:01:00
if run_completed stab-60; then
  grep -q "^   117.7 s - maximum stable time step" stab-60.xlog ||
    fail "stab-60: $(grep "maximum stable" stab-60.xlog), expected 117.7 s"
fi
stab stab-120 00:02:00
run_engine stab-120
st=$?
[ "$st" = 2 ] || fail "stab-120: exit status $st, expected 2"
grep -q "Zone 1 (10.000 m^3) requires a time step < 117.66 s for stability" stab-120.xlog ||
  fail "stab-120: no stability WARNING"
grep -q "Revise time step (or volume) to permit stable solution" stab-120.xlog || fail "stab-120: no FATAL"
grep -q "Simulation completed successfully" stab-120.xlog && fail "stab-120: reported as completed"

# no volume
awk '/^   1 0x03   0   0   0   1 / { $8 = 0 } { print }' flush.prj >novol.prj
run_engine novol
st=$?
[ "$st" = 2 ] || fail "novol: exit status $st, expected 2"
grep -q "Zone 1: volume = 0.000 m^3" novol.xlog || fail "novol: no volume ERROR"
grep -q "STS method requires zone volumes for numerical stability" novol.xlog || fail "novol: no FATAL"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "short time step: flushed, sourced and reacting rooms follow their steps; stability checked"
