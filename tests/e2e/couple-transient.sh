#!/usr/bin/env bash
# couple-transient: the density loop of the time step. The shaft of couple-shaft.prj (20 m3,
# pure air at the start, fan 0.01 kg/s of outdoor air, a source of 1e-3 kg/s of SF6 as a
# non-trace species, openings at 0 m and 20 m) runs six hours in 5 min steps, every step
# listed, with transient airflow and contaminants. Each step re-solves the airflow with the
# densities of the new make-up of the air until they agree (tsdens 1, tsmaxi 20).
# At every listed step n >= 1, from the SIM file (C the SF6 mass fraction, P the shaft's gage
# pressure = its pressure at 0 m, rho its density, dP_i and F_i the openings', outflow > 0):
#   make-up   C_air + C = 1 (1e-6);
#   densities rho = p / (R(C) T) with R(C) = (1 - C) 8314.41/28.9645 + C 8314.41/146.06,
#             T = 293.15 K, p = Pb = 101325 Pa, or P + Pb with densZP: the loop's promise,
#             within its own tolerance 10 afrcnvg = 1e-6 plus the float rounding of the file
#             (3e-7);
#   stack     dP_low = P; dP_high = P - grav H (rho - rho_o) (linear, grav 9.8055, H 20 m,
#             rho_o = Pb / (R_air T)), or (P + Pb) exp(-grav H / (R T)) - Pb exp(-grav H /
#             (R_air T)) (exponential, R the gas constant the densities were made from,
#             p / (rho T)); 5e-5 Pa (the floats of rho and P);
#   flows     F_i = the smaller in magnitude of the turbulent C_o sqrt(rho_up) |dP_i|^0.5 sign
#             (C_o 0.01) and the laminar lam (rho_up / mu) dP_i (lam 1e-6 as in the file, mu =
#             4.9286e-8 T + 3.7143e-6 = 1.81625e-5 Pa s): 1e-5 relative;
#   balance   F_low + F_high = F + G = 0.011 kg/s (the source is air that enters the shaft);
# and at 06:00 (23 time constants M / outflow = 24 kg / 0.026 kg/s after the start) the
# steady state worked by hand in couple-shaft.awk (C 0.0381554, P 5.530112 Pa for the linear
# model), 1e-5 relative.
# Variants: name tsdens densZP stackD
#   tr-lin   1 0 0
#   tr-exp   1 1 1   (exponential stack, densities from the node pressure)
#   tr-lag   0 0 0   one airflow solve per step: the densities are those of the step before,
#                    rho_n = Pb / (R(C_(n-1)) T), and at the first step they miss the new
#                    make-up by more than 1e-3 (what the loop is there to remove)
# No step may report "Too many density iterations".
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" couple-transient

# series SIM: one line per step record (the day summary dropped):
#   time dP_low F_low dP_high F_high P rho C_air C
series() {
  sim_awk "$1" '
    END {
      sim_records()
      for (k = 0; k < count; k++) {
        at = (rec + k * R) / 4
        if (i[at + 1] in seen) continue        # the day summary repeats the last time
        seen[i[at + 1]] = 1
        l = at + 6 + n                          # links: number dP F0 F1; fan, low, high
        z = l + 4 * L                           # the shaft: number T P rho
        c = z + 4                               # its concentrations: number, n values
        printf "%d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", i[at + 1], f[l + 5], f[l + 6], f[l + 9], f[l + 10], f[z + 2], f[z + 3], f[c + 1], f[c + 2]
      }
    }'
}

cases="
tr-lin 1 0 0
tr-exp 1 1 1
tr-lag 0 0 0
"
while read -r name ts dz sd; do
  [ -n "$name" ] || continue
  awk -v ts="$ts" -v dz="$dz" -v sd="$sd" '
    prev ~ /^!sim_af/ { $1 = 1; $4 = "1e-07" }
    prev ~ /^!sim_mf/ { $1 = 2 }
    prev ~ /^!tsdens/ { $1 = ts; $3 = 20; $5 = dz; $6 = sd }
    { print; prev = $0 }' "$HERE/couple-shaft.prj" >"$name.prj"
  run_completed "$name" || continue
  grep -q "Too many density iterations" "$name.xlog" && fail "$name: a step reported too many density iterations"
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  series "$name.sim" >"$name.got"
  records=$(($(wc -l <"$name.got")))
  [ "$records" = 73 ] || { fail "$name: $records step records, expected 73"; continue; }
  read -r hC hR hrho hP hdP1 hF1 hdP2 hF2 < <(awk -v M=146.06 -v dz="$dz" -v sd="$sd" -f "$HERE/couple-shaft.awk")
  awk -v name="$name" -v ts="$ts" -v dz="$dz" -v sd="$sd" \
      -v hC="$hC" -v hP="$hP" -v hdP1="$hdP1" -v hF1="$hF1" -v hdP2="$hdP2" -v hF2="$hF2" '
    function Rof(c) { return (1 - c) * Ra + c * Rg }
    function abs(x) { return x < 0 ? -x : x }
    function check(what, got, want, rel, ab) {
      if (!(abs(got - want) <= rel * abs(want) + ab)) {
        if (bad < 10) printf "FAIL: %s: %s s: %s %.9g, expected %.9g\n", name, $1, what, got, want
        bad++ } }
    function orifice(dP, rup,   ft, fl) {      # the flow law, smaller magnitude of the two
      ft = (dP < 0 ? -1 : 1) * Co * sqrt(rup) * sqrt(abs(dP))
      fl = lam * rup / mu * dP
      return abs(ft) < abs(fl) ? ft : fl }
    BEGIN { Pb = 101325; T = 293.15; g = 9.8055; H = 20; Co = 0.01; lam = 1e-6
      Ra = 8314.41 / 28.9645; Rg = 8314.41 / 146.06; ro = Pb / (Ra * T)
      mu = 4.9286e-8 * T + 3.7143e-6; Cprev = 0 }
    # got: time dP_low F_low dP_high F_high P rho C_air C
    NR > 1 {
      C = $9; P = $6; rho = $7; p = Pb + (dz ? P : 0)
      check("make-up sum", $8 + C, 1, 0, 1e-6)
      if (ts) check("density of the new make-up", rho, p / (Rof(C) * T), 1.3e-6, 0)
      else {
        check("density of the previous make-up", rho, p / (Rof(Cprev) * T), 3e-7, 0)
        if (NR == 2 && abs(rho * Rof(C) * T / p - 1) < 1e-3) { printf "FAIL: %s: no lag at the first step\n", name; bad++ }
      }
      check("low opening dP", $2, P, 0, 5e-5)
      if (sd) { Ru = p / (rho * T); want = (P + Pb) * exp(-g * H / (Ru * T)) - Pb * exp(-g * H / (Ra * T)) }
      else want = P - g * H * (rho - ro)
      check("high opening dP", $4, want, 0, 5e-5)
      check("low opening flow", $3, orifice($2, $2 >= 0 ? rho : ro), 1e-5, 1e-10)
      check("high opening flow", $5, orifice($4, $4 >= 0 ? rho : ro), 1e-5, 1e-10)
      check("air balance", $3 + $5, 0.011, 0, 2e-8)
      Cprev = C
    }
    END {
      if ($1 != 21600) { printf "FAIL: %s: last record at %s s\n", name, $1; bad++ }
      check("steady gas mass fraction", $9, hC, 1e-5, 0)
      check("steady pressure", $6, hP, 1e-5, 1e-6)
      check("steady low opening dP", $2, hdP1, 1e-5, 1e-6)
      check("steady low opening flow", $3, hF1, 1e-5, 1e-9)
      check("steady high opening dP", $4, hdP2, 1e-5, 1e-6)
      check("steady high opening flow", $5, hF2, 1e-5, 1e-9)
      exit bad > 0 }' "$name.got" || FAILS=$((FAILS + 1))
done <<<"$cases"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "density loop: each step's pressures follow the densities of that step's make-up"
