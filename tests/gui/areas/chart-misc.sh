# GUI tests, the temperature, particle and day schedule charts: chart-misc.prj (two rooms
# fed with outdoor air carrying PM10 and PM2.5, 10-minute steps) run from the editor, then
# Plot Temperature Results (Room1 and the ambient, in K), Plot Particles Results (Room1 at
# 10:00, 11:00 and 12:00 over both diameters, in kg/kg), a day schedule's chart from
# dialog 160 and the week schedule's two charts from dialog 161. Each chart picture is
# checked against values derived here: the SIM file's records as scripts/sim-dump.sh prints
# them, and the schedules' points as steps or lines, through tests/tools/chart-expected.py.
# Sourced by ../run-gui.sh (CTest gui-chart-misc), which gives run, ok, fail, $DATA,
# $SHOTS, $PY, $WORK.
mkdir -p "$DATA/misc" "$WORK/chart-misc"
cp "$HERE/chart-misc.prj" "$HERE/../../examples/tracer-day.wth" "$DATA/misc/"
run chart-misc chart-misc.scn "$WORK/appdata-chart-misc" yes "$(winpath "$DATA/misc/chart-misc.prj")"
SIM=$DATA/misc/chart-misc.sim
if [ -s "$SIM" ]; then ok; else fail "chart-misc: the run left no chart-misc.sim"; fi
for shot in chart-misc-temp-dialog chart-misc-temp chart-misc-particle-dialog chart-misc-particles chart-misc-day chart-misc-week; do
  if [ -s "$SHOTS/$shot.png" ]; then ok; else fail "chart-misc: no screenshot $shot.png"; fi
done
if [ -s "$SIM" ]; then
  bash "$HERE/../../scripts/sim-dump.sh" "$SIM" >"$WORK/chart-misc/dump.txt"
  # Day 1's temperatures: Room1's node record and the ambient of the time record, in K, at
  # simulation seconds.
  awk '
    BEGIN { n = 0 }
    /^record / { split($5, t, ":"); time = t[1] * 3600 + t[2] * 60 + t[3]; day = $4; ta = $7 }
    /^day / { day = 0 }
    day == 1 && $1 == "node" && $2 == 1 && $3 == "T" { room[n] = time " " $4; amb[n] = time " " ta; n++ }
    END {
      print "series \"   1: Ground\\Room1 [K]\""; for (i = 0; i < n; i++) print room[i]
      print "series \"Ambient [K]\""; for (i = 0; i < n; i++) print amb[i]
    }' "$WORK/chart-misc/dump.txt" >"$WORK/chart-misc/temp.txt"
  # Room1's particles at 10:00, 11:00 and 12:00 against their diameters in um, ascending:
  # PM2.5 (contaminant 4) at 2.5, PM10 (contaminant 3) at 10; mass fractions in kg/kg.
  awk '
    /^record / { time = $5; day = $4 }
    /^day / { day = 0 }
    day == 1 && (time == "10:00:00" || time == "11:00:00" || time == "12:00:00") && $1 == "node" && $2 == 1 && /mass fractions:/ {
      print "series \"Jan01 " time "\""; print "2.5 " $8; print "10 " $7
    }' "$WORK/chart-misc/dump.txt" >"$WORK/chart-misc/particles.txt"
fi
# The schedule entered: 1 to 08:00, 0.5 to 18:00, 0.2 to 24:00, drawn as steps.
printf 'series ""\n0 1\n28800 1\n28800 0.5\n64800 0.5\n64800 0.2\n86400 0.2\n' >"$WORK/chart-misc/day.txt"
# The week schedule "Heating" in degrees C: Workday (15 C, 21 C from 08:00 to 18:00, 15 C from
# 18:00: steps) on day types 1-6 and 8-12, Warm (18 C, 25 C at 12:00, 18 C at 24:00: lines)
# on Saturday, day type 7; each chart's six days side by side, day k from k x 86400 s.
workday() {  # workday K: day K's steps
  local t=$(($1 * 86400))
  printf '%d 15\n%d 15\n%d 21\n%d 21\n%d 15\n%d 15\n' $t $((t + 28800)) $((t + 28800)) $((t + 64800)) $((t + 64800)) $((t + 86400))
}
{ echo 'series ""'; for k in 0 1 2 3 4 5; do workday $k; done; } >"$WORK/chart-misc/week1.txt"
{ echo 'series ""'; printf '0 18\n43200 25\n86400 18\n'; for k in 1 2 3 4 5; do workday $k; done; } >"$WORK/chart-misc/week2.txt"
for c in temp:Chart:temp particles:Chart:particles day:DayChart:day week:WkChart1:week1 week:WkChart2:week2; do
  IFS=: read -r name chart values <<<"$c"
  if [ -z "$PY" ]; then echo "gui: chart-misc-$name not compared: no python3"
  elif [ ! -s "$DATA/chart-misc-$name.txt" ]; then fail "chart-misc: no chart dump of the $name chart"
  elif "$PY" "$HERE/../tools/chart-expected.py" "$DATA/chart-misc-$name.txt" "$SHOTS/chart-misc-$name.png" \
       --chart "$chart" --series "$WORK/chart-misc/$values.txt" >"$WORK/chart-misc/$values.check.txt" 2>&1; then ok
  else fail "chart-misc: $chart of chart-misc-$name.png does not show the expected values"; sed 's/^/    /' "$WORK/chart-misc/$values.check.txt" | tail -n 12; fi
done
# Both week charts on one Y scale, reaching Saturday's 25 C and the 15 C of the other days;
# their X labels are the day types by name.
ys=$(tr -d '\r' <"$DATA/chart-misc-week.txt" 2>/dev/null | awk '/^axis y/ { print $3, $4 }')
read -r lo1 hi1 lo2 hi2 <<<"$(echo $ys)"
if [ -n "${hi2:-}" ] && [ "$lo1 $hi1" = "$lo2 $hi2" ] && awk -v lo="$lo1" -v hi="$hi1" 'BEGIN { exit !(lo <= 15 && hi >= 25) }'; then ok
else fail "chart-misc: the week charts' Y ranges: $ys"; fi
labels=$(tr -d '\r' <"$DATA/chart-misc-week.txt" 2>/dev/null | awk '/^tick x/ { sub(/^tick x [^ ]+ /, ""); printf "%s ", $0 }')
if [ "$labels" = '"Sunday" "Monday" "Tuesday" "Wednesday" "Thursday" "Friday" "Saturday" "8" "9" "10" "11" "12" ' ]; then ok
else fail "chart-misc: the week charts' day labels: $labels"; fi
# A day of 10-minute steps: hourly ticks labelled by the hour, from 00 whatever the time zone.
ticks=$(grep '^tick x' "$DATA/chart-misc-temp.txt" 2>/dev/null | sed 's/.*"\(.*\)"/\1/' | tr -d '\r' | head -n 3 | tr '\n' ' ')
case "$ticks" in "00 "*) ok ;; *) fail "chart-misc: time ticks $ticks" ;; esac
