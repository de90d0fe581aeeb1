# GUI tests, the Data and Library Manager, species and schedules, control nodes and links, filters.
# Sourced by ../run-gui.sh (CTest gui-data), which gives run, ok, fail, winpath,
# picture, $DATA, $WORK, $SHOTS, $SMALL, $EXAMPLE, $USERDIR, $ENGINE, $WINE64; a scenario
# is a run line here with its checks after it.

# The Data and Library Manager: a project whose species a source/sink element uses, a
# library to browse; the project saved after the copy passes the engine's input test with
# both elements, and the library saved from the manager reads back and writes the same.
awk '/^0 ! source\/sink elements:/ { print "1 ! source/sink elements:"; print "1 CO2 ccf Breath"
       print "breathing"; print " 1e-06 0 0 0"; next } { print }' "$SMALL" >"$DATA/libproj.prj"
cp "$HERE/../fixtures/library/airflow.LB3" "$DATA/airflow.LB3"
run library library.scn "$WORK/appdata-library" no "$(winpath "$DATA/libproj.prj")"
# A library's CO2 copied over the project's (species-cols.prj: H2O, AIR, SF6, CO2 on its
# line) through Data > Species... and through Data > Contaminants... > Library...: each saved
# file keeps CO2 simulated in its column (species numbered by name: AIR 1, CO2 2, H2O 3,
# SF6 4) with the zones' initial fractions as read, under the library's description.
REPL=$DATA/library-replace
mkdir -p "$REPL"
cp "$HERE/species-cols.prj" "$REPL/lib-a.prj"
cp "$HERE/species-cols.prj" "$REPL/lib-b.prj"
cp "$HERE/../../examples/tracer-day.wth" "$HERE/../fixtures/library/contaminants.LB0" "$REPL/"
run species-library species-library.scn "$WORK/appdata-species-library" no "$(winpath "$REPL/lib-a.prj")"
for f in lib-a lib-b; do
  got=$(tr -d '\r' <"$REPL/$f.prj" | awk '/! contaminants:/ { print; getline; print }
    /^ *[0-9]+ [01] [01] .* CO2$/ { print $1, $2, $3; getline; print }
    /initial zone concentrations:/ { getline; getline; print; getline; print }' | tr '\n' '|')
  want="4 ! contaminants:|   3 1 4 2|2 1 0|carbon dioxide|   1  6.000e-03  9.940e-01  1.000e-06  8.000e-04|"
  want="$want   2  7.000e-03  9.930e-01  2.000e-06  9.000e-04|"
  if [ "$got" = "$want" ]; then ok; else fail "species-library: $f.prj holds '$got'"; fi
done
"$WINE64" "$ENGINE" "$(winpath "$DATA/library.prj")" -t </dev/null >"$WORK/library/input-test.txt" 2>&1 9>&-
if grep -q "Input test completed" "$WORK/library/input-test.txt" &&
   [ "$(tr -d '\r' <"$DATA/library.prj" | awk '/! flow elements:/,/^-999/' | grep -c ' \(Crack\|FanCmf\)$')" = 2 ]; then ok
else fail "library: library.prj lacks the copied elements or fails the input test: $(tail -n 3 "$WORK/library/input-test.txt")"; fi
if [ -n "$LIBTOOL" ]; then
  got=$("$WINE64" "$LIBTOOL" 3 "$(winpath "$DATA/saved.LB3")" "$(winpath "$DATA/again.LB3")" </dev/null 2>&1 9>&- | tr -d '\r')
  if [ "$got" = 0 ] && cmp -s "$DATA/saved.LB3" "$DATA/again.LB3"; then ok
  else fail "library: saved.LB3 does not read back as written ($got)"; fi
fi

# Every data manager closed with OK and nothing done (data-managers-ok.scn) on chart-misc.prj,
# whose contaminants line lists H2O before CO2: the file saved after them is the file saved
# before, byte for byte; both rooms still start at H2O 4.0e-3 and CO2 6.0e-4 (by the
# column titles); the engine's input test passes; no unit kind "null" is shown.
MGR=$DATA/managers
mkdir -p "$MGR"
cp "$HERE/chart-misc.prj" "$HERE/../../examples/tracer-day.wth" "$MGR/"
run data-managers-ok data-managers-ok.scn "$WORK/appdata-data-managers-ok" no "$(winpath "$MGR/chart-misc.prj")"
if [ -s "$MGR/managers-before.prj" ] && cmp -s "$MGR/managers-before.prj" "$MGR/managers-after.prj"; then ok
else fail "data-managers-ok: the file saved after the managers' OK differs: $(diff "$MGR/managers-before.prj" "$MGR/managers-after.prj" 2>&1 | head -6)"; fi
got=$(tr -d '\r' <"$MGR/managers-after.prj" 2>/dev/null | awk '
  /! initial zone concentrations:/ { on = 1; next }
  on && /^! Z#/ { for (k = 3; k <= NF; k++) name[k - 1] = $k; next }
  on && /^-999/ { exit }
  on { for (k = 2; k <= NF; k++) if (name[k] == "H2O" || name[k] == "CO2") printf "%s %s %s|", $1, name[k], $k }')
if [ "$got" = "1 CO2 6.000e-04|1 H2O 4.000e-03|2 CO2 6.000e-04|2 H2O 4.000e-03|" ] ||
   [ "$got" = "1 H2O 4.000e-03|1 CO2 6.000e-04|2 H2O 4.000e-03|2 CO2 6.000e-04|" ]; then ok
else fail "data-managers-ok: the rooms' initial concentrations are '$got'"; fi
(cd "$MGR" && "$WINE64" "$ENGINE" managers-after.prj -t </dev/null >"$WORK/data-managers-ok/input-test.txt" 2>&1 9>&-)
if grep -q "Input test completed" "$WORK/data-managers-ok/input-test.txt"; then ok
else fail "data-managers-ok: managers-after.prj fails the input test: $(tail -n 3 "$WORK/data-managers-ok/input-test.txt")"; fi
for shot in manager-source-sinks manager-airflow manager-day-temperature create-wpc-file; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "data-managers-ok: no screenshot $shot.png"; fi
done

# Species, schedules, an occupancy schedule and a reaction set made in a project of one zone
# and a path: the saved file passes the engine's input test, holds each as made (species in contaminant
# order, the day schedule's four points, twelve day references, the pair, the occupancy
# points) and is saved again byte for byte by the editor's reader and writer.
cp "$HERE/../fixtures/shell-one-zone.prj" "$DATA/one-zone.prj"
run schedules-species schedules-species.scn "$WORK/appdata-schedules-species" no "$(winpath "$DATA/one-zone.prj")"
ITEMS=$DATA/items.prj
"$WINE64" "$ENGINE" "$(winpath "$ITEMS")" -t </dev/null >"$WORK/schedules-species/input-test.txt" 2>&1 9>&-
if grep -q "Input test completed" "$WORK/schedules-species/input-test.txt"; then ok
else fail "schedules-species: items.prj fails the input test: $(tail -n 3 "$WORK/schedules-species/input-test.txt")"; fi
section() { tr -d '\r' <"$ITEMS" | awk -v w="$1" 'index($0, w) { on = 1 } on { print } on && /^-999/ { exit }' | grep -v '^!'; }
want_section() {  # want_section NAME WORDS EXPECTED: the section's lines, squeezed, joined by |
  local got
  got=$(section "$2" | tr -s ' ' | sed 's/^ //; s/ $//' | tr '\n' '|')
  if [ "$got" = "$3" ]; then ok; else fail "schedules-species: $1 section is '$got'"; fi
}
want_section species "! species:" "2 ! species:|1 1 0 44.0100 0.0000e+00 0.0000e+00 0.0000e+00 2.0000e-05 0.0000e+00 1.0000e+03 0.0000e+00 0 0 0 0 0 CO2||2 1 0 146.0600 0.0000e+00 0.0000e+00 0.0000e+00 2.0000e-05 0.0000e+00 1.0000e+03 0.0000e+00 0 0 0 0 0 SF6||-999|"
want_section day "! day-schedules:" "1 ! day-schedules:|1 4 0 1 0 Office||00:00:00 1|08:00:00 0.5|18:00:00 0.2|24:00:00 1|-999|"
want_section week "! week-schedules:" "1 ! week-schedules:|1 1 0 OfficeWk||1 1 1 1 1 1 1 1 1 1 1 1|-999|"
want_section reaction "! kinetic reactions:" "1 ! kinetic reactions:|1 1 Decay||SF6 CO2 0.0001|-999|"
want_section occupancy "! occupancy schedules:" "1 ! occupancy schedules:|1 3 0 Away||00:00:00 0 0.000 0.000 0.000|08:00:00 -1 0.000 0.000 0.000|24:00:00 -1 0.000 0.000 0.000|-999|"
ROUNDTRIP=$(dirname "${LIBTOOL:-$ENGINE}")/prj-roundtrip.exe
if [ -x "$ROUNDTRIP" ]; then
  "$WINE64" "$ROUNDTRIP" "$(winpath "$ITEMS")" "$(winpath "$DATA/items-again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$ITEMS" "$DATA/items-again.prj"; then ok
  else fail "schedules-species: items.prj saved again differs: $(diff "$ITEMS" "$DATA/items-again.prj" | head -4)"; fi
fi
for shot in species-properties project-species day-schedule week-schedule kinetic-reactions occupancy-schedule; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "schedules-species: no screenshot $shot.png"; fi
done

# The control dialogs: values file 246, zone sensor 236, constant 228 and report 231 on the
# room of ctrl-dialogs.prj, saved as ctrl-saved.prj. The node lines hold what was typed: the
# constant 2.5; the sensor gain 2 and 60 s (flags 3); the report the offset of degrees
# Celsius, 273.15, its units' flag 1, the header RoomT and the units "°C" (byte B0, C).
cp "$HERE/../fixtures/ctrl/ctrl-dialogs.prj" "$DATA/ctrl-dialogs.prj"
cp "$HERE/../fixtures/ctrl-ramp.cvf" "$DATA/ramp.cvf"
run ctrl-dialogs ctrl-dialogs.scn "$WORK/appdata-ctrl-dialogs" no "$(winpath "$DATA/ctrl-dialogs.prj")"
CTRL=$DATA/ctrl-saved.prj
(cd "$DATA" && "$WINE64" "$ENGINE" ctrl-saved.prj -t </dev/null >"$WORK/ctrl-dialogs/input-test.txt" 2>&1 9>&-)
if grep -q "Input test completed" "$WORK/ctrl-dialogs/input-test.txt"; then ok
else fail "ctrl-dialogs: ctrl-saved.prj fails the input test: $(tail -n 3 "$WORK/ctrl-dialogs/input-test.txt")"; fi
got=$(tr -d '\r' <"$CTRL" 2>/dev/null | awk '/! control nodes:/ { on = 1; next } on && /^-999/ { exit } on && !/^!/' |
      tr -s ' ' | sed 's/^ //; s/ $//' | tr '\n' '|')
want=$(printf '1 set 1 0 0 0 0 Const|constant|2.5|2 sns 2 3 0 0 0 <none>|zone sensor|0 2 60 0 1 1 1 0.000 0.000 0.000 0 none|3 log 3 1 1 2 0 Report|report of the sensor|273.15 1 1 RoomT \260C|')
if [ "$got" = "$want" ]; then ok; else fail "ctrl-dialogs: control nodes are '$got'"; fi
if tr -d '\r' <"$CTRL" | grep -q "ramp.cvf ! continuous values file"; then ok
else fail "ctrl-dialogs: the CVF chosen is not saved: $(tr -d '\r' <"$CTRL" | sed -n 12p)"; fi
if [ -x "$ROUNDTRIP" ]; then
  "$WINE64" "$ROUNDTRIP" "$(winpath "$CTRL")" "$(winpath "$DATA/ctrl-again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$CTRL" "$DATA/ctrl-again.prj"; then ok
  else fail "ctrl-dialogs: ctrl-saved.prj saved again differs: $(diff "$CTRL" "$DATA/ctrl-again.prj" | head -4)"; fi
fi
for shot in values-file zone-sensor constant-node report-node; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "ctrl-dialogs: no screenshot $shot.png"; fi
done

# A control link from an empty cell to a path and its node defined as a constant through
# the kind chooser, a super element SE_1 (a constant into a modifier of gain 2, SeOut, its
# output) and a super node Super1 of it; the saved file passes the engine's input test, holds
# SE_1 defined (flag 1, output 2, two sub-nodes) and the building's nodes: the constant, the
# super node (element 1, output copy 4) and its two copies, the modifier's copy fed by the
# constant's copy and named after the super node; the editor's reader and writer save it
# again byte for byte.
cp "$HERE/../../examples/fan-schedule.prj" "$DATA/ctrl-source.prj"
run ctrl-link ctrl-link.scn "$WORK/appdata-ctrl-link" no "$(winpath "$DATA/ctrl-source.prj")"
CTRL=$DATA/ctrl-link.prj
"$WINE64" "$ENGINE" "$(winpath "$CTRL")" -t </dev/null >"$WORK/ctrl-link/input-test.txt" 2>&1 9>&-
if grep -q "Input test completed" "$WORK/ctrl-link/input-test.txt"; then ok
else fail "ctrl-link: ctrl-link.prj fails the input test: $(tail -n 3 "$WORK/ctrl-link/input-test.txt")"; fi
got=$(tr -d '\r' <"$CTRL" 2>/dev/null | awk '/! control nodes:/ { on = 1 } on && !/^!/ { print } on && /^-999/ { exit }' |
      tr -s ' ' | sed 's/^ //; s/ $//' | tr '\n' '|')
want='4 ! control nodes:|1 set 1 0 0 0 0 <none>|Constant value|1|2 sup 2 0 0 0 0 Super1|Super node|0 1 0 4|3 set 3 0 0 0 0 <none>|Constant value|1|4 mod 4 1 1 3 0 Super1|Modify input|0 2|-999|'
if [ "$got" = "$want" ]; then ok; else fail "ctrl-link: control nodes are '$got'"; fi
if tr -d '\r' <"$CTRL" | grep -q "^  1   1   0   2   2   [0-9]* SE_1$"; then ok
else fail "ctrl-link: SE_1 is not saved defined with output 2 of two sub-nodes"; fi
CTRL_TOOL=$(dirname "${LIBTOOL:-$ENGINE}")/prj-roundtrip.exe
if [ -x "$CTRL_TOOL" ]; then
  "$WINE64" "$CTRL_TOOL" "$(winpath "$CTRL")" "$(winpath "$DATA/ctrl-link-again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$CTRL" "$DATA/ctrl-link-again.prj"; then ok
  else fail "ctrl-link: ctrl-link.prj saved again differs: $(diff "$CTRL" "$DATA/ctrl-link-again.prj" | head -4)"; fi
fi
for shot in ctrl-chooser ctrl-constant ctrl-link ctrl-super-elements ctrl-modifier ctrl-super-defined ctrl-super-pad ctrl-super-node ctrl-super-copies; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "ctrl-link: no screenshot $shot.png"; fi
done
# Deleted again (ctrl-deleted.prj): no control node left, the fan path no longer
# controlled, the input test passes.
CTRL=$DATA/ctrl-deleted.prj
if (cd "$DATA" && "$WINE64" "$ENGINE" ctrl-deleted.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "ctrl-link: the engine's input test refuses ctrl-deleted.prj"; fi
if [ "$(tr -d '\r' <"$CTRL" 2>/dev/null | awk '/! control nodes:/ {print $1}')" = 0 ] &&
   [ "$(tr -d '\r' <"$CTRL" | awk '/! flow paths:/,/^-999/' | awk '$1 ~ /^[0-9]+$/ && NF > 10 && $10 != 0' | wc -l)" = 0 ]; then ok
else fail "ctrl-link: ctrl-deleted.prj keeps a control node or a controlled path"; fi

# Filters through the driver's launcher steps, on the small fixture given a constant
# efficiency element for CO2, a particle element, a super element of both and a filter of
# each: the saved file passes the engine's input test, holds the new filter of the super
# element (renumbered 3, two loadings 0), and reads back as written.
mkdir -p "$DATA/filters"
python3 - "$HERE/../fixtures/small.prj" "$DATA/filters/filters.prj" <<'PYEOF'
import sys
text = open(sys.argv[1]).read()
text = text.replace("0 ! filter elements:\n-999\n0 ! filters:\n-999\n",
    "3 ! filter elements:\n1 cef 0.1 0.02 50 0 0 FltCef\nconstant efficiency\n  1\n  CO2 0.5\n"
    "2 pf0 0.1 0.02 50 0 0 FltPf0\nparticle filter\n 3 0\n 1e-07 0.1\n 1e-06 0.5\n 1e-05 0.9\n"
    "3 spf 0.1 0.02 50 0 0 FltSup\nsuper filter of the two before\n2\n 1 2\n-999\n"
    "2 ! filters:\n  1   1   1\n   0.2 1\n   CO2 0.001\n  2   3   2\n   0.1 0\n   0.3 0\n-999\n")
assert "FltSup" in text
open(sys.argv[2], "w").write(text)
PYEOF
run filters filters.scn "$WORK/appdata-filters" no "$(winpath "$DATA/filters/filters.prj")"
SAVED=$DATA/filters/filters-saved.prj
if (cd "$DATA/filters" && "$WINE64" "$ENGINE" filters-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "filters: the engine's input test refuses filters-saved.prj"; fi
if [ "$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! filters:/,/^-999/' | tr -s ' ' | tr '\n' '|')" = "3 ! filters:| 1 1 1| 0.2 1| CO2 0.001| 2 3 2| 0.1 0| 0.3 0| 3 3 2| 0 0| 0 0|-999|" ]; then ok
else fail "filters: filters-saved.prj's filters: $(tr -d '\r' <"$SAVED" | awk '/! filters:/,/^-999/' | tr '\n' '|')"; fi
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/filters/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/filters/again.prj"; then ok
  else fail "filters: filters-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/filters/again.prj" | head -4)"; fi
fi

# Filter elements made from the Data menu in a project with a gas and particles: the saved
# file passes the engine's input test, holds the elements as entered (the particle curve's
# four points in m, CO2 at 0.5, the super element of the two in that order) and reads back
# as written.
mkdir -p "$DATA/filter-elements"
cp "$HERE/../fixtures/filters/two-species.prj" "$DATA/filter-elements/two-species.prj"
run filter-elements filter-elements.scn "$WORK/appdata-filter-elements" no "$(winpath "$DATA/filter-elements/two-species.prj")"
SAVED=$DATA/filter-elements/flt-saved.prj
if (cd "$DATA/filter-elements" && "$WINE64" "$ENGINE" flt-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "filter-elements: the engine's input test refuses flt-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! filter elements:/,/^-999/')
want_records="3 ! filter elements:|1 cef 1 0.1 100 0 0 CO2half||  1|  CO2 0.5|2 spf 1 0.1 100 0 0 Pair||2| 1 3|3 pf0 1 0.1 100 0 0 Particles|four points, flat ends| 4 6|  1e-08 0.1|  1e-07 0.1|  1e-06 0.9|  1e-05 0.9|-999"
if [ "$(tr '\n' '|' <<<"$records" | sed 's/|$//')" = "$want_records" ]; then ok
else fail "filter-elements: flt-saved.prj holds other filter elements: $(tr '\n' '|' <<<"$records")"; fi
for shot in flt-264 flt-263 flt-270 flt-266 flt-287 flt-273 flt-114; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "filter-elements: no screenshot $shot.png"; fi
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/filter-elements/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/filter-elements/again.prj"; then ok
  else fail "filter-elements: flt-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/filter-elements/again.prj" | head -4)"; fi
fi
