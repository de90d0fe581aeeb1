#!/usr/bin/env bash
# mf-first-step: where the first transient step starts from, and the air's non-trace make-up
# over the steps.
# 1. A uniform equilibrium stays put. species-hand.prj without its sources, filter and
#    reaction, every zone at the outdoor fractions (H2O 0.005, AIR 0.995, SF6 0, CO2 6e-4),
#    orifices of 0.01 m2 (Cd 0.6) instead of the wide ones: the fan's 0.05 kg/s
#    (0.0417 m3/s) gives them about 0.6 x (0.0417 / 0.006)^2 = 29 Pa each, so A stands some
#    60 Pa and B some 30 Pa above outdoors. Every inflow carries what the zone holds, so a
#    step of the balance M1 x1 = M0 x0 + dt F (x - x) keeps x exactly when the step starts
#    from the mass it ends with: both (P + Pb) V / (R T), the steady initialisation's air
#    mass with its gage pressure. (Started from Pb V / (R T) instead, the first step scales
#    every fraction by Pb / (Pb + P), 3e-4 in A: CO2 6e-4 -> 5.998e-4.) Every record, every
#    zone and species, for the default solver, CVODE and the short time step: the outdoor
#    value within 1e-7 relative (the SIM file's single precision).
# 2. The air's make-up with its run's own flows (tests/gui/species-cols.prj: Room1 50 m3 fed
#    0.005 kg/s of outdoor air by a fan, out to Room2 through an orifice; transient airflow
#    on a weather file; H2O listed before AIR; non-trace gamma 0, 600 s steps). The explicit
#    step of H2O in Room1 with the flows F1 (fan, in), F2 (to Room2, out), the outdoor
#    fraction Ca and the air mass M = rho V of the record the step starts from, and the mass
#    of the record it ends at:
#      x(n+1) = (M(n) x(n) + 600 (F1(n) Ca(n) - F2(n) x(n))) / M(n+1),  x(0) = 0.006,
#    every record within 2e-6 relative (after 1 h 0.0049362). AIR carries the remainder (its
#    default 0.995 is the larger), so the step's mass defect M(n) / M(n+1) stays out of H2O.
# 3. A one-way chain through the biconjugate gradients (trace line `slae` 1, relcnvg 1e-4,
#    gamma 0.5, as most projects run). species-hand.prj without its reaction, filter and its
#    vapour and dry-air sources, the SF6 release raised to G = 1e-5 kg/s: outdoor air at
#    F = 0.05 kg/s through A and B, every flow one way. CO2 stays at its outdoor 6e-4 (its
#    rows' residuals are 0) and the SF6 system is upwind, on which the BiCG recurrences break
#    down at their second pass; the run must still complete. The air (H2O 0.005, AIR 0.995)
#    has R = 287.92751 J/(kg K), so A holds M_A = 101325 x 50 / (R 293.15) = 60.0229 kg and
#    B M_B = 36.0137 kg (their gage pressures of a few mPa left out). The trapezoidal step of
#    SF6 from 0 (dt 300 s):
#      (M_A + dt F / 2) a1 = (M_A - dt F / 2) a0 + dt G
#      (M_B + dt F / 2) b1 = (M_B - dt F / 2) b0 + dt F (a0 + a1) / 2
#    every record within 1e-6 relative (after 1 h A 1.90187e-4, B 1.77348e-4); CO2 6e-4.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" mf-first-step

# ---- 1. the uniform equilibrium ----
SECTION="0 ! source/sinks:" mf_section "$HERE/species-hand.prj" "source/sinks:" |
  awk '/^ 999 1.0 0.5 1.0 1.13 0.6 30 0 0$/ { $0 = " 3.76126e-05 0.01 0.5 0.01 0.112838 0.6 30 0 0" }
    /^   2    0   1   2   1   1 / { $6 = 0 }                    # no filter on A -> B
    /^   2 0x03   0   0   1   1 / { $5 = 0 }                    # no reaction in B
    NF == 5 && $2 == "5.000e-03" && $3 == "9.950e-01" && $4 == "0.000e+00" && $5 == "6.000e-04" { n++ }
    { print }
    END { if (n != 2) exit 1 }' >still.prj || fail "still: fixture not made"
grep -q "^ 3.76126e-05 0.01" still.prj || fail "still: orifices not narrowed"
for solver in 0 1 2; do
  name=still-s$solver
  awk -v s=$solver 'prev ~ /^!mf_solver/ { $1 = s }
    s == 2 && /! \(cvode\)/ { $1 = 0 }   # CVODE takes the skyline solver only
    { print; prev = $0 }' still.prj >"$name.prj"
  run_completed "$name" || continue
  mf_series "$name.sim" "$name.series" || { fail "$name: SIM not read"; continue; }
  # day time, 4 outdoor values, then per zone P and the 4 species
  awk -v name="$name" '
    BEGIN { split("0.005 0.995 0 6e-4", w) }
    { for (z = 0; z < 2; z++) {
        if (z == 0 && $(7) < 30) { printf "FAIL: %s: A at %s Pa, the orifices give no pressure\n", name, $7; bad++ }
        for (s = 1; s <= 4; s++) {
          v = $(8 + 5 * z + s - 1); d = v - w[s]; if (d < 0) d = -d
          if (d > 1e-7 * w[s] + 1e-15) { if (bad++ < 4) printf "FAIL: %s: %s s zone %d species %d: %.9g, stays %s\n", name, $2, z + 1, s, v, w[s] } } } }
    END { if (NR < 13) { printf "FAIL: %s: %d records\n", name, NR; bad++ } exit bad > 0 }' "$name.series" ||
    FAILS=$((FAILS + 1))
done

# ---- 2. the air's make-up, species-cols.prj ----
cp "$HERE/../gui/species-cols.prj" cols.prj
cp "$HERE/../../examples/tracer-day.wth" .
if run_completed cols && [ -f cols.sim ]; then
  # per record: time, Ca(H2O), F1, F2, rho(Room1), H2O(Room1)
  sim_awk cols.sim '
    END {
      sim_records()
      for (k = 0; k < count; k++) {
        at = (rec + k * R) / 4
        key = (i[at] % 65536) " " i[at + 1]
        if (key in seen) continue
        seen[key] = 1
        node = at + 6 + n + 4 * L
        conc = node + 4 * (N - 1)
        print i[at + 1], f[at + 6], f[at + 8 + n], f[at + 12 + n], f[node + 3], f[conc + 1]
      }
    }' >cols.rec
  awk '
    NR == 1 { x = 0.006 }
    NR > 1 { x = (M * x + 600 * (F1 * Ca - F2 * x)) / ($5 * 50) }
    { d = $6 - x; if (d < 0) d = -d
      if (d > 2e-6 * x) { printf "FAIL: cols: Room1 H2O at %s s: %.8g, by hand %.8g\n", $1, $6, x; bad++ }
      Ca = $2; F1 = $3; F2 = $4; M = $5 * 50; last = $1 }
    END { if (last != 3600) { printf "FAIL: cols: last record at %s s\n", last; bad++ } exit bad > 0 }' cols.rec ||
    FAILS=$((FAILS + 1))
  awk '$1 == 3600 && ($6 < 0.0049352 || $6 > 0.0049372) { printf "FAIL: cols: Room1 H2O after 1 h %s, by hand 0.0049362\n", $6; exit 1 }' cols.rec ||
    FAILS=$((FAILS + 1))
else
  fail "cols: no run"
fi

# ---- 3. the one-way chain through the biconjugate gradients ----
SECTION="1 ! source/sinks: SF6 in A
  1   1   1   0   0     1     0  0 0 0  0 0 0 -1 0 0 0" mf_section "$HERE/species-hand.prj" "source/sinks:" >chain.0
SECTION="1 ! source/sink elements: an SF6 release of 1e-5 kg/s
1 SF6 ccf SrcSF6
SF6 release 1e-5 kg/s
 1e-05 0 0 0" mf_section chain.0 "source/sink elements:" >chain.1
SECTION="0 ! kinetic reactions:" mf_section chain.1 "kinetic reactions:" >chain.2
SECTION="0 ! filter elements:" mf_section chain.2 "filter elements:" >chain.3
SECTION="0 ! filters:" mf_section chain.3 "filters:" |
  awk '/! \(trace: / { $0 = "          1   1  100  1.00e-04  1.00e-15 1.100 0.500   0 ! (trace: BiCG, gamma 0.5)"; n++ }
    /^   2    0   1   2   1   1 / { $6 = 0; n++ }                 # no filter on A -> B
    /^   2 0x03   0   0   1   1 / { $5 = 0; n++ }                 # no reaction in B
    { print }
    END { if (n != 3) exit 1 }' >chain.prj || fail "chain: fixture not made"
if run_completed chain && [ -f chain.sim ]; then
  grep -q "Biconjugate Gradient" chain.xlog || fail "chain: the trace system not solved by BiCG"
  mf_series chain.sim chain.series || fail "chain: SIM not read"
  # day time, 4 outdoor values, then per zone P and the 4 species (H2O AIR SF6 CO2)
  awk '
    BEGIN { R = 0.005 * 8314.41 / 18.0153 + 0.995 * 8314.41 / 28.9645
      MA = 101325 * 50 / (R * 293.15); MB = 101325 * 30 / (R * 293.15); F = 0.05; G = 1e-5; h = 150 }
    NR > 1 { a1 = (a * (MA - h * F) + 300 * G) / (MA + h * F)
      b = (b * (MB - h * F) + h * F * (a + a1)) / (MB + h * F); a = a1 }
    { got[1] = $10; want[1] = a; got[2] = $15; want[2] = b; got[3] = $11; want[3] = 6e-4; got[4] = $16; want[4] = 6e-4
      for (c = 1; c <= 4; c++) { d = got[c] - want[c]; if (d < 0) d = -d
        if (d > 1e-6 * want[c] + 1e-13) { printf "FAIL: chain: %s s value %d: %.8g, by hand %.8g\n", $2, c, got[c], want[c]; bad++ } }
      last = $2 }
    END { if (last != 3600) { printf "FAIL: chain: last record at %s s\n", last; bad++ } exit bad > 0 }' chain.series ||
    FAILS=$((FAILS + 1))
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "first step: a uniform equilibrium stays put; the air's make-up follows its run's flows and masses; a one-way chain solves by BiCG"
