#!/usr/bin/env bash
# bldg-pres: the pressurization test (sim_af 4) and its VAL report. A house (zone 1, 100 m3,
# conditioned) held at Pbldg = 50 Pa leaks to outside (path 1: C 0.01, n 0.65) and through
# its ceiling into an unconditioned attic (zone 2, 30 m3; path 2: C 0.02, n 0.6), which
# leaks out through an equal power law (path 3). Paths 4 and 5 are two exhaust fans of one
# "fan_fan" element, running (multiplier 1) in the project; its fan-off orifice is lam 1e-4,
# C 0.5, n 0.5.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
#
# Hand solution (test air 20 C: rho = Pb / (287.055 x 293.15) = 1.204097 kg/m3 at every
# node; orifice power law F = C sqrt(rho) dP^n; everything at 0 m, no stack or wind):
#   Path 1: dP 50 Pa, F1 = 0.01 sqrt(rho) 50^0.65.
#   Paths 2 and 3 in series with equal coefficients carry equal flows at equal drops: the
#   attic settles at 25 Pa; path 2 (house - attic) is a boundary path, path 3 (attic -
#   outside, both unconditioned) is not: F2 = 0.02 sqrt(rho) 25^0.6.
#   Paths 4 and 5: the fans are switched off and each becomes its fan-off orifice with the
#   element's lam and C divided by 1000 once (shared by both paths): Ff = 0.0005 sqrt(rho)
#   50^0.5 each (the laminar branch, 1e-7 rho/mu dP, is the larger and not taken).
#   Total F = F1 + F2 + 2 Ff; kg/h F 3600; scfm F 2118.88 / 1.2041; L/s F 1000 / rho; m3/h
#   F 3600 / rho; cfm F 2118.88 / rho. Each path row likewise, so the rows' L/s add up to
#   the total's (to the rounding of 4 digits).
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" bldg-pres

# want_report NAME VC VU DP2 DP3 ROWS: the report of project NAME.prj by the hand solution
# above, with conditioned and unconditioned volumes VC and VU (m3), the drops of paths 2 and
# 3 (Pa) and the boundary path rows ROWS ("path czone uzone dP;...").
want_report() {
  awk -v name="$1" -v vc="$2" -v vu="$3" -v dp2="$4" -v dp3="$5" -v rowlist="$6" 'BEGIN {
    rho = 101325 / (287.055 * 293.15); r = sqrt(rho)
    f[1] = 0.01 * r * 50^0.65; f[2] = 0.02 * r * dp2^0.6; f[3] = 0.02 * r * dp3^0.6
    f[4] = f[5] = 0.0005 * r * sqrt(50)
    n = split(rowlist, rows, ";")
    for (i = 1; i <= n; i++) { split(rows[i], c, " "); F += f[c[1]] }
    printf "Building Pressurization Test for %s.prj//Pressurization:/50.0|Pa/0.201|in.H2O//", name
    printf "Mass flow rate:/%.4g|kg/s/%.4g|kg/h/%.4g|scfm/", F, F * 3600, F * 2118.88 / 1.2041
    printf "Volume flow rate:/%.4g|L/s/%.4g|m^3/h/%.4g|cfm//", F * 1000 / rho, F * 3600 / rho, F * 2118.88 / rho
    printf "Ambient conditions:/Pressure/101325|Pa/29.921|in.Hg/Temperature/20|C/68|F/Air Density/1.2041|kg/m^3/0.07517|lb/ft^3//"
    printf "Volumes:/Conditioned zones/%.2f|m^3/%.1f|cuft/Ducts & AHS (conditioned)/0.00|m^3/0.0|cuft/", vc, vc * 35.314667
    printf "Unconditioned zones/%.2f|m^3/%.1f|cuft//Airflow Details:/", vu, vu * 35.314667
    printf "Path|Czone|Uzone|dP [Pa]|[in.H2O]|F [kg/s]|[kg/h]|[scfm]|Q [L/s]|[m^3/h]|[cfm]/"
    for (i = 1; i <= n; i++) {
      split(rows[i], c, " "); q = f[c[1]]
      printf "%d|%d|%d|%.2f|%.4f|%.4g|%.4g|%.4g|%.4g|%.4g|%.4g/", c[1], c[2], c[3], c[4], c[4] / 248.84,
        q, q * 3600, q * 2118.88 / 1.2041, q * 1000 / rho, q * 3600 / rho, q * 2118.88 / rho
    } }'
}

name=pres
cp "$HERE/bldg-pres.prj" "$name.prj"
if run_completed "$name"; then
  lf_reports "$name"
  val=$name.val
  want=$(want_report "$name" 100 30 25 25 "1 1 0 50;2 1 2 25;4 1 0 50;5 1 0 50")
  expect_text "$name" "report" "$(tr '\n\t' '/|' <"$val")" "$want"
  # The rows' volume flows add up to the total line's (each printed to 4 digits).
  awk -F'\t' '$1 == "L/s" || $2 == "L/s" { if ($2 == "L/s") total = $1 }
    /^[0-9]+\t/ && NF == 11 { sum += $9 }
    END { d = sum - total; if (d < 0) d = -d; exit d <= 0.001 * total ? 0 : 1 }' "$val" ||
    fail "$name: the path rows' L/s do not add up to the total"
  [ -f "$name.sim" ] || fail "$name: no SIM file"
fi

# Only the ambient unconditioned (the attic's flags 0x13 -> 0x03): every zone is held at
# 50 Pa, nothing is solved and no convergence is reported. The boundary paths are the
# exterior ones: path 1 and the fans as above, and path 3 (attic - outside) at 50 Pa;
# path 2 joins two conditioned zones and is not one.
name=ambient
awk '$1 == 2 && $2 == "0x13" { $2 = "0x03" } { print }' "$HERE/bldg-pres.prj" >"$name.prj"
if run_completed "$name"; then
  lf_reports "$name"
  grep -E "ERROR|WARNING|converge" "$name.xlog" && fail "$name: a convergence report although nothing is solved"
  want=$(want_report "$name" 130 0 0 50 "1 1 0 50;3 2 0 50;4 1 0 50;5 1 0 50")
  expect_text "$name" "report" "$(tr '\n\t' '/|' <"$name.val")" "$want"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "pressurization test: all passed"
