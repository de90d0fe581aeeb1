#!/usr/bin/env bash
# mf-source-rise: a room of air mass M swept by F = 0.01 kg/s of outdoor air (mf-room.prj)
# with sources and sinks of species A; B and C have none and must stay exactly 0.
#
# Balance of A: M dC/dt = S(t) - K C, K = F + R (kg/s), S = G(t) + F Ca (kg/s).
#   M = Pb V / (R_air T) = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg (the room's gage
#   pressure is checked below 1e-3 Pa, so it changes M by less than 1e-8).
# The theta step (gamma) of the trace system, exactly as the scheme defines it, t_n = n dt:
#   (M + th dt K) C_(n+1) = (M - (1 - th) dt K) C_n + dt ((1 - th) S(t_n) + th S(t_(n+1)))
# computed below in awk step by step (dt = 600 s, 36 steps, every step listed). With constant
# S it is C_n = C_ss + (C_0 - C_ss) r^n, C_ss = S / K, r = (1 - (1-th) a) / (1 + th a),
# a = K dt / M; and the continuous solution C_ss + (C_0 - C_ss) exp(-K t / M) lies within
# (C_ss - C_0) e^(-n a) n a^3 / 12 of it for th = 0.5 (ln r = -a - a^3/12 - ...): with
# a = 0.09966 at most 3.0e-4 C_ss (n = 10), so ccf-trap is also held to the continuous rise
# C_ss (1 - exp(-t / tau)), tau = M / F = 6020.5 s, at 1e-3 C_ss.
#
# Variants (name gamma; model and its rates; outdoor A Ca; initial A C0) and hand values:
#   ccf-trap   0.5  ccf G0 1e-6 kg/s, R0 0          Ca 0     C0 0     C_ss = G0/F = 1e-4
#   ccf-euler  1    ccf as above                    Ca 0     C0 0     C_ss = 1e-4, r = 1/(1+a)
#   ccf-sink   0.5  ccf G0 1e-6, R0 0.01 kg/s       Ca 2e-5  C0 0     C_ss = (1e-6 + 2e-7)/0.02 = 6e-5
#   ccf-above  0.5  ccf G0 1e-6                     Ca 0     C0 3e-4  falls from 3e-4 to 1e-4
#   eds        0.5  eds G0 2e-6 kg/s, k 2e-4 1/s    Ca 0     C0 0     G(t) = G0 exp(-k t), started
#              at the run's start (the steady fill at 00:00 is the model's first call, s = 1)
#   dvs        0.5  ccf G0 1e-6 and dvs vd 1e-3 m/s, Ad 20 m2: R = vd rho Ad, rho = M / V =
#              1.2040973 kg/m3, R = 0.02408195 kg/s, K = 0.03408195, C_ss = 2.934106e-5
#   drs        1    ccf G0 1e-6 and drs kd 5e-4 1/s: R = kd V rho = 5e-4 x 60.20487 = 0.03010243
#   mult       0.5  ccf G0 1e-6, R0 0.005 with the instance multiplier 2: G = 2e-6, R = 0.01
#   explicit   0    ccf as ccf-trap: C_(n+1) = ((M - dt F) C_n + dt G0) / M
#   cut        0.5  cut G0 1e-6, Cc 2e-4: G = G0, R = G0 / Cc = 5e-3 kg/s, C_ss = 1e-6 / 0.015 = 6.667e-5
#   sxd        0.5  sxd E0 3600 mg/h, k 0.5 1/h: G = E0 / 3.6e9 exp(-k t / 3600) = 1e-6 exp(-t / 7200) kg/s
#   dxd        1    dxd E1 3600, k1 0.5, E2 1800, k2 2: G = 1e-6 e^(-t/7200) + 5e-7 e^(-t/1800)
#   plm        0.5  plm a 1e-6 kg/s, b 0.5, tm 1800 s: G = a (tm/3600)^-b = 1.414214e-6 up to 1800 s,
#              then a (t/3600)^-b: 1e-6 at 3600 s, 0.5e-6 at 14400 s
#   pkm        0.5  pkm Gp 2e-6, s 0.8, tp 3600 s: G = Gp exp(-(ln(t/tp)/s)^2 / 2), 0 at t = 0,
#              Gp at 3600 s, 2e-6 exp(-0.5 (ln 2 / 0.8)^2) = 1.375e-6 at 7200 s
#   The time-based models start at the run's start (the steady fill at 00:00, s = 1).
# Pressure-driven source (prs): the fan pulls F = 0.01 kg/s out of the room and outdoor air comes
# in through a mass-flow power law F = C dP^n, C = 0.005 kg/(s Pa^0.5), n = 0.5, so the room stands
# at dP = -(F / C)^2 = -4 Pa; prs G0 1e-6 kg/s, exponent 0.65: G = G0 (-dP)^0.65 = 2.462289e-6 kg/s,
# C_ss = G / F = 2.462289e-4. (The run control leaves the zone pressure out of the density, but
# not out of the room's air mass, which the steady initialisation takes with its gage
# pressure: (Pb - 4) V / (R_air T) = 101321 x 50 / (287.055 x 293.15) = 60.20250 kg, at every
# step.) The source must see the -4 Pa from the start:
# in the steady fill at 00:00 (so the first step adds dt G, not th dt G), and in a steady run
# (prs-steady, sim_mf 1), which must hold C_ss = 2.462289e-4.
# SIM layout (ccf-trap): header 24, 1 zone, 2 paths, 3 contaminants, 0 junctions, 0 ducts,
# listing step 600, start 1/0, end 1/21600, all three parts saved, N = 2, nccnd = 2, L = 2;
# 37 step records and one summary of R = 24 + 12 + 32 + 16 + 16 = 100 bytes from byte
# 68 + 16 + 16 + 16 = 116; the trailer counts 36 time steps and 36 trace solves.
# The day summary that ends the SIM file carries the largest values of the steps of the day
# (the start values are not a step's): outdoors Ca, indoors the largest C_n, n = 1..36, of the
# scheme (for ccf-above C_1 = 1e-4 + 2e-4 r = 2.8101e-4, r = 0.905071, below C_0 = 3e-4).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" mf-source

# variant NAME GAMMA CA C0 ELEMENTS INSTANCES: mf-room.prj with the trace gamma, the outdoor A,
# the room's initial A and the source/sink sections (their record lines, ";" between lines).
variant() {
  local n_el n_in
  n_el=$(echo "$5" | awk -F';' '{ print NF / 3 }')
  n_in=$(echo "$6" | awk -F';' '{ print NF }')
  awk -v g="$2" -v ca="$3" -v c0="$4" '
    /! \(trace: / { $7 = g }
    /^  1 1 0  30.0000 .* A$/ { $9 = ca }
    /^   1  0.0 0.0 0.0$/ { $2 = c0 }
    { print }' "$HERE/mf-room.prj" >"$1.base"
  if [ "$1" = prs ]; then   # an exhaust fan and a mass-flow power law leak in
    awk '/^ 999 1.0 0.5 1.0 1.13 0.6 30 0 0$/ { print " 1 0.005 0.5"; next }
      /^1 23 plr_orfc Leak$/ { $3 = "plr_fcn" }
      /^   1    0  -1   1   2 / { $3 = 1; $4 = -1 }
      /^   2    0   1  -1   1 / { $3 = -1; $4 = 1 }
      { print }' "$1.base" >"$1.b1" && mv "$1.b1" "$1.base"
  fi
  SECTION="$n_el ! source/sink elements:
$(echo "$5" | tr ';' '\n')" mf_section "$1.base" "source/sink elements:" >"$1.b2"
  SECTION="$n_in ! source/sinks:
$(echo "$6" | tr ';' '\n')" mf_section "$1.b2" "source/sinks:" >"$1.prj"
}
inst() { echo "  $1   1   $2   0   0  $3  0  0 0 0  0 0 0 -1 0 0 0"; }   # NR ELEMENT MULT
CCF1="1 A ccf SrcA;constant source of A; 1e-06 0 0 0"
CCF2="1 A ccf SrcA;source and sink of A; 1e-06 0.01 0 0"

# name gamma Ca C0 K0 Kr G(t) | elements | instances: K = K0 + Kr rho (kg/s); G(t) as
# "exp G0 k" (G0 e^(-k t)), "exp2 G1 k1 G2 k2", "plm a b tm" or "pkm Gp s tp" (kg/s, s)
table() {
  echo "ccf-trap|0.5|0|0|0.01|0|exp 1e-6 0|$CCF1|$(inst 1 1 1)"
  echo "ccf-euler|1|0|0|0.01|0|exp 1e-6 0|$CCF1|$(inst 1 1 1)"
  echo "ccf-sink|0.5|2e-5|0|0.02|0|exp 1e-6 0|$CCF2|$(inst 1 1 1)"
  echo "ccf-above|0.5|0|3e-4|0.01|0|exp 1e-6 0|$CCF1|$(inst 1 1 1)"
  echo "eds|0.5|0|0|0.01|0|exp 2e-6 2e-4|1 A eds SrcA;decaying source of A; 2e-06 0.0002 0 0|$(inst 1 1 1)"
  echo "dvs|0.5|0|0|0.01|0.02|exp 1e-6 0|$CCF1;2 A dvs DepA;deposition of A; 0.001 20 0 0|$(inst 1 1 1);$(inst 2 2 1)"
  echo "drs|1|0|0|0.01|0.025|exp 1e-6 0|$CCF1;2 A drs DrsA;deposition rate of A; 0.0005 0|$(inst 1 1 1);$(inst 2 2 1)"
  echo "mult|0.5|0|0|0.02|0|exp 2e-6 0|1 A ccf SrcA;source and sink of A; 1e-06 0.005 0 0|$(inst 1 1 2)"
  echo "explicit|0|0|0|0.01|0|exp 1e-6 0|$CCF1|$(inst 1 1 1)"
  echo "cut|0.5|0|0|0.015|0|exp 1e-6 0|1 A cut SrcA;cutoff source of A; 1e-06 0.0002 0 0|$(inst 1 1 1)"
  echo "sxd|0.5|0|0|0.01|0|exp 1e-6 1.388888889e-4|1 A sxd SrcA;single exponential; 3600 0.5|$(inst 1 1 1)"
  echo "dxd|1|0|0|0.01|0|exp2 1e-6 1.388888889e-4 5e-7 5.555555556e-4|1 A dxd SrcA;double exponential; 3600 0.5 1800 2|$(inst 1 1 1)"
  echo "plm|0.5|0|0|0.01|0|plm 1e-6 0.5 1800|1 A plm SrcA;power law; 1e-06 0.5 1800 0 0|$(inst 1 1 1)"
  echo "pkm|0.5|0|0|0.01|0|pkm 2e-6 0.8 3600|1 A pkm SrcA;peak; 2e-06 0.8 3600 0 0|$(inst 1 1 1)"
  echo "prs|0.5|0|0|0.01|0|exp 2.4622888e-6 0|1 A prs SrcA;pressure driven; 1e-06 0.65 0|$(inst 1 1 1)"
}

M=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')
while IFS='|' read -r name gamma ca c0 K0 Kr gsrc els ins; do
  variant "$name" "$gamma" "$ca" "$c0" "$els" "$ins"
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  mf_series "$name.sim" "$name.got"
  # room pressure small enough to leave M as worked out (-4 Pa where the fan pulls)
  awk -v P="$([ "$name" = prs ] && echo -4 || echo 0)" '{ d = $6 - P; if (d < 0) d = -d
      if (d > 1e-3) { print "FAIL: room pressure " $6 " Pa at " $2 ", expected " P; exit 1 } }' "$name.got" ||
    FAILS=$((FAILS + 1))
  # the scheme: columns day time Ca_A Ca_B Ca_C P C_A C_B C_C (P not compared)
  # the room's air mass with its gage pressure (the -4 Pa of prs, 0 elsewhere)
  Mrun=$(awk -v P="$([ "$name" = prs ] && echo -4 || echo 0)" 'BEGIN { printf "%.10g", (101325 + P) * 50 / (287.055 * 293.15) }')
  awk -v M="$Mrun" -v th="$gamma" -v ca="$ca" -v c0="$c0" -v K0="$K0" -v Kr="$Kr" -v gsrc="$gsrc" '
    function G(t,   p) {
      split(gsrc, p, " ")
      if (p[1] == "exp") return p[2] * exp(-p[3] * t)
      if (p[1] == "exp2") return p[2] * exp(-p[3] * t) + p[4] * exp(-p[5] * t)
      if (p[1] == "plm") return p[2] * ((t <= p[4] ? p[4] : t) / 3600) ^ -p[3]
      if (p[1] == "pkm") return t <= 0 ? 0 : p[2] * exp(-0.5 * (log(t / p[4]) / p[3]) ^ 2)
      return -1 }
    BEGIN {
      F = 0.01; dt = 600; C = c0; K = K0 + Kr * M / 50
      for (n = 0; n <= 36; n++) {
        if (n > 0) {
          S0 = G((n - 1) * dt) + F * ca; S1 = G(n * dt) + F * ca
          C = ((M - (1 - th) * dt * K) * C + dt * ((1 - th) * S0 + th * S1)) / (M + th * dt * K)
        }
        printf "1 %d %.10g 0 0 %.10g 0 0\n", n * dt, ca, C
        if (n > 0 && C > Cmax) Cmax = C
      }
      printf "1 21600 %.10g 0 0 %.10g 0 0\n", ca, Cmax >"/dev/stderr" }' >"$name.want" 2>"$name.wsum"
  awk '{ print $1, $2, $3, $4, $5, $7, $8, $9 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
  mf_summary "$name.sim" >"$name.gsum"
  mf_compare "$name summary" "$name.gsum" "$name.wsum" 2e-6 || FAILS=$((FAILS + 1))
  # B and C have no source and no outdoor value: exactly zero
  awk '$8 != 0 || $9 != 0 { print "FAIL: B or C not 0 at " $2; exit 1 }' "$name.got" || FAILS=$((FAILS + 1))
  if [ "$name" = ccf-trap ]; then
    head=$(for w in $(seq 0 16); do sim_i32 "$name.sim" $((4 * w)); done | tr '\n' ' ')
    [ "$head" = "24 1 2 3 0 0 600 1 0 1 21600 1 1 1 2 2 2 " ] || fail "$name: SIM header $head"
    at=$((116 + 38 * 100))
    [ "$(sim_i32 "$name.sim" $((at + 4))) $(sim_i32 "$name.sim" $((at + 36)))" = "36 36" ] ||
      fail "$name: trailer: $(sim_i32 "$name.sim" $((at + 4))) steps, $(sim_i32 "$name.sim" $((at + 36))) trace solves"
    h=$(sim_i32 "$name.sim" "$at")
    [ "$(wc -c <"$name.sim")" = $((at + 64 + 4 * (h + 1))) ] || fail "$name: SIM size $(wc -c <"$name.sim") (h $h)"
    # the continuous rise C_ss (1 - exp(-t/tau)), tau = M/F = 6020.5 s, within 1e-3 C_ss
    awk -v M="$M" '{ want = 1e-4 * (1 - exp(-$2 * 0.01 / M)); d = $7 - want; if (d < 0) d = -d
      if (d > 1e-7) { printf "FAIL: cont: %s: %s, expected %.7g\n", $2, $7, want; bad++ } }
      END { exit bad > 0 }' "$name.got" || FAILS=$((FAILS + 1))
  fi
done < <(table)

# the pressure-driven source in a steady run
variant prs-steady 0.5 0 0 "1 A prs SrcA;pressure driven; 1e-06 0.65 0" "$(inst 1 1 1)"
awk '/^ 999 1.0 0.5 1.0 1.13 0.6 30 0 0$/ { print " 1 0.005 0.5"; next }
  /^1 23 plr_orfc Leak$/ { $3 = "plr_fcn" }
  /^   1    0  -1   1   2 / { $3 = 1; $4 = -1 }
  /^   2    0   1  -1   1 / { $3 = -1; $4 = 1 }
  prev ~ /^!sim_mf/ { $1 = 1 }
  { print; prev = $0 }' prs-steady.prj >prs-steady.p2 && mv prs-steady.p2 prs-steady.prj
if run_completed prs-steady && contaminant_steady_ran prs-steady; then
  sim_layout prs-steady.sim
  near prs-steady "room A" "$(sim_conc prs-steady.sim 0 1 0)" 2.462289e-4
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "source rise: every variant follows its theta step at every listed step"
