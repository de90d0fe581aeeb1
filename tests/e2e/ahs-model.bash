# ahs-model: helpers of the ahs- end-to-end scripts (sourced, not a test itself): the project
# of one simple AHS serving two rooms (ahs-system.prj) with its marks set, and the tracer
# balances of that network worked by hand in awk.

# ahs_variant NAME SIMMF GAMMA CCDEF F FMIN SCH FS1 FS2 FR1 FR2 PR PS FLO FLR C1: NAME.prj from
# ahs-system.prj: contaminant mode, trace gamma, outdoor mass fraction, outdoor-air fraction
# and minimum, schedule on the recirculation path (1) or none (0), supply and return design
# flows, the AHS return and supply zones' P0, the filters on the outdoor-air and recirculation
# paths (1, 2 or 0: both use a constant efficiency of 0.5), Room1's initial mass fraction and,
# optionally, the AHS return and supply zones' volumes (2 and 3 m3) and the schedule of
# supply path 1 (0: none).
ahs_variant() {
  local n=$1; shift
  sed -e "s/@SIMMF@/$1/;s/@GAMMA@/$2/;s/@CCDEF@/$3/;s/@F@/$4/g;s/@FMIN@/$5/;s/@SCH@/$6/;s/@FS1@/$7/" \
      -e "s/@FS2@/$8/;s/@FR1@/$9/;s/@FR2@/${10}/;s/@PR@/${11}/;s/@PS@/${12}/;s/@FLO@/${13}/;s/@FLR@/${14}/;s/@C1@/${15}/" \
      -e "s/@VR@/${16:-2}/;s/@VS@/${17:-3}/;s/@SS1@/${18:-0}/" \
      "$HERE/ahs-system.prj" >"$n.prj"
}

# ahs_tracer "fs1 fs2 fr1 fr2 F OA X" "po pr" CO "P1 P2 PR PS" C1 THETA DT STEPS [VR VS]: the tracer in
# Room1, Room2, the AHS return and supply nodes (unknowns 1..4), one line "t C1 C2 CR CS" per
# step from t = 0 (STEPS 0: the steady state, one line). The flows are the hand values of the
# airflow (kg/s); po, pr the penetrations of the outdoor-air and recirculation filters; CO the
# outdoor mass fraction. Balances M dC/dt = K C + e with, for every flow F from i to j, F off
# i's diagonal and p F into row j (p the penetration, 1 without a filter), an inflow from
# outdoors adding p CO F to e. Air masses M = (P + Pb) V / (R T) with Pb = 101325 Pa,
# R = 287.055 J/(kg K), T = 293.15 K and V = 50, 30, VR (2), VS (3) m3 (P the node's gage
# pressure). A node without air mass is in balance at every step: its row is K x = -e.
# The step: (M - th dt K) x1 = M x0 + (1 - th) dt (K x0 + e) + th dt e; the steady state
# solves K x = -e. Gaussian elimination with partial pivoting.
ahs_tracer() {
  awk -v flows="$1" -v pens="$2" -v Co="$3" -v press="$4" -v c10="$5" -v th="$6" -v dt="$7" -v steps="$8" -v vr="${9:-2}" -v vs="${10:-3}" '
    function flow(i, j, F, p) {       # F > 0 from i to j; node 0 is outdoors
      if (F < 0) { t = i; i = j; j = t; F = -F }
      if (i > 0) K[i, i] -= F
      if (j > 0) { if (i > 0) K[j, i] += p * F; else e[j] += p * Co * F }
    }
    function solve(n,   i, j, k, r, m, t) {   # A x = b into x
      for (k = 1; k <= n; k++) {
        r = k; for (i = k + 1; i <= n; i++) if ((A[i, k] < 0 ? -A[i, k] : A[i, k]) > (A[r, k] < 0 ? -A[r, k] : A[r, k])) r = i
        for (j = 1; j <= n; j++) { t = A[k, j]; A[k, j] = A[r, j]; A[r, j] = t }
        t = b[k]; b[k] = b[r]; b[r] = t
        for (i = k + 1; i <= n; i++) { m = A[i, k] / A[k, k]; for (j = k; j <= n; j++) A[i, j] -= m * A[k, j]; b[i] -= m * b[k] }
      }
      for (i = n; i >= 1; i--) { t = b[i]; for (j = i + 1; j <= n; j++) t -= A[i, j] * x[j]; x[i] = t / A[i, i] }
    }
    BEGIN {
      split(flows, q, " "); split(pens, pp, " "); split(press, P, " ")
      V[1] = 50; V[2] = 30; V[3] = vr; V[4] = vs
      for (i = 1; i <= 4; i++) { M[i] = (P[i] + 101325) * V[i] / (287.055 * 293.15); e[i] = 0; for (j = 1; j <= 4; j++) K[i, j] = 0 }
      flow(4, 1, q[1], 1); flow(4, 2, q[2], 1); flow(1, 3, q[3], 1); flow(2, 3, q[4], 1)
      flow(3, 4, q[5], pp[2]); flow(0, 4, q[6], pp[1]); flow(3, 0, q[7], 1)
      flow(1, 0, q[1] - q[3], 1); flow(2, 0, q[2] - q[4], 1)
      if (steps == 0) {
        for (i = 1; i <= 4; i++) { b[i] = -e[i]; for (j = 1; j <= 4; j++) A[i, j] = K[i, j] }
        solve(4); printf "0 %.12g %.12g %.12g %.12g\n", x[1], x[2], x[3], x[4]; exit
      }
      c[1] = c10; c[2] = c[3] = c[4] = 0
      printf "0 %.12g %.12g %.12g %.12g\n", c[1], c[2], c[3], c[4]
      for (s = 1; s <= steps; s++) {
        for (i = 1; i <= 4; i++) {
          kx = 0; for (j = 1; j <= 4; j++) { kx += K[i, j] * c[j]; A[i, j] = -th * dt * K[i, j] }
          A[i, i] += M[i]; b[i] = M[i] * c[i] + (1 - th) * dt * (kx + e[i]) + th * dt * e[i]
          if (M[i] == 0) { for (j = 1; j <= 4; j++) A[i, j] = K[i, j]; b[i] = -e[i] }
        }
        solve(4); for (i = 1; i <= 4; i++) c[i] = x[i]
        printf "%d %.12g %.12g %.12g %.12g\n", s * dt, c[1], c[2], c[3], c[4]
      }
    }'
}

# ahs_system_first NAME: NAME.prj with the AHS's recirculation, outdoor-air and exhaust paths
# (5, 6, 7) listed first as paths 1, 2, 3 and the supply and return paths (1..4) after them
# as 4..7, the AHS record naming 1, 2, 3; ahs_new_link OLD gives a path's new number.
ahs_system_first() {
  awk '
    function renum(k) { return k >= 5 && k <= 7 ? k - 4 : (k <= 4 ? k + 3 : k) }
    function out(k,  s) { s = line[k]; sub(/^ *[0-9]+/, sprintf("%4d", renum(k)), s); print s }
    /! simple AHS:/ { ahs = 1 }
    ahs && $1 == 1 && NF >= 8 { $4 = 1; $5 = 2; $6 = 3; ahs = 0 }
    /! flow paths:/ { inp = 1; print; next }
    inp && /^-999/ { for (k = 5; k <= 7; k++) out(k); for (k = 1; k <= 4; k++) out(k); for (k = 8; k <= 9; k++) out(k); inp = 0 }
    inp && $1 ~ /^[0-9]+$/ { line[$1 + 0] = $0; next }
    { print }' "$1.prj" >"$1.tmp" && mv "$1.tmp" "$1.prj"
}
ahs_new_link() { if [ "$1" -ge 5 ] && [ "$1" -le 7 ]; then echo $(($1 - 4)); elif [ "$1" -le 4 ]; then echo $(($1 + 3)); else echo "$1"; fi; }
