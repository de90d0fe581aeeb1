# GUI tests, a commit of the project's results that a kill cut short (the engine ended while
# its results took their names: its SIM file at the project's name, the restart file still
# the earlier run's, its record tf.keep beside them). Sourced by ../run-gui.sh (CTest
# gui-cut-commit), which gives run, ok, fail, winpath, $DATA, $WORK, $SHOTS, $ENGINE, $WINE64,
# $PRJTOOL, $CUTTOOL.
#
# cut-earlier holds the tracer day and its run's results, cut-new the same project with a
# weather file 30 K warmer and its run's (another SIM file, another restart file); cut holds
# a copy of cut-earlier, times kept, and cut-new's results under their work names, and
# cut-commit.exe writes the record as the engine does and makes the commit's first pair (the
# new SIM file in place, the earlier one aside as tf.sim.old); the later run's restart work
# file is then removed, so only the earlier set is whole. File > Open (cut-commit.scn, from a
# new project):
# the editor undoes the commit under the project's lock before it shows anything, says so in
# a NOTE, and shows the earlier run's results, the same the editor shows in cut-earlier
# (cut-commit-shown.scn there, and in cut-new for a run whose results differ); File > Save
# then writes a project the engine's input test passes and the writer reads back byte for
# byte. Cut after both pairs (cut-forward), the commit is finished and the new run's results
# are shown; a text of the user's at tf.keep (cut-foreign) is left alone.
if [ -z "$CUTTOOL" ]; then
  echo "gui: cut-commit skipped: no cut-commit tool"
else
  CE=$DATA/cut-earlier CN=$DATA/cut-new CC=$DATA/cut
  mkdir -p "$CE" "$CN" "$CC"
  cp "$HERE/../../examples/tracer-day.prj" "$CE/tf.prj"
  cp "$HERE/../../examples/tracer-day.prj" "$CN/tf.prj"
  cp "$HERE/../../examples/tracer-day.wth" "$CE/"
  awk '$2 ~ /:/ && $1 ~ /^[0-9]/ { $3 = sprintf("%.2f", $3 + 30) } { print }' \
    "$HERE/../../examples/tracer-day.wth" >"$CN/tracer-day.wth"
  for d in "$CE" "$CN"; do
    (cd "$d" && "$WINE64" "$ENGINE" tf.prj </dev/null >/dev/null 2>&1 9>&-)
  done
  if [ -s "$CE/tf.sim" ] && [ -s "$CN/tf.sim" ] && [ -s "$CE/tf.rst" ] && [ -s "$CN/tf.rst" ] &&
     ! cmp -s "$CE/tf.sim" "$CN/tf.sim" && ! cmp -s "$CE/tf.rst" "$CN/tf.rst"; then ok
  else fail "cut-commit: the two runs did not leave two different sets: $(ls "$CE" "$CN" | tr '\n' ' ')"; fi
  cp -p "$CE"/* "$CC/"
  cp "$CN/tf.sim" "$CC/tf.sim.tmp"
  cp "$CN/tf.rst" "$CC/tf.rst.tmp"
  "$WINE64" "$CUTTOOL" "$(winpath "$CC/tf")" 1 .sim .rst </dev/null >"$WORK/cut-commit.txt" 2>&1 9>&-
  if [ -f "$CC/tf.keep" ] && cmp -s "$CC/tf.sim" "$CN/tf.sim" && cmp -s "$CC/tf.sim.old" "$CE/tf.sim" &&
     cmp -s "$CC/tf.rst" "$CE/tf.rst" && cmp -s "$CC/tf.rst.tmp" "$CN/tf.rst"; then ok
  else fail "cut-commit: the cut commit was not made: $(cat "$WORK/cut-commit.txt") $(ls "$CC" | tr '\n' ' ')"; fi
  # The later run's restart work file lost since (a folder tidied by hand): its set is no longer
  # whole, the earlier one is, so the commit is undone.
  rm -f "$CC/tf.rst.tmp"
  for d in cut-earlier cut-new; do
    run "cut-commit-$d" cut-commit-shown.scn "$WORK/appdata-cut-commit-$d" no "$(winpath "$DATA/$d/tf.prj")"
    mv "$DATA/cut-commit-shown.txt" "$WORK/cut-commit-$d.txt" 2>/dev/null
  done
  run cut-commit cut-commit.scn "$WORK/appdata-cut-commit" no
  left=$(cd "$CC" && ls | grep -E '\.(keep|old|tmp)$|unmatched' | tr '\n' ' ')
  if [ -z "$left" ] && cmp -s "$CC/tf.sim" "$CE/tf.sim" && cmp -s "$CC/tf.rst" "$CE/tf.rst"; then ok
  else fail "cut-commit: the commit was not undone whole: left $left; $(ls "$CC" | tr '\n' ' ')"; fi
  if [ -s "$WORK/cut-commit-cut-earlier.txt" ] && cmp -s "$DATA/cut-commit-shown.txt" "$WORK/cut-commit-cut-earlier.txt" &&
     ! cmp -s "$DATA/cut-commit-shown.txt" "$WORK/cut-commit-cut-new.txt"; then ok
  else fail "cut-commit: the results shown are not the earlier run's: $(diff "$DATA/cut-commit-shown.txt" "$WORK/cut-commit-cut-earlier.txt" 2>&1 | head -4)"; fi
  if (cd "$CC" && "$WINE64" "$ENGINE" tf.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
  else fail "cut-commit: the engine's input test refuses the saved tf.prj"; fi
  if [ -n "$PRJTOOL" ]; then
    "$WINE64" "$PRJTOOL" "$(winpath "$CC/tf.prj")" "$(winpath "$WORK/cut-commit-again.prj")" </dev/null >/dev/null 2>&1 9>&-
    if cmp -s "$CC/tf.prj" "$WORK/cut-commit-again.prj"; then ok
    else fail "cut-commit: the saved tf.prj does not read back as written: $(diff "$CC/tf.prj" "$WORK/cut-commit-again.prj" | head -4)"; fi
  fi
  for shot in cut-commit-undone cut-commit-results cut-commit-saved; do
    if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "cut-commit: no screenshot $shot.png"; fi
  done

  # The same commit cut short after both pairs were moved (cut-forward; cut-commit-forward.scn):
  # every new result is in place, so the commit is finished (the earlier files aside removed),
  # a NOTE says so, and the new run's results are shown, as the editor shows them in cut-new.
  CW=$DATA/cut-forward
  mkdir -p "$CW"
  cp -p "$CE"/* "$CW/"
  cp "$CN/tf.sim" "$CW/tf.sim.tmp"
  cp "$CN/tf.rst" "$CW/tf.rst.tmp"
  "$WINE64" "$CUTTOOL" "$(winpath "$CW/tf")" 2 .sim .rst </dev/null >"$WORK/cut-forward.txt" 2>&1 9>&-
  if [ -f "$CW/tf.keep" ] && cmp -s "$CW/tf.sim" "$CN/tf.sim" && cmp -s "$CW/tf.rst" "$CN/tf.rst" &&
     cmp -s "$CW/tf.rst.old" "$CE/tf.rst"; then ok
  else fail "cut-forward: the cut commit was not made: $(cat "$WORK/cut-forward.txt") $(ls "$CW" | tr '\n' ' ')"; fi
  run cut-commit-forward cut-commit-forward.scn "$WORK/appdata-cut-commit-forward" no
  left=$(cd "$CW" && ls | grep -E '\.(keep|old|tmp)$|unmatched' | tr '\n' ' ')
  if [ -z "$left" ] && cmp -s "$CW/tf.sim" "$CN/tf.sim" && cmp -s "$CW/tf.rst" "$CN/tf.rst"; then ok
  else fail "cut-forward: the commit was not finished whole: left $left; $(ls "$CW" | tr '\n' ' ')"; fi
  if [ -s "$WORK/cut-commit-cut-new.txt" ] && cmp -s "$DATA/cut-commit-shown.txt" "$WORK/cut-commit-cut-new.txt"; then ok
  else fail "cut-forward: the results shown are not the new run's"; fi
  if [ -s "$SHOTS/cut-commit-forward.png" ]; then ok; else fail "cut-forward: no screenshot cut-commit-forward.png"; fi

  # A record the editor does not take as its own (cut-foreign: cut-earlier's copy with a text
  # of the user's at tf.keep; cut-commit-foreign.scn): left byte for byte, the results not
  # shown (a WARNING in words of showing, not the engine's "run again"), and File > Save,
  # which moves no result, saves.
  CF=$DATA/cut-foreign
  mkdir -p "$CF"
  cp -p "$CE"/* "$CF/"
  printf 'notes of the user, not a commit record\n' >"$CF/tf.keep"
  cp "$CF/tf.keep" "$WORK/cut-foreign.keep"
  run cut-commit-foreign cut-commit-foreign.scn "$WORK/appdata-cut-commit-foreign" no
  if cmp -s "$CF/tf.keep" "$WORK/cut-foreign.keep" && cmp -s "$CF/tf.sim" "$CE/tf.sim" && cmp -s "$CF/tf.rst" "$CE/tf.rst"
  then ok; else fail "cut-commit-foreign: the record or the results were touched: $(ls "$CF" | tr '\n' ' ')"; fi
  if (cd "$CF" && "$WINE64" "$ENGINE" tf.prj -t </dev/null 2>&1 9>&-) | grep -q "Input test completed"; then ok
  else fail "cut-commit-foreign: the engine's input test refuses the saved tf.prj"; fi
  if [ -s "$SHOTS/cut-commit-foreign.png" ]; then ok; else fail "cut-commit-foreign: no screenshot cut-commit-foreign.png"; fi
fi
