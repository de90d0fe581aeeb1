#!/usr/bin/env bash
# mf-ctm: outdoor concentrations from a contaminant file (mf-ctm.ctm) drive the room of
# mf-room.prj (air mass M = Pb V / (R_air T) = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg,
# fed F = 0.01 kg/s of outdoor air by its fan). The file's columns are B, X, A: they map by
# name (X is no project species and is dropped); C has no column and keeps its default
# outdoor value CCdef = 3e-5.
# Outdoor values at a step end t: linear between the entries around t (by hand, from the
# entry table below):
#   A: 0 to 01:00, rising to 1e-4 at 01:10, 1e-4 to 03:00, then
#      1e-4 + 3e-4 (t - 10800)/3600 to 4e-4 at 04:00, 4e-4 after; e.g. 03:30 -> 2.5e-4.
#   B: 5e-5 t / 3600 to 01:00, 5e-5 to 01:10, then 5e-5 + 7.5e-5 (t - 4200)/4500 to 1.25e-4 at
#      02:25 (8700 s, inside the step ending 02:30), then 1.25e-4; e.g. 02:20 -> 1.2e-4.
# Room: M dC/dt = F (Ca(t) - C); the theta step (gamma th, dt = 600 s) with the outdoor
# value of the step's start in its explicit part and of its end in its implicit part:
#   (M + th dt F) C_(n+1) = (M - (1 - th) dt F) C_n + dt F ((1 - th) Ca(t_n) + th Ca(t_(n+1)))
# computed step by step in awk for A, B and C (all 0 indoors at the start).
# Variants: gamma 0.5 (trapezoidal) and 1 (implicit). The entry at 02:25 lies inside the step
# ending 02:30, which the run must report ("... spans multiple entries in CTM file").
# The day summary that ends each file holds the largest outdoor and room values of the steps.
# Short file (ctm-short, gamma 0.5): the entries end at 03:00 (A 1e-4, B 1.25e-4): a NOTE
# "End of CTM file before end of simulation", and those values hold to the end of the run.
# Refused files: a header "2.1" (FATAL "Invalid header: ", status 2), a file for 1/2 only
# (FATAL "Start date not on CTM file", status 2), a missing file (status 1).
# Two days (ctm-two-days, gamma 0.5, to Jan02 24:00 listed hourly): a file for 1/1 and 1/2 whose
# A ramps from 0 at 1/1 23:00 to 2e-4 at 1/2 01:00, across midnight: 1e-4 at 24:00 and at
# 1/2 00:00, 1.1667e-4 at 1/2 00:10; the scheme as above over the 288 steps.
# Cyclic variant: a day file whose A rises from 0 at 00:00 to 2e-4 at 06:00, holds to 18:00
# and falls back to 0 at 24:00 (periodic), repeated by the cyclic run (the file is read again
# from its start before each repeated day) until the day's maxima settle, then one day listed
# hourly. The day it settles on is the periodic solution of the trapezoidal step:
#   C_(n+1) = r C_n + q_n, r = (M - dt F/2) / (M + dt F/2), q_n = dt F (Ca_n + Ca_(n+1)) / 2 / (M + dt F/2)
#   C_144 = r^144 C_0 + P with P = sum_n r^(143 - n) q_n, and C_144 = C_0: C_0 = P / (1 - r^144).
# Each repeated day brings a start deviation down by r^144 = 5.8e-7 (a = F dt / M = 0.0997), so
# after the two or more days the run takes, the listed day is the periodic one far within the
# 2e-6 compared.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" mf-ctm
cp "$HERE/mf-ctm.ctm" .

variant() {  # NAME GAMMA
  awk -v g="$2" '
    /! \(trace: / { $7 = g }
    /^null ! contaminant file/ { $1 = "mf-ctm.ctm" }
    /^  3 1 0  30.0000 .* C$/ { $9 = "3e-5" }
    { print }' "$HERE/mf-room.prj" >"$1.prj"
}

# the entry table of mf-ctm.ctm: seconds, B, A
ENTRIES="0 0 0;3600 5e-5 0;4200 5e-5 1e-4;8700 1.25e-4 1e-4;10800 1.25e-4 1e-4;14400 1.25e-4 4e-4;86400 1.25e-4 4e-4"
M=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')
for v in "ctm-trap 0.5" "ctm-euler 1"; do
  set -- $v
  name=$1
  variant "$name" "$2"
  grep -q "^mf-ctm.ctm" "$name.prj" || { fail "$name: no contaminant file named"; continue; }
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  grep -q "Timestep ending 1/1, 02:30:00 spans multiple entries in CTM file" "$name.xlog" ||
    fail "$name: no warning for the step that spans the entry at 02:25"
  mf_series "$name.sim" "$name.got"
  awk -v M="$M" -v th="$2" -v entries="$ENTRIES" '
    function outdoor(t, col,   i, a, b) {     # col 2: B, 3: A
      for (i = 1; i < ne; i++) {
        split(e[i], a, " "); split(e[i + 1], b, " ")
        if (t >= a[1] && t <= b[1]) return a[col] + (b[col] - a[col]) * (t - a[1]) / (b[1] - a[1])
      }
      return -1 }
    BEGIN {
      ne = split(entries, e, ";"); F = 0.01; dt = 600; A = B = C = 0
      for (n = 0; n <= 36; n++) {
        t = n * dt
        oa = outdoor(t, 3); ob = outdoor(t, 2); oc = 3e-5
        if (n > 0) {
          A = ((M - (1 - th) * dt * F) * A + dt * F * ((1 - th) * pa + th * oa)) / (M + th * dt * F)
          B = ((M - (1 - th) * dt * F) * B + dt * F * ((1 - th) * pb + th * ob)) / (M + th * dt * F)
          C = ((M - (1 - th) * dt * F) * C + dt * F * ((1 - th) * pc + th * oc)) / (M + th * dt * F)
        }
        printf "1 %d %.10g %.10g %.10g %.10g %.10g %.10g\n", t, oa, ob, oc, A, B, C
        pa = oa; pb = ob; pc = oc
        if (n > 0) { v[1] = oa; v[2] = ob; v[3] = oc; v[4] = A; v[5] = B; v[6] = C
          for (j = 1; j <= 6; j++) if (v[j] > mx[j]) mx[j] = v[j] }
      }
      printf "1 21600" >"/dev/stderr"
      for (j = 1; j <= 6; j++) printf " %.10g", mx[j] >"/dev/stderr"
      printf "\n" >"/dev/stderr" }' >"$name.want" 2>"$name.wsum"
  awk '{ print $1, $2, $3, $4, $5, $7, $8, $9 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
  # the day summary: the largest outdoor and room values of the day's steps
  mf_summary "$name.sim" >"$name.gsum"
  mf_compare "$name summary" "$name.gsum" "$name.wsum" 2e-6 || FAILS=$((FAILS + 1))
done

# a file whose entries end at 03:00
head -n 10 mf-ctm.ctm >mf-short.ctm
variant ctm-short 0.5
sed -i 's/^mf-ctm.ctm/mf-short.ctm/' ctm-short.prj
if run_completed ctm-short; then
  grep -q "End of CTM file before end of simulation" ctm-short.xlog || fail "ctm-short: no NOTE on the file's end"
  mf_series ctm-short.sim ctm-short.got
  awk '$2 >= 10800 { print $1, $2, $3, $4, $5 }' ctm-short.got >ctm-short.g
  awk 'BEGIN { for (t = 10800; t <= 21600; t += 600) printf "1 %d 1e-4 1.25e-4 3e-5\n", t }' >ctm-short.want
  mf_compare ctm-short ctm-short.g ctm-short.want 1e-6 || FAILS=$((FAILS + 1))
fi
# files the run refuses
refused() {  # NAME STATUS TEXT: runs NAME.prj, which names NAME.ctm
  run_engine "$1"
  local st=$?
  [ "$st" = "$2" ] || fail "$1: exit status $st, expected $2"
  grep -q "$3" "$1.xlog" "$1.err" || fail "$1: no \"$3\""
  [ -e "$1.sim" ] && fail "$1: a SIM file was kept"
}
for bad in bad-header bad-start missing; do
  variant "$bad" 0.5
  sed -i "s/^mf-ctm.ctm/$bad.ctm/" "$bad.prj"
done
sed '1s/2\.0/2.1/' mf-ctm.ctm >bad-header.ctm
sed -e '3s|^1/1 1/1|1/2 1/2|' -e 's|^1/1 |1/2 |' mf-ctm.ctm >bad-start.ctm
refused bad-header 2 "Invalid header: "
refused bad-start 2 "Start date not on CTM file"
refused missing 1 "Could not open file "

# two days, a ramp across midnight
{
  echo "SpeciesFile NorvelW 2.0"
  echo "Two days, A rising across midnight"
  echo "1/1 1/2 1"
  echo "A"
  echo "1/1 00:00:00 0"
  echo "1/1 23:00:00 0"
  echo "1/2 01:00:00 2e-4"
  echo "1/2 24:00:00 2e-4"
} >mf-two.ctm
awk '/! \(trace: / { $7 = 0.5 }
  /^null ! contaminant file/ { $1 = "mf-two.ctm" }
  prev ~ /^!date_st/ { $5 = "Jan02"; $6 = "24:00:00"; $8 = "01:00:00" }
  { print; prev = $0 }' "$HERE/mf-room.prj" >ctm-two-days.prj
if run_completed ctm-two-days; then
  mf_series ctm-two-days.sim ctm-two-days.got
  # seconds from 1/1 00:00; a record at 1/2 00:00 repeats 1/1 24:00
  awk -v M="$M" 'function outdoor(t) { return t <= 82800 ? 0 : t >= 90000 ? 2e-4 : 2e-4 * (t - 82800) / 7200 }
    BEGIN { F = 0.01; dt = 600; th = 0.5; C = 0
      for (n = 0; n <= 288; n++) {
        t = n * dt
        if (n > 0) C = ((M - (1 - th) * dt * F) * C + dt * F * ((1 - th) * outdoor(t - dt) + th * outdoor(t))) / (M + th * dt * F)
        if (n % 6) continue
        if (t <= 86400) printf "1 %d %.10g %.10g\n", t, outdoor(t), C
        if (t >= 86400) printf "2 %d %.10g %.10g\n", t - 86400, outdoor(t), C
      } }' >ctm-two-days.want
  awk '{ print $1, $2, $3, $7 }' ctm-two-days.got >ctm-two-days.g
  mf_compare ctm-two-days ctm-two-days.g ctm-two-days.want 2e-6 || FAILS=$((FAILS + 1))
fi

# the cyclic day
{
  echo "SpeciesFile NorvelW 2.0"
  echo "A periodic day of A"
  echo "1/1 1/1 1"
  echo "A"
  echo "1/1 00:00:00 0"
  echo "1/1 06:00:00 2e-4"
  echo "1/1 18:00:00 2e-4"
  echo "1/1 24:00:00 0"
} >mf-day.ctm
awk '/! \(trace: / { $7 = 0.5 }
  /^null ! contaminant file/ { $1 = "mf-day.ctm" }
  prev ~ /^!sim_mf/ { $1 = 3 }
  prev ~ /^!date_st/ { $5 = "Jan02"; $6 = "00:00:00"; $8 = "01:00:00" }
  { print; prev = $0 }' "$HERE/mf-room.prj" >ctm-cyclic.prj
if run_completed ctm-cyclic; then
  grep -q "Cyclic simulation: [0-9]* day(s) without output" ctm-cyclic.xlog || fail "ctm-cyclic: no cyclic days"
  mf_series ctm-cyclic.sim ctm-cyclic.got
  awk -v M="$M" 'function outdoor(t) { return t <= 21600 ? 2e-4 * t / 21600 : t <= 64800 ? 2e-4 : 2e-4 * (86400 - t) / 21600 }
    BEGIN { F = 0.01; dt = 600; th = 0.5
      r = (M - (1 - th) * dt * F) / (M + th * dt * F)
      P = 0
      for (n = 0; n < 144; n++) P = r * P + dt * F * ((1 - th) * outdoor(n * dt) + th * outdoor((n + 1) * dt)) / (M + th * dt * F)
      C = P / (1 - r ^ 144)
      for (n = 0; n <= 144; n++) {
        if (n > 0) C = r * C + dt * F * ((1 - th) * outdoor((n - 1) * dt) + th * outdoor(n * dt)) / (M + th * dt * F)
        if (n % 6 == 0) printf "1 %d %.10g %.10g\n", n * dt, outdoor(n * dt), C
      } }' >ctm-cyclic.want
  awk '{ print $1, $2, $3, $7 }' ctm-cyclic.got >ctm-cyclic.g
  mf_compare ctm-cyclic ctm-cyclic.g ctm-cyclic.want 2e-6 || FAILS=$((FAILS + 1))
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "contaminant file: outdoor values by name and interpolation, the room by its theta step"
