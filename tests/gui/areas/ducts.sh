# GUI tests, duct and fan elements, duct networks and their terminals, simple air-handling
# systems with WPC creation, time steps and TRNSYS.
# Sourced by ../run-gui.sh (CTest gui-ducts), which gives run, ok, fail, winpath,
# picture, $DATA, $WORK, $SHOTS, $SMALL, $EXAMPLE, $USERDIR, $ENGINE, $WINE64, $DRIVER; a scenario
# is a run line here with its checks after it.

# Duct and fan elements made from the Data menu in the example house (duct-elements.scn):
# the saved file passes the engine's input test and holds the values worked out by hand: a
# rectangle of 0.3 x 0.2 m has Dh = 1.3 (0.06)^0.625 / 0.5^0.25 = 0.266407 m, area 0.06 m2 and
# perimeter 1 m (relative roughness 0.09 mm / Dh = 3.37829e-4, derived again when read);
# leakage class 10 (SI, 1 Pa) is 0.01 L/s/m2 at 1 Pa; the fan points (0, 200), (0.05, 180),
# (0.1, 150), (0.15, 100) kg/s, Pa give the cubic 200 - 366.667 F - 13333.3 F^3 (a2 zero
# within single precision), free delivery 0.209775 kg/s and shut-off 200 Pa, and the fan-off
# orifice of 0.01 m2 has the turbulent coefficient 0.8485281372 x 0.01; the F vs P spline
# keeps its four points; the constant mass flow fan 0.15 kg/s. It reads back as written.
mkdir -p "$DATA/duct"
cp "$EXAMPLE" "$DATA/duct/house.prj"
run duct-pages duct-pages.scn "$WORK/appdata-duct" no "$(winpath "$DATA/duct/house.prj")"
run duct-elements duct-elements.scn "$WORK/appdata-duct" no "$(winpath "$DATA/duct/house.prj")"
SAVED=$DATA/duct/duct-saved.prj
if (cd "$DATA/duct" && "$WINE64" "$ENGINE" duct-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "duct-elements: the engine's input test refuses duct-saved.prj"; fi
records=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! flow elements:/,/! duct elements:/')
ducts=$(tr -d '\r' <"$SAVED" 2>/dev/null | awk '/! duct elements:/,/^-999/')
for want in "^[0-9]* 23 csf_fsp Curve1$" "^ 4 0 0$" "^  1 0.01$" "^  4 0.02$" "^  9 0.025$" "^  16 0.03$" \
    "^[0-9]* 23 fan_cmf CMF15$" "^ 0.15 0$"; do
  grep -q "$want" <<<"$records" || fail "duct-elements: duct-saved.prj has no airflow element line /$want/"
done
for want in "^[0-9]* 23 dct_dwc Rect30$" "^ 9e-05 0 4$" "^ 0.266407 1 0.06 0.3 0.2 0 0.01 1$" "^ 1 4 4 2 4 4 0 0$" \
    "^[0-9]* 23 dct_fan DFan$" " 0.00848528 0.5 1.2041 0.209775 200 0.1$" "^ 200 -366.66[67]* [-0-9.e]* -13333.3 4 0.01 0$" \
    "^  0.15 0 100 0 100 0$"; do
  grep -q -- "$want" <<<"$ducts" || fail "duct-elements: duct-saved.prj has no duct element line /$want/"
done
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$SAVED")" "$(winpath "$DATA/duct/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$SAVED" "$DATA/duct/again.prj"; then ok
  else fail "duct-elements: duct-saved.prj does not read back as written: $(diff "$SAVED" "$DATA/duct/again.prj" | head -4)"; fi
fi

# Simple air-handling systems, WPC creation, time steps and TRNSYS (ahs.scn): the saved
# house passes the engine's input test and holds the system AH1, its zones AH1(Ret) of 12 m3
# and AH1(Sup) of 10 m3, its minimum outdoor air 0.05 kg/s, the supply point (icon 128) of
# 0.1 kg/s and the return point (129) of 0.08 kg/s; it reads back as written; the stand-in
# converter made house.wpc from house.pld, the export house.air; a run gives each point its
# design flow.
mkdir -p "$DATA/ahs"
cp "$EXAMPLE" "$DATA/ahs/house.prj"
printf 'EWC stand-in\n' >"$DATA/ahs/site.ewc"
cp "$(dirname "$DRIVER")/tests/wpc-test-converter.exe" "$DATA/ahs/" 2>/dev/null
run ahs ahs.scn "$WORK/appdata-ahs" no "$(winpath "$DATA/ahs/house.prj")"
ASAVED=$DATA/ahs/ahs-saved.prj
if (cd "$DATA/ahs" && "$WINE64" "$ENGINE" ahs-saved.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
else fail "ahs: the engine's input test refuses ahs-saved.prj"; fi
arecords=$(tr -d '\r' <"$ASAVED" 2>/dev/null)
grep -q "^ *1 .* AH1$" <<<"$(awk '/! simple AHS:/,/^-999/' <<<"$arecords")" || fail "ahs: no system AH1"
grep -q " 12 [0-9.]* 0 AH1(Ret) " <<<"$arecords" || fail "ahs: no zone AH1(Ret) of 12 m3"
grep -q " 10 [0-9.]* 0 AH1(Sup) " <<<"$arecords" || fail "ahs: no zone AH1(Sup) of 10 m3"
apaths=$(awk '/! flow paths:/,/^-999/' <<<"$arecords")
[ "$(awk '$2 == 16 && $19 == 0.05' <<<"$apaths" | wc -l)" = 1 ] || fail "ahs: no recirculation path with 0.05 kg/s"
[ "$(awk '$2 == 8 && $22 == 128 && $19 == 0.1' <<<"$apaths" | wc -l)" = 1 ] || fail "ahs: no supply point of 0.1 kg/s"
[ "$(awk '$2 == 8 && $22 == 129 && $19 == 0.08' <<<"$apaths" | wc -l)" = 1 ] || fail "ahs: no return point of 0.08 kg/s"
for f in house.pld house.wpc house.air; do [ -s "$DATA/ahs/$f" ] || fail "ahs: no $f"; done
grep -q "end-of-data" "$DATA/ahs/house.air" 2>/dev/null || fail "ahs: house.air has no data part"
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$ASAVED")" "$(winpath "$DATA/ahs/again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$ASAVED" "$DATA/ahs/again.prj"; then ok
  else fail "ahs: ahs-saved.prj does not read back as written: $(diff "$ASAVED" "$DATA/ahs/again.prj" | head -4)"; fi
fi
# The points carry their design flows whatever the pressures: F0 of each in the first record.
(cd "$DATA/ahs" && "$WINE64" "$ENGINE" ahs-saved.prj </dev/null >/dev/null 2>&1 9>&-)
if [ -s "$DATA/ahs/ahs-saved.sim" ]; then
  adump=$(bash "$HERE/../../scripts/sim-dump.sh" "$DATA/ahs/ahs-saved.sim" 2>/dev/null | awk '/^record 1:/,/^$/')
  for p in $(awk '$2 == 8 {print $1 ":" $19}' <<<"$apaths"); do
    n=${p%%:*} want=${p#*:}
    got=$(awk -v n="$n" '$1 == "path" && $2 == n {print $7}' <<<"$adump")
    awk -v g="$got" -v w="$want" 'BEGIN {exit !(g != "" && (g - w) ^ 2 < 1e-10)}' || fail "ahs: point path $n flows ${got:-nothing}, not $want kg/s"
  done
else
  fail "ahs: the engine made no ahs-saved.sim"
fi

# A terminal's sheet closed with OK, nothing changed, writes nothing new: the project then
# saved is the one a plain Save As wrote, byte for byte; the overwrite question on the way.
cp "$HERE/../../examples/duct-balance.prj" "$DATA/terminal-ok.prj"
run terminal-ok terminal-ok.scn "$WORK/appdata-terminal-ok" no "$(winpath "$DATA/terminal-ok.prj")"
if [ -s "$DATA/terminal-plain.prj" ] && cmp -s "$DATA/terminal-plain.prj" "$DATA/terminal-ok-saved.prj"; then ok
else fail "terminal-ok: the save after the terminal's sheet differs: $(diff "$DATA/terminal-plain.prj" "$DATA/terminal-ok-saved.prj" 2>&1 | head -4)"; fi

# A duct network drawn and described through its sheets in the duct balancing example:
# the saved file passes the engine's input test, holds the two new segments (element 1,
# 6 m upward, the other to the right), the junction and the terminals with the design flow
# and the outside terminal's wind pressure typed, and is saved again byte for byte.
cp "$HERE/../../examples/duct-balance.prj" "$DATA/ducts-source.prj"
run ducts ducts.scn "$WORK/appdata-ducts" no "$(winpath "$DATA/ducts-source.prj")"
DUCTS=$DATA/ducts.prj
"$WINE64" "$ENGINE" "$(winpath "$DUCTS")" -t </dev/null >"$WORK/ducts/input-test.txt" 2>&1 9>&-
if grep -q "Input test completed" "$WORK/ducts/input-test.txt"; then ok
else fail "ducts: ducts.prj fails the input test: $(tail -n 3 "$WORK/ducts/input-test.txt")"; fi
# Each segment line's element, direction and length, sorted.
SEGS=$(tr -d '\r' <"$DUCTS" | awk '/! duct segments:/ {n = $1; getline; for (i = 0; i < n; i++) {getline; print $5, $9, $10}}' | sort | tr '\n' '|')
if [ "$SEGS" = "1 1 6|1 2 0|1 2 0|1 2 5|2 2 0.5|" ]; then ok; else fail "ducts: segment lines (element dir len): $SEGS"; fi
if tr -d '\r' <"$DUCTS" | grep -q " T: .* 0.15 0.125 0 0.8 "; then ok; else fail "ducts: no terminal with the design flow 0.15"; fi
# The outside terminal: type 3, wind flag set, no profile, 7.5 Pa.
if tr -d '\r' <"$DUCTS" | grep -Eq "^ +[0-9]+ +1 3 +-1 .* T: [0-9]+ 0 7.5 "; then ok
else fail "ducts: no outside terminal with the constant wind pressure 7.5 Pa"; fi
if [ -n "$PRJTOOL" ]; then
  "$WINE64" "$PRJTOOL" "$(winpath "$DUCTS")" "$(winpath "$DATA/ducts-again.prj")" </dev/null >/dev/null 2>&1 9>&-
  if cmp -s "$DUCTS" "$DATA/ducts-again.prj"; then ok
  else fail "ducts: ducts.prj saved again differs: $(diff "$DUCTS" "$DATA/ducts-again.prj" | head -4)"; fi
fi
for shot in seg-element seg-data seg-schedule seg-filter jct-data jct-schedule term-data term-filter term-outside term-wind duct-coloring; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "ducts: no screenshot $shot.png"; fi
done
