#!/usr/bin/env bash
# bldg-balance: duct balancing (sim_af 2) and its BAL report. One supply fan (duct 1,
# junction 1 -> 2) draws outdoor air through an intake terminal (junction 1, Kt 1) and feeds
# two identical branches (ducts 2 and 3: local loss C = 2, no length) ending in balance
# terminals into one room (junctions 3 and 4, Kt 1.5, design flows 0.1 and 0.2 kg/s, Cb 0.5
# and 0 at the start); the room leaks to outside through an orifice (C 0.1, n 0.5).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
#
# Hand solution (every node at 20 C, Pb 101325 Pa: rho = Pb / (287.055 x 293.15); all duct
# and terminal areas A = 0.0314159 m2; a loss K passes F with dP = K F^2 / (2 rho A^2)):
#   During balancing the fan delivers the design total 0.1 + 0.2 = 0.3 kg/s. The branches
#   share the junction-2 and room pressures, so (C + Kt + Cb3) F3^2 = (C + Kt + Cb4) F4^2.
#   The larger terminal is never over-supplied and keeps Cb4 = 0; with F4 = 2 F3,
#   Cb3 = 4 (C + Kt) - (C + Kt) = 3 (C + Kt) = 10.5. Relative flows within 10 afrcnvg of 1.
#   Room: P_room = (0.3 / (0.1 sqrt(rho)))^2. Intake: P1 = -Kt1 0.3^2 / (2 rho A^2).
#   Junction 2: P2 = P_room + (C + Kt) 0.2^2 / (2 rho A^2). Fan rise = P2 - P1.
#   Speed ratio of the curve P(v) = a0 + a1 v + a2 v^2 + a3 v^3 (200, -200, -1000, -20000;
#   the reader refuses a curve whose slope vanishes anywhere, so no pure quadratic): the
#   rise at speed s is R(s) = s^2 h P(q / (s h)), h = rho / 1.2041, q = 0.3; R(s) = rise is
#   solved here by bisection to 1e-12. With a1 = -1e5 the curve cannot reach the point even
#   at s = 128 (the s^2 h a0 term loses to a1 q s): ratio 0.
#   Codes 2 to 5: the set-up lines as the report format gives them, worked from the
#   fixture's junction numbers and walker order (terminal links in junction order; the
#   fan system lists its terminals latest-finished first).
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" bldg-balance

# variant NAME [awk -v assignments]: the fixture with any of: t1bal/t1qd (junction 1's
# balance flag and design flow), t3qd (junction 3's design flow), nobal (no balance flags),
# afcalc, afmaxi, afrcnvg, a1 (the fan curve), d1elem (duct 1's element: 2 makes it a plain
# duct), exhaust (the room's path becomes a 0.3 kg/s exhaust fan), pfq.
variant() {
  local name=$1
  shift
  awk "$@" '
    function term(k, v,   i) { for (i = 1; i <= NF; i++) if ($i == "T:") { $(i + k) = v; return } }
    prev ~ /^!sim_af/ { if (afcalc != "") $2 = afcalc; if (afmaxi != "") $3 = afmaxi; if (afrcnvg != "") $4 = afrcnvg }
    prev2 ~ /^curve:/ && a1 != "" { $2 = a1 }
    /^ +1 +0 +1 +-1 +1 / && /T:/ { if (t1bal != "") term(6, t1bal); if (t1qd != "") term(9, t1qd) }
    /^ +3 +0 +1 +1 +2 / && /T:/ { if (t3qd != "") term(9, t3qd); if (nobal != "") term(6, 0) }
    /^ +4 +0 +1 +1 +3 / && /T:/ { if (nobal != "") term(6, 0) }
    /^ +1 +0 +1 +2 +1 / && d1elem != "" { $5 = d1elem }
    /^ +1 +0 +1 +-1 +1 / && !/T:/ && exhaust != "" { $5 = 2 }
    prev ~ /^!bcx dcx pfq/ && pfq != "" { $3 = pfq }
    { print; prev2 = prev; prev = $0 }' "$HERE/bldg-balance.prj" >"$name.prj"
}

# close NAME WHAT GOT WANT TOL: |GOT - WANT| <= TOL
close() {
  awk -v got="$3" -v want="$4" -v tol="$5" 'BEGIN {
    if (got !~ /^[-+0-9.eE]+$/) exit 1; d = got - want; if (d < 0) d = -d; exit d <= tol ? 0 : 1 }' ||
    fail "$1: $2 $3, expected $4 (within $5)"
}
# failed_setup NAME: a set-up that stopped with an ERROR is a failed run that keeps its BAL.
failed_setup() {
  run_engine "$1"
  local st=$?
  [ "$st" = 2 ] || fail "$1: exit status $st, expected 2"
  lf_reports "$1"
  grep -q "Simulation completed successfully" "$1.xlog" && fail "$1: reported as completed"
  [ -f "$1.bal" ] || fail "$1: the BAL report was removed"
  [ -f "$1.sim" ] && fail "$1: the SIM file of a failed run was kept"
  return 0
}

read -r RHO P1 P2 RISE SPEED <<EOF
$(awk 'BEGIN {
  rho = 101325 / (287.055 * 293.15); A = 0.0314159; k = 2 * rho * A * A
  p1 = -1 * 0.09 / k; proom = (0.3 / (0.1 * sqrt(rho)))^2; p2 = proom + 3.5 * 0.04 / k; m = p2 - p1
  h = rho / 1.2041; q = 0.3; lo = 0.01; hi = 100
  for (i = 0; i < 200; i++) { s = (lo + hi) / 2; v = q / (s * h); r = s * s * h * (200 - 200 * v - 1000 * v * v - 20000 * v * v * v); if (r < m) lo = s; else hi = s }
  printf "%.10g %.10g %.10g %.10g %.10g\n", rho, p1, p2, m, (lo + hi) / 2 }')
EOF

# --- balanced: code 0 -------------------------------------------------------------------
name=balanced
variant "$name" -v afrcnvg=1e-6 -v pfq=1
if run_completed "$name"; then
  lf_reports "$name"
  grep -q "Duct balancing complete" "$name.xlog" || fail "$name: no completion note"
  bal=$name.bal
  expect_text "$name" "code line" "$(sed -n 1p "$bal")" "0 ! Flow balance iterations converged"
  expect_text "$name" "headers" "$(sed -n '2,3p' "$bal" | tr '\n\t' '|,')" \
    "!fan,duct #,flow [kg/s],Prise [Pa],RPMratio|!trm,jctn #,rel-flow [-],Cb [-]|"
  expect_text "$name" "last line" "$(tail -n 1 "$bal")" "end"
  expect_text "$name" "line count" "$(wc -l <"$bal" | tr -d ' ')" 7
  read -r tag duct flow rise ratio <<<"$(sed -n 4p "$bal")"
  expect_text "$name" "fan line" "$tag $duct" "fan 1"
  close "$name" "fan flow" "$flow" 0.3 1e-5
  close "$name" "fan rise" "$rise" "$RISE" 0.01
  close "$name" "speed ratio" "$ratio" "$SPEED" 2e-5
  # terminals from j = n down to 1: junction 3 finished first, so it is listed first
  read -r tag j3 rel3 cb3 <<<"$(sed -n 5p "$bal")"
  read -r tag j4 rel4 cb4 <<<"$(sed -n 6p "$bal")"
  expect_text "$name" "terminal junctions" "$j3 $j4" "3 4"
  close "$name" "relative flow 3" "$rel3" 1 1e-5
  close "$name" "relative flow 4" "$rel4" 1 1e-5
  close "$name" "Cb of junction 3" "$cb3" 10.5 0.01
  expect_text "$name" "Cb of junction 4" "$cb4" 0
  [ -f "$name.sim" ] || fail "$name: no SIM file"
  expect_text "$name" "database steps" "$(sqlite3 "$name.sqlite3" 'SELECT COUNT(*) FROM TIME' 2>&1)" 1
fi

# --- the fan's curve cannot reach the point: ratio 0 -----------------------------------
name=weak-fan
variant "$name" -v afrcnvg=1e-6 -v a1=-1e5
if run_completed "$name"; then
  lf_reports "$name"
  read -r tag duct flow rise ratio <<<"$(sed -n 4p "$name.bal")"
  expect_text "$name" "speed ratio" "$ratio" "0.000000e+00"
fi

# --- not converged: code 1 after 2 afmaxi iterations ---------------------------------------
name=unconverged
variant "$name" -v afmaxi=5 -v afrcnvg=1e-9
# its steady initialisation's ERROR "Calculation of steady-state flows did not converge"
if run_with_errors "$name" 1; then
  lf_reports "$name"
  expect_text "$name" "code line" "$(sed -n 1p "$name.bal")" "1 ! Flow balance iterations did not converge"
  grep -q "Duct balance failed to converge in 10 iterations" "$name.xlog" || fail "$name: no warning of 10 iterations"
  expect_text "$name" "iterations" "$(grep -c '^Iteration' "$name.xlog")" 10
fi

# --- nothing to balance: code 2, exactly three lines -------------------------------------
name=nothing
variant "$name" -v nobal=1
if run_completed "$name"; then
  lf_reports "$name"
  expect_text "$name" "report" "$(tr '\n' '|' <"$name.bal")" "2 ! There are no terminals to balance|!|end|"
  grep -q "There are no terminals to balance" "$name.xlog" || fail "$name: no warning"
fi

# --- a return terminal on a supply branch, and one without design flow: code 3 -------------
for c in "reversed -0.1 -1.0000e-01" "no-design 0 0.0000e+00"; do
  read -r name qd shown <<<"$c"
  variant "$name" -v t3qd="$qd"
  failed_setup "$name"
  grep -q "Invalid flow direction(s)" "$name.xlog" || fail "$name: no ERROR"
  expect_text "$name" "head" "$(sed -n '1,2p' "$name.bal" | tr '\n\t' '|,')" "3 ! Invalid flow direction(s)|!trm,jct #,Fcalc,Fdes|"
  read -r tag j fc fd <<<"$(sed -n 3p "$name.bal")"
  expect_text "$name" "terminal" "$tag $j $fd" "trm 3 $shown"
  awk -v f="$fc" 'BEGIN { exit f > 0 ? 0 : 1 }' || fail "$name: computed flow $fc should run into the room"
  expect_text "$name" "end" "$(sed -n '4,$p' "$name.bal")" "end"
done

# --- no fan between the terminals and the intake: code 4 "at a fan" ------------------------
name=no-fan
variant "$name" -v d1elem=2 -v exhaust=1
failed_setup "$name"
grep -q "Failed to terminate link(s) at a fan" "$name.xlog" || fail "$name: no ERROR"
expect_text "$name" "report" "$(tr '\n\t' '|,' <"$name.bal")" \
  "4 ! Failed to terminate link(s) at a fan|!trm,jct #,dir +/-,jct #|trm,3,1,1|trm,4,1,1|end|"

# --- a walk that ends at a junction fed only by duct leakage: code 4 ----------------------
name=dead-end
cp "$HERE/bldg-balance-dead-end.prj" "$name.prj"
failed_setup "$name"
grep -q "Failed to terminate link(s)$" "$name.xlog" || fail "$name: no ERROR"
expect_text "$name" "report" "$(tr '\n\t' '|,' <"$name.bal")" \
  "4 ! Failed to terminate link(s) at a fan|!trm,jct #,dir +/-,jct #|trm,2,1,1|end|"

# --- one fan serving supply and return terminals: code 5 --------------------------------
name=mixed
variant "$name" -v t1bal=1 -v t1qd=-0.3
failed_setup "$name"
grep -q "Fan system includes supply and return terminals" "$name.xlog" || fail "$name: no ERROR"
expect_text "$name" "report" "$(tr '\n\t' '|,' <"$name.bal")" \
  "5 ! Fan system includes supply and return terminals|!fan path #,trm jct #|fan,1|trm,4|trm,3|trm,1|end|"

# --- an airflow method balancing cannot use --------------------------------------------
name=bad-method
variant "$name" -v afcalc=2
run_fatal "$name" "Invalid method, Call Ferrin"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "duct balancing: all passed"
