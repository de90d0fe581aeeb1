#!/usr/bin/env bash
# bldg-flow: the building airflow test (sim_af 3) and its VAL report. Room (zone 1, 50 m3)
# gets 0.1 kg/s from outside by a constant-mass fan and leaks it back out; Office (zone 2,
# 30 m3) gets 0.05 kg/s of outdoor air from a duct system (intake terminal 1 -> fan duct ->
# junction 2 -> duct -> terminal 3) and leaks it out; Warm and Cool (zones 3, 4, 20 m3 each)
# are joined by a two-way door and each leak to outside. One trace contaminant.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
#
# Hand solution (all at 20 C, Pb 101325 Pa: rho = Pb / (287.055 x 293.15) = 1.204097):
#   A zone's air change rates are its flows (kg/s) times k = 3600 / (rho V). Room: Supply =
#   OA sys = OA tot = 0.1 k (fan air from outdoors is oaFan, and its fmAmbt nets to 0),
#   Ret/Exh 0, Circ tot = toAmbt k = 0.1 k. Office: Supply = OA sys = OA tot = 0.05 k
#   (fmTerm = oaTerm: the terminal's air is all outdoor air), Circ tot 0.05 k.
#   The duct junctions carry only outdoor air (share 100 %) and 0.05 kg/s each; their volumes
#   are half of each duct segment's A L at each end (A = 0.0314159 m2, L 0.5 and 20 m).
#   Classified rows: the ambient row holds toTerm 0.05 (the intake), toFan 0.1 and toCzone
#   0.1 (the fan's air leaving outdoors), fmCzone 0.15 (the two leaks); Room fmFan 0.1,
#   toAmbt 0.1, oaFan 0.1; Office fmTerm 0.05, toAmbt 0.05, oaTerm 0.05.
#   Building outdoor air = 0.1 (Room's oaFan) + 0.05 (the intake's toTerm) = 0.15 kg/s;
#   building volume = 120 m3 of zones + 20.5 A of ducts; Bldg ACH = 0.15 x 3600 / (V x 1.2041).
#   Warm at 30 C and Cool at 10 C: the door carries air both ways; each direction is one
#   zone's fmCzone and the other's toCzone, both above 0.
#   Office without volume: its k uses -1 m3 (negative rates, Vol -1.0; its Ret/Exh of 0
#   times the negative k prints as -0) after one ERROR, and
#   the building volume loses its 30 m3; every zone and duct without volume: the building
#   volume counts -1 and Bldg ACH = 0.15 x 3600 / (-1 x 1.2041).
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" bldg-flow

# variant NAME [awk -v assignments]: twoway (Warm 30 C, Cool 10 C), office0 (Office
# without volume), none (no zone or duct volume), tables (valZ valD valC), twoctm (a second
# contaminant).
variant() {
  local name=$1
  shift
  awk "$@" '
    / Warm -1 / && twoway != "" { $9 = 303.15 }
    / Cool -1 / && twoway != "" { $9 = 283.15 }
    / Office -1 / && (office0 != "" || none != "") { $8 = 0 }
    / (Room|Warm|Cool) -1 / && none != "" { $8 = 0 }
    /^ +[12] +0 +[12] +[23] +[12] +0 / && none != "" { $10 = 0 }
    prev ~ /^!valZ/ && tables != "" { $1 = substr(tables, 1, 1); $2 = substr(tables, 2, 1); $3 = substr(tables, 3, 1) }
    /^1 ! contaminants:/ && twoctm != "" { print "2 ! contaminants:"; getline; print "  1 2"; prev = $0; next }
    /^1 ! species:/ && twoctm != "" { $1 = 2 }
    /^outdoor air tracer$/ && twoctm != "" { print; print "  2 1 0  30.0000  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 B"; print "second tracer"; prev = $0; next }
    twoctm != "" && /^ +[1-4] +0\.0$/ { $0 = $0 " 0.0" }
    twoctm != "" && /^[0-9]+ ! initial (zone|junction) concentrations/ { $1 = 2 * $1 }
    { print; prev = $0 }' "$HERE/bldg-flow.prj" >"$name.prj"
}
# row FILE N: line N after the line that matches the header text (tabs as |).
row() { awk -v h="$2" -v n="$3" 'index($0, h) == 1 { at = NR } at && NR == at + n { gsub(/\t/, "|"); print; exit }' "$1"; }

read -r K1 K2 ACH ACH0 ACHN <<EOF
$(awk 'BEGIN {
  rho = 101325 / (287.055 * 293.15); V = 120 + 20.5 * 0.0314159
  printf "%.10g %.10g %.3f %.3f %.3f\n", 3600 / (rho * 50), 3600 / (rho * 30), 540 / (V * 1.2041), 540 / ((V - 30) * 1.2041), 540 / (-1 * 1.2041) }')
EOF

name=airflow
variant "$name"
if run_completed "$name"; then
  lf_reports "$name"
  val=$name.val
  expect_text "$name" "summary" "$(sed -n '1,10p' "$val" | tr '\n\t' '/|')" \
    "Airflow Summary for airflow.prj//Ambient T:|20.00|C/Pressure: |101325.00|Pa/Wind spd: |0.00|m/s/Wind dir: |0.00|deg/Time:     |00:00:00|Sunday//Bldg ACH:|$ACH//"
  expect_text "$name" "zone header" "$(row "$val" "Zones:" 0)" "Zones:|4|| flows [ACH]"
  s1=$(awk -v k="$K1" 'BEGIN { printf "%.5g", 0.1 * k }'); s2=$(awk -v k="$K2" 'BEGIN { printf "%.5g", 0.05 * k }')
  c1=$(awk -v k="$K1" 'BEGIN { printf "%.2f", 0.1 * k }'); c2=$(awk -v k="$K2" 'BEGIN { printf "%.2f", 0.05 * k }')
  expect_text "$name" "Room row" "$(row "$val" "Zones:" 2 | cut -d'|' -f1-7,9-)" "1|C|$s1|0|$s1|$s1|$c1|20.0|50.0"
  expect_text "$name" "Office row" "$(row "$val" "Zones:" 3 | cut -d'|' -f1-7,9-)" "2|C|$s2|0|$s2|$s2|$c2|20.0|30.0"
  expect_text "$name" "Warm row" "$(row "$val" "Zones:" 4 | cut -d'|' -f1-7,9-)" "3|C|0|0|0|0|0.00|20.0|20.0"
  expect_text "$name" "junction header" "$(row "$val" "Junctions:" 1)" "junction|J/T|OA [%]|Flow [kg/s]|P [Pa]|T [C]|Vol [m^3]"
  for j in "1 T 0.01" "2 J 0.32" "3 T 0.31"; do
    read -r n t v <<<"$j"
    expect_text "$name" "junction $n" "$(row "$val" "Junctions:" $((n + 1)) | cut -d'|' -f1-4,6-)" "$n|$t|100.0| 0.05|20.0|$v"
  done
  expect_text "$name" "classified header" "$(row "$val" "Zones:	5" 0)" "Zones:|5|| flows [kg/s]"
  expect_text "$name" "ambient row" "$(row "$val" "Zones:	5" 2)" "0|A|120.64|1.2041|0|0|0|0|0.15|0|0|0.05|0|0|0.1|0.1|0|0|0|0|0|0"
  expect_text "$name" "Room classified" "$(row "$val" "Zones:	5" 3)" "1|C|50|1.2041|0|0|0|0.1|0|0|0|0|0|0|0|0|0|0.1|0|0|0|0.1"
  expect_text "$name" "Office classified" "$(row "$val" "Zones:	5" 4)" "2|C|30|1.2041|0.05|0|0|0|0|0|0|0|0|0|0|0|0|0.05|0.05|0|0|0"
  expect_text "$name" "volumes" "$(sed -n '/^Volumes: /,$p' "$val" | tr '\n\t' '/|')" \
    "Volumes: airflow/Conditioned zones/120.00|m^3/4237.8|cuft/Ducts & AHS (conditioned)/0.64|m^3/22.7|cuft/Unconditioned zones/0.00|m^3/0.0|cuft/"
  [ -f "$name.sim" ] || fail "$name: no SIM file"
fi

name=two-way
variant "$name" -v twoway=1
if run_completed "$name"; then
  lf_reports "$name"
  w=$(row "$name.val" "Zones:	5" 5); c=$(row "$name.val" "Zones:	5" 6)
  # columns: 9 fmCzone, 16 toCzone
  awk -v w="$w" -v c="$c" 'BEGIN { split(w, a, "|"); split(c, b, "|")
    exit a[9] > 0 && b[9] > 0 && a[9] == b[16] && b[9] == a[16] && a[9] != b[9] ? 0 : 1 }' ||
    fail "$name: the door should feed both zones: Warm $w, Cool $c"
fi

name=office-no-volume
variant "$name" -v office0=1
# the ERROR "All zones must have volumes ...": completed with 1 error
if run_with_errors "$name" 1; then
  lf_reports "$name"
  grep -q "All zones must have volumes to compute air exchange rates" "$name.xlog" || fail "$name: no ERROR"
  [ "$(grep -c "All zones must have volumes" "$name.xlog")" = 1 ] || fail "$name: the ERROR more than once"
  s=$(awk 'BEGIN { printf "%.5g", 0.05 * 3600 / (101325 / (287.055 * 293.15) * -1) }')
  expect_text "$name" "Office row" "$(row "$name.val" "Zones:" 3 | cut -d'|' -f1-6,10)" "2|C|$s|-0|$s|$s|-1.0"
  expect_text "$name" "Bldg ACH" "$(grep "Bldg ACH" "$name.val")" "Bldg ACH:	$ACH0"
fi

name=no-volume
variant "$name" -v none=1
if run_with_errors "$name" 1; then
  lf_reports "$name"
  expect_text "$name" "Bldg ACH" "$(grep "Bldg ACH" "$name.val")" "Bldg ACH:	$ACHN"
fi

name=no-tables
variant "$name" -v tables=000
if run_completed "$name"; then
  lf_reports "$name"
  grep -q "^Zones:\|^Junctions:\|^Classified" "$name.val" && fail "$name: tables written without valZ, valD, valC"
  expect_text "$name" "after the summary" "$(sed -n '10,12p' "$name.val" | tr '\n' '/')" "//Volumes: no-tables/"
fi

name=two-contaminants
variant "$name" -v twoctm=1
run_fatal "$name" "Flow validation mode requires one trace contaminant"
[ -f "$name.val" ] && fail "$name: a VAL report was written"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "building airflow test: all passed"
