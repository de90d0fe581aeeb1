#!/usr/bin/env bash
# time-wpc: the wind pressures of two envelope openings of one room from a WPC file, in both
# versions of its pressure convention and with the trigger mode.
# Room (20 C, floor 0 m, variable pressure). Opening 1: outdoors -> room, F = C1 dP^0.5,
# C1 = 0.01, location (5, 5, 2 m); opening 2: room -> outdoors, C2 = 0.02, at (8, 5, 4 m).
# The file gives per entry the ambient absolute pressure P, density rho and per location a
# pressure p: version 2.4 the wind pressure wP itself; version 2.1 the absolute pressure at the
# location, wP = g rho Z + (p - P) (g = 9.8055 of the run control): the script writes the 2.1
# file with p = P + wP - g rho Z, so both must give the same results.
# By hand at every listed hour t (entries at 00, 06, 12, 24 h; linear interpolation of P, rho
# and wP between them; with wpctrig 1 the last entry at or before t holds instead):
#   Ta = P / (rho R), R = 287.055: ambient density rho_a = rho; room rho_z = P / (R 293.15);
#   stacks (hf = ht = link height, nodes at 0 m): s1 = 2 g (rho_z - rho_a), s2 = 4 g (rho_a - rho_z);
#   wind on each link: +wP when the outdoors is its from side, -wP when its to side, so
#   dP1 = wP1 - Pz + s1, dP2 = Pz - wP2 + s2, and C1^2 dP1 = C2^2 dP2 (one flow F through both):
#   Pz = (C1^2 (wP1 + s1) + C2^2 (wP2 - s2)) / (C1^2 + C2^2), F = C1 sqrt(dP1).
# Variant shared: a third opening at location 1 facing the other way (below). Variant swap:
# the 2.4 file lists the two places the other way round (the openings are found by their
# coordinates, not by the order): the same results as v24.
# The SIM time record carries Ta, Pb = P, and no wind (0, 0). Tolerance 1e-5 of 10 Pa for
# pressures (Pz passes near 0), 1e-5 relative otherwise: the airflow converges to 1e-7.
# Variant mf: the 2.4 file also gives SF6 mass fractions per location (c1 at 1e-6, 3e-6, 2e-6,
# 0 at the entries; c2 = 5e-6 throughout) and the room's SF6 is transient (trapezoidal, gamma
# 0.5, dt = 1800 s). Only opening 1 lets air in, so with F_k its flow at step end k (above),
# M = (Pb + Pz_0) V / (R 293.15) the room's air mass as the steady initialisation leaves it,
# with the room's gage pressure Pz_0 at 00:00 (above; Pb = 101325 of the project: masses are
# not recomputed with densZP 0) and c1_k the interpolated outdoor value at opening 1:
#   (M + dt F_k / 2) x_k = (M - dt F_(k-1) / 2) x_(k-1) + dt (F_(k-1) c1_(k-1) + F_k c1_k) / 2,
# x_0 = 0; every hourly record's room SF6 to 1e-5 relative.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" time-wpc
cp "$HERE/time-wpc.prj" .

# entries: time (s), P (Pa), rho (kg/m3), wP at location 1 and 2 (Pa)
ENTRIES="0 101325 1.20 10 -5
21600 100800 1.25 30 -15
43200 101600 1.18 20 -10
86400 101325 1.21 5 0"
# outdoor SF6 at the two locations per entry (variant mf)
CONC="1e-6 3e-6 2e-6 0"
write_wpc() {  # VERSION [mf|swap]: the WPC file for that version, with SF6 columns for mf,
               # with the two locations in the other order for swap
  echo "WPCfile NorvelW $1 ! two locations, pressures$([ "${2:-}" = mf ] && echo ", SF6")"
  echo "time-wpc: wind pressures of two openings"
  echo "2 $([ "${2:-}" = mf ] && echo 1 || echo 0) 1 0          ! locations, contaminants, pressure flag, unused"
  echo "1/1 1/2          ! first and last day"
  [ "${2:-}" = mf ] && echo "SF6              ! the contaminant column"
  if [ "${2:-}" = swap ]; then  # the openings' places listed the other way round
    echo "1 8.0 5.0 4.0 0  ! number, X, Y, Z, mapping flag"
    echo "2 5.0 5.0 2.0 0"
  else
    echo "1 5.0 5.0 2.0 0  ! number, X, Y, Z, mapping flag"
    echo "2 8.0 5.0 4.0 0"
  fi
  echo "$ENTRIES" | awk -v v="$1" -v mf="${2:-}" -v conc="$CONC" 'BEGIN { split(conc, c, " ") } {
    printf "1/1 %02d:00:00 %s %s\n", $1 / 3600, $2, $3
    if (mf == "swap") print $5, $4
    else if (v == "2.4") print $4, $5
    else printf "%.6f %.6f\n", $2 + $4 - 9.8055 * $3 * 2, $2 + $5 - 9.8055 * $3 * 4
    if (mf == "mf") print c[NR], "5e-6" }'
}

# the mf variant's project: SF6 simulated (transient, trapezoidal), taken from the WPC file,
# its concentrations saved
mf_project() {
  awk "$SF6_TRACER_AWK"'
       prev ~ /wpctrig/ { $7 = 1 }
       prev ~ /^!sim_mf/ { $1 = 2; n = 1 }
       n && n++ == 3 { $7 = 0.5 }
       prev ~ /^!list doDlg/ { $5 = 1 }
       { print; prev = $0 }' time-wpc.prj
}

check_mf() {  # NAME: the room SF6 at every hour against the recurrence
  sim_layout "$1.sim"
  [ "$SIM_n $SIM_R" = "1 84" ] || fail "$1: n R = $SIM_n $SIM_R"
  sim_check_size "$1" "$SIM_FIRST" $((13 * SIM_R))
  local want h
  want=($(awk -v entries="$ENTRIES" -v conc="$CONC" 'BEGIN {
    ne = split(entries, line, "\n"); split(conc, c, " ")
    for (j = 1; j <= ne; j++) { split(line[j], v, " "); et[j] = v[1]; eP[j] = v[2]; er[j] = v[3]; ew1[j] = v[4]; ew2[j] = v[5] }
    g = 9.8055; Rg = 287.055; C1 = 0.01; C2 = 0.02; dt = 1800; th = 0.5
    for (k = 0; k <= 48; k++) {
      t = dt * k
      for (j = 1; j < ne && et[j + 1] <= t; j++) ;
      x = j == ne ? 0 : (t - et[j]) / (et[j + 1] - et[j]); jn = j < ne ? j + 1 : j
      P = eP[j] + (eP[jn] - eP[j]) * x; rho = er[j] + (er[jn] - er[j]) * x
      w1 = ew1[j] + (ew1[jn] - ew1[j]) * x; w2 = ew2[j] + (ew2[jn] - ew2[j]) * x
      rhoz = P / (Rg * 293.15); s1 = 2 * g * (rhoz - rho); s2 = 4 * g * (rho - rhoz)
      Pz = (C1 * C1 * (w1 + s1) + C2 * C2 * (w2 - s2)) / (C1 * C1 + C2 * C2)
      if (k == 0) M = (101325 + Pz) * 50 / (Rg * 293.15)
      F[k] = C1 * sqrt(w1 - Pz + s1); c1[k] = c[j] + (c[jn] - c[j]) * x }
    y = 0; printf "%.10g", y
    for (k = 1; k <= 48; k++) {
      y = ((M - (1 - th) * dt * F[k - 1]) * y + dt * ((1 - th) * F[k - 1] * c1[k - 1] + th * F[k] * c1[k])) / (M + th * dt * F[k])
      if (k % 2 == 0) printf " %.10g", y }
    print "" }'))
  sim_series_check "$1" 1 3600 "${want[@]:1}"
}

check() {  # NAME TRIGGER [C3: a third opening, room -> outdoors at location 1]
  local C3=${3:-0} L=2
  [ "$C3" != 0 ] && L=3
  sim_layout "$1.sim"
  [ "$SIM_N $SIM_L $SIM_n $SIM_R" = "2 $L 0 $((24 + 16 * L + 16))" ] || fail "$1: N L n R = $SIM_N $SIM_L $SIM_n $SIM_R"
  sim_check_size "$1" "$SIM_FIRST" $((13 * SIM_R))
  paste <(od -An -v -t d4 -w4 "$1.sim") <(od -An -v -t f4 -w4 "$1.sim") |
  awk -v name="$1" -v trig="$2" -v C3="$C3" -v L="$L" -v first="$SIM_FIRST" -v R="$SIM_R" -v entries="$ENTRIES" '
    function abs(x) { return x < 0 ? -x : x }
    function chk(what, got, want, scale) {
      if (got !~ /^[-+0-9.eE]+$/ || abs(got - want) > 1e-5 * scale + 1e-12) {
        printf "FAIL: %s: hour %d: %s %s, expected %.8g\n", name, t / 3600, what, got, want; bad++ } }
    BEGIN { ne = split(entries, line, "\n")
            for (j = 1; j <= ne; j++) { split(line[j], v, " "); et[j] = v[1]; eP[j] = v[2]; er[j] = v[3]; ew1[j] = v[4]; ew2[j] = v[5] } }
    { i[NR - 1] = $1; f[NR - 1] = $2 }
    END {
      g = 9.8055; Rg = 287.055; C1 = 0.01; C2 = 0.02
      for (k = 0; k <= 24; k++) {
        t = 3600 * k; at = (first + k * R) / 4
        for (j = 1; j < ne && et[j + 1] <= t; j++) ;
        if (j == ne || trig) x = 0; else x = (t - et[j]) / (et[j + 1] - et[j])
        jn = j < ne ? j + 1 : j
        P = eP[j] + (eP[jn] - eP[j]) * x; rho = er[j] + (er[jn] - er[j]) * x
        w1 = ew1[j] + (ew1[jn] - ew1[j]) * x; w2 = ew2[j] + (ew2[jn] - ew2[j]) * x
        Ta = P / (rho * Rg); rhoz = P / (Rg * 293.15)
        s1 = 2 * g * (rhoz - rho); s2 = 4 * g * (rho - rhoz)
        Ci = C1 + C3   # both openings at location 1 take air in: dP3 = -dP1
        Pz = (Ci * Ci * (w1 + s1) + C2 * C2 * (w2 - s2)) / (Ci * Ci + C2 * C2)
        dP1 = w1 - Pz + s1; dP2 = Pz - w2 + s2; F = C1 * sqrt(dP1); F2 = Ci * sqrt(dP1)
        if (i[at] % 65536 != 1 || i[at + 1] != t) { printf "FAIL: %s: record %d: day %d time %d\n", name, k, i[at] % 65536, i[at + 1]; bad++ }
        chk("Ta", f[at + 2], Ta, Ta); chk("Pb", f[at + 3], P, P)
        chk("Ws", f[at + 4], 0, 1); chk("Wd", f[at + 5], 0, 1)
        chk("dP1", f[at + 7], dP1, 10); chk("F1", f[at + 8], F, F)
        chk("dP2", f[at + 11], dP2, 10); chk("F2", f[at + 12], F2, F2)
        if (C3) { chk("dP3", f[at + 15], -dP1, 10); chk("F3", f[at + 16], -C3 * sqrt(dP1), C3 * sqrt(dP1)) }
        chk("Pz", f[at + 8 + 4 * L], Pz, 10); chk("rho_z", f[at + 9 + 4 * L], rhoz, rhoz)
      }
      exit bad > 0
    }' || FAILS=$((FAILS + 1))
}

# variants: name, file version, wpctrig
for variant in "v24 2.4 0" "v21 2.1 0" "trig 2.4 1"; do
  set -- $variant
  write_wpc "$2" >time-wpc.wpc
  awk -v trig="$3" 'prev ~ /wpctrig/ { $8 = trig } { print; prev = $0 }' time-wpc.prj >"$1.prj"
  run_completed "$1" || continue
  grep -q "^ *48 time steps" "$1.xlog" || fail "$1: not 48 time steps"
  check "$1" "$3"
done
# shared: a third opening, C3 = 0.005, from the room out at location 1 (the same place as opening
# 1, facing the other way): its wind pressure is -wP1 while opening 1 keeps +wP1, so
# dP3 = Pz - wP1 - s1 = -dP1: it takes air in as well, F3 = -C3 sqrt(dP1), and
# Pz = ((C1 + C3)^2 (wP1 + s1) + C2^2 (wP2 - s2)) / ((C1 + C3)^2 + C2^2), F2 = (C1 + C3) sqrt(dP1).
write_wpc 2.4 swap >time-wpc.wpc
cp time-wpc.prj swap.prj
run_completed swap && check swap 0
write_wpc 2.4 >time-wpc.wpc
awk '/^2 ! flow elements/ { sub(/^2/, "3") }
     /^2 ! flow paths/ { sub(/^2/, "3") }
     { print }
     /^ 1 0.02 0.5$/ { print "3 23 plr_fcn Open3"; print "mass-form power law F = 0.005 dP^0.5 kg/s"; print " 1 0.005 0.5" }
     /^   2    2   1  -1   2 / { print "   3    2   1  -1   3   0   0   0   0   0   1   5.000   5.000   2.000 1 0 0 0 0 0 0  23  1 -1 0 0 0 0 0 0" }' \
  time-wpc.prj >shared.prj
run_completed shared && check shared 0 0.005
write_wpc 2.4 mf >time-wpc.wpc
mf_project >mf.prj
run_completed mf && check_mf mf

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "time wpc: versions 2.4 and 2.1, trigger mode, shared and reordered locations and outdoor SF6 agree with the hand solution"
