#!/usr/bin/env bash
# results-vs-sim: what the editor showed after a run (its test driver's dump-results files)
# against the SIM file the run wrote, and that file against a run of the same saved project
# by this platform's engine.
#   results-vs-sim.sh SIM-VIEW NORVEL-X PROJECT.prj RESULTS.txt...
# Each RESULTS file names the result time it shows; sim-view at that time tells which path
# record each sketch entry's cell shows, and the entry's pressure difference and flows must
# equal that record as sim-dump.sh prints it (six digits). Then NORVEL-X runs a copy of the
# project (with its weather file) and every number of its sim-dump equals the first file's
# within 1e-5 relative (words and record layout equal).
set -euo pipefail
view=$1 nx=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") prj=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
name=$(basename "$prj" .prj)
dir=$(dirname "$prj")
wth=$(tr -d '\r' <"$prj" | awk 'NR == 10 { print $1 }')
mkdir -p "$tmp/a" "$tmp/b"
cp "$prj" "$dir/$name.sim" "$tmp/a/"
cp "$prj" "$tmp/b/"
if [ "$wth" != null ]; then cp "$dir/$wth" "$tmp/a/"; cp "$dir/$wth" "$tmp/b/"; fi
bash "$root/scripts/sim-dump.sh" "$tmp/a/$name.sim" >"$tmp/a.dump"
fail=0
for res in "$@"; do
  when=$(tr -d '\r' <"$res" | awk '$1 == "time" { printf "%d/%02d:%02d:%02d", $2, $3 / 3600, $3 % 3600 / 60, $3 % 60 }')
  [ -n "$when" ] || { echo "FAIL $res: no result time"; fail=1; continue; }
  "$view" "$tmp/a/$name.prj" "goto=$when" | tr -d '\r' >"$tmp/view" || { echo "FAIL $res: sim-view"; fail=1; continue; }
  tr -d '\r' <"$res" | awk -v res="$(basename "$res")" '
    function near(a, b) { a += 0; b += 0; d = a - b; if (d < 0) d = -d; m = a < 0 ? -a : a; if ((b < 0 ? -b : b) > m) m = b < 0 ? -b : b; return d <= 1e-5 * m + 1e-30 }
    FILENAME == ARGV[1] {
      if ($1 == "record") { cur = $4 " " $5; next }
      if ($1 == "day" && $3 == "summary:") { cur = ""; next }
      if (cur != "" && $1 == "path" && !((cur, $2) in P)) P[cur, $2] = $4 " " $7 " " $9
      next
    }
    FILENAME == ARGV[2] {
      if ($1 == "time") { at = $2 " " $3; delete S }
      else if ($1 == "entry") S[$2, $3, $4] = $6
      next
    }
    $1 == "time" { t = $3; shown = $2 " " sprintf("%02d:%02d:%02d", t / 3600, t % 3600 / 60, t % 60); if (shown != at) { print res ": shown at " shown ", sim-view at " at; bad++ }; next }
    $1 == "entry" {
      checked++
      if (!(($2, $3, $4) in S)) { print res ": entry at " $2 "," $3 " not in sim-view"; bad++; next }
      p = S[$2, $3, $4]; want = P[at, p]; split(want, w, " ")
      if (want == "" || ($6 != 0 && !near($6, w[1])) || !near($7, w[2]) || !near($8, w[3])) { print res ": " at " path " p ": " $6 " " $7 " " $8 " != " want; bad++ }
    }
    END { if (!checked) { print res ": no entries"; bad++ }; exit bad > 0 }
  ' "$tmp/a.dump" "$tmp/view" - || { echo "FAIL $res"; fail=1; continue; }
  echo "ok $(basename "$res"): $(grep -c '^entry' "$res") entries at $when"
done
(cd "$tmp/b" && "$nx" "$name.prj" >/dev/null 2>&1) || { echo "FAIL: $nx did not run $name.prj"; exit 1; }
bash "$root/scripts/sim-dump.sh" "$tmp/b/$name.sim" >"$tmp/b.dump"
if awk '
  function num(x) { return x ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ }
  function near(a, b) { a += 0; b += 0; d = a - b; if (d < 0) d = -d; m = a < 0 ? -a : a; if ((b < 0 ? -b : b) > m) m = b < 0 ? -b : b; return d <= 1e-5 * m + 1e-30 }
  FNR == NR { A[FNR] = $0; n = FNR; next }
  {
    if (FNR > n) { print "the second run has more lines"; bad++; exit 1 }
    split(A[FNR], a, " ")
    if (split($0, b, " ") != split(A[FNR], a, " ")) { print "line " FNR ": " A[FNR] " | " $0; bad++; next }
    for (k in b) if (num(a[k]) && num(b[k]) ? !near(a[k], b[k]) : a[k] != b[k]) { print "line " FNR ": " A[FNR] " | " $0; bad++; break }
  }
  END { if (FNR != n) { print "line counts " n " and " FNR; bad++ }; exit bad > 0 }
' "$tmp/a.dump" "$tmp/b.dump" >"$tmp/diff"; then
  echo "ok: the second run's $(wc -l <"$tmp/b.dump") lines equal"
else
  head -n 10 "$tmp/diff"; echo "FAIL: the two runs differ"; fail=1
fi
exit $fail
