#!/usr/bin/env bash
# restart-day-end: a run restarted on a later day of a project without a weather file keeps the
# day types the uninterrupted run counts (the steady weather's on the first day, the weekly
# cycle after it), and one restarted from the record of a day's end (24:00) starts its first
# step from the sources of that day's end, not from the next day's 00:00 values.
# restart-day-end.prj: a fan of F = 0.01 kg/s of outdoor air into Room1 (20 m3), leaks Room1 ->
# Room2 (30 m3) -> outdoors, all at 293.15 K, pure air at the start, no weather file (steady
# weather day type 1): Jan01 is day type 1, Jan02 day type 2. In Room1 a source of G = 1e-3
# kg/s of the heavy gas Gas (non-trace, part of the air) on 00:00-06:00, and a source of
# G_T = 1e-6 kg/s of the tracer Trc on from 12:00 to the day's end, each on every day type
# but 2, where both are off. Jan01 00:00 to Jan02 24:00 in 4-minute steps, each listed, under
# steady (sim_af 0) and transient (1) airflow and the three integrators (mf_solver 0 default
# with gamma 0.5, 1 short time step, 2 CVODE). A schedule point holds from the step after it:
# the record at t carries the sources of the step that ends at t (the start record: 00:00's).
# Each run whole and as a chain of three: Jan01 00:00 to 24:00; Jan02 00:00 to 12:00 restarted
# from the first part's record of Jan01 24:00 (the restart line "Jan01 24:00:00", as the editor
# writes a day's end); Jan02 12:00 to 24:00 restarted from the second part's record of Jan02
# 12:00. The steady date stays Jan01, as the editor leaves it in a transient run. By hand, in
# every record of every run:
#   day type     1 on Jan01, 2 on Jan02 (the SIM time record's own);
#   air balance  Room1: F_path2 - F_path1 = G on Jan01 00:00-06:00, 0 else; F_path1 = F (the
#                fan); Room2: F_path3 = F_path2; each 2e-9 kg/s (the SIM file's floats);
#   make-up      Air + Gas = 1 (1e-6) in both rooms.
# At Jan01 24:00 Room1's tracer has settled at G_T / F = 1e-4 (12 h against a time constant M /
# F = 24.08 kg / 0.01 kg/s = 2408 s; 1e-5 relative; M = Pb V / (R_air T) = 101325 x 20 /
# (287.0552 x 293.15) = 24.0819 kg, the Gas long washed out). The first step of Jan02 (00:04,
# dt = 240 s) under the default integrator, gamma 0.5: Room1's tracer balance
#   M (C1 - C0) / dt = 0.5 (G_T - F C0) + 0.5 (0 - F C1)
# (the tracer source on at the start of the step, Jan01's end, off at its end), so
#   C1 = (C0 (M / dt - F / 2) + G_T / 2) / (M / dt + F / 2) = 0.95254 C0 for C0 = G_T / F,
# C0 the run's own record of that day's end (1e-4 relative); a start from Jan02's 00:00 value
# (off) gives 0.90513 C0. At Jan02 24:00 both rooms' tracer below 1e-12 (24 h without a source,
# Room2's time constant 36.1 kg / 0.01 kg/s = 3612 s); a Jan02 counted as day type 1 releases
# it from 12:00 and ends near 1e-4.
# The second and third parts: every SIM record as the whole run's of that time, as printed;
# with CVODE (a fresh step history at a restart) within 1e-4 of its size and 1e-13. Each part
# takes its record (exit 0, no steady initialisation).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" restart-day-end

# variant NAME AF SOLVER FROM-DAY FROM TO-DAY TO RESTART-DAY RESTART-TIME: the fixture with
# airflow mode AF and integrator SOLVER, run from FROM-DAY FROM to TO-DAY TO, restarted from
# the record named RESTART-DAY RESTART-TIME, or (-) not.
variant() {
  awk -v af="$2" -v sv="$3" -v d0="$4" -v t0="$5" -v d1="$6" -v t1="$7" -v rd="$8" -v rt="$9" '
    prev ~ /^!sim_af/ { $1 = af }
    prev ~ /^!mf_solver/ { $1 = sv }
    prev ~ /^!date_st/ { $3 = d0; $4 = t0; $5 = d1; $6 = t1 }
    prev ~ /^!restart/ { if (rd != "-") { $1 = 1; $2 = rd; $3 = rt } }
    { print; prev = $0 }' "$HERE/restart-day-end.prj" >"$1.prj"
}

# records NAME: NAME.sim as one line per record (the day summary, which repeats the day's last
# time, left out) in NAME.got: day day-type time F_path1 F_path2 F_path3 Air1 Gas1 Trc1 Air2 Gas2
# Trc2 (path flows F0 + F1).
records() { sim_step_lines "$1.sim" dated >"$1.got"; }

# by_hand NAME SOLVER: the checks by hand on NAME.got.
by_hand() {
  awk -v name="$1" -v sv="$2" '
    function abs(x) { return x < 0 ? -x : x }
    function check(what, got, want, rel, ab) {
      if (!(abs(got - want) <= rel * abs(want) + ab)) {
        if (bad < 10) printf "FAIL: %s: day %s %s s: %s %.9g, expected %.9g\n", name, $1, $3, what, got, want
        bad++ } }
    BEGIN { F = 0.01; G = 1e-3; GT = 1e-6; M = 24.0819; dt = 240 }
    {
      if ($2 != $1) { if (bad < 10) printf "FAIL: %s: day %s %s s: day type %s, expected %s\n", name, $1, $3, $2, $1; bad++ }
      on = $1 == 1 && $3 <= 21600
      check("fan", $4, F, 0, 2e-9)
      check("Room1 air balance (path 2 - path 1)", $5 - $4, on ? G : 0, 0, 2e-9)
      check("Room2 air balance (path 3 - path 2)", $6 - $5, 0, 0, 2e-9)
      check("make-up sum Room1", $7 + $8, 1, 0, 1e-6)
      check("make-up sum Room2", $10 + $11, 1, 0, 1e-6)
      if (($1 == 1 && $3 == 86400) || ($1 == 2 && $3 == 0)) {
        C0 = $9
        check("Room1 tracer at the day end", $9, GT / F, 1e-5, 0)
      }
      if ($1 == 2 && $3 == 240 && sv == 0 && C0 != "") {
        checked = 1
        check("Room1 tracer after the first step of Jan02", $9, (C0 * (M / dt - F / 2) + GT / 2) / (M / dt + F / 2), 1e-4, 0)
      }
      if ($1 == 2 && $3 == 86400) {
        check("Room1 tracer at the end of Jan02", $9, 0, 0, 1e-12)
        check("Room2 tracer at the end of Jan02", $12, 0, 0, 1e-12)
      }
    }
    END {
      if (NR < 100) { printf "FAIL: %s: %d records\n", name, NR; bad++ }
      if (sv == 0 && C0 != "" && (name ~ /-p2$/ || name !~ /-p[0-9]$/) && !checked) {
        printf "FAIL: %s: no record at Jan02 00:04\n", name; bad++ }
      exit bad > 0 }' "$1.got" || FAILS=$((FAILS + 1))
}

# compare WHOLE PART CVODE: every record of PART is WHOLE's record of that day and time, as
# printed; with CVODE within 1e-4 relative and 1e-13.
compare() {
  awk -v name="$2" -v cvode="$3" '
    function abs(x) { return x < 0 ? -x : x }
    FILENAME == ARGV[1] { want[$1 " " $3] = $0; next }
    { k++
      key = $1 " " $3
      if (!(key in want)) { printf "FAIL: %s: day %s %s s: no record of the whole run\n", name, $1, $3; bad++; next }
      if (!cvode) { if ($0 != want[key]) { if (bad < 5) printf "FAIL: %s: [%s], whole [%s]\n", name, $0, want[key]; bad++ }; next }
      n = split(want[key], w, " ")
      for (i = 2; i <= n; i++)
        if (abs($i - w[i]) > 1e-4 * abs(w[i]) + 1e-13) {
          if (bad < 5) printf "FAIL: %s: [%s], whole [%s]\n", name, $0, want[key]; bad++; break } }
    END { if (k < 100) { printf "FAIL: %s: %d records compared\n", name, k; bad++ } exit bad > 0 }' "$1" "$2" ||
    FAILS=$((FAILS + 1))
}

for af in 0 1; do
  for sv in 0 1 2; do
    w=day-$af-$sv
    variant "$w" "$af" "$sv" Jan01 00:00:00 Jan02 24:00:00 - -
    run_completed "$w" || continue
    records "$w"
    by_hand "$w" "$sv"
    variant "$w-p1" "$af" "$sv" Jan01 00:00:00 Jan01 24:00:00 - -
    run_completed "$w-p1" || continue
    variant "$w-p2" "$af" "$sv" Jan02 00:00:00 Jan02 12:00:00 Jan01 24:00:00
    cp "$w-p1.rst" "$w-p2.rst"
    variant "$w-p3" "$af" "$sv" Jan02 12:00:00 Jan02 24:00:00 Jan02 12:00:00
    for p in p2 p3; do
      run_completed "$w-$p" || continue 2
      grep -q "Running steady-state initialization" "$w-$p.xlog" &&
        fail "$w-$p: the record was not taken: $(grep -m1 'Invalid value\|Data mis-match\|Restart failed' "$w-$p.xlog")"
      records "$w-$p"
      by_hand "$w-$p" "$sv"
      compare "$w.got" "$w-$p.got" $([ "$sv" = 2 ] && echo 1 || echo 0)
      [ "$p" = p2 ] && cp "$w-p2.rst" "$w-p3.rst"
    done
  done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "restarts on a later day keep the uninterrupted run's day types; a restart at a day's end starts from that day's end"
