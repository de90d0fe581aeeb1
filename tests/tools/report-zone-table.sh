#!/usr/bin/env bash
# report-zone-table: the engine runs examples/house.prj (ducts, junctions, terminals, one into
# the ambient); the editor's zone table export (sim-view export=zones) must equal the table
# built here from the SIM file's bytes (sim-dump.sh: each link's two flows at the first
# step, its index table: which path or duct each link is) and the project's path zones and
# duct terminals:
#   forward F = positive parts of flow 0 and flow 1, backward B = magnitudes of the negative
#   parts; a path from zone n to zone m adds F to [n][m] and B to [m][n]; a duct segment
#   whose first junction is a terminal in zone z adds F to [z][duct] and B to [duct][z], one
#   whose second junction is a terminal adds F to [duct][z] and B to [z][duct]; the ambient
#   is the last index, the duct system the one before it.
#   report-zone-table.sh SIM-VIEW NORVEL-X ROOT
set -euo pipefail
view=$1 nx=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") root=$3
run() { ${NV_RUNNER:-} "$@"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$root/examples/house.prj" "$tmp/"
(cd "$tmp" && run "$nx" house.prj >/dev/null 2>&1) || { echo "FAIL: the engine did not run"; exit 1; }
run "$view" "$tmp/house.prj" export=zones "$tmp/zones.txt" || { echo "FAIL: sim-view export"; exit 1; }
tr -d '\r' <"$tmp/zones.txt" >"$tmp/got.txt"
bash "$root/scripts/sim-dump.sh" "$tmp/house.sim" >"$tmp/dump.txt"
# The link index table: types (0 path, 1 duct segment, 2 terminal, 3 leak) and numbers.
od -An -v -t d4 -w4 --endian=little "$tmp/house.sim" | awk '
  NR <= 17 { h[NR - 1] = $1 + 0; next }
  { w[NR - 18] = $1 + 0 }
  END {
    N = h[14]; C = h[15]; L = h[16]; at = 2 * N + 2 * C
    for (i = 1; i <= L; i++) print "link", i, w[at + i - 1], w[at + L + i - 1]
  }' >"$tmp/links.txt"
awk -F'\t' '
  function near(a, b,   d, m) { a += 0; b += 0; d = a - b; if (d < 0) d = -d; m = a < 0 ? -a : a; if ((b < 0 ? -b : b) > m) m = b < 0 ? -b : b; return d <= 2e-5 * m + 1e-9 }
  function pos(x) { return x > 0 ? x : 0 }
  function neg(x) { return x < 0 ? -x : 0 }
  function slot(z) { return z in zi ? zi[z] : A }
  function add(i, j, v) { cell[i, j] += v }
  FILENAME ~ /links.txt$/ { split($0, f, " "); ltype[f[2]] = f[3]; lnr[f[2]] = f[4]; next }
  FILENAME ~ /dump.txt$/ {
    split($0, f, " ")
    if (f[1] == "record" || f[1] == "day") { recs++; next }
    if (recs == 1 && f[1] == "path") { F[f[2]] = pos(f[7]) + pos(f[9]); B[f[2]] = neg(f[7]) + neg(f[9]) }
    next
  }
  FILENAME ~ /house.prj$/ {
    split($0, f, " ")
    if ($0 ~ /^[0-9]+ ! /) { sec = $0; sub(/^[0-9]+ ! /, "", sec); sub(/:.*/, "", sec); next }
    if (f[1] == "-999" || $0 ~ /^!/ || $0 ~ /^[ \t]*!/) next
    if (sec == "levels plus icon data" && length(f) >= 7) lname[f[1]] = f[7]
    else if (sec == "zones") { nz++; zi[f[1]] = nz; zlev[nz] = f[6]; zname[nz] = f[11]; zvol[nz] = f[8] }
    else if (sec == "flow paths") { pn[f[1]] = f[3]; pm[f[1]] = f[4] }
    else if (sec == "duct junctions") { nj++; jt[f[1]] = f[3]; jz[f[1]] = f[4] }
    else if (sec == "duct segments") { dn[f[1]] = f[3]; dm[f[1]] = f[4] }
    next
  }
  FNR == 1 { A = nz + (nj > 0 ? 2 : 1); duct = A - 1
    for (l in ltype) {
      if (ltype[l] == 0) { n = slot(pn[lnr[l]]); m = slot(pm[lnr[l]]); add(n, m, F[l]); add(m, n, B[l]) }
      else if (ltype[l] == 1) {
        a = dn[lnr[l]]; b = dm[lnr[l]]
        if (jt[a] != 0) { z = slot(jz[a]); add(z, duct, F[l]); add(duct, z, B[l]) }
        if (jt[b] != 0) { z = slot(jz[b]); add(duct, z, F[l]); add(z, duct, B[l]) }
      }
    }
  }
  # The export: title lines, two heading lines, one row per zone, the duct and ambient rows.
  FNR <= 3 { next }
  FNR == 4 { want = "level\t "; for (i = 1; i <= nz; i++) want = want "\t" lname[zlev[i]]; want = want "\t \t \t "
             if ($0 != want) { print "FAIL heading: " $0 " != " want; bad++ }; next }
  FNR == 5 { want = " \tfrom\\to"; for (i = 1; i <= nz; i++) want = want "\t" zname[i]; want = want "\tduct\tambt\tvol"
             if ($0 != want) { print "FAIL heading: " $0 " != " want; bad++ }; next }
  {
    r = FNR - 5; rows++
    label = r <= nz ? lname[zlev[r]] "\t" zname[r] : r == duct ? " \tduct" : " \tambt"
    if ($1 "\t" $2 != label) { print "FAIL row " r ": " $1 " " $2 " != " label; bad++ }
    for (j = 1; j <= A; j++) {
      checked++
      if (!near($(j + 2), cell[r, j])) { print "FAIL cell " r " " j ": " $(j + 2) " != " cell[r, j]; bad++ }
      if (cell[r, j] > 0) nonzero++
    }
    if (r <= nz && !near($(A + 3), zvol[r])) { print "FAIL volume of " zname[r] ": " $(A + 3); bad++ }
  }
  END {
    if (rows != A || nonzero < 10) { print "FAIL: " rows " rows, " nonzero " non-empty cells"; bad++ }
    if (!bad) print "ok house: " checked " cells, " nonzero " non-empty"
    exit bad > 0
  }
' "$tmp/links.txt" "$tmp/dump.txt" "$root/examples/house.prj" "$tmp/got.txt"
