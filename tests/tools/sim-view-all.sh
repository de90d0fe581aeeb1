#!/usr/bin/env bash
# sim-view-all: the engine runs example projects; the editor's reader (sim-view) then
# steps through each SIM file, and every sketch entry, node record and mass fraction it
# shows at each position must equal the record of that day and time that sim-dump.sh
# prints from the file's bytes.
#   sim-view-all.sh SIM-VIEW NORVEL-X ROOT
set -euo pipefail
view=$1 nx=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") root=$3
run() { ${NV_RUNNER:-} "$@"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {
  local name=$1; shift
  cp "$root/examples/$name.prj" "$tmp/"
  [ -f "$root/examples/$name.wth" ] && cp "$root/examples/$name.wth" "$tmp/"
  (cd "$tmp" && run "$nx" "$name.prj" >/dev/null 2>&1) || { echo "FAIL $name: the engine did not run"; fail=1; return; }
  run "$view" "$tmp/$name.prj" "$@" | tr -d '\r' >"$tmp/$name.view" || { echo "FAIL $name: sim-view"; fail=1; return; }
  bash "$root/scripts/sim-dump.sh" "$tmp/$name.sim" >"$tmp/$name.dump"
  if ! awk -v name="$name" '
    function g(x) { return sprintf("%.9g", x + 0) }
    # Equal at the precision sim-dump prints (six digits, rounded from the text of od).
    function near(a, b) { a += 0; b += 0; d = a - b; if (d < 0) d = -d; m = a < 0 ? -a : a; if ((b < 0 ? -b : b) > m) m = b < 0 ? -b : b; return d <= 1e-5 * m + 1e-30 }
    function same(got, want,   x, y, n, k) { n = split(got, x, " "); if (n != split(want, y, " ")) return 0; for (k = 1; k <= n; k++) if (!near(x[k], y[k])) return 0; return 1 }
    FNR == NR {
      if ($1 == "record") { key = $4 " " $5; if (!(key in seen)) { seen[key] = 1; cur = key } else cur = "" ; next }
      if ($1 == "day" && $3 == "summary:") { cur = ""; next }
      if (cur == "") next
      if ($1 == "path") P[cur, $2] = g($4) " " g($7) " " g($9)
      else if ($1 == "node" && $3 == "T") N[cur, $2] = g($4) " " g($7) " " g($10)
      else if ($1 == "node" && $3 == "mass") { v = ""; for (k = 5; k <= NF; k++) v = v " " g($k); C[cur, $2] = v }
      next
    }
    $1 == "time" { cur = $2 " " $3; positions++; if (!((cur, 1) in P) && !((cur, 1) in N)) { print name ": no record for day " cur; bad++ } ; next }
    $1 == "entry" {
      checked++
      want = P[cur, $6]; split(want, w, " ")
      if (($7 != 0 && !near($7, w[1])) || !near($8, w[2]) || !near($9, w[3])) { print name ": " cur " entry path " $6 ": " $7 " " $8 " " $9 " != " want; bad++ }
      next
    }
    $1 == "node" { checked++; got = g($3) " " g($4) " " g($5); if (!same(got, N[cur, $2])) { print name ": " cur " node " $2 ": " got " != " N[cur, $2]; bad++ }; next }
    $1 == "conc" { checked++; got = ""; for (k = 3; k <= NF; k++) got = got " " g($k); if (!same(got, C[cur, $2])) { print name ": " cur " conc " $2 ":" got " !=" C[cur, $2]; bad++ }; next }
    END { if (!positions || !checked) { print name ": nothing shown"; bad++ }; exit bad > 0 }
  ' "$tmp/$name.dump" "$tmp/$name.view"; then
    echo "FAIL $name"; fail=1; return
  fi
  echo "ok $name: $(grep -c '^time' "$tmp/$name.view") positions"
}
check house next last prev first
check tracer-day next next last next jump=5 ahead back prev first last jump=500 ahead back goto=1/12:00:00
check duct-balance next last
exit $fail
