#!/usr/bin/env bash
# cvode-airflow-time: under CVODE with transient airflow a listing shows the airflow of its own
# time, and a run restarted from a record between weather entries goes on as the uninterrupted
# one. CVODE holds each internal step's airflow from the step's start; a listing is written
# from its interpolant at a time inside a step, so unless the airflow is solved again at the
# listing's time the record shows the weather and pressures of the step's start, and a restart
# there (which starts a fresh step history at the record) moves those moments: the pressures
# of a split run then part from the uninterrupted one's by percents.
#
# examples/tracer-cvode.prj: one zone (Room, 50 m3 at 293.15 K, reference height 0), a
# constant mass flow fan (path 1, outdoors -> Room at 1.0 m, F = 0.005 kg/s) and a leak (path
# 2, Room -> outdoors at z = 1.5 m, F = C sqrt(rho) dP^0.5, C = 0.01); weather tracer-day.wth,
# read linearly between its entries: Ta(t) 268.15 K at 00:00, 266.15 at 06:00, 276.15 at
# 14:00, 269.15 at 24:00; Pb 101325 Pa, wind 0. Hand solution (R 287.055 J/(kg K), grav
# 9.8055 m/s2, densities from Pb alone):
#   rho_r = Pb / (R 293.15) = 1.204098, rho_a(t) = Pb / (R Ta(t));
#   leak: dP_2 = (F / (C sqrt(rho_r)))^2 = 0.25 / rho_r = 0.207624 Pa at every time;
#   dP_2 = P - rho_r g z2 + rho_a g z2, so the Room's gage pressure
#     P(t) = 0.25 / rho_r - (rho_a(t) - rho_r) g 1.5   (00:00: -1.44350 Pa; 10:00: -1.22931 Pa)
#   fan: dP_1 = P_out(z1) - P_room(z1) = -P - (rho_a(t) - rho_r) g 1.0.
# Every hourly record of the day (Jan01 00:00 to 24:00) under each integrator (0 default, 1
# short time step, 2 CVODE) must show Ta(t) within 1e-3 K and P, dP_1, dP_2 within 2e-5 Pa
# (afrcnvg 1e-5 of the flows moves the leak's dP by some 4e-6 Pa; the step's-start weather
# of the old listing was up to 0.3 K and 5e-3 Pa off).
# The CVODE run also writes the results database (zfq 1): its rows of every listing time hold
# the same Ta(t) (within 1e-3 K) and Room P (within 2e-5 Pa).
# Then CVODE split at 01:00, 03:00, 09:00 and 12:00 (between weather entries): first from
# 00:00 to the split, resumed from first's record of the split to 24:00; every number of every
# record of resumed (the restored state first, day summary aside) equals whole's of the same
# moment within 1e3 x rcnvg of its size plus 1e3 x acnvg (1e-6 and 1e-13: the restart's
# bound for CVODE, see restart-continues.sh): the airflow is solved from the same weather at
# each listing time, and the fractions differ by the local errors of the steps after the split.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" cvode-airflow-time
ROOT=$(cd "$HERE/../.." && pwd)
cp "$ROOT/examples/tracer-day.wth" .

# variant NAME SOLVER FROM TO RESTART: tracer-cvode with contaminant solver SOLVER, run on Jan01
# from FROM to TO (hh:mm:ss), restarted from the record of Jan01 RESTART ("-": not).
variant() {
  awk -v sv="$2" -v ft="$3" -v tt="$4" -v rs="$5" '
    prev ~ /^!mf_solver/ { $1 = sv }
    prev ~ /^!date_st/ { $2 = ft; $4 = ft; $5 = "Jan01"; $6 = tt }
    prev ~ /^!restart/ { if (rs != "-") { $1 = 1; $2 = "Jan01"; $3 = rs } else $1 = 0 }
    prev ~ /^!bcx/ && sv == 2 && rs == "-" && tt == "24:00:00" { $4 = 1 }
    { print; prev = $0 }' "$ROOT/examples/tracer-cvode.prj" >"$1.prj"
}

# records NAME: NAME.sim's step records, each line "TIME<tab>text" (day summary left out).
records() {
  "$ROOT/scripts/sim-dump.sh" "$1.sim" | awk '
    /^record [0-9]+: day / { on = 1; t = $5; sub(/^record [0-9]+: /, ""); print t "\t" $0; next }
    /^day / { on = 0 } on && NF { print t "\t" $0 }'
}

# The hand solution at every record of NAME: prints the first mismatch, nothing when all hold.
hand_check() {
  records "$1" | awk -F'\t' '
    function ta(h) { if (h <= 6) return 268.15 - 2 * h / 6; if (h <= 14) return 266.15 + 10 * (h - 6) / 8; return 276.15 - 7 * (h - 14) / 10 }
    function off(got, want, tol, what) { if (got - want > tol || want - got > tol) { printf "%s %s %s, by hand %.6g\n", $1, what, got, want; bad = 1; exit } }
    BEGIN { R = 287.055; g = 9.8055; rr = 101325 / (R * 293.15) }
    { split($1, hm, ":"); h = hm[1] + hm[2] / 60; ra = 101325 / (R * ta(h)); n = split($2, w, " ") }
    $2 ~ /^day / { seen++; off(w[5], ta(h), 1e-3, "Ta"); next }
    $2 ~ /path +1 / { dp1 = w[4] }
    $2 ~ /path +2 / { off(w[4], 0.25 / rr, 2e-5, "path 2 dP") }
    $2 ~ /node +1 +T / { P = w[7]; off(P, 0.25 / rr - (ra - rr) * g * 1.5, 2e-5, "Room P"); off(dp1, -P - (ra - rr) * g, 2e-5, "path 1 dP") }
    END { if (!bad && seen != 25) printf "%d records, expected 25 (00:00 to 24:00)\n", seen }'
}

for sv in 0 1 2; do
  variant "whole$sv" "$sv" 00:00:00 24:00:00 -
  run_completed "whole$sv" || continue
  bad=$(hand_check "whole$sv")
  [ -z "$bad" ] || fail "integrator $sv: the listing's airflow is not the one of its time: $bad"
done

[ -f whole2.sim ] || { echo "$FAILS failure(s)"; exit 1; }
. "$HERE/db-read.bash"
bad=$(db_q whole2.sqlite3 "SELECT t.Time, a.Tambt, z.Pressure FROM TIME t JOIN AMBIENTCONDITIONS a ON a.TimeID = t.TimeID
                          JOIN NODEZONEFLOWDATA z ON z.TimeID = t.TimeID AND z.ZoneNumber = 1 ORDER BY t.TimeID" | awk '
  function ta(h) { if (h <= 6) return 268.15 - 2 * h / 6; if (h <= 14) return 266.15 + 10 * (h - 6) / 8; return 276.15 - 7 * (h - 14) / 10 }
  function off(got, want, tol) { return got - want > tol || want - got > tol }
  BEGIN { R = 287.055; g = 9.8055; rr = 101325 / (R * 293.15) }
  { n++; h = $1 / 3600; ra = 101325 / (R * ta(h)); P = 0.25 / rr - (ra - rr) * g * 1.5
    if (off($2, ta(h), 1e-3) || off($3, P, 2e-5)) { printf "%s s: Ta %s, P %s; by hand %.6g, %.6g\n", $1, $2, $3, ta(h), P; bad = 1; exit } }
  END { if (!bad && n < 25) printf "%d rows, expected 25 or more\n", n }')
[ -z "$bad" ] || fail "integrator 2: the database's airflow is not the one of its time: $bad"
records whole2 >w.txt
read -r rc ac < <(awk 'prev ~ /^!cvode/ { print $2, $3 } { prev = $0 }' whole2.prj)
for s in 01 03 09 12; do
  variant "first$s" 2 00:00:00 "$s:00:00" -
  variant "resumed$s" 2 "$s:00:00" 24:00:00 "$s:00:00"
  run_completed "first$s" || continue
  cp "first$s.rst" "resumed$s.rst"
  run_completed "resumed$s" || continue
  grep -q "Running steady-state initialization" "resumed$s.xlog" && { fail "split $s: the record was not taken"; continue; }
  records "resumed$s" >"r$s.txt"
  awk -F'\t' -v s="$s:00:00" '$1 >= s' w.txt >"w$s.txt"
  [ "$(wc -l <"r$s.txt")" = "$(wc -l <"w$s.txt")" ] && [ -s "r$s.txt" ] ||
    { fail "split $s: resumed has $(wc -l <"r$s.txt") lines from the split on, whole $(wc -l <"w$s.txt")"; continue; }
  bad=$(paste -d'\n' "w$s.txt" "r$s.txt" | awk -v rc="$rc" -v ac="$ac" '
    function nums(s, a,   n) { n = 0; while (match(s, /-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?/)) { a[++n] = substr(s, RSTART, RLENGTH) + 0; s = substr(s, RSTART + RLENGTH) } return n }
    NR % 2 == 1 { w = $0; next }
    { r = $0; n = nums(w, a); m = nums(r, b)
      if (n != m) { print "whole: " w " | resumed: " r; exit }
      for (i = 1; i <= n; i++) { d = a[i] - b[i]; if (d < 0) d = -d; v = a[i] < 0 ? -a[i] : a[i]
        if (d > 1e3 * rc * v + 1e3 * ac) { print "whole: " w " | resumed: " r; exit } } }')
  [ -z "$bad" ] || fail "split $s: resumed goes on otherwise than whole: $bad"
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "cvode-airflow-time: every integrator's listing shows the airflow of its time; CVODE split between weather entries goes on as the whole run"
