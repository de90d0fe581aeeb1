# couple-shaft.awk: the steady state of the shaft of couple-shaft.prj worked by hand (awk
# functions and a BEGIN block for the couple- end-to-end scripts; no engine code).
#   -v M=molar mass of the gas (kg/kmol) -v dz=densZP -v sd=stackD
# prints "C R rho P dP_low F_low dP_high F_high" (flows out of the shaft, kg/s; Pa; kg/m3).
#
# The shaft (node at 0 m, T = 293.15 K like outdoors) gets F = 0.01 kg/s of outdoor air (pure
# dry air) from a constant-mass-flow fan and G = 1e-3 kg/s of the gas from a source; it opens
# to outdoors at 0 m and at H = 20 m through orifices F_i = sign(dP_i) C sqrt(rho_up) |dP_i|^0.5,
# C = 0.01. Pb = 101325 Pa, grav 9.8055 m/s2, R_k = 8314.41 / M_k J/(kg K).
#   Make-up: the gas is part of the air, so the mixture's gas constant is
#     R(C) = (1 - C) R_air + C R_gas   (C the gas mass fraction)
#   and the shaft's density rho = Pb / (R(C) T), or (P + Pb) / (R(C) T) with densZP; outdoors
#   rho_o = Pb / (R_air T) = 1.2040966 kg/m3.
#   Openings, P the shaft pressure at 0 m above Pb:
#     low  (0 m):  dP_1 = P
#     high (20 m): linear      dP_2 = P - grav H (rho - rho_o)
#                  exponential dP_2 = (P + Pb) exp(-grav H / (R T)) - Pb exp(-grav H / (R_air T))
#   Air balance (the source is air that enters the shaft): F_1 + F_2 = F + G, solved for P by
#   bisection (monotonic in P).
#   Gas balance: only the source brings gas, the outflows carry C: C x (sum of outflows) = G.
#   The outflow grows with C (a heavier shaft drives more air round through the openings), so
#   C x outflow(C) - G is monotonic: C by bisection on [0, 1] with the air balance inside.
#   Neutral gas (M = 28.9645): no stack, C = G / (F + G) = 1/11, both openings carry 0.0055
#   kg/s at P = (0.0055 / (0.01 sqrt(1.2040966)))^2 = 0.2512257 Pa.
#   SF6 (M = 146.06, linear, densZP 0): C = 0.0381554, R = 278.2745 J/(kg K), rho = 1.242091,
#   P = 5.530112 Pa, low opening out 0.0262086 kg/s, high opening in 0.0152086 kg/s at
#   dP_2 = -1.920953 Pa: the gas turns the shaft's stack round, and the circulation dilutes it
#   to 0.038 instead of 0.091.
function flows(P, C,   i, up, a) {
  R = (1 - C) * Ra + C * 8314.41 / M
  rhoz = dz ? (P + Pb) / (R * T) : Pb / (R * T)
  for (i = 1; i <= 2; i++) {
    if (sd) dP[i] = (P + Pb) * exp(-g * z[i] / (R * T)) - Pb * exp(-g * z[i] / (Ra * T))
    else dP[i] = P - g * rhoz * z[i] + g * ro * z[i]
    up = dP[i] >= 0 ? rhoz : ro; a = dP[i] < 0 ? -dP[i] : dP[i]
    Fl[i] = (dP[i] < 0 ? -1 : 1) * Co * sqrt(up) * sqrt(a)
  }
  return Fl[1] + Fl[2] - F - G
}
function solveP(C,   lo, hi, mid, k) {
  lo = -1000; hi = 1000
  for (k = 0; k < 200; k++) { mid = 0.5 * (lo + hi); if (flows(mid, C) > 0) hi = mid; else lo = mid }
  flows(mid, C)
  return mid
}
function outflow(   s, i) { s = 0; for (i = 1; i <= 2; i++) if (Fl[i] > 0) s += Fl[i]; return s }
BEGIN {
  Pb = 101325; T = 293.15; g = 9.8055; Ra = 8314.41 / 28.9645; ro = Pb / (Ra * T)
  F = 0.01; G = 0.001; Co = 0.01; z[1] = 0; z[2] = 20
  lo = 0; hi = 1
  for (k = 0; k < 200; k++) { C = 0.5 * (lo + hi); P = solveP(C); if (C * outflow() > G) hi = C; else lo = C }
  printf "%.10g %.10g %.10g %.10g %.10g %.10g %.10g %.10g\n", C, R, rhoz, P, dP[1], Fl[1], dP[2], Fl[2]
}
