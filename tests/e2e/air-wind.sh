#!/usr/bin/env bash
# air-wind: wind on one room (22 C, outside 5 C) with an opening on its east wall (azimuth
# 90, C 0.04) and one on its west wall (azimuth 270, C 0.02), both at the room's own height
# (no stack term), under the steady weather's wind speed and direction. Each opening takes its
# wind pressure from a wind pressure profile (linear, periodic cubic spline or trigonometric,
# all through the same points) and a wind modifier of 0.6, or (one variant) a constant wind
# pressure; two variants reverse the west path's direction. The wind pressure differences,
# flows and room pressure read back from the SIM file must match the hand solution below.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
#
# Hand solution (Pb 101325 Pa, R 287.055 J/(kg K)):
#   Outside density rho_a = Pb / (R T_out) = 1.269032 kg/m3 at 5 C; room rho_r = 1.195938.
#   Wind angle on a wall theta = Wd - azimuth, brought into [0, 360); Cp(theta) interpolated
#   linearly in the profile table (0 0.6, 45 0.25, 90 -0.5, 135 -0.45, 180 -0.35, 225 -0.45,
#   270 -0.5, 315 0.25, 360 0.6). Wind pressure on the opening (above the outside static
#   pressure) Pw = wPmod x rho_a Ws^2 / 2 x Cp; a constant wind pressure replaces it.
#   The same points as a periodic cubic spline (type 2): second derivatives M from
#   M(i-1) + 4 M(i) + M(i+1) = 6 (y(i+1) - 2 y(i) + y(i-1)) / 45^2 around the circle, then the
#   usual cubic on each interval; and as the trigonometric form (type 3) fitted to the 0, 90,
#   180, 270 points: Cp = 0.5 (A0 |cos|^0.5 + A1 sign(cos) |cos|^0.75 + A2 sin^4 + A3 sin),
#   A0 = C0 + C180 = 0.25, A1 = C0 - C180 = 0.95, A2 = C90 + C270 = -1, A3 = C90 - C270 = 0.
#   Room -> outside pressure difference dP = P - Pw (outside -> room: Pw - P); orifice flow
#   F = sign(dP) C sqrt(rho_up) |dP|^n; the room's balance is solved for P by bisection.
#   Example Ws 6 m/s from 250 degrees: east theta 160, Cp = (-0.35 x 25 + -0.45 x 20)/45
#   = -0.394444; west theta 340 (-20 wrapped), Cp = (0.6 x 25 + 0.25 x 20)/45 = 0.444444;
#   q = 0.6 x 1.269032 x 36 / 2 = 13.705541 Pa, Pw_east = -5.406075 Pa, Pw_west = 6.091352 Pa.
#   n 0.5: 0.04^2 rho_r (P - Pw_e) = 0.02^2 rho_a (Pw_w - P) gives P = -2.995515 Pa, and
#   F = 0.04 sqrt(1.195938 x 2.410560) = 0.067916 kg/s out of the east opening.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" air-wind

# variant NAME WS WD N MODE TYPE (MODE: prof both profiles; rev west path from outside to
# room; const west opening with a constant wind pressure of -3 Pa, no profile; TYPE the
# profile: 1 linear, 2 periodic spline, 3 trigonometric)
variant() {
  awk -v ws="$2" -v wd="$3" -v n="$4" -v mode="$5" -v type="$6" '
    /! steady simulation$/ { $1 = 278.15; $3 = ws; $4 = wd }
    prev ~ /^(east|west):/ { $3 = n }
    /^ *[12] +1 +1 +-1 / {
      $7 = type
      if ($1 == 2 && mode == "rev") { $3 = -1; $4 = 1 }
      if ($1 == 2 && mode == "const") { $7 = 0; $16 = -3 }
    }
    { print; prev = $0 }' "$HERE/air-wind.prj" >"$1.prj"
}

# name          Ws  Wd   n     mode   type
cases="
w250            6   250  0.5   prof   1
w80             6   80   0.5   prof   1
w100            4   100  0.5   prof   1
w300-065        6   300  0.65  prof   1
w250-rev        6   250  0.5   rev    1
w250-const      6   250  0.5   const  1
w250-spline     6   250  0.5   prof   2
w80-spline      6   80   0.65  prof   2
w250-trig       6   250  0.5   prof   3
w80-trig        6   80   0.5   rev    3
"
while read -r name ws wd n mode type; do
  [ -n "$name" ] || continue
  variant "$name" "$ws" "$wd" "$n" "$mode" "$type"
  steady_sim "$name" 2 2 || continue
  # the step record's weather: wind speed and direction at rec+16, rec+20
  wsim=$(sim_f32 "$name.sim" $((rec + 16))); dsim=$(sim_f32 "$name.sim" $((rec + 20)))
  near "$name" "step record wind speed" "$wsim" "$ws"
  near "$name" "step record wind direction" "$dsim" "$wd"
  vals=$(od -An -t f4 -v -j $((rec + 24)) -N 48 "$name.sim" | tr -s ' \n' ' ')
  awk -v name="$name" -v ws="$ws" -v wd="$wd" -v n="$n" -v mode="$mode" -v type="$type" -v v="$vals" '
    function cp(theta,   i, t, h, b, cc, d, ph, co, si) {
      while (theta < 0) theta += 360; while (theta >= 360) theta -= 360
      if (type == 3) {      # 0.5 (A0 |cos|^0.5 + A1 sign(cos) |cos|^0.75 + A2 sin^4 + A3 sin)
        ph = theta * 3.14159265358979 / 180; co = cos(ph); si = sin(ph)
        return 0.5 * ((c[1] + c[5]) * sqrt(co < 0 ? -co : co) + (c[1] - c[5]) * (co < 0 ? -1 : 1) * (co < 0 ? -co : co) ^ 0.75 + (c[3] + c[7]) * si ^ 4 + (c[3] - c[7]) * si)
      }
      for (i = 1; i < np; i++) if (theta >= ang[i] && theta <= ang[i + 1]) break
      t = theta - ang[i]; h = ang[i + 1] - ang[i]
      if (type == 2) {      # the cubic of the periodic spline on this interval
        b = (c[i + 1] - c[i]) / h - (2 * M[i] + M[i + 1]) * h / 6; cc = M[i] / 2; d = (M[i + 1] - M[i]) / (6 * h)
        return c[i] + b * t + cc * t * t + d * t * t * t
      }
      return (c[i + 1] * t + c[i] * (h - t)) / h
    }
    function spline(   i, k, im, ip, h) {    # second derivatives of the periodic spline
      h = 45; for (i = 1; i < np; i++) M[i] = 0
      for (k = 0; k < 200; k++)      # M(i-1) + 4 M(i) + M(i+1) = 6 (y(i+1) - 2 y(i) + y(i-1))/h^2, cyclic
        for (i = 1; i < np; i++) {
          im = i == 1 ? np - 1 : i - 1; ip = i + 1
          M[i] = (6 * (c[ip] - 2 * c[i] + c[im]) / (h * h) - M[im] - M[ip == np ? 1 : ip]) / 4
        }
      M[np] = M[1]
    }
    function flows(P,   i, up, a, sgn) {   # dP and flow of each link as written; returns the room outflow
      out = 0
      for (i = 1; i <= 2; i++) {
        sgn = (i == 2 && mode == "rev") ? -1 : 1          # link direction: +1 room -> outside
        dP[i] = sgn * (P - Pw[i])
        up = (sgn * dP[i] >= 0) ? rr : ra; a = dP[i] < 0 ? -dP[i] : dP[i]
        F[i] = (dP[i] < 0 ? -1 : 1) * C[i] * sqrt(up) * a ^ n
        out += sgn * F[i]
      }
      return out
    }
    function check(what, got, want, tol) {
      if ((got - want > tol) || (want - got > tol)) { printf "FAIL: %s: %s %.7g, expected %.7g\n", name, what, got, want; bad++ }
    }
    BEGIN {
      split(v, w, " "); if (w[1] == "") { for (i = 1; i < 12; i++) w[i] = w[i + 1] }
      np = split("0 45 90 135 180 225 270 315 360", ang, " "); split("0.6 0.25 -0.5 -0.45 -0.35 -0.45 -0.5 0.25 0.6", c, " ")
      spline()
      Pb = 101325; Rg = 287.055; ra = Pb / (Rg * 278.15); rr = Pb / (Rg * 295.15)
      C[1] = 0.04; C[2] = 0.02; q = 0.6 * ra * 0.5 * ws * ws
      Pw[1] = q * cp(wd - 90); Pw[2] = (mode == "const") ? -3 : q * cp(wd - 270)
      lo = -1000; hi = 1000
      for (it = 0; it < 200; it++) { mid = (lo + hi) / 2; if (flows(mid) > 0) hi = mid; else lo = mid }
      P = (lo + hi) / 2; flows(P)
      scale = F[1] < 0 ? -F[1] : F[1]
      for (i = 1; i <= 2; i++) {
        a = dP[i] < 0 ? -dP[i] : dP[i]
        check("opening " i " dP", w[4 * i - 2], dP[i], 1e-5 * a + 1e-6)
        check("opening " i " flow", w[4 * i - 1], F[i], 1e-5 * scale)
      }
      check("room pressure", w[11], P, 1e-5 * (P < 0 ? -P : P) + 1e-6)
      check("room density", w[12], rr, 1e-6 * rr)
      exit (bad > 0)
    }' || FAILS=$((FAILS + 1))
done <<<"$cases"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "air wind: wind pressures, flows and room pressure agree with the hand solution"
