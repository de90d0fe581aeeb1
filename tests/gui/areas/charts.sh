# GUI tests, chart windows: the chart windows shown with fixed charts by the driver,
# photographed by window class and checked against the values the driver gave (the hours
# 08:00 to 14:00 of a time axis, whatever the time zone) through tests/tools/chart-expected.py.
# Sourced by ../run-gui.sh (CTest gui-charts), which gives run, ok, fail, $DATA, $SHOTS, $PY.
run charts charts.scn "$WORK/appdata-charts"
CHECK=$HERE/../tools/chart-expected.py
chart_check() {  # chart_check DUMP SHOT CHART [SERIES]: the picture holds the series
  local extra=()
  [ -z "${4:-}" ] || extra=(--series "$4")
  if [ -z "$PY" ]; then echo "gui: $2 not compared: no python3"
  elif "$PY" "$CHECK" "$1" "$SHOTS/$2" --chart "$3" "${extra[@]}" >"$WORK/charts/$2.check.txt" 2>&1; then ok
  else fail "charts: $2 does not show the chart's values"; sed 's/^/    /' "$WORK/charts/$2.check.txt" | tail -n 12; fi
}
# The series as the driver made them, in simulation time: a saw tooth 400 + 50 (i mod 7),
# a line 380 + 5 i with a hole at 11:00, and 10 i Pa on the second axis.
{
  echo 'series "   1: Level1\Kitchen"'
  for i in $(seq 0 36); do echo "$((28800 + 600 * i)) $((400 + 50 * (i % 7)))"; done
  echo 'series "   2: Level1\Living"'
  for i in $(seq 0 36); do if [ "$i" = 18 ]; then echo "$((28800 + 600 * i)) hole"; else echo "$((28800 + 600 * i)) $((380 + 5 * i))"; fi; done
  echo 'series "path 3 (dP)"'
  for i in $(seq 0 36); do echo "$((28800 + 600 * i)) $((10 * i))"; done
} >"$WORK/charts/fixed-series.txt"
chart_check "$DATA/chart-fixed.txt" chart-fixed.png NorvelChart "$WORK/charts/fixed-series.txt"
# The time axis reads 08:00 to 14:00 hour by hour in the wine prefix's time zone.
ticks=$(grep '^tick x' "$DATA/chart-fixed.txt" 2>/dev/null | sed 's/.*"\(.*\)"/\1/' | tr -d '\r' | tr '\n' ' ')
if [ "$ticks" = "08:00 09:00 10:00 11:00 12:00 13:00 14:00 " ]; then ok; else fail "charts: time ticks $ticks"; fi
# Resized, the chart keeps 7 pixels from every edge of the client area.
client=$(grep '^client' "$DATA/chart-sized.txt" 2>/dev/null | head -n 1 | tr -d '\r')
read -r _ cx cy cw ch _ pw ph <<<"${client:-none}"
if [ "$cx $cy" = "7 7" ] && [ "$cw" = $((${pw:-0} - 14)) ] && [ "$ch" = $((${ph:-0} - 14)) ]; then ok
else fail "charts: the resized chart sits at $client"; fi
# The week schedule window holds two charts, its upper and lower half.
if [ "$(grep -c '^chart "WkChart[12]"' "$DATA/chart-week.txt" 2>/dev/null)" = 2 ]; then ok
else fail "charts: the week window does not hold WkChart1 and WkChart2"; fi
chart_check "$DATA/chart-week.txt" chart-week.png WkChart2 "$WORK/charts/fixed-series.txt"
chart_check "$DATA/graph-fixed.txt" graph-fixed.png Chart
# After the refused load the window still shows the last chart.
chart_check "$DATA/graph-fixed.txt" graph-kept.png Chart
