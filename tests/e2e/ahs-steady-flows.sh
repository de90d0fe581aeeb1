#!/usr/bin/env bash
# ahs-steady-flows: one simple AHS (return zone 3, supply zone 4, both constant pressure at
# their P0) serves Room1 and Room2 (ahs-system.prj). Supply paths 1, 2 carry their design flows
# Fs1, Fs2 into the rooms, return paths 3, 4 carry Fr1, Fr2 out of them (multiplier 1); each
# room leaks to outdoors through F = C dP^0.5 (C1 = 0.01, C2 = 0.005 kg/s/Pa^0.5), all at one
# height and temperature, so no stack term. The AHS's totals are S = Fs1 + Fs2 and
# R = Fr1 + Fr2 (its supply and return paths), so that:
#   outdoor air OA = max(min(S, Fmin), f S)   (f the recirculation path's schedule, 1 without)
#   recirculation F = min(R, S - OA), exhaust X = R - F, outdoor-air link = S - F.
# Rooms: leak_i = Fs_i - Fr_i (out when positive), P_i = sign(leak_i) (leak_i / C_i)^2.
# Building balance: S - F = X + leak1 + leak2 (checked by hand in each row below).
# variant  f   Fmin sch Fs1  Fs2  Fr1  Fr2  PR  PS |  F    OA   X   | P1  P2
#  frac    0.3 0    1   .06  .04  .05  .03  0   0  | .07  .03  .01  | 1   4
#  minoa   0.3 0.05 1   .06  .04  .05  .03  0   0  | .05  .05  .03  | 1   4   (OA = Fmin)
#  retlim  0.1 0    1   .06  .04  .05  .03  0   0  | .08  .02  0    | 1   4   (F = R: OA link 0.02, not f S = 0.01)
#  nosch   0.3 0    0   .06  .04  .05  .03  0   0  | 0    .10  .08  | 1   4   (c = 1: all outdoor air)
#  negroom 0.3 0    1   .06  .04  .05  .05 -25  25 | .07  .03  .03  | 1  -4   (Room2 draws 0.01 in)
#  supsch  0.5 0    1   .06  .04  .05  .03   0   0 | .035 .035 .045 | -4  4   (supply path 1 also
#          under the schedule: c Fs1 = 0.03, S = 0.07, R = 0.08, OA = 0.5 S; Room1 draws 0.02 in)
#  late-frac, late-neg: frac and negroom with the recirculation, outdoor-air and exhaust paths
#          listed before the supply and return paths (as paths 1..3): the same flows, since
#          the system's totals are its supply and return paths' wherever they are listed.
# The AHS nodes keep their P0 (constant pressure, -25 and +25 Pa gage in negroom); the supply,
# return and recirculation links report dP = 0 (their models set it), the outdoor-air link
# 0 - PS = -25 Pa and the exhaust link PR - 0 = -25 Pa in negroom (their models leave dP).
# Flows and pressures 1e-5 relative (float results of a converged solve).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/ahs-model.bash"
e2e_setup "$1" "$2" ahs-steady

while read -r name f fmin sch fs1 fs2 fr1 fr2 pr ps wF wOA wX wP1 wP2 ss1; do
  ahs_variant "$name" 0 0.5 0 "$f" "$fmin" "$sch" "$fs1" "$fs2" "$fr1" "$fr2" "$pr" "$ps" 0 0 0 2 3 "$ss1"
  POS=(0 1 2 3 4 5 6 7 8 9)            # a path's link number by its number in the rows
  case $name in late-*) ahs_system_first "$name"; POS=(0 4 5 6 7 1 2 3 8 9) ;; esac
  # supply path 1 under the schedule too carries c Fs1
  [ "$ss1" = 1 ] && fs1=$(awk -v a="$fs1" -v c="$f" 'BEGIN { printf "%.10g", a * c }')
  run_completed "$name" || continue
  steady_init_ran "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  sim_layout "$name.sim"
  [ "$SIM_N" = 5 ] && [ "$SIM_L" = 9 ] || { fail "$name: N $SIM_N, L $SIM_L (want 5 nodes, 9 links)"; continue; }
  read -r leak1 leak2 < <(awk -v a="$fs1" -v b="$fr1" -v c="$fs2" -v d="$fr2" 'BEGIN { printf "%.10g %.10g\n", a - b, c - d }')
  # the first record's words as "word-index int float", checked in one pass against
  # "what word want" lines: want flow F0 (and F1 = 0) per link, dP, node pressures
  wants=$(
    l=0
    for want in "$fs1" "$fs2" "$fr1" "$fr2" "$wF" "$wOA" "$wX" "$leak1" "$leak2"; do
      l=$((l + 1)); w=$(((24 + 4 * SIM_n + 16 * (POS[l] - 1)) / 4))
      echo "link-$l-number $w ${POS[$l]} int"
      echo "link-$l-flow $((w + 2)) $want"
      echo "link-$l-flow1 $((w + 3)) 0"
      # supply, return and recirculation links report dP 0; the outdoor-air and exhaust
      # links keep their nodes' difference, 0 - PS and PR - 0; the leaks the rooms' P
      case $l in 6) dp=$((-ps)) ;; 7) dp=$pr ;; 8) dp=$wP1 ;; 9) dp=$wP2 ;; *) dp=0 ;; esac
      echo "link-$l-dP $((w + 1)) $dp"
    done
    z=0
    for want in "$wP1" "$wP2" "$pr" "$ps"; do
      z=$((z + 1)); echo "node-$z-pressure $(((24 + 4 * SIM_n + 16 * SIM_L + 16 * (z - 1)) / 4 + 2)) $want"
    done
    at() { echo $(((24 + 4 * SIM_n + 16 * (POS[$1] - 1)) / 4 + 2)); }
    echo "balance $(at 6) $(at 7) $(at 8) $(at 9)")
  [ "$(printf '%s\n' "$wants" | wc -l)" = 41 ] || { fail "$name: the list of checks is incomplete"; continue; }
  paste <(od -An -v -t d4 -w4 -j "$SIM_FIRST" -N "$SIM_R" "$name.sim") <(od -An -v -t f4 -w4 -j "$SIM_FIRST" -N "$SIM_R" "$name.sim") |
    awk -v name="$name" -v wants="$wants" '
      { i[NR - 1] = $1; f[NR - 1] = $2 }
      END {
        n = split(wants, line, "\n")
        for (k = 1; k <= n; k++) {
          split(line[k], w, " ")
          if (w[1] == "balance") {   # outdoor air in = exhaust + leaks out (hand rows balance)
            d = f[w[2]] - f[w[3]] - f[w[4]] - f[w[5]]
            if ((d < 0 ? -d : d) > 1e-7) { printf "FAIL: %s: building mass balance off by %g\n", name, d; bad++ }
            continue }
          if (w[4] == "int") { if (i[w[2]] != w[3]) { printf "FAIL: %s: %s %s\n", name, w[1], i[w[2]]; bad++ } continue }
          got = f[w[2]]; d = got - w[3]; m = w[3] < 0 ? -w[3] : w[3]
          if (got !~ /^[-+0-9.eE]+$/ || (d < 0 ? -d : d) > 1e-5 * m + 1e-12) { printf "FAIL: %s: %s %s, expected %s\n", name, w[1], got, w[3]; bad++ }
        }
        exit bad > 0 }' || FAILS=$((FAILS + 1))
  grep -q "Invalid exhaust air flow\|Invalid recirculation air flow\|constant pressure zone" "$name.xlog" &&
    fail "$name: unexpected report in the log"
done <<'ROWS'
frac    0.3 0    1 0.06 0.04 0.05 0.03   0  0 0.07  0.03  0.01   1  4 0
minoa   0.3 0.05 1 0.06 0.04 0.05 0.03   0  0 0.05  0.05  0.03   1  4 0
retlim  0.1 0    1 0.06 0.04 0.05 0.03   0  0 0.08  0.02  0      1  4 0
nosch   0.3 0    0 0.06 0.04 0.05 0.03   0  0 0     0.10  0.08   1  4 0
negroom 0.3 0    1 0.06 0.04 0.05 0.05 -25 25 0.07  0.03  0.03   1 -4 0
supsch  0.5 0    1 0.06 0.04 0.05 0.03   0  0 0.035 0.035 0.045 -4  4 1
late-frac 0.3 0  1 0.06 0.04 0.05 0.03   0  0 0.07  0.03  0.01   1  4 0
late-neg  0.3 0  1 0.06 0.04 0.05 0.05 -25 25 0.07  0.03  0.03   1 -4 0
ROWS

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "simple AHS: supply, return, recirculation, outdoor air and exhaust flows and pressures as derived"
