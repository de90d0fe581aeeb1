# GUI tests, the sketchpad: its picture, the example house, the building check, the clipboard, find, keys and mouse, the chart.
# Sourced by ../run-gui.sh (CTest gui-sketch), which gives run, ok, fail, winpath,
# picture, $DATA, $WORK, $SHOTS, $SMALL, $EXAMPLE, $USERDIR, $ENGINE, $WINE64; a scenario
# is a run line here with its checks after it.

# The sketchpad's picture of a small project.
cp "$HERE/../fixtures/sketch-view.prj" "$DATA/sketch-view.prj"
run sketch-view sketch-view.scn "$WORK/appdata-sketch-view" no "$(winpath "$DATA/sketch-view.prj")"
picture sketch-view "$DATA/sketch-view.prj" zones,ducts,paths,notes sketch-view.png

# The example house as a user meets it: its drawing on each of its levels (the bottom one
# against the drawing made from the file), then saved without a change: the saved file is
# the example line for line (the Windows build writes its text files with CR LF line ends).
cp "$EXAMPLE" "$DATA/house.prj"
run example-house example-house.scn "$WORK/appdata-example-house" no "$(winpath "$DATA/house.prj")"
# Save As Previous Version 2.4c: the proposed file beside the project is written in 2.4c.
mkdir -p "$DATA/old"
cp "$EXAMPLE" "$DATA/old/house.prj"
run save-old save-old.scn "$WORK/appdata-save-old" no "$(winpath "$DATA/old/house.prj")"
if head -1 "$DATA/old/house(2.4).prj" 2>/dev/null | grep -q "^NorvelW 2.4c 0" && cmp -s "$EXAMPLE" "$DATA/old/house.prj"; then ok
else fail "save-old: no house(2.4).prj of version 2.4c beside an unchanged house.prj"; fi
for level in ground first second; do
  if [ -s "$SHOTS/house-$level.png" ]; then ok; else fail "example-house: no screenshot of level $level"; fi
done
picture example-house "$EXAMPLE" zones,ducts,paths house-ground.png
if tr -d '\r' <"$DATA/house.prj" | cmp -s "$EXAMPLE" -; then ok
else fail "example-house: the saved example differs: $(tr -d '\r' <"$DATA/house.prj" | diff "$EXAMPLE" - | head -6)"; fi

# The building check's problem list and its way to the cell (a drawing and a control layer);
# the icon clipboard: a path
# copied into two walls and saved, the file with four paths that the engine's input test
# accepts.
cp "$HERE/../fixtures/check/fan-only.prj" "$DATA/fan-only.prj"
run check check.scn "$WORK/appdata-check" no "$(winpath "$DATA/fan-only.prj")"
if [ -s "$SHOTS/check-problem.png" ]; then ok; else fail "check: no screenshot of the highlighted cell"; fi
cp "$HERE/../fixtures/check/ctrl-links.prj" "$DATA/ctrl-links.prj"
run check-controls check-controls.scn "$WORK/appdata-check-controls" no "$(winpath "$DATA/ctrl-links.prj")"
if [ -s "$SHOTS/check-actuator.png" ]; then ok; else fail "check-controls: no screenshot of the highlighted arrow"; fi
cp "$HERE/../../examples/fan-schedule.prj" "$DATA/clipboard.prj"
run clipboard clipboard.scn "$WORK/appdata-clipboard" no "$(winpath "$DATA/clipboard.prj")"
if [ "$(tr -d '\r' <"$DATA/clipboard.prj" | awk '/! flow paths:/ {print $1}')" = 4 ]; then ok
else fail "clipboard: the saved file does not hold four paths"; fi
if (cd "$DATA" && "$WINE64" "$ENGINE" -t clipboard.prj </dev/null >"$WORK/clipboard/engine.txt" 2>&1 9>&-); then ok
else fail "clipboard: the engine's input test refuses the saved file: $(tail -n 3 "$WORK/clipboard/engine.txt")"; fi
# A note and a source/sink cut and pasted back onto their own cells stay, and are saved.
sed -e 's/^  1   0.000   3.000 13 0 0 Ground/  1   0.000   3.000 14 0 0 Ground/' \
    -e 's/^ 133   6   8   1/&\n  42  15   8   1/' -e 's/^0 ! annotations:/1 ! annotations:\n1 -1 a note to move/' \
    "$HERE/chart-misc.prj" >"$DATA/cut-paste.prj"
cp "$HERE/../../examples/tracer-day.wth" "$DATA/"
run clipboard-same clipboard-same.scn "$WORK/appdata-clipboard-same" no "$(winpath "$DATA/cut-paste.prj")"
saved=$(tr -d '\r' <"$DATA/cut-paste.prj")
if grep -qx '  42  15   8   1' <<<"$saved" && grep -qx ' 133   6   8   1' <<<"$saved" &&
   grep -qx '1 -1 a note to move' <<<"$saved" && [ "$(awk '/! source\/sinks:/ {print $1}' <<<"$saved")" = 1 ]; then ok
else fail "clipboard-same: the saved file lost the note or the source/sink"; fi
if (cd "$DATA" && "$WINE64" "$ENGINE" -t cut-paste.prj </dev/null >"$WORK/clipboard-same/engine.txt" 2>&1 9>&-); then ok
else fail "clipboard-same: the engine's input test refuses the saved file: $(tail -n 3 "$WORK/clipboard-same/engine.txt")"; fi
# Run Simulation refused by the building check: a duct terminal off its duct; no engine starts.
cp "$HERE/../fixtures/check/duct-terminal-off.prj" "$DATA/duct-terminal-off.prj"
run check-duct check-duct.scn "$WORK/appdata-check-duct" fake "$(winpath "$DATA/duct-terminal-off.prj")"
if [ ! -e "$WORK/check-duct/prog/NORVELX3.args" ]; then ok; else fail "check-duct: an engine was started"; fi
for shot in check-duct check-duct-sketch; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "check-duct: no screenshot $shot.png"; fi
done
# The same with terminal 4 moved off its duct, under its line: refused, then saved: the
# file keeps its duct segments as read (segment 3 still ends at terminal 4), and the
# engine's input test, which groups the duct networks, accepts it.
cp "$HERE/../fixtures/check/duct-terminal-moved.prj" "$DATA/duct-terminal-moved.prj"
run check-duct-moved check-duct-moved.scn "$WORK/appdata-check-duct-moved" fake "$(winpath "$DATA/duct-terminal-moved.prj")"
if [ ! -e "$WORK/check-duct-moved/prog/NORVELX3.args" ]; then ok; else fail "check-duct-moved: an engine was started"; fi
for shot in check-duct-moved check-duct-moved-sketch check-duct-open-end; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "check-duct-moved: no screenshot $shot.png"; fi
done
segments() { tr -d '\r' <"$1" | sed -n '/! duct segments:/,/^-999/p'; }
if [ "$(segments "$DATA/duct-terminal-moved.prj")" = "$(segments "$HERE/../fixtures/check/duct-terminal-moved.prj")" ]; then ok
else fail "check-duct-moved: the saved duct segments differ: $(diff <(segments "$HERE/../fixtures/check/duct-terminal-moved.prj") <(segments "$DATA/duct-terminal-moved.prj") | head -6)"; fi
if (cd "$DATA" && "$WINE64" "$ENGINE" -t duct-terminal-moved.prj </dev/null >"$WORK/check-duct-moved/engine.txt" 2>&1 9>&-); then ok
else fail "check-duct-moved: the engine's input test refuses the saved file: $(tail -n 3 "$WORK/check-duct-moved/engine.txt")"; fi

# Find, Project Options and Save SketchPad to .BMP on the example house: the wider grid is
# saved and accepted by the engine; the bitmap of 100 x 58 cells at cell size 8 is 800 x
# 464 pixels, 16 bits, 1600 bytes a row (file 14 + 40 + 4P + 1600 x 464, P = 1 on wine's
# 32-bit screen, 0 on a 24-bit one).
mkdir -p "$DATA/tools"
cp "$HERE/../../examples/house.prj" "$DATA/tools/house.prj"
run find-tools find-tools.scn "$WORK/appdata-find-tools" no "$(winpath "$DATA/tools/house.prj")"
for shot in find-zone options-wide; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "find-tools: no screenshot $shot.png"; fi
done
if [ "$(tr -d '\r' <"$DATA/wide.prj" | sed -n 4p | awk '{print $1, $2}')" = "58 100" ] &&
   (cd "$DATA" && "$WINE64" "$ENGINE" -t wide.prj </dev/null >"$WORK/find-tools/engine.txt" 2>&1 9>&-); then ok
else fail "find-tools: wide.prj is not 58 x 100 or fails the input test: $(tail -n 3 "$WORK/find-tools/engine.txt" 2>/dev/null)"; fi
if [ -n "$PY" ] && "$PY" - "$DATA/house.bmp" <<'PYEOF'; then ok; else fail "find-tools: house.bmp is not the 800 x 464 16-bit image of the sketch"; fi
import struct, sys
b = open(sys.argv[1], "rb").read()
size, off = struct.unpack_from("<IxxxxI", b, 2)
hsize, w, h, planes, bits, comp, image, xres, yres, used = struct.unpack_from("<IiiHHIIiiI", b, 14)
assert used in (0, 1), used
assert b[:2] == b"BM" and size == len(b) == 14 + 40 + 4 * used + 1600 * 464 and off == 54 + 4 * used, (size, len(b), off)
assert (hsize, w, h, planes, bits, comp) == (40, 800, 464, 1, 16, 0)
import collections
px = collections.Counter(struct.unpack_from("<%dH" % (800 * 464), b, off))
# The painted view in 5-5-5: the white background most, black walls and the blue ducts.
assert px.most_common(1)[0][0] == 0x7FFF and px[0] > 0 and px[0x1F] > 0, px.most_common(4)
PYEOF

# Find & Replace: the Ground level's wall cracks take the schedule WeekHalf; the saved file
# passes the engine's input test with exactly paths 13, 15 and 19 scheduled.
cp "$HERE/../fixtures/find-replace.prj" "$DATA/tools/find-replace.prj"
run find-replace find-replace.scn "$WORK/appdata-find-replace" no "$(winpath "$DATA/tools/find-replace.prj")"
if [ -s "$SHOTS/find-replace.png" ] &&
   [ "$(tr -d '\r' <"$DATA/replaced.prj" | awk '/! flow paths:/,/^-999/' | awk 'NR > 1 && $1 ~ /^[0-9]+$/ && $9 != 0 {print $1}' | tr '\n' ' ')" = "13 15 19 " ] &&
   (cd "$DATA" && "$WINE64" "$ENGINE" -t replaced.prj </dev/null >"$WORK/find-replace/engine.txt" 2>&1 9>&-); then ok
else fail "find-replace: replaced.prj does not schedule exactly paths 13, 15 and 19 or fails the input test"; fi

# The sketchpad's keys and mouse: cursor moves and context menus, Esc during a wall and a
# duct drawing, a building drawn with boxes, a wall and icons, and deletion by Delete and by
# box over two levels; each checks the current level's arrays as it goes and leaves a dump;
# a quick drag whose click comes where the hand left the pointer closes the box there.
for sc in sketch-keys sketch-esc sketch-draw sketch-delete sketch-drag sketch-quick; do run $sc $sc.scn "$WORK/appdata-$sc"; done
if [ -s "$SHOTS/sketch-draw.txt" ] && grep -q "^status 0: " "$SHOTS/sketch-draw.txt"; then ok
else fail "sketch-draw: no dump of the cell arrays"; fi

# The chart control shows what the portable chart painter drew: its blue and red series.
run chart-sample chart-sample.scn "$WORK/appdata-chart"
if [ -n "$PY" ] && "$PY" - "$SHOTS/chart-sample.png" <<'PYEOF'; then ok; else fail "chart-sample: no blue and red series in the screenshot"; fi
import struct, sys, zlib
b = open(sys.argv[1], "rb").read()
w, h = struct.unpack(">II", b[16:24])
data, pos = b"", 8
while pos < len(b):
    n, kind = struct.unpack(">I4s", b[pos:pos + 8])
    if kind == b"IDAT": data += b[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(data)
rows = [raw[y * (3 * w + 1) + 1:(y + 1) * (3 * w + 1)] for y in range(h)]
count = lambda rgb: sum(r[i:i + 3] == rgb for r in rows for i in range(0, 3 * w, 3))
assert count(b"\x00\x00\xff") > 200 and count(b"\xff\x00\x00") > 100, (count(b"\x00\x00\xff"), count(b"\xff\x00\x00"))
PYEOF

# Results on the sketchpad: the engine (under wine) runs the tracer day; the editor opens
# it with its SIM file and steps through it. The result times are the run's (hourly, Jan01
# 00:00 to 24:00), the room's Results Display shows its concentration.
mkdir -p "$DATA/results"
cp "$HERE/../../examples/tracer-day.prj" "$HERE/../../examples/tracer-day.wth" "$DATA/results/"
(cd "$DATA/results" && "$WINE64" "$ENGINE" tracer-day.prj </dev/null >/dev/null 2>&1)
if [ -s "$DATA/results/tracer-day.sim" ]; then ok; else fail "results: the engine left no tracer-day.sim"; fi
run results results.scn "$WORK/appdata-results" no "$(winpath "$DATA/results/tracer-day.prj")"
for want in "start:time 1 0 step 0" "end:time 1 3600 step 1" "ctrl-end:time 1 86400 step 24" \
            "shift-end:time 1 86400 step 24" "goto:time 1 0 step 0" "start:status 1 Jan01/00:00:00 " \
            "end:status 1 Jan01/01:00:00 " "display:221 1843 Zone" "display:221 1131 Room"; do
  f=${want%%:*} line=${want#*:}
  if tr -d '\r' <"$DATA/results-$f.txt" 2>/dev/null | grep -qxF "$line"; then ok
  else fail "results: $f does not show \"$line\": $(head -3 "$DATA/results-$f.txt" 2>/dev/null | tr '\r\n' '  ')"; fi
done
if tr -d '\r' <"$DATA/results-display.txt" 2>/dev/null | grep -q "^221 1847 .*\[" && [ -s "$SHOTS/results-display.png" ] &&
   [ -s "$SHOTS/results-goto.png" ]; then ok
else fail "results: no concentration in the Results Display or a screenshot missing"; fi
