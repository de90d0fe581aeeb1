#!/usr/bin/env bash
# time-restart: a transient contaminant run restarted from its restart file must continue
# exactly where the saved day ended, and a restart that cannot be used must fall back to the
# steady initialisation with its message; a record of another day is the initial state all the
# same.
# The room of time-cyclic (air mass M = (Pb + 0.09 Pa) V / (R T), the steady initialisation's
# with the room's gage pressure, densZP 0; F = 0.003 kg/s of clean air,
# SF6 source G0 = 1e-6 kg/s from 08:00 to 17:00, steps ending t take s(t - 1 s)) as a transient
# run from a clean room: trapezoidal recurrence, dt = 600 s,
#   x_k = a x_(k-1) + dt (G_(k-1) + G_k) / (2 (M + dt F/2)), a = (M - dt F/2) / (M + dt F/2), x_0 = 0.
# Runs, each checked at its 25 hourly records against the recurrence by hand (1e-5 relative):
#   whole   Jan01 -> Jan03, no restart: day 2 hour h is x_(144 + 6h);
#   first   Jan01 -> Jan02: one restart record (day 1, 86400 s) of 8 + 8 (4 x 2 node + 3 x 2 link
#           + 2 mass fraction + the run block's 3 + 4 x 2 node + the flow state block's 4 x 2
#           link) = 288 bytes after the 40-byte header
#           and the 20-byte species part ("NVSF" and the one name, "SF6", in 16 zero-padded bytes), its room mass fraction
#           x_144 (double, 1e-7 relative: the airflow converged to 1e-9);
#   resumed Jan02 -> Jan03 restarted from Jan01 24:00:00 (the record's day and time: the end of
#           Jan01, the start of Jan02):
#           x_(144 + 6h), the same values as whole's second day;
#   missing Jan02 -> Jan03 restarted from Jan05: "Restart failed to find date", steady
#           initialisation, then a clean room again: x_(6h); the run ends with 1 input error
#           (status 3);
#   warm    Jan03 -> Jan04 restarted from Jan01: the record of Jan01 24:00 is the state at Jan03
#           00:00 (a warmed-up state reused for another period; the log's NOTE names both
#           moments), no steady initialisation; the source's day is the same every day, so
#           the day runs on from x_144 as whole's second day: x_(144 + 6h);
#   grown   resumed with a second zone: the header's zone count differs: "_rhd[0] 1 != 2 nzone"
#           in the log, "Data mis-match in restart file <path>", steady initialisation, x_(6h), 1 input
#           error (status 3);
#   half    Jan01 -> Jan02 12:00: records (1, 86400) and (2, 43200) (2 x 288 bytes);
#   noon    Jan02 12:00 -> Jan03 restarted from Jan02 12:00:00 (its record's time): its 13 hourly
#           records are x_(216 + 6h), as whole's second afternoon;
#   resumed, its own restart file: it replaces the one the run started from at its end: the
#           header of day 2 alone (date0 = date1 = 2), one record (2, 86400) holding x_288;
#   noon*, next2, again2: the restart line as the editor writes it, under every integrator
#           (see above the runs);
#   broken  resumed again from a copy of first's file, with the engine linked with the fault hook
#           (tests/tools/cfd-io-fault.c, NV_IO_FAULT_ENGINE: Linux builds) failing the SIM
#           file's close, the run's last closes after the restart file was written whole: exit 2,
#           "fwrite failed: SIM file", and the file it started from byte for byte as it was (cmp),
#           no ".rst.tmp", no SIM file nor its temporary;
#   eds-*   first, whole and resumed again with the source a decaying one ("eds", k = 2e-5 1/s):
#           it starts at each step where the schedule turns positive (08:10) with G0 and then
#           gives G = G0 exp(-k (t - t_start)), also while the schedule is 0 (the night): the
#           restarted day needs the start time saved in the record; same recurrence with that G.
# Each run but noon starts from first's restart file (eds-resumed from eds-first's); noon from half's.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" time-restart
sed 's/^    3             30  1.00e-06 /    2             30  1.00e-06 /' "$HERE/time-cyclic.prj" >base.prj
grep -q "^    2             30" base.prj || fail "no transient contaminant line"

recurrence() {  # KIND (ccf or eds): x_0 .. x_288 by hand
  awk -v kind="$1" 'BEGIN {
    V = 50; T = 293.15; Rg = 287.055; Pb = 101325; F = 0.003; G0 = 1e-6; kd = 2e-5; dt = 600
    M = (Pb + 0.09) * V / (Rg * T); a = (M - dt * F / 2) / (M + dt * F / 2)
    start = -1
    for (k = 0; k <= 288; k++) { t = (k % 144) * dt; if (k > 0 && t == 0) t = 86400
      s = (t > 28800 && t <= 61200) ? 1 : 0
      if (kind == "ccf") G[k] = s * G0
      else { if (s > 0 && !on) { on = 1; start = k }; if (s <= 0) on = 0
             G[k] = start < 0 ? 0 : G0 * exp(-kd * (k - start) * dt) } }
    y = 0; printf "%.12g", y
    for (k = 1; k <= 288; k++) { y = a * y + dt * (G[k - 1] + G[k]) / (2 * (M + dt * F / 2)); printf " %.12g", y }
    print "" }'
}
x=($(recurrence ccf))

variant() {  # NAME FROM TO RESTART-DATE (0: none) [grown]; FROM, TO and RESTART-DATE may carry @hh:mm:ss
  awk -v from="$2" -v to="$3" -v rs="$4" '
    prev ~ /^!date_st/ { split(from, a, "@"); split(to, b, "@")
      $1 = a[1]; $3 = a[1]; $5 = b[1]; if (a[2] != "") { $2 = a[2]; $4 = a[2] }; if (b[2] != "") $6 = b[2] }
    prev ~ /^!restart/ { if (rs != "0") { split(rs, r, "@"); $1 = 1; $2 = r[1]; if (r[2] != "") $3 = r[2] } }
    { print; prev = $0 }' base.prj >"$1.prj"
  if [ "${5:-}" = grown ]; then  # a second, closed room: one more zone and its concentration
    awk '/! zones:/ { sub(/^1/, "2") } /! initial zone concentrations/ { sub(/^1/, "2") }
         { print }
         / 1 0x03 .* Room / { print "   2 0x02   0   0   0   1   0.000    10 293.15 0 Closet -1 0 0 0 0 0 0 0" }
         /^   1  0.000e\+00/ { print "   2  0.000e+00" }' "$1.prj" >grown.tmp && mv grown.tmp "$1.prj"
  fi
}
check_day() {  # NAME FIRST-RECORD OFFSET-IN-x: 25 hourly records against x
  local h want=()
  for h in $(seq 0 24); do want+=("${x[$(($3 + 6 * h))]}"); done
  sim_series_check "$1" "$2" 0 "${want[@]}"
}
fell_back() {  # NAME MESSAGE
  grep -q "$2" "$1.xlog" || fail "$1: no \"$2\""
  grep -q "Running steady-state initialization" "$1.xlog" || fail "$1: no steady initialisation"
}

restart_x() {  # NAME WANT: the room mass fraction of NAME.rst's first record (after 4 nodes x 2
  # and 3 links x 2 doubles) against WANT, 1e-7 relative
  local xr
  xr=$(od -An -t f8 -j $((H + 8 + 8 * 14)) -N 8 "$1.rst" | tr -d ' ')
  awk -v got="$xr" -v want="$2" 'BEGIN { d = got - want; if (d < 0) d = -d; exit !(d <= 1e-7 * want) }' ||
    fail "$1: restart record x $xr, expected $2"
}

H=60   # the header and the species part: the first record's offset
variant first Jan01 Jan02 0
if run_completed first; then
  cp first.rst first.keep
  [ "$(wc -c <first.rst)" = $((H + 288)) ] || fail "first: restart file size $(wc -c <first.rst)"
  # header: 1 zone, 2 paths, 1 contaminant, no junctions or ducts, 1 source, no controls; first
  # and last day 1 (the run ends at Jan01 24:00); SizeData 288
  [ "$(od -An -v -t d4 -N 40 first.rst | tr -s ' \n' ' ')" = " 1 2 1 0 0 1 0 1 1 288 " ] ||
    fail "first: restart header"
  [ "$(head -c 48 first.rst | tail -c 8 | tr '\0' .)" = "NVSFSF6." ] || fail "first: species part"
  [ "$(sim_i32 first.rst $H) $(sim_i32 first.rst $((H + 4)))" = "1 86400" ] || fail "first: record stamp"
  restart_x first "${x[144]}"
  check_day first 0 0
fi

variant whole Jan01 Jan03 0
run_completed whole && check_day whole 26 144

for v in "resumed Jan02 Jan03 Jan01@24:00:00" "missing Jan02 Jan03 Jan05@24:00:00" "warm Jan03 Jan04 Jan01@24:00:00" \
  "grown Jan02 Jan03 Jan01@24:00:00 grown"; do
  set -- $v
  variant "$@"
  cp first.keep "$1.rst" 2>/dev/null
  # A restart file that cannot serve is an input error: the run starts steadily and ends so.
  case $1 in
    missing | grown) run_with_input_errors "$1" 1 || continue ;;
    *) run_completed "$1" || continue ;;
  esac
  case $1 in
    resumed) grep -q "Running steady-state initialization" resumed.xlog && fail "resumed: steady initialisation ran"
             check_day resumed 0 144
             [ "$(od -An -v -t d4 -N 40 resumed.rst | tr -s ' \n' ' ')" = " 1 2 1 0 0 1 0 2 2 288 " ] ||
               fail "resumed: restart header of its own day"
             [ "$(wc -c <resumed.rst) $(sim_i32 resumed.rst $H) $(sim_i32 resumed.rst $((H + 4)))" = "348 2 86400" ] ||
               fail "resumed: restart record"
             restart_x resumed "${x[288]}"
             [ -e resumed.rst.tmp ] && fail "resumed: temporary restart file left" ;;
    missing) fell_back missing "Restart failed to find date"; check_day missing 0 0 ;;
    warm)    grep -q "Running steady-state initialization" warm.xlog && fail "warm: steady initialisation ran"
             grep -B1 "Initial state from the restart record of Jan01 24:00:00; the run starts at Jan03 00:00:00" warm.xlog |
               grep -q "^NOTE" ||
               fail "warm: no NOTE naming the record and the start"
             check_day warm 0 144 ;;
    grown)   fell_back grown "Data mis-match in restart file"
             grep -q "_rhd\[0\] 1 != 2 nzone" grown.xlog || fail "grown: no _rhd[0] line"
             check_day grown 0 0 ;;
  esac
done

# The restart line as the editor writes it: the record of the line's day, whatever its time.
# Each integrator (mf_solver 0, 1, 2): half (Jan01 -> Jan02 12:00: records Jan01 24:00:00 and
# Jan02 12:00:00, and with CVODE its start Jan01 00:00:00 before them) and whole (Jan01 ->
# Jan03); noon runs restarted at Jan02 12:00 with the lines "1 Jan02 24:00:00" (the editor's)
# and "1 Jan02 00:00:00" (a line set without the editor) take Jan02 12:00:00, the day's last.
# With CVODE a run of Jan02 00:00 -> Jan03 with "1 Jan01 00:00:00" takes Jan01 24:00:00, not
# the start state of that time (the run does not start then), and a run of Jan01 00:00 ->
# Jan02 12:00 with the same line takes the start state (it does). A line of Jan03, which
# half's file does not hold, is the ERROR naming the records it holds, and a steady start. Each run logs "Restart record
# taken: <day> <time> (restart line <day> <time>)", runs no steady initialisation, and its
# hourly records equal whole's of the same moments: the default integrator's and the short
# time step's within 1e-5 relative (the SIM file's floats; the same steps from the same
# state), CVODE's within 1e-4 relative (100 x its rcnvg of 1e-6: a fresh step history after
# the restart, see restart-own-record.sh; measured 4e-6). The default integrator's noon runs
# are also x_(216 + 6h) by the recurrence above. A record of the wrong moment is far out: at
# Jan02 12:00 the room holds x_216 = 1.77e-4, at Jan01 24:00 x_144 = 7.7e-5, at the start 0.
with_solver() {  # NAME SOLVER: NAME.prj's mf_solver set; CVODE's system solved directly (slae 0:
  # it refuses the biconjugate gradients)
  awk -v sv="$2" 'prev ~ /^!mf_solver/ { $1 = sv } /! \(cvode\)$/ && sv == 2 { $1 = 0 } { print; prev = $0 }' "$1.prj" >"$1.tmp" &&
    mv "$1.tmp" "$1.prj"
}
same_hours() {  # NAME WHOLE FIRST-RECORD-OF-WHOLE COUNT RELATIVE: NAME's records 0.. against WHOLE's
  sim_first_zone_series "$1.sim" "$1.series"
  sim_first_zone_series "$2.sim" "$2.series"
  awk -v name="$1" -v from="$3" -v n="$4" -v rel="$5" '
    FNR == 1 { file++ } file == 1 && FNR - 1 >= from && FNR - 1 < from + n { w[FNR - 1 - from] = $3; wt[FNR - 1 - from] = $2 }
    file == 2 && FNR - 1 < n { k = FNR - 1; got++; d = $3 - w[k]; if (d < 0) d = -d
      if ($2 != wt[k] || d > rel * w[k] + 1e-15) { printf "FAIL: %s: record %d (time %s): %s, the uninterrupted run %s at %s\n", name, k, $2, $3, w[k], wt[k]; bad++ } }
    END { if (got < n) { printf "FAIL: %s: %d records of %d\n", name, got, n; bad++ } exit bad > 0 }' \
    "$2.series" "$1.series" || FAILS=$((FAILS + 1))
}
took() {  # NAME RECORD LINE: the log names the record taken for the line; no steady initialisation
  grep -qF "Restart record taken: $2 (restart line $3)" "$1.xlog" || fail "$1: no \"Restart record taken: $2 (restart line $3)\""
  grep -q "Running steady-state initialization" "$1.xlog" && fail "$1: steady initialisation ran"
}
for sv in 0 1 2; do
  rel=1e-5; [ "$sv" = 2 ] && rel=1e-4
  variant "half$sv" Jan01 Jan02@12:00:00 0 && with_solver "half$sv" "$sv"
  variant "whole$sv" Jan01 Jan03 0 && with_solver "whole$sv" "$sv"
  run_completed "half$sv" && run_completed "whole$sv" || continue
  if [ "$sv" = 2 ]; then
    [ "$(sim_i32 half2.rst $H) $(sim_i32 half2.rst $((H + 4)))" = "1 0" ] || fail "half2: no start record first"
  fi
  for line in 24:00:00 00:00:00; do
    name="noon$sv-${line%%:*}"
    variant "$name" Jan02@12:00:00 Jan03 "Jan02@$line" && with_solver "$name" "$sv"
    cp "half$sv.rst" "$name.rst"
    run_completed "$name" || continue
    took "$name" "Jan02 12:00:00" "Jan02 $line"
    # whole: records 0 .. 24 of day 1, its day summary, then day 2 from 00:00: 12:00 is 26 + 12
    same_hours "$name" "whole$sv" 38 13 "$rel"
    if [ "$sv" = 0 ]; then
      want=(); for h in $(seq 0 12); do want+=("${x[$((216 + 6 * h))]}"); done
      sim_series_check "$name" 0 43200 "${want[@]}"
    fi
  done
  if [ "$sv" = 0 ]; then  # a day the file does not hold: the ERROR names the records it holds
    variant after0 Jan03 Jan04 Jan03@24:00:00
    cp half0.rst after0.rst
    run_with_input_errors after0 1 &&
      { grep -qF "Restart failed to find date Jan03 24:00:00 in after0.rst; it holds Jan01 24:00:00, Jan02 12:00:00" after0.xlog ||
          fail "after0: no ERROR naming the records held"; fell_back after0 "Restart failed to find date"; }
  fi
  if [ "$sv" = 2 ]; then
    variant next2 Jan02 Jan03 Jan01@00:00:00 && with_solver next2 2
    cp half2.rst next2.rst
    run_completed next2 && { took next2 "Jan01 24:00:00" "Jan01 00:00:00"; same_hours next2 whole2 26 25 "$rel"; }
    variant again2 Jan01 Jan02@12:00:00 Jan01@00:00:00 && with_solver again2 2
    cp half2.rst again2.rst
    run_completed again2 && { took again2 "Jan01 00:00:00" "Jan01 00:00:00"; same_hours again2 whole2 0 25 "$rel"; }
  fi
done

# A restart run whose last closes fail leaves the restart file it started from as it was.
if [ -z "${NV_IO_FAULT_ENGINE:-}" ] || [ ${#RUNNER[@]} -gt 0 ]; then
  echo "SKIP: broken (no engine with the fault hook in this build)"
elif [ -e first.keep ]; then
  variant broken Jan02 Jan03 Jan01@24:00:00
  cp first.keep broken.rst
  NV_FAULT_CLOSE=broken.sim.tmp ENGINE=$NV_IO_FAULT_ENGINE run_engine broken
  st=$?
  [ "$st" = 2 ] || { fail "broken: exit status $st, expected 2"; run_report broken; }
  grep -q "fwrite failed: SIM file" broken.xlog || fail "broken: no FATAL \"fwrite failed: SIM file\""
  grep -q "Running steady-state initialization" broken.xlog && fail "broken: steady initialisation ran"
  cmp -s first.keep broken.rst || fail "broken: the restart file it started from is not as it was"
  for f in broken.rst.tmp broken.sim broken.sim.tmp; do [ -e "$f" ] && fail "broken: $f left"; done
fi

variant half Jan01 Jan02@12:00:00 0
if run_completed half; then
  [ "$(wc -c <half.rst)" = $((H + 2 * 288)) ] || fail "half: restart file size $(wc -c <half.rst)"
  [ "$(sim_i32 half.rst $((H + 288))) $(sim_i32 half.rst $((H + 292)))" = "2 43200" ] || fail "half: second record stamp"
  variant noon Jan02@12:00:00 Jan03 Jan02@12:00:00
  cp half.rst noon.rst
  if run_completed noon; then
    grep -q "Running steady-state initialization" noon.xlog && fail "noon: steady initialisation ran"
    want=()
    for h in $(seq 0 12); do want+=("${x[$((216 + 6 * h))]}"); done
    sim_series_check noon 0 43200 "${want[@]}"
  fi
fi

# the decaying source: its start time crosses the restart
x=($(recurrence eds))
sed -i 's/^1 SF6 ccf Release$/1 SF6 eds Release/; s/^constant coefficient: G0 = 1e-6 kg\/s, no removal$/decaying source: G0 1e-6 kg\/s, k 2e-5 1\/s/; s/^ 1e-06 0 0 0$/ 1e-06 2e-05 0 0/' base.prj
grep -q "^ 1e-06 2e-05 0 0" base.prj || fail "no decaying source"
variant eds-first Jan01 Jan02 0
run_completed eds-first && check_day eds-first 0 0
variant eds-whole Jan01 Jan03 0
run_completed eds-whole && check_day eds-whole 26 144
variant eds-resumed Jan02 Jan03 Jan01@24:00:00
cp eds-first.rst eds-resumed.rst 2>/dev/null
if run_completed eds-resumed; then
  grep -q "Running steady-state initialization" eds-resumed.xlog && fail "eds-resumed: steady initialisation ran"
  check_day eds-resumed 0 144
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "time restart: restarted day continues the saved state; unusable records fall back to steady initialisation"
