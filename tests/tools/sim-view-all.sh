#!/usr/bin/env bash
# sim-view-all: the engine runs example projects; the editor's reader (sim-view) then
# steps through each SIM file, and every sketch entry, node record and mass fraction it
# shows at each position must equal the record of that day and time that sim-dump.sh
# prints from the file's bytes, and the Results Display texts of every zone, the ambient
# and every junction must equal those tests/tools/results-display-expected.py makes from the
# project's records and the SIM file's bytes (python3).
#   sim-view-all.sh SIM-VIEW NORVEL-X ROOT
set -euo pipefail
view=$1 nx=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") root=$3
run() { ${NV_RUNNER:-} "$@"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
# fixture NAME SOURCE.prj [AWK]: the project NAME.prj run by check, SOURCE edited by the awk
# program (variable prev holds the line before), with the weather file it names.
fixture() {
  local name=$1 src=$2 edit=${3:-'{ print }'}
  awk "{ line = \$0 } $edit { prev = line }" "$src" >"$tmp/$name.prj"
  local wth
  wth=$(awk 'NR == 10 { print $1 }' "$tmp/$name.prj")
  if [ "$wth" != null ]; then cp "$(dirname "$src")/$wth" "$tmp/"; fi
}
# check NAME MOVE...: the engine runs NAME.prj (made by fixture, else the example).
check() {
  local name=$1; shift
  [ -f "$tmp/$name.prj" ] || fixture "$name" "$root/examples/$name.prj"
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
  displays+=("$tmp/$name.prj" "$tmp/$name.sim" "$tmp/$name.view")
  echo "ok $name: $(grep -c '^time' "$tmp/$name.view") positions, $(grep -c '^entry' "$tmp/$name.view") entries"
}
displays=()
check house next last prev first
# The house's door (path 16) is drawn with both of its flows, one each way.
awk '$1 == "entry" && $6 == 16 && $8 > 0 && $9 < 0 { found = 1 } END { exit !found }' "$tmp/house.view" ||
  { echo "FAIL house: no two-way flow shown at the door"; fail=1; }
check tracer-day next next last next jump=5 ahead back prev first last jump=500 ahead back goto=1/12:00:00
check duct-balance next last
# Small fixtures, steady: the lone room with a two-way door and the simple AHS of the e2e
# tests, each drawn here on its ground level (walls, zone icons, the paths on the walls; the
# AHS icon and its supply and return points), so that their sketch entries are compared
# too; the tracer day started at 06:00 (the positions keep their
# times of day over midnight); the tracer day over the year end (Dec31 18:00 to Jan01 06:00,
# no weather file, so day 365 is followed by day 1).
# ground_icons "KIND COL ROW NR,...": the awk action that gives the empty ground level these icons.
ground_icons() {
  local n
  n=$(awk -F, '{ print NF }' <<<"$1")
  echo "/^ *1 +0\\.000 +3\\.000 +0 +0 +0 +Ground\$/ { print \"  1   0.000   3.000 $n 0 0 Ground\"
    n = split(\"$1\", ic, \",\"); for (k = 1; k <= n; k++) print \"  \" ic[k]; next }"
}
# The room (zone 1) inside walls from cell (2, 2) to (8, 12); the door (path 1, up: out of
# the room) in the top wall, the fan (path 2, left: into the room) in the right wall.
fixture door "$root/tests/e2e/air-door.prj" "$(ground_icons "14 2 2 0,15 12 2 0,17 2 8 0,16 12 8 0,5 5 4 1,23 6 2 1,28 12 5 2")
  /! steady simulation\$/ { \$1 = 263.15 } { print }"
check door next last prev
# Two rooms (zones 1 and 2) between walls from (2, 2) to (8, 20) divided at column 11; the
# leaks (paths 8, 9, up) in the top wall; the supply points (paths 1, 2) and return points
# (3, 4) in the rooms; the AHS icon outside.
fixture ahs "$root/tests/e2e/ahs-system.prj" "$(ground_icons "14 2 2 0,19 11 2 0,15 20 2 0,17 2 8 0,21 11 8 0,16 20 8 0,5 5 4 1,5 15 4 2,23 6 2 8,23 16 2 9,128 7 6 1,128 17 6 2,129 4 6 3,129 14 6 4,130 25 4 1")
  "'{ n = split("SIMMF=0 GAMMA=0.5 CCDEF=0 F=0.3 FMIN=0 SCH=1 FS1=.06 FS2=.04 FR1=.05 FR2=.05 PR=-25 PS=25 FLO=0 FLR=0 C1=0 VR=2 VS=3 SS1=0", kv, " ")
  for (k = 1; k <= n; k++) { split(kv[k], a, "="); gsub("@" a[1] "@", a[2]) }
  print }'
check ahs next last prev
# Both drawn: every path icon gives an entry (the AHS icon none), each one a path of the file.
for f in "door 2" "ahs 6"; do
  set -- $f
  got=$(awk '$1 == "time" { n++ } n == 1 && $1 == "entry" && $6 > 0 { e++ } END { print e + 0 }' "$tmp/$1.view")
  [ "$got" = "$2" ] || { echo "FAIL $1: $got sketch entries at the first position, $2 expected"; fail=1; }
done
# Room 1 of the AHS by hand: 0.06 kg/s supplied (path 1), 0.05 returned (path 3), so the
# remaining 0.01 leaves through its leak (path 8) to the ambient.
want="Sum 0.06 0.06|AHS1(Rec) / Ground 0 0.05|AHS1(Sup) / Ground 0.06 0|Ambient 0 0.01|"
got=$(awk '$1 == "time" { n++ } n == 1 && $0 == "zone 1" { on = 1; next } on && /^\| / && $2 ~ /^[0-9.e+-]+$/ {
  label = $4; for (k = 5; k <= NF; k++) label = label " " $k; printf "%s %g %g|", label, $2, $3; next } { on = 0 }' "$tmp/ahs.view")
[ "$got" = "$want" ] || { echo "FAIL ahs: room 1 shows $got, expected $want"; fail=1; }
fixture start-0600 "$root/examples/tracer-day.prj" 'prev ~ /^ *!date_st/ { $2 = $4 = $6 = "06:00:00" } { print }'
check start-0600 next last jump=5 back prev first goto=2/03:00:00
fixture year-end "$root/examples/tracer-day.prj" \
  'NR == 10 { $0 = "null ! no weather file" } prev ~ /^ *!date_st/ { $1 = $3 = "Dec31"; $5 = "Jan01"; $2 = $4 = "18:00:00"; $6 = "06:00:00" } { print }'
check year-end next last jump=3 back prev first goto=1/03:00:00 goto=365/23:00:00
# The Results Display texts of every zone, the ambient and every junction that sim-view
# printed, against those made from each project's records and SIM file's bytes.
if ! command -v python3 >/dev/null 2>&1; then
  echo "sim-view-all: no python3: the Results Display texts are not compared"
elif ! python3 "$root/tests/tools/results-display-expected.py" "${displays[@]}"; then
  fail=1
fi
exit $fail
