#!/usr/bin/env bash
# summary-rooms: the summary files of a two-day transient run (summary-rooms.prj).
# Room1 and Room2, V = 50 m3 each, are fed by constant-flow fans F1 = 0.1 kg/s and
# F2 = 0.05 kg/s (Fan2 on a schedule: on until 12:05, off after) and leak to outdoors through
# one orifice each. CO2 (none outdoors) comes from G = 1e-6 kg/s in Room1, which starts at its
# steady state C1 = G / F1 = 1e-5 kg/kg and stays there; Room2 holds none. Room1's leak carries
# a super filter of two constant-efficiency elements, 0.5 then 0.2: penetration
# p = 0.5 x 0.8 = 0.4. Steps of 600 s, listed hourly; the run control's density is 1.0 kg/m3.
#   ACH = 3600 (F1 + F2) / (dens V), V = 100 m3: 5.4 /h with Fan2 on (steps ending 00:10 ..
#     12:00, 72 a day), 3.6 /h after (72): average 4.5, deviation sqrt(mean x^2 - avg^2) = 0.9;
#     the minimum first at 12:10:00, the maximum first at 00:10:00; the run's on day 1/1 (a tie
#     keeps the first). No duct flows: "duct" 0, "total" = "path".
#   AGE of Room1 = m1 / F1 with m1 = (P1 + Pb) V / (R T), the air the steady initialisation
#     leaves with the room's gage pressure P1: its leak (orifice, F = C sqrt(rho) dP^n, C = 0.01,
#     n = 0.65, rho = Pb / (R T) = 101325 / (287.055 x 293.15) = 1.2040973 kg/m3) carries F1,
#     so P1 = (0.1 / (0.01 sqrt(rho)))^(1 / 0.65) = 29.9512 Pa: m1 = 60.22266 kg, 602.227 s =
#     0.1672852 h; Room2 while its fan runs, P2 = (0.05 / (0.01 sqrt(rho)))^(1 / 0.65) =
#     10.3108 Pa: m2 / F2 = 0.3345055 h.
#   CBW: the ambient (zone 0) leads each block with 0, Room1 1e-5, Room2 0. On the second day
#     Room1 is constant (the first day's switch of Fan2 moves it in the 8th digit): its
#     deviation is below 1e-12 of its mean.
#   CEX per listing hour = p F1 C1 3600 s = 1.44e-3 kg out through path 3 only (the fans
#     blow in); the "Sum" of 48 hours 6.912e-2 kg; the detail file has one column per
#     envelope path p1..p4.
#   CSM over T = 172800 s: released G T = 0.1728 kg; challenge C1 F1 T = 0.1728 kg;
#     downstream p x challenge = 0.06912 kg; loadings 0.5 x 0.1728 = 0.0864 kg and
#     0.2 x (0.1728 - 0.0864) = 0.01728 kg, summed 0.10368 kg = challenge - downstream; mass
#     to the ambient 0.06912 kg: released = left + loaded. 172800 s, 48 h, 2 days.
#   Run extremes: Room1's air change with its own density, 2 F1 x 1800 / (V1 rho) =
#     3600 x 0.1 / (50 x 1.2041) = 5.98 -> "~6.0 ACH in zone 1 at 00:10:00 on Jan01". With
#     both fans turned round (exhausting), both rooms stay below outdoors: a zone minimum and
#     no zone maximum.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/summary-read.bash"
e2e_setup "$1" "$2" summary-rooms

# line_is FILE KEY1 KEY2 TEXT: the whole line (tabs shown as |)
line_is() {
  local got
  got=$(awk -F'\t' -v a="$2" -v b="$3" '$1 == a && $2 == b { gsub(/\t/, "|"); print; exit }' "$1")
  [ "$got" = "$4" ] || fail "$1: line $2 $3 is '$got', expected '$4'"
}

cp "$HERE/summary-rooms.prj" p.prj
if run_completed p; then
  plain_lines p
  for f in p.ach p.age p.cbw p.cex p_CO2.cex p.csm; do [ -s "$f" ] || fail "no $f"; done
  [ -e p.srf ] && fail "p.srf written without sinks"

  # ACH
  line_is p.ach 1/1 1/3 "1/1|1/3|3600|1|1|100.00"
  [ "$(grep -c $'^1/[12]\t[0-9][0-9]:00:00\t' p.ach)" = 48 ] || fail "ACH: not 48 hourly rows"
  for row in "1/1 01:00:00 5.4" "1/1 12:00:00 5.4" "1/1 13:00:00 3.6" "1/2 24:00:00 3.6"; do
    set -- $row
    within "ACH path $1 $2" "$(field p.ach "$1" "$2" 3)" "$3" 1e-5
    within "ACH duct $1 $2" "$(field p.ach "$1" "$2" 4)" 0 0
    within "ACH total $1 $2" "$(field p.ach "$1" "$2" 5)" "$3" 1e-5
  done
  for key in "1/1 path" "1/2 total" "final path"; do
    set -- $key
    within "ACH $key avg" "$(field p.ach "$1" "$2" 3)" 4.5 1e-5
    within "ACH $key dev" "$(field p.ach "$1" "$2" 4)" 0.9 1e-5
    within "ACH $key min" "$(field p.ach "$1" "$2" 6)" 3.6 1e-5
    within "ACH $key max" "$(field p.ach "$1" "$2" 8)" 5.4 1e-5
  done
  [ "$(field p.ach 1/1 path 5)|$(field p.ach 1/1 path 7)" = "12:10:00|00:10:00" ] || fail "ACH day: min/max times"
  [ "$(field p.ach final path 5)|$(field p.ach final path 7)" = "1/1|1/1" ] || fail "ACH run: min/max days"
  within "ACH duct dev" "$(field p.ach 1/1 duct 4)" 0 0
  grep -q "^Max relative imbalance in air exchange flows: " p.xlog || fail "no ACH imbalance line in the log"

  # AGE
  line_is p.age 2 1/1 "2|1/1|1/3|3600|1|1"
  # m / F in hours with the room's gage pressure from its leak's flow F
  age() { awk -v F="$1" 'BEGIN { rho = 101325 / (287.055 * 293.15); P = (F / (0.01 * sqrt(rho))) ^ (1 / 0.65)
    printf "%.7g", (101325 + P) * 50 / (287.055 * 293.15) / F / 3600 }'; }
  within "AGE Room1 01:00" "$(field p.age 1/1 01:00:00 3)" "$(age 0.1)" 2e-6
  within "AGE Room2 01:00" "$(field p.age 1/1 01:00:00 4)" "$(age 0.05)" 4e-6
  within "AGE Room1 final avg" "$(field p.age final 1 3)" "$(age 0.1)" 2e-6
  within "AGE Room1 final dev" "$(field p.age final 1 4)" 0 1e-6
  grep -q "^Age-of-air balance data: " p.xlog || fail "no age-of-air balance in the log"
  [ "$(grep -c '^  [0-9.e+-]* z [12]$' p.xlog)" = 2 ] || fail "AGE balance: not two zone lines"

  # CBW
  line_is p.cbw 2 1 "2|1|1/1|1/3"
  [ "$(awk -F'\t' '$1 == "1/1" { print $2; exit }' p.cbw)" = 0 ] || fail "CBW: the ambient does not lead the day"
  within "CBW ambient" "$(awk -F'\t' '$1 == "final" && $2 == 0 { print $4 }' p.cbw)" 0 0
  within "CBW Room1 avg" "$(awk -F'\t' '$1 == "final" && $2 == 1 { print $4 }' p.cbw)" 1e-5 1e-10
  within "CBW Room2 max" "$(awk -F'\t' '$1 == "final" && $2 == 2 { print $9 }' p.cbw)" 0 1e-15
  # Room1 on the second day: a constant series deviates by less than 1e-12 of its mean.
  dev=$(awk -F'\t' '$1 == "1/2" && $2 == 1 { print $5; exit }' p.cbw)
  awk -v d="$dev" 'BEGIN { exit !(d != "" && d >= 0 && d < 1e-17) }' || fail "CBW Room1 1/2 deviation $dev, expected below 1e-17"

  # CEX
  [ "$(sed -n 4p p.cex)" = "$(printf 'Date\tTime\tCO2')" ] || fail "CEX heading"
  within "CEX 1/1 01:00" "$(field p.cex 1/1 01:00:00 3)" 1.44e-3 1e-8
  within "CEX 1/2 24:00" "$(field p.cex 1/2 24:00:00 3)" 1.44e-3 1e-8
  within "CEX Sum" "$(awk -F'\t' '$1 == "Sum" && $2 == "" { print $3 }' p.cex)" 6.912e-2 1e-7
  [ "$(sed -n 3p p_CO2.cex)" = "$(printf '4\tCO2\tkg')" ] || fail "CEX detail count line"
  [ "$(sed -n 4p p_CO2.cex)" = "$(printf 'Date\tTime\tp1\tp2\tp3\tp4')" ] || fail "CEX detail heading"
  within "CEX p3" "$(field p_CO2.cex 1/1 05:00:00 5)" 1.44e-3 1e-8
  within "CEX p4" "$(field p_CO2.cex 1/1 05:00:00 6)" 0 0

  # CSM
  csm() { awk -F'\t' -v a="$1" -v n="$2" '$1 == a { print $n; exit }' p.csm; }
  released=$(awk -F'\t' '$1 == 1 && $2 == "ccf" { print $13 }' p.csm)
  within "CSM released" "$released" 0.1728 1e-6
  within "CSM challenge" "$(csm 3p 2)" 0.1728 1e-6
  within "CSM downstream" "$(awk -F'\t' '$1 == "--" && $3 == "downstream" { print $2 }' p.csm)" 0.06912 1e-6
  within "CSM loading" "$(awk -F'\t' '$1 == "3p" && $4 == 2 { print $2 }' p.csm)" 0.10368 1e-6
  within "CSM FltHalf" "$(awk -F'\t' '$1 == "--" && $3 == "FltHalf" { print $2 }' p.csm)" 0.0864 1e-6
  within "CSM FltFifth" "$(awk -F'\t' '$1 == "--" && $3 == "FltFifth" { print $2 }' p.csm)" 0.01728 1e-6
  ambient() { awk -F'\t' -v n="$1" '/^Interactions with ambient/ { on = 1 } on && $1 == "CO2" { print $n; exit }' p.csm; }
  within "CSM to ambient" "$(ambient 3)" 0.06912 1e-6
  within "CSM from ambient" "$(ambient 2)" 0 0
  within "CSM released - left - loaded" \
    "$(awk -v r="$released" -v l="$(ambient 3)" -v f="$(awk -F'\t' '$1 == "3p" && $4 == 2 { print $2 }' p.csm)" 'BEGIN { print r - l - f }')" 0 1e-6
  [ "$(csm 172800 2)" = seconds ] && [ "$(csm 48 2)" = hours ] && [ "$(csm 2 2)" = days ] || fail "CSM simulation time"

  # run extremes
  grep -q "^Maximum air exchange rate: ~6.0 ACH in zone 1 at 00:10:00 on Jan01$" p.xlog || fail "run extremes: ACH line"
  grep -q "^Maximum gage pressure: [0-9.]* Pa in zone 1 at" p.xlog || fail "run extremes: no zone maximum"
  grep -q "^Minimum gage pressure: .* in zone" p.xlog && fail "run extremes: a zone minimum without a room below outdoors"
fi

# Both fans turned round: the rooms are exhausted, both stay below outdoor pressure.
awk '/^   [12]    0  -1   [12]   [23] / { t = $3; $3 = $4; $4 = t } { print }' "$HERE/summary-rooms.prj" >q.prj
if run_completed q; then
  plain_lines q
  grep -q "^Minimum gage pressure: -[0-9.]* Pa in zone [12] at" q.xlog || fail "exhausted: no zone minimum"
  grep -q "^Maximum gage pressure: .* in zone" q.xlog && fail "exhausted: a zone maximum"
fi

# A later run without CSM, CEX and the summaries removes the earlier run's files.
awk 'prev ~ /^!vol ach/ { $0 = "  0   0   0   0   0   0   0   0" } prev ~ /^!rzf/ { $4 = 0 } prev ~ /^!bcx/ { $1 = 0; $2 = 0 }
     { print; prev = $0 }' "$HERE/summary-rooms.prj" >p.prj
if run_completed p; then
  plain_lines p
  for f in p.ach p.age p.cbw p.cex p_CO2.cex p.csm; do [ -e "$f" ] && fail "$f of the earlier run left"; done
fi

# Contaminant names make safe file names: "a/b" writes p_a_b.cex in the folder.
sed 's/ CO2$/ a\/b/; s/^  CO2 0\.\([25]\)$/  a\/b 0.\1/; s/^1 CO2 ccf Gen1$/1 a\/b ccf Gen1/' "$HERE/summary-rooms.prj" >p.prj
if run_completed p; then
  plain_lines p
  [ -s p_a_b.cex ] || fail "no p_a_b.cex ($(ls))"
  [ "$(sed -n 3p p_a_b.cex)" = "$(printf '4\ta/b\tkg')" ] || fail "p_a_b.cex: the heading keeps the name"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "summary files: ACH, AGE, CBW, CEX and CSM hold the hand-derived values"
