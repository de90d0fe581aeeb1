#!/usr/bin/env bash
# ctrl-memory: control kinds that keep state, evaluated by a real run and read back from the
# control log. A CVF gives, interpolated linearly at each step's end, Ramp (0 at 00:00, 60 at
# 01:00 and 02:00, 30 at 03:00), Troom (293.15, 303.15, 303.15, 298.15 K) and Err (0.2, -0.1,
# -0.1, 0.3). Steps dt = 600 s from 00:00 to 03:00, listing every 1800 s. The network is
# evaluated once at the start (t = 0, dt already 600 s, log not yet open), once per step
# (t = 600 .. 10800) and once more when the log is closed (t = 10800 again, the last line).
# Log nodes report (offset 0, gain 1):
#   irs (trapezoidal): I += (x_prev + x) dt / 2, reset after every listing time;
#       e.g. 00:30: the ramp 0 -> 30 over 1800 s, I = 30 * 1800 / 2 = 27000; the last line
#       (one more evaluation with x = 30 right after the reset) 600 * 30 = 18000;
#   ars (rectangular): sum of dt x / elapsed since the last listing time; 00:30: 20;
#   rav over 30 min: N = int((1800 + 0.5) / 600) = 3 samples, the start evaluation only
#       starts it (output 0), then the mean of the last N inputs;
#   int with a constant gate 1: trapezoidal integral from the start (x_prev = 0 at first);
#   dlx (rise 600 s, fall 1200 s): a changed input moves the output by
#       0.6065306 (1 - exp(-dt/tau)) of the gap, an unchanged one by (1 - exp(-dt/tau));
#   sns of the room temperature with a time constant of 1200 s: out = v at the first
#       evaluation, then (out - v) exp(-dt/tau) + v. The zone takes its CVF temperature
#       after the controls of the same evaluation, so the sensor reads the value of the
#       evaluation before: T0 = 290.15 K at the start, Troom(t - dt) at a step, Troom(10800)
#       at the last line;
#   pi1 on Err (Kp 0.5, Ki 5e-4, previous output 0.1, previous input 0):
#       out = clip01(out + Kp (x - x_prev) + Ki dt / 2 (x + x_prev));
#   sch of a step day schedule (0; 10 from 00:40; 4 from 01:50): a step ending at t takes the
#       value at t - 1 s, so x = 0 up to 2400 s, 10 up to 6600 s, then 4;
#   dls of it, rise schedule 0 -> 1 linearly over 1800 s, fall schedule 1 -> 0 over 1200 s:
#       at a change, start = t - dt/2, f = rise/fall(dt/2) and out = x - change (1 - f) (rising)
#       or x - change f (falling); later f of the time since start. By hand: 3000 s: change
#       10, f = 300/1800, out = 1.6667; 3600: f = 0.5, out 5; 4800: 10; 7200: change -6,
#       f = 1 - 300/1200 = 0.75, out = 4 + 6 0.75 = 8.5; 7800: 5.5; 8400: 4;
#   sch of a linear day schedule (0 at 00:00, 1.5 at 01:30, held): t / 3600 up to 5400 s.
# Every value is computed below by these rules at every evaluation, from the CVF entries.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" ctrl-memory

name=ctrl-memory
cp "$HERE/$name.prj" "$HERE/$name.cvf" .
if run_completed "$name"; then
  grep -q "^ *18 time steps" "$name.xlog" || fail "$name: not 18 time steps ($(grep 'time steps' "$name.xlog"))"
  [ -f "$name.log" ] || fail "$name: no control log"
  tr -d '\r' <"$name.log" >"$name.ctl"   # a Windows text file ends its lines with CR LF
  # hand values: per logged evaluation "t irs ars rav int dlx sns pi dls lin"
  awk 'function lin(t, c,   k) {
         for (k = 1; k < 4; k++) if (t <= et[k + 1]) break
         return ev[c, k] + (t - et[k]) / (et[k + 1] - et[k]) * (ev[c, k + 1] - ev[c, k]) }
    function clip(v) { return v < 0 ? 0 : v > 1 ? 1 : v }
    function eval(t, Tseen, first,   x, e) {
      x = lin(t, 1); e = lin(t, 3)
      # irs, trapezoidal; ars, rectangular
      I += (xp + x) * 0.5 * dt; xp = x; A += dt * x; el += dt
      irs = I; ars = A / el
      if (t % 1800 == 0) { I = 0; A = 0; el = 0 }
      # rav over N = 3 samples
      if (rs == 0) { rav = 0; rs = -1 }
      else if (rs < 0) { n = 1; buf[1] = x; rav = x; rs = 1 }
      else { buf[++n] = x; s = 0; c = 0; for (k = n; k >= 1 && c < 3; k--) { s += buf[k]; c++ } rav = s / c }
      # int, gate 1
      if (first) { G = 0; ip = 0; igp = 0; intg = 0 }
      else { G += (ip + x) * 0.5 * dt; ip = x; intg = G }
      # dlx
      if (first) { dl = x; dlast = x; fac = 0 }
      else if (x == dlast) dl = dl - (dl - x) * fac
      else { dlast = x; if (x != dl) { tau = x > dl ? 600 : 1200; fac = 1 - exp(-dt / tau); dl = dl - (dl - x) * 0.6065306 * fac } else fac = 0 }
      # sns with a time constant
      if (first) sn = Tseen; else sn = (sn - Tseen) * exp(-dt / 1200) + Tseen
      # pi1
      po = clip(po + 0.5 * (e - pp) + 0.0005 * dt / 2 * (e + pp)); pp = e
      # dls of the step schedule; the linear schedule
      y = t - 1 < 2400 ? 0 : t - 1 < 6600 ? 10 : 4
      if (first) { ds = y; dlin = y }
      else if (y != dlin) { dlin = y; ch = y - ds; rise = (ch >= 0); st0 = t - dt / 2
        f = shape(dt / 2); ds = ch > 0 ? y - ch * (1 - f) : y - ch * f }
      else if (ds != y) { f = shape(t - st0); ds = y > ds ? y - ch * (1 - f) : y - ch * f }
      lsch = t < 5400 ? t / 3600 : 1.5
    }
    function shape(e) { return rise ? (e < 1800 ? e / 1800 : 1) : (e < 1200 ? 1 - e / 1200 : 0) }
    function out(t) { printf "%d %.10e %.10e %.10e %.10e %.10e %.10e %.10e %.10e %.10e\n", t, irs, ars, rav, intg, dl, sn, po, ds, lsch }
    BEGIN {
      split("0 3600 7200 10800", et); split("0 60 60 30", a); split("293.15 303.15 303.15 298.15", b)
      split("0.2 -0.1 -0.1 0.3", d)
      for (k = 1; k <= 4; k++) { et[k] += 0; ev[1, k] = a[k]; ev[2, k] = b[k]; ev[3, k] = d[k] }
      dt = 600; xp = 0; po = 0.1; pp = 0
      eval(0, 290.15, 1)
      for (t = 600; t <= 10800; t += 600) { eval(t, lin(t - 600, 2), 0); if (t % 1800 == 0) out(t) }
      eval(10800, lin(10800, 2), 0); out(10800)
    }' >hand.txt
  awk -v name="$name" '
    function near(got, want, what) { d = got - want; if (d < 0) d = -d; m = want < 0 ? -want : want
      # %.6e in the log (5e-7) over single-precision state kept for up to 19 evaluations
      if (d > 1e-6 * m + 1e-7) { printf "FAIL: %s: line %d: %s %s, expected %.7g\n", name, FNR, what, got, want; bad++ } }
    FILENAME == "hand.txt" { h[FNR] = $0; next }
    FNR == 1 { if ($0 != "!\t \t \tIrs\tArs\tRav\tInt\tDlx\tSns\tPI\tDls\tLin") { printf "FAIL: %s: header [%s]\n", name, $0; bad++ } next }
    FNR == 2 { if ($0 != "!Date\tTime\t[s]\ts\t-\t-\ts\t-\tK\t-\t-\t-") { printf "FAIL: %s: units [%s]\n", name, $0; bad++ } next }
    { split(h[FNR - 2], w, " ")
      if ($3 != w[1]) { printf "FAIL: %s: line %d at %s, expected %s\n", name, FNR, $3, w[1]; bad++ }
      split("irs ars rav int dlx sns pi1 dls sch", what, " ")
      for (k = 1; k <= 9; k++) near($(k + 3), w[k + 1], what[k]); lines++ }
    END { if (lines != 7) { printf "FAIL: %s: %d log lines, expected 6 + 1\n", name, lines; bad++ } exit bad > 0 }
  ' hand.txt "$name.ctl" || FAILS=$((FAILS + 1))
fi

# The same network in a steady run (sim_af 0): the log gets only the last line, at the start
# time, after the start evaluation (sensor T0 = 290.15 K, PI 0.1 + 0.5 (0.2 - 0) + 5e-4 300
# (0.2 + 0) = 0.23) and the closing one (dt = 600 s as after the steady initialisation:
# sensor 293.15 + (290.15 - 293.15) exp(-0.5) = 291.33040 K, PI 0.23 + 5e-4 300 0.4 = 0.29);
# every other node holds 0 (the ramp, the step and the linear schedule are 0 at 00:00).
awk 'prev ~ /^!sim_af/ { $1 = 0 } { print; prev = $0 }' "$name.prj" >steady.prj
if run_completed steady; then
  tr -d '\r' <steady.log >steady.ctl 2>/dev/null || fail "steady: no control log"
  awk 'FNR <= 2 { next }
    { lines++; split("0 0 0 0 0 291.330408 0.29 0 0", w, " ")
      if ($1 != "1/1" || $2 != "00:00:00" || $3 != 0) { printf "FAIL: steady: log line [%s]\n", $0; bad++ }
      for (k = 1; k <= 9; k++) { d = $(k + 3) - w[k]; if (d < 0) d = -d
        if (d > 1e-6 * w[k] + 1e-6) { printf "FAIL: steady: field %d %s, expected %s\n", k, $(k + 3), w[k]; bad++ } } }
    END { if (lines != 1) { printf "FAIL: steady: %d log lines, expected 1\n", lines; bad++ } exit bad > 0 }' steady.ctl ||
    FAILS=$((FAILS + 1))
fi

# Failures of a node end the run (status 2) naming the node, and an unfinished run leaves no
# control log and no SIM file: the error column Err falls below 0 at 2400 s (0.2 - 0.3 t/3600),
# so a square root node on it stops the run at that step or the next; a running average over
# 5 min with steps of 10 min holds no sample (N = int((300 + 0.5) / 600) = 0) and is refused.
fatal_run() {  # NAME TEXT NODE-LINES: the project with one more node, its FATAL TEXT
  local r=$1 text=$2
  EXTRA=$3 awk '/^22 ! control nodes/ { sub(/^22/, "23") } { print } /^ 0 1 0 Lin -$/ { printf "%s", ENVIRON["EXTRA"] }' \
    "$name.prj" >"$r.prj"
  grep -q "^ 23 " "$r.prj" || { fail "$r: the extra node was not added"; return; }
  run_engine "$r"
  local st=$?
  [ "$st" = 2 ] || fail "$r: exit status $st, expected 2"
  grep -q "$text" "$r.xlog" || fail "$r: no '$text' in the run log"
  [ -e "$r.log" ] && fail "$r: the control log of the unfinished run is still there"
  [ -e "$r.sim" ] && fail "$r: the SIM file of the unfinished run is still there"
}
fatal_run sqrt "Square root of negative number; control: 23" \
  " 23 sqt  23 0 1   9   0 Root
square root of the error
 
"
fatal_run short "Running average time span shorter than the time step; control: 23" \
  " 23 rav  23 0 1   1   0 Short
running average over 5 min, shorter than a step
 00:05:00
"

# Restarted: a run from 00:00 to M (01:00, the delay rising; 02:00, falling) writes the state at
# M, and a run from M to 03:00 restarted from it (restart line "1 Jan01 M") goes on as the
# whole run: its log lines are the hand values above from M on (5 + 1 lines from 01:00, 3 + 1
# from 02:00), each kind's memory (the delay's active schedule, change and start, the lag's
# factor, the integrals, the running average's samples, the sensor, the PI controller) read
# back from the record. In every mode the network runs in with a restart file: transient
# airflow (sim_af 1) with sim_mf 0 to 3 and mf_solver 0 to 2 (without contaminants each of
# them steps the airflow alone). A cyclic run (sim_mf 3) repeats its whole day whatever the
# period: it is restarted from the record of its day's end (24:00, the start of its day again)
# and must take it and complete.
restarted() {  # NAME AF MF SOLVER FROM TO RESTART-TIME (- none)
  awk -v af="$2" -v mf="$3" -v sv="$4" -v from="$5" -v to="$6" -v rt="$7" '
    prev ~ /^!sim_af/ { $1 = af }
    prev ~ /^!sim_mf/ { $1 = mf }
    prev ~ /^!mf_solver/ { $1 = sv }
    prev ~ /^!date_st/ { $2 = from; $4 = from; $6 = to }
    prev ~ /^!restart/ { if (rt != "-") { $1 = 1; $2 = "Jan01"; $3 = rt } }
    { print; prev = $0 }' "$name.prj" >"$1.prj"
  cp "$name.cvf" "$1.cvf"
}
if [ -s hand.txt ]; then
  for sv in 0 1 2; do
    restarted "cyclic-$sv" 1 3 "$sv" 00:00:00 03:00:00 -
    run_completed "cyclic-$sv" || continue
    restarted "cyclic-resumed-$sv" 1 3 "$sv" 00:00:00 03:00:00 24:00:00
    cp "cyclic-$sv.rst" "cyclic-resumed-$sv.rst"
    run_completed "cyclic-resumed-$sv" &&
      grep -q "Running steady-state initialization" "cyclic-resumed-$sv.xlog" && fail "cyclic-resumed-$sv: the record was not taken"
  done
  for mode in 0-0 1-0 2-0 0-1 1-1 2-1 0-2 1-2 2-2; do
    IFS=- read -r mf sv <<<"$mode"
    for split in 01:00:00 02:00:00; do
      r=resumed-$mode-${split%%:*}
      restarted "first-$mode" 1 "$mf" "$sv" 00:00:00 "$split" -
      run_completed "first-$mode" || continue
      restarted "$r" 1 "$mf" "$sv" "$split" 03:00:00 "$split"
      cp "first-$mode.rst" "$r.rst"
      run_completed "$r" || continue
      grep -q "Running steady-state initialization" "$r.xlog" && fail "$r: the record was not taken"
      tr -d '\r' <"$r.log" >"$r.ctl" 2>/dev/null || { fail "$r: no control log"; continue; }
      skip=$([ "$split" = 01:00:00 ] && echo 2 || echo 4)
      awk -v name="$r" -v skip="$skip" '
        function near(got, want, what) { d = got - want; if (d < 0) d = -d; m = want < 0 ? -want : want
          if (d > 1e-6 * m + 1e-7) { printf "FAIL: %s: line %d: %s %s, expected %.7g\n", name, FNR, what, got, want; bad++ } }
        FILENAME == "hand.txt" { h[FNR] = $0; n = FNR; next }
        FNR <= 2 { next }
        { split(h[FNR - 2 + skip], w, " ")
          if ($3 != w[1]) { printf "FAIL: %s: line %d at %s, expected %s\n", name, FNR, $3, w[1]; bad++ }
          split("irs ars rav int dlx sns pi1 dls sch", what, " ")
          for (k = 1; k <= 9; k++) near($(k + 3), w[k + 1], what[k]); lines++ }
        END { if (lines != n - skip) { printf "FAIL: %s: %d log lines, expected %d\n", name, lines, n - skip; bad++ } exit bad > 0 }
      ' hand.txt "$r.ctl" || FAILS=$((FAILS + 1))
    done
  done
  # A kind changed since the record was written is refused naming both kinds by keyword, the
  # engine's own integrating ones too: node 2's irs made an ars (it keeps as many values).
  if [ -e first-0-0.rst ]; then
    restarted kinds 1 0 0 02:00:00 03:00:00 02:00:00   # first-0-0 ran to 02:00 last
    sed -i 's/^  2 irs   2 0 1   1   0 IntList/  2 ars   2 0 1   1   0 IntList/' kinds.prj
    grep -q "^  2 ars " kinds.prj || fail "kinds: node 2 was not changed"
    cp first-0-0.rst kinds.rst
    run_with_input_errors kinds 1 &&
      { grep -qF "Data mis-match in restart file kinds.rst: control node 2 is irs in the file, ars in the project" kinds.xlog ||
          fail "kinds: the refusal does not name both kinds"; }
  fi
fi

# The same network with a tracer and transient contaminants (ctrl-memory-cvode.prj) under each
# integrator, so that CVODE integrates a state and calls the controls on its own steps: split
# at 01:00 and 02:00, the run restarted from the first part's record goes on as the whole run
# 00:00 to 03:00: every control log line from the split on is the whole run's line as printed
# (the controls read the CVF and the room temperature, and both runs evaluate them at the same
# moments: CVODE starts again at every hourly CVF entry in both), and every SIM record after
# the split holds the whole run's values: as printed for the default and short time step
# integrators; with CVODE the tracer's mass fraction within 100 x rcnvg (1e-6) of its value:
# the resumed run's steps are the whole run's when it restarts where the whole run's segment
# ends, and each of them is held within rcnvg by CVODE (see restart-own-record.sh). A lost
# control memory (the integral, the average's samples) or the step length the controls
# integrate over on the first step shows in the log at once (the irs line of 01:30 is 27000 s
# larger when the first evaluation is missed).
cv=ctrl-memory-cvode
cp "$HERE/$cv.prj" .
cp "$name.cvf" "$cv.cvf"
for sv in 0 1 2; do
  restarted() {  # NAME FROM TO RESTART-TIME (- none)
    awk -v sv="$sv" -v from="$2" -v to="$3" -v rt="$4" '
      prev ~ /^!mf_solver/ { $1 = sv }
      prev ~ /^!date_st/ { $2 = from; $4 = from; $6 = to }
      prev ~ /^!restart/ { if (rt != "-") { $1 = 1; $2 = "Jan01"; $3 = rt } }
      { print; prev = $0 }' "$cv.prj" | sed 's/^ctrl-memory.cvf /'"$1"'.cvf /' >"$1.prj"
    cp "$cv.cvf" "$1.cvf"
  }
  restarted "cw-$sv" 00:00:00 03:00:00 -
  run_completed "cw-$sv" || continue
  tr -d '\r' <"cw-$sv.log" | grep -v '^!' >"cw-$sv.ctl"
  "$HERE/../../scripts/sim-dump.sh" "cw-$sv.sim" >"cw-$sv.txt" || fail "cw-$sv: no SIM file"
  for split in 01:00:00 02:00:00; do
    r=cr-$sv-${split%%:*}
    restarted "cf-$sv" 00:00:00 "$split" -
    run_completed "cf-$sv" || continue
    restarted "$r" "$split" 03:00:00 "$split"
    cp "cf-$sv.rst" "$r.rst"
    run_completed "$r" || continue
    grep -q "Running steady-state initialization" "$r.xlog" && fail "$r: the record was not taken"
    tr -d '\r' <"$r.log" | grep -v '^!' >"$r.ctl"
    lines=$(wc -l <"$r.ctl")
    [ "$lines" -ge 3 ] || fail "$r: $lines control log lines"
    tail -n "$lines" "cw-$sv.ctl" | cmp -s - "$r.ctl" ||
      fail "$r: control log not the whole run's: $(tail -n "$lines" "cw-$sv.ctl" | diff - "$r.ctl" | head -3 | tr '\n' ' ')"
    "$HERE/../../scripts/sim-dump.sh" "$r.sim" >"$r.txt" || { fail "$r: no SIM file"; continue; }
    # The records after the split's own (day summaries and the start record left out), paired
    # with the whole run's of the same time.
    awk -v name="$r" -v cvode=$([ "$sv" = 2 ] && echo 1 || echo 0) -v cut="$split" '
      /^record/ { key = $5; next }
      /^day / || /^[0-9]/ { key = ""; next }
      key == "" || key <= cut { next }
      FILENAME ~ /^cw/ { w[key, ++nw[key]] = $0; next }
      { k++; want = w[key, ++nr[key]]
        if (cvode && $0 ~ /mass fractions/) {
          split(want, a, " "); n = split($0, b, " ")
          for (i = 1; i <= n; i++) if (b[i] ~ /^[0-9.e+-]+$/ && b[i] + 0 == b[i]) {
            d = b[i] - a[i]; if (d < 0) d = -d; m = a[i] < 0 ? -a[i] : a[i]
            if (d > 1e-4 * m + 1e-13) { printf "FAIL: %s: %s at %s: %s, whole %s\n", name, $0, key, b[i], a[i]; bad++ } }
        } else if ($0 != want) { printf "FAIL: %s: at %s [%s], whole [%s]\n", name, key, $0, want; bad++ } }
      END { if (k < 5) { printf "FAIL: %s: %d SIM lines compared\n", name, k; bad++ } exit bad > 0 }
    ' "cw-$sv.txt" "$r.txt" || FAILS=$((FAILS + 1))
  done
done

# Schedules under daylight saving (ctrl-schedule-dst.prj with its weather file: both days
# flagged, Jan01 of day type 1 and weekday 1). A "sch" node reads a week schedule whose day
# type 1 steps from 0 to 1 at 08:00 and whose other day types hold 5; 30-min steps from
# 06:00, each listed. With daylight saving a step ending at t is evaluated at t + 1 h, less
# 1 s for the step schedule: 07:00 still gives 0 (08:00 - 1 s), 07:30 gives 1; past 23:00
# the hour reaches into the next weekday (index 1 = day type 2), so 23:30 and 24:00 give 5,
# and so does the last line.
dst=ctrl-schedule-dst
cp "$HERE/$dst.prj" "$HERE/$dst.wth" .
if run_completed "$dst"; then
  tr -d '\r' <"$dst.log" >"$dst.ctl" 2>/dev/null || fail "$dst: no control log"
  awk -v name="$dst" 'FNR <= 2 { next }
    { k = FNR - 2; t = k <= 36 ? 21600 + 1800 * k : 86400
      want = t <= 25200 ? 0 : t <= 82800 ? 1 : 5
      if ($3 != t || $4 + 0 != want) { printf "FAIL: %s: log line %d [%s %s], expected %d %d\n", name, FNR, $3, $4, t, want; bad++ }
      lines++ }
    END { if (lines != 37) { printf "FAIL: %s: %d log lines, expected 36 + 1\n", name, lines; bad++ } exit bad > 0 }
  ' "$dst.ctl" || FAILS=$((FAILS + 1))
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "control memory: listing integrals and averages, running average, gated integral, delay,"
echo "lagged sensor and PI control follow their rules through the start, the steps and the close,"
echo "and through a restart from a record in every mode, with a tracer under each integrator;"
echo "schedules under daylight saving; node failures end the run and leave no results"
