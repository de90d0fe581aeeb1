#!/usr/bin/env bash
# bridge-run: the co-simulation bridge end to end with the test controller
# (bridge-controller.py, which listens on a loopback port the system picks and starts the
# engine with -b 127.0.0.1:<port>). The house (bridge-house.prj): one room of 50 m3 at
# 293.15 K, a constant volume fan of Q = 0.05 m3/s from outdoors (path 1, element 2 "FanQ",
# scaled by the set node 1 "Speed") and a leak back out (path 2, element 1 "Leak"); one
# contaminant; transient, 00:00 to 01:00 in steps of 600 s; outdoors 293.15 K, 101325 Pa.
#
# By hand: outdoor density rho = Pb / (R T) = 101325 / (287.055 * 293.15) = 1.204098 kg/m3,
# so the fan moves F = Q rho = 0.0602049 kg/s, and with no storage in the room the leak
# carries the same mass flow out; both paths are one-way (flow 2 = 0).
#  - Speed set to 0.5: F = 0.0301024 kg/s on both paths.
#  - ADJ_WTH_MSG with 303.15 K: the fan takes air of density Pb / (R 303.15), so both flows
#    scale by 293.15 / 303.15: F = 0.0291094 kg/s.
#  - -f (volume flows): a path's flow divided by Pb / ((1 + 1.6077687 max(W, 1e-5)) 287 T)
#    with W = 0 outdoors and 1e-5 in the room: Q' = 0.05 x 287 x 1.000016077687 / 287.055
#    = 0.0499912 m3/s on both paths.
# Also: the fourteen start-up payloads field by field (here, and for the air-handling
# system of ahs-system.prj and the duct system of air-duct.prj), a zone temperature set on
# a two-opening shaft (derivation at its run below), option 0 (one 32-byte
# CONC_UPDATE_MSG with agent 0), an advance not after the clock (the engine waits for the
# next one: the quarter speed set in between is what the 2400 s update shows), the
# terminate message at a normal end and after a FATAL, a zone concentration set and added
# on a one-dimensional zone (every cell takes it; derivation at its run below), sets of a
# trace and a non-trace species in a project whose air is made of non-trace species, with
# the default solver and the short time step (derivation at their runs below),
# "end_next_day" at a day's end (status 0), a controller that closes ("  Bridge lost",
# status 2, never a signal), and a table of malformed packets, each ending the run with
# status 2 and leaving no SIM file (a zone concentration set or added that leaves a mass
# fraction outside 0 to 1 among them).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/ahs-model.bash"
e2e_setup "$1" "$2" bridge
command -v python3 >/dev/null || { echo "FAIL: python3 is needed for the bridge controller"; exit 1; }
cp "$HERE/bridge-house.prj" house.prj
# Wine starts slowly; every step of the controller waits at most this long.
export BRIDGE_TIMEOUT=${BRIDGE_TIMEOUT:-120}

# Every run is played by one controller process (Python starts slowly): queue NAME SCRIPT
# [ENGINE OPTIONS...] adds a run of NAME.prj (a copy of the house unless made before) to the
# batch; play_all plays them; each run's lines are then in NAME.ctl.
: >runs.batch
queue() {
  local name=$1 script=$2
  shift 2
  [ -e "$name.prj" ] || cp house.prj "$name.prj"
  { echo "run $name $name.prj $*"; printf '%s\n' "$script"; echo end; } >>runs.batch
}
play_all() {
  python3 "$HERE/bridge-controller.py" --batch runs.batch -- "${RUNNER[@]}" "$ENGINE" >controller.out 2>&1
}
has() { grep -q -x -F -- "$2" "$1.ctl" || fail "$1: no line '$2'"; }
no_bad() { ! grep -q '^BAD' "$1.ctl" || fail "$1: $(grep '^BAD' "$1.ctl" | head -3 | tr '\n' ' ')"; }
# flows NAME TIME F1 F2: the path flow update at TIME holds flow 1 = F1 (path 1), F2 (path
# 2), and flow 2 = 0 for both, within 2e-6 relative.
flows() {
  awk -v t="$2" -v a="$3" -v b="$4" -v n="$1" '
    $1 == "PATH_FLOW_UPDATE_MSG" && $2 == t { found = 1
      if (NF != 8 || $7 != "|") { print "FAIL: " n ": bad update " $0; bad = 1; exit }
      want[3] = a; want[4] = b; want[5] = 0; want[6] = 0
      for (i = 3; i <= 6; i++) { d = $i - want[i]; if (d < 0) d = -d
        if (d > 2e-6 * (want[i] < 0 ? -want[i] : want[i]) + 1e-12) { print "FAIL: " n ": at " t " value " i - 2 " is " $i ", expected " want[i]; bad = 1 } } }
    END { if (!found) { print "FAIL: " n ": no path flow update at " t; bad = 1 } exit bad }' "$1.ctl" ||
    FAILS=$((FAILS + 1))
}

# ---- the runs ----
# A whole run: start-up, the first exchange, adjustments, option 0, a stale advance, the end.
queue main "startup
updates
send 70 i:1 f:0.5
send 20 i:4 i:600
updates
send 80 f:303.15 f:101325 f:0 f:0 f:0
send 20 i:4 i:1200
updates
send 20 i:0 i:1800
updates
send 20 i:4 i:1800
send 70 i:1 f:0.25
send 20 i:4 i:2400
updates
send 20 i:0 i:4200
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT"
queue volume "startup
updates
send 20 i:0 i:4200
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT" -f
# end_next_day at the end of day 1 of a run that would go on to Jan03.
sed 's/^ Jan01 00:00:00  Jan01 00:00:00  Jan01 01:00:00  00:10:00 00:10:00 01:00:00/ Jan01 00:00:00  Jan01 00:00:00  Jan03 00:00:00  01:00:00 01:00:00 01:00:00/' \
  house.prj >endday.prj
grep -q 'Jan03 00:00:00  01:00:00' endday.prj || fail "endday: fixture not changed"
queue endday "startup
updates
send 20 i:0 i:86400
updates
send 200 i:1
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT"
# A controller that closes mid-run, and one that closes while the engine is sending.
queue closed "startup
updates
close
exit $BRIDGE_TIMEOUT"
queue closed-early "startup
close
exit $BRIDGE_TIMEOUT"
# Start-up payloads of air-handling and duct systems (steady runs: no exchange follows).
ahs_variant ahs 0 0 0 0.3 0 0 0.1 0.06 0.08 0.05 0 0 0 0 0
cp "$HERE/air-duct.prj" duct.prj
queue ahs "startup
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT"
queue duct "startup
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT"
# ADJ_ZONE_TEMP_MSG on the 30 m shaft of air-stack.prj (openings C = 0.05 at 1 m and
# C = 0.03 at 31 m, linear stack model), made transient with outdoors and the shaft at
# 263.15 K: no stack flow until the controller warms the shaft to 293.15 K. Then, as in
# air-stack.sh: the densities 1.341369 (out) and 1.204097 kg/m3 (shaft) differ by
# 0.137272 over 30 m, 40.381 Pa shared as C1^2 rho_out (-dP1) = C2^2 rho_shaft dP2, so
# dP2 = 40.381 / (1 + 0.03^2 x 1.204097 / (0.05^2 x 1.341369)) and F = 0.03
# sqrt(1.204097 dP2) = 0.18186 kg/s, in at the bottom (path 1, -F) and out at the top.
sed -e '8s/^293.150/263.150/' -e '24s/^     0 /     1 /' \
  -e '40s/.*/ Jan01 00:00:00  Jan01 00:00:00  Jan01 01:00:00  00:10:00 00:10:00 01:00:00/' \
  -e 's/^   1 0x03   0   0   0   2   0.000   300 293.15 /   1 0x03   0   0   0   2   0.000   300 263.15 /' \
  "$HERE/air-stack.prj" >shaft.prj
STACK_F=$(awk 'BEGIN { ro = 101325 / (287.055 * 263.15); rs = 101325 / (287.055 * 293.15)
  d = 30 * 9.8055 * (ro - rs); dp2 = d / (1 + 0.03^2 * rs / (0.05^2 * ro)); printf "%.9g", 0.03 * sqrt(rs * dp2) }')
queue shaft "startup
updates
send 40 i:1 i:1 f:293.15
send 20 i:4 i:600
updates
send 20 i:0 i:4200
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT"
# ADJ_ZONE_CONC_MSG on a one-dimensional zone (bridge-hall.prj: Hall, 12 m3 at 293.15 K and
# 101325 Pa, 4 cells of 1 m along x; its contaminants line lists TraceA, N2, O2, TraceB, so
# they are agents 1 to 4 although the engine keeps the air's N2 and O2 first; air of 0.77 N2
# and 0.23 O2, no tracer at the start; no flow paths and no sources, so nothing moves between
# or out of the cells). The zone's state is its cells: at 0 s TraceA is set to 1e-3, so after
# the step to 600 s every cell, and the zone (their mean), holds 1e-3; at 600 s 0.0012 kg of
# TraceB is added: every cell rises by 0.0012 / M with the zone's air mass M = Pb V / (R T),
# R = 8314.41 (0.77 / 28.0134 + 0.23 / 31.9988) = 288.300 J/(kg K), M = 14.3868 kg, i.e. by
# 8.34097e-5; TraceA and the air stay as they were.
cp "$HERE/bridge-hall.prj" hall.prj
queue hall "startup
updates
send 30 i:1 i:1 i:1 i:1 f:0.001
send 20 i:2 i:600
updates
send 30 i:0 i:1 i:4 i:1 f:0.0012
send 20 i:2 i:1200
updates
send 20 i:0 i:4200
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT"
# ADJ_ZONE_CONC_MSG in a project whose air is made of non-trace species: species-hand.prj
# (rooms A 50 m3 and B 30 m3 at 293.15 K in a row, 0.05 kg/s from outdoors through A, B and
# out; line H2O, AIR, SF6, CO2 = agents 1 to 4; everything at the outdoor fractions H2O
# 0.005, AIR 0.995, CO2 6e-4, SF6 0; wide orifices, so the gage pressures stay below 0.01 Pa)
# with its vapour and dry-air sources off, leaving the SF6 release of S = 1e-6 kg/s in A. At
# 0 s SF6 in A is set to 1e-3 (trace) and H2O in B to 0.01 (non-trace: the set value stands
# and AIR takes the rest, 0.99); then one step of 300 s. By hand, with the air masses
# M = Pb V / (R T): A (R = 0.005 x 461.5194 + 0.995 x 287.0552 = 287.92751) 60.02243 kg,
# B after the set (R = 0.01 x 461.5194 + 0.99 x 287.0552 = 288.79983) 35.90468 kg:
#  - default solver, gamma 0 (explicit): SF6 in A 1e-3 + 300 (S - 0.05 x 1e-3) / 60.02243
#    = 7.550915e-4; H2O in B 0.01 + 300 x 0.05 (0.005 - 0.01) / 35.90468 = 7.911136e-3;
#  - short time step (implicit): SF6 in A (60.02243 x 1e-3 + 300 S) / (60.02243 + 300 x 0.05)
#    = 8.040586e-4; H2O in B (35.90468 x 0.01 + 300 x 0.05 x 0.005) / (35.90468 + 15)
#    = 8.526658e-3;
# and in both H2O + AIR = 1 in B. (Without the mend the trace set was lost to the non-trace
# system's reload: SF6 in A 5e-6, only the release's.) The issue's case as well:
# species-order.prj (line AIR, H2O, SF6, CO2), SF6 in Room1 set to 1e-3, two implicit steps of
# 300 s with Room1's exchange F = 1.4874e-4 kg/s (in from Room2, whose SF6 brings 1e-11 kg/kg,
# and out; the update's path flows) and M = 59.98 kg: 1e-3 / (1 + 300 F / M)^2 = 9.9851e-4
# (the duct's flows left out: within 1e-6).
for s in 0 1; do
  awk -v s=$s 'prev ~ /^!mf_solver/ { $1 = s }
    prev ~ /^(vapour|dry-air) source/ { $1 = 0 }
    { print; prev = $0 }' "$HERE/species-hand.prj" >"air-s$s.prj"
  queue "air-s$s" "startup
updates
send 30 i:1 i:1 i:3 i:1 f:0.001
send 30 i:1 i:1 i:1 i:2 f:0.01
send 20 i:2 i:300
updates
send 20 i:0 i:4200
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT"
done
cp "$HERE/species-order.prj" air-order.prj
queue air-order "startup
updates
send 30 i:1 i:1 i:3 i:1 f:0.001
send 20 i:6 i:600
updates
send 20 i:0 i:7300
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT"
# Malformed packets after the first exchange: name | packet | engine option | log text
BAD_TABLE='pattern|send 20 i:0 i:600 pat=5a454c4b4d534701||Bridge: Invalid header pattern: ZELKMSG\x01
length19|send 20 i:0 i:600 len=19||Bridge: Invalid packet length: 19
huge|send 20 i:0 i:600 len=0x7fffffff||Bridge: Invalid packet length: 2147483647
version|send 20 i:0 i:600 ver=11||Bridge: Invalid packet version: 11
count|send 40 i:0x7fffffff i:1 f:300||ADJ_ZONE_TEMP_MSG: invalid count 2147483647
short|send 40 i:2 i:1 f:300||ADJ_ZONE_TEMP_MSG of 32 bytes does not hold its fields (40 bytes)
temperature|send 40 i:1 i:1 f:-5||ADJ_ZONE_TEMP_MSG: invalid value -5 at position 1
pressure|send 80 f:293.15 f:0 f:0 f:0 f:0||ADJ_WTH_MSG: invalid value 0 at position 2
path|send 60 i:9 i:1||Invalid path id: 9
wpc-agents|send 90 i:0 i:2 i:0 i:1 i:1||ADJ_WPC_MSG: invalid agent count 2
wpc-wind-option|send 90 i:0 i:1 i:1 i:1 f:0|-w|this run takes no envelope mass fractions
terminate|send 200 i:0||NX_ERROR_MSGTYPE code 0:terminate_sim
conc-set-above|send 30 i:1 i:1 i:1 i:1 f:1.5||ADJ_ZONE_CONC_MSG: invalid value 1.5 at position 1
conc-set-below|send 30 i:1 i:1 i:1 i:1 f:-0.5||ADJ_ZONE_CONC_MSG: invalid value -0.5 at position 1
conc-add-above|send 30 i:0 i:1 i:1 i:1 f:100||ADJ_ZONE_CONC_MSG: invalid value 100 at position 1 (it leaves zone 1 a mass fraction of 1.66
conc-air|send 30 i:1 i:1 i:1 i:2 f:1.5||ADJ_ZONE_CONC_MSG: invalid value 1.5 at position 1'
# conc-air: species-hand's H2O (agent 1, non-trace) in room B set to 1.5, which would leave
# AIR at -0.5; conc-add-above: 100 kg of the tracer added to the house's room, whose air is
# Pb V / (R T) = 101325 x 50 / (287.055 x 293.15) = 60.2049 kg: 100 / 60.2049 = 1.661.
awk 'prev ~ /^(vapour|dry-air) source/ { $1 = 0 } { print; prev = $0 }' "$HERE/species-hand.prj" >bad-conc-air.prj
while IFS='|' read -r name packet opt text; do
  queue "bad-$name" "startup
updates
$packet
send 20 i:4 i:600
drain $BRIDGE_TIMEOUT
exit $BRIDGE_TIMEOUT" $opt
done <<<"$BAD_TABLE"

play_all

# ---- the checks ----
no_bad main
has main "BLDG_INFO_MSG len=25"                    # 20 + "main" and its NUL
has main "BLDG_INFO_MSG name main"
has main "SIMPARM_INFO_MSG 1 1 0 3600 600"
has main "AGENT_INFO_MSG n 1"
has main "AGENT_INFO_MSG 1 Tracer"
has main "ELEMENT_INFO_MSG n 2"
has main "ELEMENT_INFO_MSG 1 Leak"
has main "ELEMENT_INFO_MSG 2 FanQ"
has main "INPUT_CTRL_INFO_MSG 1 1 Speed"
has main "OUTPUT_CTRL_INFO_MSG n 1"
has main "PATH_INFO_MSG len=88"                    # 24 + 32 x 2
has main "PATH_INFO_MSG 1 1 2 0 1 0 0 1"          # number, envelope 1, FanQ, outdoors -> Room, at (0, 0, 1)
has main "PATH_INFO_MSG 2 2 1 1 0 1 2 1.5"        # the leak: envelope 2, Room -> outdoors, at (1, 2, 1.5)
has main "AHSP_INFO_MSG n 0"
has main "AHS_INFO_MSGTYPE n 0"
has main "ZONE_INFO_MSG len=41"                    # 24 + 12 + "Room" and its NUL
has main "ZONE_INFO_MSG 1 0 50 Room"
has main "JCT_INFO_MSG n 0"
has main "TERM_INFO_MSG n 0"
has main "LEAK_INFO_MSG n 0"
has main "DUCT_INFO_MSG n 0"
has main "CONC_UPDATE_MSG 0 1 0 | 0"               # the first exchange: every update
has main "CTRL_NODE_UPDATE_MSG 0 1 | 0"
has main "NX_READY_MSG 0"
flows main 0 0.0602049 0.0602049
flows main 600 0.0301024 0.0301024
flows main 1200 0.0291094 0.0291094
has main "CONC_UPDATE_MSG len=32"
has main "CONC_UPDATE_MSG 1800 0 0"
flows main 2400 0.0145547 0.0145547                # quarter speed, still at 303.15 K
has main "NX_ERROR_MSG 0"                          # terminate at the normal end
has main "exit 0"
[ -e main.sim ] || fail "main: no SIM file after a completed run"

no_bad volume
flows volume 0 0.0499912 0.0499912
has volume "exit 0"

no_bad endday
has endday "NX_READY_MSG 86400"
has endday "exit 0"
grep -q "Simulation completed successfully." endday.xlog 2>/dev/null || fail "endday: the run did not complete"
grep -q "NX_ERROR_MSGTYPE code 1:end_next_day" endday.xlog 2>/dev/null || fail "endday: no end_next_day warning"
! grep -q "NX_ERROR_MSG 0" endday.ctl || fail "endday: a terminate message after end_next_day"

# ahs-system.prj: AHS 1 with return zone 3 and supply zone 4 (zone flag 0x8), paths 1, 2
# supply (from an AHS node: type 1, with the room they feed), 3, 4 return (to an AHS node:
# type 0, with the room they take from), 5 recirculation (2), 6 outdoor air (3) and 7
# exhaust (4) with zone 0; paths 8, 9 the rooms' leaks, the only plain paths. Envelope
# indices: paths to outdoors in list order except AHS supply, return, recirculation and
# exhaust paths: 6 -> 1, 8 -> 2, 9 -> 3. Positions X = 0 .. 8 m, Y = Z = 0.
no_bad ahs
has ahs "PATH_INFO_MSG n 2"
has ahs "PATH_INFO_MSG 8 2 1 1 0 7 0 0"
has ahs "PATH_INFO_MSG 9 3 2 2 0 8 0 0"
has ahs "AHSP_INFO_MSG n 7"
has ahs "AHSP_INFO_MSG 1 0 1 1 1 0 0 0"
has ahs "AHSP_INFO_MSG 2 0 1 2 1 1 0 0"
has ahs "AHSP_INFO_MSG 3 0 0 1 1 2 0 0"
has ahs "AHSP_INFO_MSG 4 0 0 2 1 3 0 0"
has ahs "AHSP_INFO_MSG 5 0 2 0 1 4 0 0"
has ahs "AHSP_INFO_MSG 6 1 3 0 1 5 0 0"
has ahs "AHSP_INFO_MSG 7 0 4 0 1 6 0 0"       # an exhaust to outdoors has envelope index 0
has ahs "AHS_INFO_MSGTYPE 1 AHS1"
has ahs "ZONE_INFO_MSG 1 0 50 Room1"
has ahs "ZONE_INFO_MSG 1 1 2 AHS1(Rec)"
has ahs "ZONE_INFO_MSG 1 1 3 AHS1(Sup)"
has ahs "NX_ERROR_MSG 0"
has ahs "exit 0"
# air-duct.prj: terminal 1 outdoors (envelope 2 after path 1), junction 2 outdoors,
# terminal 3 in the room (zone 1, no envelope index); ducts 1 and 2; no leaks.
no_bad duct
has duct "JCT_INFO_MSG n 3"
has duct "JCT_INFO_MSG 1 0"
has duct "JCT_INFO_MSG 0 0"
has duct "JCT_INFO_MSG 1 1"
has duct "TERM_INFO_MSG n 2"
has duct "TERM_INFO_MSG 1 2 1 5 0"
has duct "TERM_INFO_MSG 3 0 3 5 0"
has duct "LEAK_INFO_MSG n 0"
has duct "DUCT_INFO_MSG n 2 1 2"
has duct "PATH_INFO_MSG 1 1 1 1 0 1 2 0"
has duct "exit 0"

no_bad shaft
flows shaft 0 0 0
flows shaft 600 "-$STACK_F" "$STACK_F"
has shaft "exit 0"

no_bad hall
HALL_ADD=$(awk 'BEGIN { R = 8314.41 * (0.77 / 28.0134 + 0.23 / 31.9988); printf "%.9g", 0.0012 / (101325 * 12 / (R * 293.15)) }')
# conc NAME TIME AGENT VALUE: the concentration update at TIME for AGENT holds VALUE (one
# zone) within 1e-5 relative.
conc() {
  awk -v t="$2" -v k="$3" -v w="$4" -v n="$1" '
    $1 == "CONC_UPDATE_MSG" && $2 == t && $3 == k { found = 1; d = $4 - w; if (d < 0) d = -d
      if (NF != 6 || d > 1e-5 * w) { print "FAIL: " n ": agent " k " at " t ": " $0 ", expected " w; bad = 1 } }
    END { if (!found) { print "FAIL: " n ": no concentration update of agent " k " at " t; bad = 1 } exit bad }' "$1.ctl" ||
    FAILS=$((FAILS + 1))
}
conc hall 0 1 0
conc hall 0 2 0.77
conc hall 600 1 0.001
conc hall 600 4 0
conc hall 1200 1 0.001
conc hall 1200 2 0.77
conc hall 1200 3 0.23
conc hall 1200 4 "$HALL_ADD"
has hall "exit 0"
# RZ1: day, time, then per cell the four species in the contaminants line's order, at 0, 600
# and 1200 s (the 600 s record is written after that exchange); every cell holds what the
# zone holds.
rz_records hall.rz1 18 >hall-rz1.txt
awk -v a="$HALL_ADD" '
  function near(v, w) { d = v - w; if (d < 0) d = -d; return d <= 1e-5 * w }
  { for (j = 3; j <= 18; j += 4) {
      ok = near($(j + 1), 0.77) && near($(j + 2), 0.23) && ($2 == 0 ? $j == 0 && $(j + 3) == 0 : near($j, 0.001) && near($(j + 3), a))
      if (!ok) { printf "FAIL: hall: RZ1 cell %d at %s holds %s %s %s %s\n", (j - 3) / 4, $2, $j, $(j + 1), $(j + 2), $(j + 3); bad = 1 } } }
  END { if (NR != 3) { print "FAIL: hall: " NR " RZ1 records, expected 3"; bad = 1 } exit bad }' hall-rz1.txt ||
  FAILS=$((FAILS + 1))

# the sets in a project with non-trace species: concz NAME TIME AGENT ZONE WANT TOL
concz() {
  awk -v t="$2" -v k="$3" -v z="$4" -v w="$5" -v tol="$6" -v n="$1" '
    $1 == "CONC_UPDATE_MSG" && $2 == t && $3 == k { found = 1; v = $(3 + z); d = v - w; if (d < 0) d = -d
      if (NF != 7 || d > tol) { print "FAIL: " n ": agent " k " zone " z " at " t ": " v ", by hand " w; bad = 1 } }
    END { if (!found) { print "FAIL: " n ": no concentration update of agent " k " at " t; bad = 1 } exit bad }' "$1.ctl" ||
    FAILS=$((FAILS + 1))
}
no_bad air-s0
concz air-s0 300 3 1 7.550915e-4 1e-9
concz air-s0 300 1 2 7.911136e-3 1e-8
concz air-s0 300 2 2 "$(awk 'BEGIN { printf "%.9g", 1 - 7.911136e-3 }')" 1e-7
has air-s0 "exit 0"
no_bad air-s1
concz air-s1 300 3 1 8.040586e-4 1e-9
concz air-s1 300 1 2 8.526658e-3 1e-8
concz air-s1 300 2 2 "$(awk 'BEGIN { printf "%.9g", 1 - 8.526658e-3 }')" 1e-7
has air-s1 "exit 0"
no_bad air-order
concz air-order 600 3 1 9.9851e-4 1e-6
has air-order "exit 0"

has closed "exit 2"
grep -q "  Bridge lost" closed.xlog 2>/dev/null || fail "closed: no '  Bridge lost' in the log"
has closed-early "exit 2"      # the send fails or the next read finds the end: no SIGPIPE

while IFS='|' read -r name packet opt text; do
  has "bad-$name" "exit 2"
  has "bad-$name" "NX_ERROR_MSG 0"                  # the terminate message after a FATAL
  grep -q -F -- "$text" "bad-$name.xlog" 2>/dev/null || fail "bad-$name: '$text' not in the log"
  [ ! -e "bad-$name.sim" ] || fail "bad-$name: a SIM file was left"
done <<<"$BAD_TABLE"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; tail -n 20 controller.out; exit 1; }
echo "bridge: the controller drove every run as derived"
