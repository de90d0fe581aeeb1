# prj-compare: what the scripts that compare the engine's results on two forms of one
# project share (sourced): the reference project with the orifice elements' derived values
# as the editor's reader makes them, and the comparison of two SIM files.

# The original with the orifice elements' diameter and laminar coefficient as the editor's
# reader makes them (see the header).
recompute_orifices() {
  awk '
  function lam(C, n, A, D, Re,   F, g) {
    if (!(C > 0) || !(n > 0) || !(D > 0)) return 0
    F = Re * 1.81625e-5 * A / D
    g = (F / (1.097315 * C)) ^ (1 / n)
    if (g < 1e-10) g = 1e-10
    return F * 1.81625e-5 / (g * 1.2041)
  }
  /^!/ { print; next }
  state == 0 && $3 == "plr_orfc" && $1 ~ /^[0-9]+$/ { kind = 0; state = 1; print; next }
  state == 0 && $3 == "dct_plr" && $1 ~ /^[0-9]+$/ { kind = 30; state = 1; print; next }
  state == 1 { state = 2; print; next }          # the description
  state == 2 {
    state = 0
    D = sqrt(1.27324 * $4)
    $5 = sprintf("%.9g", D)
    $1 = sprintf("%.9g", lam($2, $3, $4, D, kind == 0 ? $7 : 30))
    print; next
  }
  { print }' "$1"
}

# simcmp A B [TOL]: "ok" when both files have the same length and every float32 agrees to
# the relative tolerance TOL (1e-5 when not given).
simcmp() {
  [ "$(wc -c <"$1")" = "$(wc -c <"$2")" ] || { echo "sizes $(wc -c <"$1") $(wc -c <"$2")"; return; }
  paste <(od -An -v -w4 -tf4 "$1") <(od -An -v -w4 -tf4 "$2") | awk -v tol="${3:-1e-5}" '
  { a = $1 + 0; b = $2 + 0; d = a - b; if (d < 0) d = -d; m = (a < 0 ? -a : a); n = (b < 0 ? -b : b)
    if (n > m) m = n
    if (m > 1e-30 && d / m > worst) { worst = d / m; at = NR } }
  END { if (worst > tol + 0) printf "float %d differs by %g\n", at, worst; else print "ok" }'
}

