#!/usr/bin/env bash
# mf-sinks: a sink with a store of its own (boundary layer "bls", deposit "dvr") in the room of
# mf-room.prj: air mass M = Pb V / (R_air T) = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg,
# rho = M / V = 1.2040973 kg/m3, swept by F = 0.01 kg/s of clean outdoor air.
# Zone and store (C the room's A, S the store: kg/kg sorbed for bls, kg/m2 for dvr):
#   M dC/dt = -(F + a) C + b S,   Ms dS/dt = a C - b S,
#   bls: a = h rhof m (kg/s), b = a / kp, Ms = ms m (kg);
#   dvr: a = vd Ad m rho (kg/s), b = r Ar (m2/s), Ms = Ad m (m2).
# Theta step (gamma th, dt = 600 s): (D - th dt K) x_(n+1) = (D + (1 - th) dt K) x_n,
# D = diag(M, Ms), solved below in awk by Cramer's rule. The room is read from the SIM file
# at every step; the store's last value from the run log's final list of sink stores
# (written "%13.5e", so compared at 1e-5).
# What the sink takes the room loses: M C + Ms S falls only by the ventilation,
# M dC/dt + Ms dS/dt = -F C; so, step by step, Ms S_(n+1) = Ms S_n + M (C_n - C_(n+1))
# - F dt ((1 - th) C_n + th C_(n+1)), which gives the store's last value from the room's
# values alone; it must equal the logged one.
# Variants (name kind gamma: parameters; mult; store CC0; room C0) with the hand coefficients:
#   bls-trap    bls 0.5: h 1e-3, rhof 1.2, kp 100, ms 0.5; m 10; S0 0; C0 1e-4
#               a = 1e-3 x 1.2 x 10 = 0.012 kg/s, b = 1.2e-4 kg/s, Ms = 5 kg
#   bls-release bls 1:   the same with S0 5e-3 and C0 0: the store gives back to the room
#   dvr-trap    dvr 0.5: vd 1e-3, r 1e-4, Ad 10, Ar 10; m 1; S0 0; C0 1e-4
#               a = 1e-3 x 10 x 1.2040973 = 0.012040973 kg/s, b = 1e-3 m2/s, Ms = 10 m2
#   dvr-dep     dvr 0.5: vd 1e-3, r 1e-4, Ad 10, Ar 0; m 2; S0 0; C0 1e-4: deposition only,
#               a = 0.024081946 kg/s, b = 0, Ms = 20 m2
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" mf-sinks

variant() {  # NAME GAMMA ELEMENT-LINES MULT S0 C0
  awk -v g="$2" -v c0="$6" '
    /! \(trace: / { $7 = g }
    prev ~ /^!rzf rzm rz1 csm srf log/ { $5 = 1 }
    /^   1  0.0 0.0 0.0$/ { $2 = c0 }
    { print; prev = $0 }' "$HERE/mf-room.prj" >"$1.base"
  SECTION="1 ! source/sink elements:
$(echo "$3" | tr ';' '\n')" mf_section "$1.base" "source/sink elements:" >"$1.b2"
  SECTION="1 ! source/sinks:
  1   1   1   0   0  $4  $5  0 0 0  0 0 0 -1 0 0 0" mf_section "$1.b2" "source/sinks:" >"$1.prj"
}

M=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')
BLS="1 A bls SorbA;boundary layer sink of A; 0.001 1.2 100 0.5 0 0 0"
# name gamma element mult S0 C0 a b Ms
table() {
  echo "bls-trap|0.5|$BLS|10|0|1e-4|0.012|0.00012|5"
  echo "bls-release|1|$BLS|10|5e-3|0|0.012|0.00012|5"
  echo "dvr-trap|0.5|1 A dvr DepA;deposit of A; 0.001 0.0001 10 10 0 0 0 0|1|0|1e-4|rho 0.01|0.001|10"
  echo "dvr-dep|0.5|1 A dvr DepA;deposit of A; 0.001 0.0001 10 0 0 0 0 0|2|0|1e-4|rho 0.02|0|20"
}
while IFS='|' read -r name th el mult s0 c0 a b Ms; do
  variant "$name" "$th" "$el" "$mult" "$s0" "$c0"
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  mf_series "$name.sim" "$name.got"
  awk '{ print $1, $2, $7 }' "$name.got" >"$name.g"
  # the last store value: the line after the heading "Sink #  Mass..." of the final list
  logged=$(awk '/^Sink #/ { getline; if ($1 == 1) v = $2 } END { print v }' "$name.xlog")
  [ -n "$logged" ] || { fail "$name: no final store value in the log"; continue; }
  awk -v M="$M" -v th="$th" -v a="$a" -v b="$b" -v Ms="$Ms" -v s0="$s0" -v c0="$c0" 'BEGIN {
      if (a ~ /^rho /) a = substr(a, 5) * M / 50
      F = 0.01; dt = 600; C = c0; S = s0
      for (n = 0; n <= 36; n++) {
        if (n > 0) {
          # K = [-(F + a), b; a, -b]
          a11 = M + th * dt * (F + a); a12 = -th * dt * b; a21 = -th * dt * a; a22 = Ms + th * dt * b
          b1 = M * C + (1 - th) * dt * (-(F + a) * C + b * S)
          b2 = Ms * S + (1 - th) * dt * (a * C - b * S)
          det = a11 * a22 - a12 * a21
          C = (b1 * a22 - a12 * b2) / det; S = (a11 * b2 - a21 * b1) / det
        }
        printf "1 %d %.10g\n", n * dt, C
      }
      printf "%.10g\n", S >"/dev/stderr" }' >"$name.want" 2>"$name.swant"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
  near "$name" "final store (scheme)" "$logged" "$(cat "$name.swant")"
  # the sink moves mass, only the ventilation removes it
  # the store from the room's values and the balance alone; the first record's room value
  # is C0 and the store starts at S0
  stored=$(awk -v M="$M" -v th="$th" -v Ms="$Ms" -v s0="$s0" '
      NR == 1 { W = Ms * s0; pc = $3; next }
      { W += M * (pc - $3) - 0.01 * 600 * ((1 - th) * pc + th * $3); pc = $3 }
      END { printf "%.10g", W / Ms }' "$name.g")
  awk -v got="$logged" -v want="$stored" -v s0="$s0" 'BEGIN { d = got - want; if (d < 0) d = -d
    m = want < 0 ? -want : want; exit d > 1e-5 * m + 1e-4 * s0 + 1e-12 }' ||
    fail "$name: final store $logged, the balance of the room gives $stored"
done < <(table)

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "sinks: room and store follow the theta step, the sink only moves mass"
