#!/usr/bin/env bash
# summary-ahs: ACH and CEX files of one simple AHS serving two rooms (ahs-system.prj, the
# "frac" flows of ahs-steady-flows: supply 0.06 + 0.04, return 0.05 + 0.03 kg/s, outdoor-air
# fraction 0.3): recirculation F = 0.07, outdoor air OA = 0.03 and exhaust X = 0.01 kg/s;
# each room leaks 0.01 kg/s out. Volumes 50 + 30 + 2 + 3 = 85 m3, dens 1.2041 kg/m3.
#   ACH: the outdoor-air and exhaust paths are the system's, so they count as "duct":
#     duct = 3600 OA / (dens V) = 3600 x 0.03 / (1.2041 x 85) = 1.055221 /h; no outdoor air
#     enters through a plain path (the leaks only let air out): path 0, total = duct.
#   CEX detail: columns for the exhaust path ("a1", the AHS number) and the leaks p8, p9,
#     none for the outdoor-air path; the totals row is their sum. The outdoor-air path still
#     counts in the exchange: the CSM's mass from the ambient is OA x C_out x T =
#     0.03 x 1e-5 x 7200 s = 2.16e-3 kg of tracer over the two hours.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/summary-read.bash"
. "$2/ahs-model.bash"
e2e_setup "$1" "$2" summary-ahs


ahs_variant base 2 0.5 1e-5 0.3 0 1 .06 .04 .05 .03 0 0 0 0 1e-5
awk 'prev ~ /^!vol ach/ { $0 = "  0   1   0   0   0   0   0   0" } prev ~ /^!rzf/ { $4 = 1 } prev ~ /^!bcx/ { $1 = 1; $2 = 1 }
     { print; prev = $0 }' base.prj >ahs.prj
if run_completed ahs; then
  plain_lines ahs
  within "ACH path" "$(field ahs.ach 1/1 01:00:00 3)" 0 0
  within "ACH duct" "$(field ahs.ach 1/1 01:00:00 4)" 1.055221 1e-5
  within "ACH total" "$(field ahs.ach 1/1 01:00:00 5)" 1.055221 1e-5
  [ "$(sed -n 3p ahs_Tr.cex 2>/dev/null | cut -f1)" = 3 ] || fail "CEX detail: not 3 columns ($(ls))"
  [ "$(sed -n 4p ahs_Tr.cex)" = "$(printf 'Date\tTime\ta1\tp8\tp9')" ] || fail "CEX detail heading: $(sed -n 4p ahs_Tr.cex)"
  sum=$(awk -F'\t' '$1 == "1/1" && $2 == "01:00:00" { print $3 + $4 + $5 }' ahs_Tr.cex)
  total=$(field ahs.cex 1/1 01:00:00 3)
  within "CEX totals = detail columns" "$total" "$sum" "$(awk -v x="$sum" 'BEGIN { print x * 1e-5 + 1e-15 }')"
  within "CSM mass from the ambient" \
    "$(awk -F'\t' '/^Interactions with ambient/ { on = 1 } on && $1 == "Tr" { print $2; exit }' ahs.csm)" 2.16e-3 1e-8
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "summary files of a simple AHS: its system paths count as duct, its exhaust has an a column"
