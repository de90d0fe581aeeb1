# GUI tests, the project's folder and results of other species through File > Save As and
# Save. Sourced by ../run-gui.sh (CTest gui-save-as), which gives run, ok, fail, winpath,
# $DATA, $WORK, $SHOTS, $ENGINE, $WINE64, $PRJTOOL.

# saved_sound NAME FILE: the engine's input test passes the file the editor saved, and the
# project writer's round trip gives it back byte for byte.
saved_sound() {
  local dir file
  dir=$(dirname "$2") file=$(basename "$2")
  if (cd "$dir" && "$WINE64" "$ENGINE" "$file" -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
  else fail "$1: the engine's input test refuses $file"; fi
  if [ -n "$PRJTOOL" ]; then
    "$WINE64" "$PRJTOOL" "$(winpath "$2")" "$(winpath "$WORK/$1-again.prj")" </dev/null >/dev/null 2>&1 9>&-
    if cmp -s "$2" "$WORK/$1-again.prj"; then ok
    else fail "$1: $file does not read back as written: $(diff "$2" "$WORK/$1-again.prj" | head -4)"; fi
  fi
}

# Save As into another folder, then Run (save-as-run.scn): the weather file named without a
# folder is the new folder's. save-as-a holds tf.prj (the tracer day with the engine's
# dialog) and the cold day's tracer-day.wth; save-as-b a tracer-day.wth 30 K warmer. The
# editor's run after the Save As writes save-as-b/tf.sim, byte for byte the engine's own run
# in a copy of save-as-b, and not the one save-as-a's weather gives.
SA=$DATA/save-as-a SB=$DATA/save-as-b
mkdir -p "$SA" "$SB" "$DATA/save-as-alone" "$DATA/save-as-cold"
awk 'prev ~ /^!list doDlg/ { $2 = 1 } { print; prev = $0 }' "$HERE/../../examples/tracer-day.prj" >"$SA/tf.prj"
cp "$HERE/../../examples/tracer-day.wth" "$SA/"
awk '$2 ~ /:/ && $1 ~ /^[0-9]/ { $3 = sprintf("%.2f", $3 + 30) } { print }' \
  "$HERE/../../examples/tracer-day.wth" >"$SB/tracer-day.wth"
run save-as-run save-as-run.scn "$WORK/appdata-save-as-run" yes "$(winpath "$SA/tf.prj")"
if [ -s "$SB/tf.sim" ] && [ ! -e "$SA/tf.sim" ]; then ok
else fail "save-as-run: the run did not write save-as-b/tf.sim alone: a: $(ls "$SA" | tr '\n' ' '), b: $(ls "$SB" | tr '\n' ' ')"; fi
saved_sound save-as-run "$SB/tf.prj"
cp "$SB/tf.prj" "$SB/tracer-day.wth" "$DATA/save-as-alone/"
cp "$SB/tf.prj" "$SA/tracer-day.wth" "$DATA/save-as-cold/"
for d in save-as-alone save-as-cold; do
  (cd "$DATA/$d" && "$WINE64" "$ENGINE" tf.prj </dev/null >/dev/null 2>&1 9>&-)
done
if [ -s "$SB/tf.sim" ] && cmp -s "$SB/tf.sim" "$DATA/save-as-alone/tf.sim"; then ok
else fail "save-as-run: the editor's run differs from the engine's own run in the new folder"; fi
if [ -s "$DATA/save-as-cold/tf.sim" ] && ! cmp -s "$SB/tf.sim" "$DATA/save-as-cold/tf.sim"; then ok
else fail "save-as-run: the run gave what the first folder's weather file gives"; fi
if [ -s "$SHOTS/save-as-run-results.png" ]; then ok; else fail "save-as-run: no screenshot save-as-run-results.png"; fi

# species-swap.prj (run-gui.sh's species_swap: H2O, AIR, SF6, CO2; NO2 a species not
# simulated) run by the engine in each folder named.
swap_project() {
  local d
  for d in "$@"; do
    species_swap "$d"
    [ -s "$d/species-swap.sim" ] || fail "species-swap: the engine left no species-swap.sim in $d"
    touch -d '-1 minute' "$d/species-swap.prj"
  done
}

# Save As over a folder holding the project and its results (save-as-over.scn): save-over-b's
# results go aside whole with the project file they were made with, the saved line is H2O,
# AIR, SF6, NO2 (numbered by name: 3 1 5 4), and their own project opens them.
OA=$DATA/save-over-a OB=$DATA/save-over-b
swap_project "$OA" "$OB"
cp "$OB/species-swap.sim" "$WORK/save-over-b.sim"
cp "$OB/species-swap.prj" "$WORK/save-over-b.prj"
run save-as-over save-as-over.scn "$WORK/appdata-save-as-over" no "$(winpath "$OA/species-swap.prj")"
if tr -d '\r' <"$OB/species-swap.prj" | grep -A1 -x '4 ! contaminants:' | grep -qx '   3 1 5 4'; then ok
else fail "save-as-over: the saved line is not H2O AIR SF6 NO2: $(grep -A1 'contaminants:' "$OB/species-swap.prj" | tr '\r\n' '  ')"; fi
if [ ! -e "$OB/species-swap.sim" ] && cmp -s "$WORK/save-over-b.sim" "$OB/species-swap-earlier-species.sim" &&
   cmp -s "$WORK/save-over-b.prj" "$OB/species-swap-earlier-species.prj" &&
   [ -s "$OB/species-swap-earlier-species.xlog" ]; then ok
else fail "save-as-over: save-over-b's results and their project were not set aside whole: $(ls "$OB" | tr '\n' ' ')"; fi
if [ -s "$OA/species-swap.sim" ] && [ ! -e "$OA/species-swap-earlier-species.sim" ]; then ok
else fail "save-as-over: save-over-a's own results were touched: $(ls "$OA" | tr '\n' ' ')"; fi
if tr -d '\r' <"$DATA/save-over-set-aside.txt" 2>/dev/null | grep -q '^time '; then ok
else fail "save-as-over: the set-aside's own project showed no results: $(head -3 "$DATA/save-over-set-aside.txt" 2>/dev/null | tr '\r\n' '  ')"; fi
saved_sound save-as-over "$OB/species-swap.prj"
for shot in save-as-over-replace save-as-over-set-aside save-as-over-opened; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "save-as-over: no screenshot $shot.png"; fi
done

# A save while another program holds the SIM file open (save-held.scn, save-held-reopen.scn):
# hold-open.exe (the engine's results-held helper) opens save-held/species-swap.sim as most
# viewers do; the species change's save is refused, the project file and its results stay
# byte for byte, nothing is set aside; once it lets go, the project opens with its results.
HD=$DATA/save-held
swap_project "$HD"
cp "$HD/species-swap.sim" "$WORK/save-held.sim"
cp "$HD/species-swap.prj" "$WORK/save-held.prj"
CC=$(command -v x86_64-w64-mingw32-gcc || command -v x86_64-w64-mingw32-gcc-posix || true)
if [ -z "$CC" ]; then
  echo "gui: save-held skipped: no mingw-w64 C compiler for the holding program"
elif ! "$CC" -O1 -o "$WORK/hold-open.exe" "$HERE/../e2e/hold-open.c"; then
  fail "save-held: the holding program was not built"
else
  rm -f "$HD/ready" "$HD/release"
  "$WINE64" "$WORK/hold-open.exe" "$(winpath "$HD/species-swap.sim")" "$(winpath "$HD/ready")" \
    "$(winpath "$HD/release")" </dev/null >/dev/null 2>&1 9>&- &
  HOLDER=$!
  # Until the helper says it holds the file (bounded: a wine start on a busy machine can take a minute).
  for _ in $(seq 1200); do [ -e "$HD/ready" ] && break; kill -0 "$HOLDER" 2>/dev/null || break; sleep 0.1; done
  if [ ! -e "$HD/ready" ]; then
    fail "save-held: the holding program did not take hold of the SIM file"
  else
    run save-held save-held.scn "$WORK/appdata-save-held" no "$(winpath "$HD/species-swap.prj")"
  fi
  touch "$HD/release"
  wait "$HOLDER"
  rm -f "$HD/ready" "$HD/release"
  if cmp -s "$WORK/save-held.prj" "$HD/species-swap.prj" && cmp -s "$WORK/save-held.sim" "$HD/species-swap.sim" &&
     ! ls "$HD" | grep -q earlier-species; then ok
  else fail "save-held: the refused save changed the folder: $(ls "$HD" | tr '\n' ' ')"; fi
  run save-held-reopen save-held-reopen.scn "$WORK/appdata-save-held-reopen" no "$(winpath "$HD/species-swap.prj")"
  if tr -d '\r' <"$DATA/save-held-reopen.txt" 2>/dev/null | grep -q '^time '; then ok
  else fail "save-held: the reopened project showed no results: $(head -3 "$DATA/save-held-reopen.txt" 2>/dev/null | tr '\r\n' '  ')"; fi
  for shot in save-held-refused save-held-reopen; do
    if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "save-held: no screenshot $shot.png"; fi
  done
fi

# Save As into a folder without an input the project names without a folder
# (save-as-cvf-gone.scn, save-as-wpc-gone.scn): the tracer day, its room's temperature taken
# from "Troom" of values.cvf (cvf-a), or naming tf.wpc (wpc-a); cvf-b and wpc-b hold the
# weather file alone. The messages name the missing file with the full path it stands for
# (cvf-a names it through a folder that is not there, "C\..\values.cvf"; the area checks the
# screenshots are there; the scenarios check the texts).
for k in cvf wpc; do
  mkdir -p "$DATA/$k-a" "$DATA/$k-b"
  cp "$HERE/../../examples/tracer-day.wth" "$DATA/$k-a/"
  cp "$HERE/../../examples/tracer-day.wth" "$DATA/$k-b/"
done
awk '/^null ! no continuous values file$/ { print "C\\..\\values.cvf ! continuous values file"; next }
     /^   1  3   0   0   0   1   0.000    50 293.15 0 Room / {
       print "   1  3   0   0   0   1   0.000    50 293.15 0 Room -1 0 0 0 0 0 1 Troom 0"; next }
     { print }' "$HERE/../../examples/tracer-day.prj" >"$DATA/cvf-a/tf.prj"
cp "$HERE/../e2e/ctrl-value-files.cvf" "$DATA/cvf-a/values.cvf"
awk '/^null ! no WPC file$/ { print "tf.wpc ! WPC file"; next } { print }' \
  "$HERE/../../examples/tracer-day.prj" >"$DATA/wpc-a/tf.prj"
printf 'WPC file of the scenario: only its presence counts\n' >"$DATA/wpc-a/tf.wpc"
run save-as-cvf-gone save-as-cvf-gone.scn "$WORK/appdata-save-as-cvf-gone" no "$(winpath "$DATA/cvf-a/tf.prj")"
run save-as-wpc-gone save-as-wpc-gone.scn "$WORK/appdata-save-as-wpc-gone" no "$(winpath "$DATA/wpc-a/tf.prj")"
for shot in save-as-cvf-gone-saved save-as-cvf-gone-run save-as-cvf-gone-problems save-as-wpc-gone-saved \
            save-as-wpc-gone-run; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "save-as-gone: no screenshot $shot.png"; fi
done

# Save As over a read-only folder holding results of other species (save-as-read-only.scn):
# save-ro-b made read-only (its write permission taken, or for the superuser, who writes
# into such a folder all the same, bound read-only onto itself); the refused save leaves it
# byte for byte as it was.
RA=$DATA/save-ro-a RB=$DATA/save-ro-b
swap_project "$RA" "$RB"
(cd "$RB" && ls | while read -r f; do cksum "$f"; done) >"$WORK/save-ro-before.txt"
ro_made=
if [ "$(id -u)" != 0 ]; then
  chmod a-w "$RB" && ro_made=chmod
elif mount --bind "$RB" "$RB" 2>/dev/null; then
  if mount -o remount,ro,bind "$RB" 2>/dev/null; then ro_made=mount; else umount "$RB"; fi
fi
if [ -z "$ro_made" ]; then
  echo "gui: save-as-read-only skipped: no way to make a folder read-only here"
else
  run save-as-read-only save-as-read-only.scn "$WORK/appdata-save-as-read-only" no "$(winpath "$RA/species-swap.prj")"
  if [ "$ro_made" = mount ]; then umount "$RB"; else chmod u+w "$RB"; fi
  if (cd "$RB" && ls | while read -r f; do cksum "$f"; done) | cmp -s - "$WORK/save-ro-before.txt"; then ok
  else fail "save-as-read-only: the refused save changed the folder: $(ls "$RB" | tr '\n' ' ')"; fi
  if [ -s "$SHOTS/save-as-read-only.png" ]; then ok; else fail "save-as-read-only: no screenshot save-as-read-only.png"; fi
fi

# Save As into an empty read-only folder (save-as-read-only-empty.scn), made read-only as
# save-ro-b above: refused with the cause and the advice the set-aside's refusal gives (not a
# bare "Permission denied"); nothing is written there.
RE=$DATA/save-ro-empty
mkdir -p "$RE"
ro_made=
if [ "$(id -u)" != 0 ]; then
  chmod a-w "$RE" && ro_made=chmod
elif mount --bind "$RE" "$RE" 2>/dev/null; then
  if mount -o remount,ro,bind "$RE" 2>/dev/null; then ro_made=mount; else umount "$RE"; fi
fi
if [ -z "$ro_made" ]; then
  echo "gui: save-as-read-only-empty skipped: no way to make a folder read-only here"
else
  run save-as-read-only-empty save-as-read-only-empty.scn "$WORK/appdata-save-as-read-only-empty" no \
    "$(winpath "$RA/species-swap.prj")"
  if [ "$ro_made" = mount ]; then umount "$RE"; else chmod u+w "$RE"; fi
  if [ -z "$(ls -A "$RE")" ]; then ok; else fail "save-as-read-only-empty: files written: $(ls -A "$RE" | tr '\n' ' ')"; fi
  if [ -s "$SHOTS/save-as-read-only-empty.png" ]; then ok
  else fail "save-as-read-only-empty: no screenshot save-as-read-only-empty.png"; fi
fi

# Save As over a folder whose earlier run log another program holds open
# (save-as-log-held.scn, hold-open.exe as for save-held): the results and their project go
# aside, the log is copied beside them (byte for byte) and stays under the project's name.
LA=$DATA/log-held-a LB=$DATA/log-held-b
swap_project "$LA" "$LB"
cp "$LB/species-swap.xlog" "$WORK/log-held.xlog"
if [ -z "$CC" ]; then
  echo "gui: save-as-log-held skipped: no mingw-w64 C compiler for the holding program"
elif [ ! -s "$WORK/hold-open.exe" ] && ! "$CC" -O1 -o "$WORK/hold-open.exe" "$HERE/../e2e/hold-open.c"; then
  fail "save-as-log-held: the holding program was not built"
else
  rm -f "$LB/ready" "$LB/release"
  "$WINE64" "$WORK/hold-open.exe" "$(winpath "$LB/species-swap.xlog")" "$(winpath "$LB/ready")" \
    "$(winpath "$LB/release")" </dev/null >/dev/null 2>&1 9>&- &
  HOLDER=$!
  for _ in $(seq 300); do [ -e "$LB/ready" ] && break; sleep 0.1; done
  if [ ! -e "$LB/ready" ]; then
    fail "save-as-log-held: the holding program did not take hold of the run log"
  else
    run save-as-log-held save-as-log-held.scn "$WORK/appdata-save-as-log-held" no "$(winpath "$LA/species-swap.prj")"
  fi
  touch "$LB/release"
  wait "$HOLDER"
  rm -f "$LB/ready" "$LB/release"
  if [ -s "$LB/species-swap-earlier-species.sim" ] && [ ! -e "$LB/species-swap.sim" ] &&
     cmp -s "$WORK/log-held.xlog" "$LB/species-swap-earlier-species.xlog" &&
     cmp -s "$WORK/log-held.xlog" "$LB/species-swap.xlog"; then ok
  else fail "save-as-log-held: not set aside with a copy of its log: $(ls "$LB" | tr '\n' ' ')"; fi
  for shot in save-as-log-held-note save-as-log-held-warning; do
    if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "save-as-log-held: no screenshot $shot.png"; fi
  done
fi
