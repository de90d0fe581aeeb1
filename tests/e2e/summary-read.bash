# summary-read: shell helpers of the summary-file end-to-end scripts (sourced, not a test
# itself): reading tab-separated summary files and comparing with a tolerance.

# within WHAT GOT WANT TOL: fails unless GOT is a number with |GOT - WANT| <= TOL
within() {
  awk -v got="$2" -v want="$3" -v tol="$4" 'BEGIN {
    if (got !~ /^[-+0-9.eE]+$/) exit 1
    d = got - want; if (d < 0) d = -d; exit d <= tol ? 0 : 1 }' || fail "$1: $2, expected $3 (within $4)"
}
# field FILE KEY1 KEY2 N: field N of the first line whose first two fields are KEY1 KEY2
field() { awk -F'\t' -v a="$2" -v b="$3" -v n="$4" '$1 == a && $2 == b { print $n; exit }' "$1"; }
# plain_lines NAME...: the text files of run NAME (the summaries, its CEX detail files and
# the log) with line ends as "\n": a Windows build writes "\r\n".
plain_lines() {
  local f
  for f in "$1".ach "$1".age "$1".cbw "$1".cex "$1"_*.cex "$1".srf "$1".csm "$1".xlog; do
    [ -f "$f" ] || continue
    tr -d '\r' <"$f" >"$f.lf" && mv "$f.lf" "$f"
  done
}
