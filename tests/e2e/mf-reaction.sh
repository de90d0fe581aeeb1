#!/usr/bin/env bash
# mf-reaction: first-order reactions A -> B -> C in the room of mf-room.prj (air mass
# M = Pb V / (R_air T) = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg, swept by F = 0.01 kg/s
# of clean outdoor air), A at A0 = 1e-4 kg/kg at the start, B and C at 0.
# Reaction terms (product, source, k in 1/s): (B, A, k1), (A, A, -k1), (C, B, k2), (B, B, -k2),
# so the balances, with kM in kg/s:
#   M dA/dt = -(F + k1 M) A,  M dB/dt = k1 M A - (F + k2 M) B,  M dC/dt = k2 M B - F C.
# The reactions move mass between species and create none: A + B + C obeys M dT/dt = -F T.
# The theta step (gamma th, dt = 600 s) is (M - th dt K) x_(n+1) = (M + (1 - th) dt K) x_n
# with K the lower triangular matrix above; solved below in awk by forward substitution, and
# its sum obeys T_(n+1) = T_n (M - (1 - th) dt F) / (M + th dt F) exactly.
# Continuous solution (k1 != k2): A = A0 e^(-k1 t) E, B = A0 k1/(k2 - k1) (e^(-k1 t) - e^(-k2 t)) E,
# E = e^(-F t / M): checked for the trapezoidal variant at 1e-2 A0 only, since its factor per
# step r = (1 - a/2)/(1 + a/2) = 0.666667 with a = (F/M + k1) dt = 0.4000 lies 3.65e-3 below
# e^-a = 0.670320, so A differs by n 3.65e-3 r^(n-1) A0, at most 4.9e-3 A0 (n = 2, 3), and B,
# which inherits the error of A, by up to 6.2e-3 A0.
# Variants: name gamma k1 k2
#   trap   0.5  5e-4  2e-4
#   euler  1    5e-4  2e-4
#   fast   0.5  2e-3  0      (a = 1.3 per step, r = 0.21; with k2 = 0 C stays 0 exactly)
# Too fast for the step: with k1 = 5e-3 1/s, a = dt (F/M + k1) = 600 (1.661e-4 + 5e-3) = 3.0997
# and the trapezoidal factor (1 - a/2)/(1 + a/2) = -0.21564 turns A negative in the first step,
# A_1 = -2.1564e-5: the run must end (status 2) with "Mass fraction(s) < 0" after listing the
# values (" %12.4e", so A_1 is compared at 1e-4), and leave no SIM file.
# Steady (sim_mf 1): A -> B only (k1 = 5e-4 1/s), a ccf source G = 1e-6 kg/s of A and one of C,
# and a deposit of C (dvr vd 1e-3 m/s, r 1e-4 1/s, Ad = Ar = 10 m2). The steady balances:
#   A = G / (F + k1 M) = 1e-6 / 0.04010243 = 2.493614e-5,  B = k1 M A / F = 7.506386e-5
#   (A + B = G / F = 1e-4: the reaction keeps the mass), C = G / F = 1e-4 (a full deposit takes
#   nothing more), deposit L = vd Ad rho C / (r Ar) = 1e-3 x 10 x 1.2040973 x 1e-4 / 1e-3 =
#   1.204097e-3 kg/m2 (logged "%13.5e": compared at 1e-5).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" mf-reaction

variant() {  # NAME GAMMA K1 K2
  awk -v g="$2" '
    /! \(trace: / { $7 = g }
    /^   1  0.0 0.0 0.0$/ { $2 = "1e-4" }
    /^   1 0x03   0   0   0   1 .* Room/ { $5 = 1 }
    { print }' "$HERE/mf-room.prj" >"$1.base"
  mf_chain_reaction "$1.base" "$1.prj" "$3" "$4"
}

M=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')
for v in "trap 0.5 5e-4 2e-4" "euler 1 5e-4 2e-4" "fast 0.5 2e-3 0"; do
  set -- $v
  name=$1
  variant "$name" "$2" "$3" "$4"
  grep -q "^ *1 0x03 *0 *0 *1 " "$name.prj" || { fail "$name: the room has no reaction"; continue; }
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  mf_series "$name.sim" "$name.got"
  awk -v M="$M" -v th="$2" -v k1="$3" -v k2="$4" 'BEGIN {
      F = 0.01; dt = 600; A = 1e-4; B = 0; C = 0
      # K: rows A, B, C; (M I - th dt K) x1 = (M I + (1 - th) dt K) x0
      kaa = -(F + k1 * M); kba = k1 * M; kbb = -(F + k2 * M); kcb = k2 * M; kcc = -F
      for (n = 0; n <= 36; n++) {
        if (n > 0) {
          ra = M * A + (1 - th) * dt * kaa * A
          rb = M * B + (1 - th) * dt * (kba * A + kbb * B)
          rc = M * C + (1 - th) * dt * (kcb * B + kcc * C)
          A1 = ra / (M - th * dt * kaa)
          B1 = (rb + th * dt * kba * A1) / (M - th * dt * kbb)
          C1 = (rc + th * dt * kcb * B1) / (M - th * dt * kcc)
          A = A1; B = B1; C = C1
        }
        printf "1 %d %.10g %.10g %.10g\n", n * dt, A, B, C
      } }' >"$name.want"
  awk '{ print $1, $2, $7, $8, $9 }' "$name.got" >"$name.room"
  mf_compare "$name" "$name.room" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
  # the sum against its own factor, independently of the matrix solve above
  awk -v M="$M" -v th="$2" '{ T = $3 + $4 + $5
      if (NR > 1) { want = prev * (M - (1 - th) * 600 * 0.01) / (M + th * 600 * 0.01); d = T - want; if (d < 0) d = -d
        if (d > 2e-6 * want) { printf "FAIL: sum at %s: %.8g, expected %.8g\n", $2, T, want; bad++ } }
      prev = T } END { exit bad > 0 }' "$name.room" || FAILS=$((FAILS + 1))
  if [ "$name" = trap ]; then
    awk -v M="$M" -v k1="$3" -v k2="$4" '{ t = $2; E = exp(-0.01 * t / M)
      A = 1e-4 * exp(-k1 * t) * E; B = 1e-4 * k1 / (k2 - k1) * (exp(-k1 * t) - exp(-k2 * t)) * E
      dA = $3 - A; dB = $4 - B; if (dA < 0) dA = -dA; if (dB < 0) dB = -dB
      if (dA > 1e-6 || dB > 1e-6) { printf "FAIL: cont at %s: A %s B %s, expected %.6g %.6g\n", t, $3, $4, A, B; bad++ } }
      END { exit bad > 0 }' "$name.room" || FAILS=$((FAILS + 1))
  fi
done

# a reaction too fast for the trapezoidal step
variant negative 0.5 5e-3 0
run_engine negative
st=$?
[ "$st" = 2 ] || fail "negative: exit status $st, expected 2"
grep -q "Mass fraction(s) < 0" negative.xlog || fail "negative: no FATAL text in the log"
grep -q 'node\\k: *A *B *C' negative.xlog || fail "negative: no heading of the listed values"
a1=$(awk '/node.k:/ { on = 1; next } on && $1 == 1 { print $2; exit }' negative.xlog)
want=$(awk -v M="$M" 'BEGIN { a = 600 * (0.01 / M + 5e-3); printf "%.8g", 1e-4 * (1 - a / 2) / (1 + a / 2) }')
awk -v g="$a1" -v w="$want" 'BEGIN { d = g - w; if (d < 0) d = -d; exit !(g != "" && d <= 1e-4 * -w) }' ||
  fail "negative: listed A $a1, expected $want"
[ -e negative.sim ] && fail "negative: the SIM file of the failed run was kept"

# the steady solve
awk 'prev ~ /^!sim_mf/ { $1 = 1 }
  /^   1 0x03   0   0   0   1 .* Room/ { $5 = 1 }
  { print; prev = $0 }' "$HERE/mf-room.prj" >steady.b0
SECTION="1 ! kinetic reactions:
1 2 AtoB
A to B
 B A 5e-4
 A A -5e-4" mf_section steady.b0 "kinetic reactions:" >steady.b1
SECTION="3 ! source/sink elements:
1 A ccf SrcA
constant source of A
 1e-06 0 0 0
2 C ccf SrcC
constant source of C
 1e-06 0 0 0
3 C dvr DepC
deposit of C
 0.001 0.0001 10 10 0 0 0 0" mf_section steady.b1 "source/sink elements:" >steady.b2
SECTION="3 ! source/sinks:
  1   1   1   0   0  1  0  0 0 0  0 0 0 -1 0 0 0
  2   1   2   0   0  1  0  0 0 0  0 0 0 -1 0 0 0
  3   1   3   0   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section steady.b2 "source/sinks:" >steady.prj
if run_completed steady && contaminant_steady_ran steady; then
  sim_layout steady.sim
  near steady "A" "$(sim_conc steady.sim 0 1 0)" 2.493614e-5
  near steady "B" "$(sim_conc steady.sim 0 1 1)" 7.506386e-5
  near steady "C" "$(sim_conc steady.sim 0 1 2)" 1e-4
  near steady "deposit" "$(awk '/^Sink #/ { getline; v = $2 } END { print v }' steady.xlog)" 1.204097e-3
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "reaction: A -> B -> C follow their theta steps and conserve mass"
