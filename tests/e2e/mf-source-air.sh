#!/usr/bin/env bash
# mf-source-air: a non-trace source is air that enters its zone, under all three contaminant
# solvers alike. The shaft of couple-shaft.prj (20 m3 at 293.15 K, pure air at the start, its
# fan F = 0.01 kg/s of outdoor air, a source G = 1e-3 kg/s of the heavy gas Gas, a non-trace
# species, molar mass 146.06) with steady airflow and transient contaminants over one day
# (5 min steps, each listed), once with each solver: default (trapezoidal), short time step
# and CVODE.
# The airflow is solved once, at the start, for the whole run: it must carry the source's air
# out again, or the shaft's air balance (fan in, openings out) and its species balances (fan
# and source in, openings out) would disagree, and each solver would settle that disagreement
# its own way (the default solver losing the remainder species' mass, the others storing air
# without end). So:
#   air balance   F_low + F_high = F + G = 0.011 kg/s (outflow > 0) at every record;
#   make-up       C_air + C = 1 (1e-6), C the Gas mass fraction;
#   Gas balance   M dC/dt = G - (F + G) C, so C -> G / (F + G) = 1/11 = 0.0909091, with the
#                 time constant M / (F + G) <= 26 kg / 0.011 kg/s = 2360 s: after 24 h (36
#                 time constants) C = 1/11 to 1e-5;
#   on the way    C(t) = (1/11) (1 - exp(-(F + G) t / M)) with M the shaft's air mass. A
#                 solver may hold M at the start's (pure air, M0 = Pb V / (R_air T) =
#                 101325 x 20 / (287.0552 x 293.15) = 24.0820 kg: the mass the flows leave)
#                 or let it follow the heavier make-up (at most M1 = Pb V / (R(1/11) T) with
#                 R(1/11) = (10/11) R_air + (1/11) 8314.41/146.06 = 266.1303 J/(kg K):
#                 25.9755 kg): at 01:00 C lies between the two closed forms, 0.0711164 and
#                 0.0733633 (1e-3 relative for the steps).
# No solver may warn about the reordering of its equations.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" mf-source-air

# series SIM: one line per step record: time F_low F_high C_air C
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
        printf "%d %.9g %.9g %.9g %.9g\n", i[at + 1], f[l + 6], f[l + 10], f[c + 1], f[c + 2]
      }
    }'
}

for solver in "default 0" "sts 1" "cvode 2"; do
  set -- $solver
  name=src-$1
  awk -v s="$2" '
    prev ~ /^!sim_mf/ { $1 = 2 }                      # transient contaminants
    prev ~ /^!mf_solver/ { $1 = s }
    /! \(cvode\)/ { $1 = 0 }                          # CVODE: the direct skyline solve
    prev ~ /^!date_st/ { $6 = "24:00:00" }            # one whole day
    { print; prev = $0 }' "$HERE/couple-shaft.prj" >"$name.prj"
  run_completed "$name" || continue
  grep -q "Missing column entry\|Equations were not reordered" "$name.out" "$name.err" "$name.xlog" 2>/dev/null &&
    fail "$name: the equations were not reordered"
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  series "$name.sim" >"$name.got"
  awk -v name="$name" '
    function abs(x) { return x < 0 ? -x : x }
    function check(what, got, want, rel, ab) {
      if (!(abs(got - want) <= rel * abs(want) + ab)) {
        if (bad < 10) printf "FAIL: %s: %s s: %s %.9g, expected %.9g\n", name, $1, what, got, want
        bad++ } }
    {
      check("air balance", $2 + $3, 0.011, 0, 2e-8)
      check("make-up sum", $4 + $5, 1, 0, 1e-6)
      if ($1 == 3600) {
        seen1h = 1
        if (!($5 >= 0.0711164 * (1 - 1e-3) && $5 <= 0.0733633 * (1 + 1e-3))) {
          printf "FAIL: %s: 3600 s: Gas %.9g outside [0.0711164, 0.0733633]\n", name, $5; bad++ }
      }
    }
    END {
      if ($1 != 86400) { printf "FAIL: %s: last record at %s s\n", name, $1; bad++ }
      if (!seen1h) { printf "FAIL: %s: no record at 01:00\n", name; bad++ }
      check("Gas at the end of the day", $5, 1 / 11, 1e-5, 0)
      exit bad > 0 }' "$name.got" || FAILS=$((FAILS + 1))
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "non-trace source: the steady airflow carries its air out; the three solvers reach G / (F + G)"
