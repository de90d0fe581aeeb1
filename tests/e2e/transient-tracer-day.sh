#!/usr/bin/env bash
# transient-tracer-day: the example tracer day end to end. One room of air mass M swept by
# F = 0.005 kg/s of clean outdoor air: the SF6 read back from the SIM file at every listing
# step must follow the trapezoidal factor (1 - a/2) / (1 + a/2) per step, a = F dt / M; the
# run takes 144 steps (the end at Jan02 00:00 is Jan01 24:00), writes one restart record for
# Jan01 24:00, and the file sizes match their layouts. Then the same day run as three days and
# restarted from its records must repeat the continuous run's SIM values; the cyclic run
# repeats the day until its maxima converge; a start time that the listing step does not
# divide is FATAL (status 2).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" tracer-day
EXAMPLES="$HERE/../../examples"
# the summaries repeat the day's last time: keep the first record of each (day, time)
steps_only() { awk '!seen[$1 " " $2]++' "$1"; }

cp "$EXAMPLES/tracer-day.prj" "$EXAMPLES/tracer-day.wth" .
"${RUNNER[@]}" "$ENGINE" tracer-day.prj </dev/null >day.out 2>day.err
st=$?
[ "$st" = 0 ] || { echo "FAIL: tracer-day: exit status $st ($(head -c 300 day.err))"; exit 1; }
grep -q "Simulation completed successfully." tracer-day.xlog || fail "tracer-day: no completion line"
grep -q "^ *144 time steps" tracer-day.xlog || fail "tracer-day: not 144 time steps ($(grep 'time steps' tracer-day.xlog))"

# SIM: 1 contaminant, 2 nodes, 2 links, everything saved; 25 step records and one summary
N=$(sim_i32 tracer-day.sim 56); L=$(sim_i32 tracer-day.sim 64); n=$(sim_i32 tracer-day.sim 12)
[ "$N $L $n" = "2 2 1" ] || fail "tracer-day: N L n = $N $L $n"
R=$((24 + 4 + 32 + 16 + 8))
rec=$((68 + 16 + 16 + 16))
h=$(sim_i32 tracer-day.sim $((rec + 26 * R)))
size=$(wc -c <tracer-day.sim)
[ "$size" = $((rec + 26 * R + 64 + 4 * (h + 1))) ] || fail "tracer-day: SIM size $size (h $h)"
[ "$(sim_i32 tracer-day.sim $((rec + 26 * R + 4)))" = 144 ] || fail "tracer-day: trailer step count"

# restart file: header and one record of 8 + 8 (4 x 2 + 3 x 2 + 1 x 2 + the run block's 3 + 4 x 2 + the flow state block's 4 x 2)
# = 288 bytes for Jan01 24:00
[ -f tracer-day.rst ] || fail "tracer-day: no restart file"
# the header, the species part of its one species (4 + 16 bytes), one record
[ "$(wc -c <tracer-day.rst 2>/dev/null)" = $((40 + 20 + 288)) ] || fail "tracer-day: restart file size"
[ "$(sim_i32 tracer-day.rst 36)" = 288 ] || fail "tracer-day: SizeData"
[ "$(sim_i32 tracer-day.rst 60) $(sim_i32 tracer-day.rst 64)" = "1 86400" ] || fail "tracer-day: record stamp"

# decay: hourly listing = 6 steps of 600 s; M = Pb V / (R T) of the room at 20 C
sim_first_zone_series tracer-day.sim day.c
steps_only day.c >day.s
awk 'BEGIN { M = 101325 * 50 / (287.055 * 293.15); a = 0.005 * 600 / M; f = ((1 - a / 2) / (1 + a / 2)) ^ 6 }
  NR == 1 { if ($3 < 0.999e-6 || $3 > 1.001e-6) { printf "FAIL: start %s\n", $3; bad++ } prev = $3; next }
  { want = prev * f; d = ($3 - want) / want; if (d < 0) d = -d
    if (d > 2e-5) { printf "FAIL: %s %s: %s, expected %.7g\n", $1, $2, $3, want; bad++ } prev = $3 }
  END { if (NR != 25) { printf "FAIL: %d step records, expected 25\n", NR; bad++ } exit bad > 0 }' day.s ||
  FAILS=$((FAILS + 1))

# three days at once against one day restarted twice, under three days of the same weather
{
  echo "WeatherFile NorvelW 2.0"
  echo "Three days of the tracer day's weather"
  echo "1/1 1/4"
  for d in 1 2 3 4; do echo "1/$d $d $d 0 0"; done
  echo "1/1 00:00:00 268.15 101325 0 0 2 0 0 0 0 0"
  for d in 1 2 3 4; do
    echo "1/$d 06:00:00 266.15 101325 0 0 2 0 0 0 0 0"
    echo "1/$d 14:00:00 276.15 101325 0 0 2 0 0 0 0 0"
    echo "1/$d 24:00:00 269.15 101325 0 0 2 0 0 0 0 0"
  done
} >days.wth
run_days() {  # NAME FROM TO RESTART-DATE (0: none)
  awk -v from="$2" -v to="$3" -v rs="$4" '
    { sub(/tracer-day\.wth/, "days.wth") }
    prev ~ /^!date_st/ { $3 = from; $5 = to }
    prev ~ /^!restart/ { if (rs != "0") { $1 = 1; $2 = rs; $3 = "24:00:00" } }
    { print; prev = $0 }' tracer-day.prj >"$1.prj"
  "${RUNNER[@]}" "$ENGINE" "$1.prj" </dev/null >"$1.out" 2>"$1.err" || fail "$1: exit status $?"
}
run_days whole Jan01 Jan04 0
run_days chain Jan01 Jan02 0
run_days chain Jan02 Jan03 Jan01
sim_first_zone_series chain.sim c2.c
run_days chain Jan03 Jan04 Jan02
sim_first_zone_series chain.sim c3.c
grep -q "Data mis-match\|Restart failed\|RST read failed\|does not fit" chain.xlog && fail "chain: restart refused"
sim_first_zone_series whole.sim whole.c
steps_only whole.c | awk '$1 >= 2' >whole.s
cat c2.c c3.c | steps_only /dev/stdin >chain.s
[ "$(wc -l <chain.s)" = 50 ] || fail "chain: $(wc -l <chain.s) step records, expected 50"
diff whole.s chain.s >days.diff || fail "restarted days differ from the continuous run ($(head -c 300 days.diff))"

# cyclic: the day repeats without output until its maxima converge. The tracer only decays,
# so each day's maximum differs from the day before by far more than the relative tolerance
# until it falls below the absolute one (1e-15): the first day k >= 2 with
# C0 f^(144 (k - 1) + 1) <= 1e-15 converges, and the run takes k days without output and one with.
awk 'prev ~ /^!sim_mf/ { $1 = 3 } { print; prev = $0 }' tracer-day.prj >cyclic.prj
"${RUNNER[@]}" "$ENGINE" cyclic.prj </dev/null >cyclic.out 2>cyclic.err || fail "cyclic: exit status $?"
days=$(awk 'BEGIN { M = 101325 * 50 / (287.055 * 293.15); a = 0.005 * 600 / M; f = (1 - a / 2) / (1 + a / 2)
  for (k = 2; k < 400; k++) if (1e-6 * f ^ (144 * (k - 1) + 1) <= 1e-15) { print k; exit } }')
grep -q "Cyclic simulation: $days day(s) without output" cyclic.xlog || fail "cyclic: not $days days without output"
grep -q "^ *$(((days + 1) * 144)) time steps" cyclic.xlog || fail "cyclic: not $(((days + 1) * 144)) time steps"
sim_first_zone_series cyclic.sim cyclic.c
[ "$(steps_only cyclic.c | wc -l)" = 25 ] || fail "cyclic: the output day has $(steps_only cyclic.c | wc -l) step records"

# a start time of 00:25:00 that the listing step of 00:10:00 does not divide
awk 'prev ~ /^!date_st/ { $4 = "00:25:00"; $7 = "00:05:00"; $8 = "00:10:00" } { print; prev = $0 }' \
  tracer-day.prj >offgrid.prj
"${RUNNER[@]}" "$ENGINE" offgrid.prj </dev/null >offgrid.out 2>offgrid.err
st=$?
[ "$st" = 2 ] || fail "offgrid: exit status $st, expected 2"
grep -q "Start time must be a multiple of the listing time step" offgrid.xlog offgrid.err || fail "offgrid: no FATAL text"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "tracer day: decay, step count, restart file, restarted days and cyclic days agree"
