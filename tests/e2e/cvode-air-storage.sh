#!/usr/bin/env bash
# cvode-air-storage: under CVODE with transient airflow and air storage (tsdens, densZP and
# dodMdt, as the editor's "Vary density during time step" sets them) every record's zone air
# balances with the storage its own densities show. CVODE's state holds each species' mass, and
# their sum is the air CVODE integrated, which strays from the gas law's air mass (P + Pb) V /
# (R T) of the airflow solve within CVODE's tolerances; CVODE's steps here last a second or two,
# so a storage term counted from that sum over the time since the last solve is mostly the
# straying (records missing by 4e-4 kg/s where the storage is 7e-4).
#
# tests/e2e/mf-source-schedule.prj made transient (sim_af 1, afrcnvg 1e-6), CVODE (mf_solver
# 2), air storage on, Jan01 00:00 to 12:00 in 5-minute steps, each listed: a fan of F = 0.01
# kg/s of outdoor air into Room1 (V1 = 20 m3), leaks Room1 -> Room2 (V2 = 30 m3) -> outdoors,
# all at 293.15 K; a source of G = 1e-3 kg/s of the heavy gas Gas (molar mass 146) in Room1,
# on up to 06:00 (a schedule point holds from the step after it: the record of 06:00 still
# carries it), off after. The heavy gas makes the rooms' air denser while it rises, lighter
# while it washes out: storage of up to 7e-4 kg/s. By hand, the air mass of each room:
#   Room1  F + G(t) - F_path2 = V1 (rho1(t) - rho1(t - 300 s)) / 300 s
#   Room2  F_path2 - F_path3  = V2 (rho2(t) - rho2(t - 300 s)) / 300 s
# (the storage over the step that ends at the record, as the default integrator counts it),
# every record after the first within 3e-6 kg/s: the density loop stops with each density
# within 10 afrcnvg, each air mass of the difference within 10 afrcnvg rho V (2.4e-4 / 300 s =
# 8e-7 kg/s per mass for Room1, 1.2e-6 for Room2), and the printed densities' sixth digit
# (5e-6 kg/m3) moves the difference by up to 30 x 1e-5 / 300 = 1e-6 kg/s; the flows' own
# tolerance (afrcnvg x 0.02 kg/s) adds 2e-8.
# Then split at 03:00 (the storage near its largest): first from 00:00 to 03:00, resumed from
# first's record of 03:00 to 12:00. Every number of every record of resumed (the restored state
# first, the day's summary aside) equals whole's of the same moment within 1e3 x (rcnvg |v| +
# acnvg) (1e-6 and 1e-13: CVODE's restart bound, see cvode-airflow-time.sh) plus 1e-6 of the
# largest number of its line (a fraction that washed out is held as its line's largest is:
# CVODE's local errors are relative to the masses of the steps that made it). The restored
# record's storage says where the storage of the next record counts from; counted from the
# restored masses alone, or from CVODE's species masses over a second, the resumed flows part
# from whole's by percents.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" cvode-air-storage

awk '
  prev ~ /^!sim_af/ { $1 = 1; $4 = "1e-06" }
  prev ~ /^!mf_solver/ { $1 = 2 }
  prev ~ /^!tsdens/ { $1 = 1; $3 = 20; $5 = 1; $7 = 1 }
  prev ~ /^!date_st/ { $6 = "12:00:00"; $7 = "00:05:00"; $8 = "00:05:00" }
  { print; prev = $0 }' "$HERE/mf-source-schedule.prj" >store.prj
if run_completed store; then
  bad=$("$HERE/../../scripts/sim-dump.sh" store.sim | awk '
    function miss(x) { return x < 0 ? -x : x }
    /^record/ { split($5, hm, ":"); t = hm[1] * 3600 + hm[2] * 60 + hm[3]; n++ }
    /path +1 / { f1 = $7 } /path +2 / { f2 = $7 } /path +3 / { f3 = $7 }
    /node +1 +T/ { r1 = $10 }
    /node +2 +T/ { r2 = $10; G = t <= 21600 ? 1e-3 : 0
      if (n > 1) {
        m1 = miss(f1 + G - f2 - 20 * (r1 - p1) / 300); m2 = miss(f2 - f3 - 30 * (r2 - p2) / 300)
        if (m1 > 3e-6 || m2 > 3e-6) { printf "%s s: Room1 misses %.3g kg/s, Room2 %.3g\n", t, m1, m2; bad = 1; exit } }
      p1 = r1; p2 = r2 }
    END { if (!bad && n != 145) printf "%d records, expected 145\n", n }')
  [ -z "$bad" ] || fail "a record's air does not balance with the storage its densities show: $bad"
fi

# part NAME FROM TO RESTART: store.prj run on Jan01 from FROM to TO, restarted from the record
# of Jan01 RESTART ("-": not).
part() {
  awk -v ft="$2" -v tt="$3" -v rs="$4" '
    prev ~ /^!date_st/ { $2 = ft; $4 = ft; $6 = tt }
    prev ~ /^!restart/ { if (rs != "-") { $1 = 1; $2 = "Jan01"; $3 = rs } }
    { print; prev = $0 }' store.prj >"$1.prj"
}
# records NAME: NAME.sim's step records, each line "TIME<tab>text" (the day's summary left out).
records() {
  "$HERE/../../scripts/sim-dump.sh" "$1.sim" | awk '
    /^record [0-9]+: day / { on = 1; t = $5; sub(/^record [0-9]+: /, ""); print t "\t" $0; next }
    /^day / { on = 0 } on && NF { print t "\t" $0 }'
}
part first 00:00:00 03:00:00 -
part resumed 03:00:00 12:00:00 03:00:00
if [ -f store.sim ] && run_completed first && cp first.rst resumed.rst && run_completed resumed; then
  grep -q "Running steady-state initialization" resumed.xlog && fail "split: the record was not taken"
  records store | awk -F'\t' '$1 >= "03:00:00"' >w.txt
  records resumed >r.txt
  if [ "$(wc -l <r.txt)" != "$(wc -l <w.txt)" ] || [ ! -s r.txt ]; then
    fail "split: resumed has $(wc -l <r.txt) lines from the split on, whole $(wc -l <w.txt)"
  else
    bad=$(paste -d'\n' w.txt r.txt | awk '
      function nums(s, a,   n) { n = 0; while (match(s, /-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?/)) { a[++n] = substr(s, RSTART, RLENGTH) + 0; s = substr(s, RSTART + RLENGTH) } return n }
      function abs(x) { return x < 0 ? -x : x }
      NR % 2 == 1 { w = $0; next }
      { n = nums(w, a); m = nums($0, b); big = 0
        if (n != m) { print "whole: " w " | resumed: " $0; exit }
        for (i = 1; i <= n; i++) if (abs(a[i]) > big) big = abs(a[i])
        for (i = 1; i <= n; i++)
          if (abs(a[i] - b[i]) > 1e3 * (1e-6 * abs(a[i]) + 1e-13) + 1e-6 * big) { print "whole: " w " | resumed: " $0; exit } }')
    [ -z "$bad" ] || fail "split: resumed goes on otherwise than whole: $bad"
  fi
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "cvode-air-storage: every CVODE record's air balances with its storage; a run split at 03:00 goes on as the whole run"
