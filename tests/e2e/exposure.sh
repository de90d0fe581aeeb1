#!/usr/bin/env bash
# exposure: the EBW file of occupant exposure, with the default (trapezoidal) and the short time
# step transport. The room of mf-room.prj (swept by F = 0.01 kg/s of outdoor air) is held at a
# constant C = 1e-4 of A by a source G = F (C - Ca) = 8e-7 kg/s, starting at C (both integrators keep
# Ca + G / F exactly); outdoors A is Ca = 2e-5; B and C are 0 everywhere. One day, 10-minute steps,
# listed hourly. Exposure 1 follows its schedule: in the room from 00:00, outdoors from 08:05,
# away (no zone) from 09:05, back in the room from 10:00. Exposure 2 is always away.
# Each step's value is the time-weighted mean over its occupied intervals of each interval's
# midpoint value (constant here), w the occupied time of the step:
#   08:00-08:10: 5 min room, 5 min outdoors: (1e-4 + 2e-5) / 2 = 6e-5, w = 600 s
#   09:00-09:10: 5 min outdoors, 5 min away: 2e-5, w = 300 s (not a whole step: no minimum)
#   09:10-10:00: away, 0 with w = 0.
# Day (and final) lines: average = sum C w / T, deviation = sqrt(|sum C^2 w / T - avg^2|),
# T = 86400 - 3300 = 83100 s of occupied time (worked step by step below in awk); minimum
# 2e-5 first at 08:20:00 (the first whole step outdoors), maximum 1e-4 (the room's value holds
# to the last digits only, so which step first reaches its largest rounding is not compared).
# Exposure 2: average and deviation 0 (no occupied time), extremes 0 at 00:10:00.
# The step lines at 08:00, 09:00 and 10:00: 1e-4, 2e-5 and 0 for A.
# "exp" alone: the head, the step head line and step lines only. A steady contaminant run
# writes no EBW file and says once that exposures need a transient run. A run stopped before its first
# step ends with status 1 (the stop), not a FATAL for statistics without samples.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" exposure

variant() {  # NAME SOLVER EXP EXPBW
  awk -v solver="$2" -v e="$3" -v bw="$4" '
    prev ~ /^!mf_solver/ { $1 = solver }
    prev ~ /^!vol ach/ { $5 = e; $6 = bw }
    prev ~ /^!date_st/ { $5 = "Jan02"; $6 = "00:00:00"; $8 = "01:00:00" }
    /^  1 1 0  30.0000 .* A$/ { $9 = "2e-5" }
    /^   1  0.0 0.0 0.0$/ { $2 = "1e-4" }
    { print; prev = $0 }' "$HERE/mf-room.prj" >"$1.b0"
  SECTION="1 ! source/sink elements:
1 A ccf SrcA
constant source of A
 8e-07 0 0 0" mf_section "$1.b0" "source/sink elements:" >"$1.b1"
  SECTION="1 ! source/sinks:
  1   1   1   0   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section "$1.b1" "source/sinks:" >"$1.b2"
  SECTION="2 ! occupancy schedules:
1 5 0 Day
room, outdoors, away, room
 00:00:00 1 0 0 1
 08:05:00 -1 0 0 1
 09:05:00 0 0 0 1
 10:00:00 1 0 0 1
 24:00:00 1 0 0 1
2 2 0 Away
never in the building
 00:00:00 0 0 0 1
 24:00:00 0 0 0 1" mf_section "$1.b2" "occupancy schedules:" >"$1.b3"
  SECTION="2 ! exposures:
1 0 0 1 0
occupant
 1 1 1 1 1 1 1 1 1 1 1 1 ! occ. schd
2 0 0 1 0
absent occupant
 2 2 2 2 2 2 2 2 2 2 2 2 ! occ. schd" mf_section "$1.b3" "exposures:" >"$1.prj"
}

# The expected day statistics of exposure 1, species A, step by step from the schedule.
want_day() {
  awk 'function place(t) { return t < 29100 ? 1e-4 : t < 32700 ? 2e-5 : t < 36000 ? -1 : 1e-4 }
    BEGIN {
      for (s = 1; s <= 144; s++) {
        t0 = (s - 1) * 600; w = 0; d = 0
        for (u = t0; u < t0 + 600; u += 60) { c = place(u + 30); if (c >= 0) { w += 60; d += c * 60 } }
        C = w > 0 ? d / w : 0
        S += C * w; S2 += C * C * w; T += w
      }
      a = S / T; v = S2 / T - a * a; if (v < 0) v = -v
      printf "%.6e\t%.6e\n", a, sqrt(v) }'
}

for solver in 0 1; do
  name=bw$solver
  variant "$name" "$solver" 1 1
  run_completed "$name" || continue
  [ -f "$name.ebw" ] || { fail "$name: no EBW file"; continue; }
  tr -d '\r' <"$name.ebw" >"$name.txt"   # the Windows build's text files end lines in CR LF
  grep -q "not written by this build" "$name.xlog" && fail "$name: EBW still reported as not written"
  stats=$(want_day)
  cat >"$name.want" <<EOF
2	3	1/1	1/2	3600	1	1
day	time	ctm	1	2
day	pexp	ctm	avg	dev	min	min	max	max
EOF
  got_head=$(head -3 "$name.txt")
  [ "$got_head" = "$(cat "$name.want")" ] || fail "$name: head
$got_head"
  for line in "1/1	08:00:00	1	1.000000e-04	0.000000e+00" "1/1	09:00:00	1	2.000000e-05	0.000000e+00" \
    "1/1	10:00:00	1	0.000000e+00	0.000000e+00" "1/1	24:00:00	1	1.000000e-04	0.000000e+00" \
    "1/1	1	1	$stats	08:20:00	2.000000e-05	[0-9:]*	1.000000e-04" \
    "1/1	2	1	0.000000e+00	0.000000e+00	00:10:00	0.000000e+00	00:10:00	0.000000e+00" \
    "final	1	1	$stats	1/1	2.000000e-05	1/1	1.000000e-04" \
    "final	2	1	0.000000e+00	0.000000e+00	1/1	0.000000e+00	1/1	0.000000e+00"; do
    grep -qx "$line" "$name.txt" || fail "$name: no line \"$line\""
  done
  n=$(grep -c "	[0-9]*:[0-9]*:[0-9]*	[123]	" "$name.txt")
  [ "$n" = 72 ] || fail "$name: $n step lines, expected 24 x 3"
  grep -q "nan\|inf" "$name.txt" && fail "$name: nan or inf in the EBW file"
done

variant exponly 1 1 0
if run_completed exponly; then
  [ "$(wc -l <exponly.ebw)" = $((2 + 72)) ] || fail "exponly: $(wc -l <exponly.ebw) lines, expected head, step head and 72"
  tr -d '\r' <exponly.ebw | grep -q "^day	pexp\|^final" && fail "exponly: statistics without exp -bw"
fi
variant none 1 0 0
if run_completed none; then
  [ -e none.ebw ] && fail "none: an EBW file without the switches"
fi
# A steady contaminant run asked for both: exposures need a transient one. No file, and the
# log says why, once.
variant steady 0 1 1
awk 'prev ~ /^!sim_mf/ { $1 = 1 } { print; prev = $0 }' steady.prj >steady.tmp && mv steady.tmp steady.prj
if run_completed steady; then
  [ -e steady.ebw ] && fail "steady: an EBW file from a steady run"
  n=$(grep -c "EBW file not written: occupant exposure needs a transient contaminant run" steady.xlog)
  [ "$n" = 1 ] || fail "steady: $n WARNINGs that the EBW file is not written, expected 1"
fi

# Stopped at the start prompt, before the first step (POSIX signals only): no statistics to
# write, so no final lines and no FATAL: the stop keeps status 1 and the EBW file goes.
if [ ${#RUNNER[@]} -eq 0 ]; then
  variant stopped 1 1 1
  rm -f gate && mkfifo gate
  # SIGINT at its default: a background job here would start with it ignored.
  env --default-signal=INT "$ENGINE" stopped.prj -c <gate >stopped.out 2>stopped.err &
  pid=$!
  exec 3>gate
  wait_for_prompt "$pid" stopped.err "stopped"
  kill -s INT "$pid"
  wait "$pid"
  st=$?
  exec 3>&-
  [ "$st" = 1 ] || fail "stopped: exit status $st, expected 1"
  grep -q "divide by 0" stopped.xlog && fail "stopped: FATAL for the empty statistics"
  [ -e stopped.ebw ] && fail "stopped: the unfinished EBW file was left"
fi

[ "$FAILS" = 0 ] || { [ -n "${KEEP:-}" ] && cp -r . "$KEEP"; echo "$FAILS failure(s)"; exit 1; }
echo "exposure: step values, day and final statistics of the EBW file by hand, both integrators"
