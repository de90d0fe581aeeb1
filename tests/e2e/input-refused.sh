#!/usr/bin/env bash
# input-refused: a value that a time-series reader refuses (not a number) leaves its field at
# the last value the file gave it (in the file's first entry, at the run control's steady
# value): the ERROR names the file and line, the run goes on to its end, the log and the
# console end "Simulation completed with 1 input errors (see above)", exit status 3, the
# results kept. Each case has an intact twin whose refused token is replaced by hand by
# that last accepted value; the two runs then see the same inputs at every step, so their
# SIM files are equal byte for byte, and so are the reader's lines in the log (list 2:
# "  WTH: T C, Pb Pa, Ws m/s, Wd deg, W g/kg" and "  CTM: ..." after every read).
#   wth-t      time-weather, 06:00 temperature "nan": the field keeps the 00:00 entry's
#              273.15 K (a 0 K would make the ambient density infinite: FATAL, status 2)
#   wth-pb     06:00 barometric pressure "1003x25": keeps 101325 Pa
#   wth-ws     12:00 wind speed "fast": keeps the 06:00 entry's 4 m/s
#   wth-w      12:00 humidity ratio "2g": keeps 2 g/kg (shown in the WTH lines)
#   wth-first  the first entry's temperature "warm": the steady weather's 293.15 K, as the
#              run control holds it (a float: 293.149993896484375 K)
#   ctm-b      mf-ctm's contaminant file, B at 02:25 "1.25e-4e": keeps 01:10's 0.5e-4
#   ctm-above-one  the same value "2.0": no species is more than the whole air ("Mass fraction
#              above 1: 2.0"): keeps 0.5e-4
#   wpc-p      time-wpc with a 2.4 WPC file, location 1 at 06:00 "nan": keeps 10 Pa
#   wpc-pb     the same file, the 06:00 ambient pressure "100k": keeps 101325 Pa
#   wpc-above-one  time-wpc's project with outdoor SF6 from a WPC file (transient
#              contaminants), location 1's SF6 at 06:00 "1.5": keeps 00:00's 1e-6
#   cvf-speed  ctrl-value-files' CVF, Speed at 02:20 "1.O": keeps 01:00's 0.5
#   dvf-damper its DVF, the damper's entry at 01:30 "half": the entry changes nothing, the
#              damper stays open (1)
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" input-refused

# listed PRJ NAME INPUT-REF INPUT: the project PRJ as NAME.prj with the input file named
# INPUT-REF replaced by INPUT and the log's detail level at 2 (the readers' lines).
listed() {
  sed "s|$3|$4|" "$1" | awk '{ print } /^!list doDlg/ { getline; $1 = 2; print }' >"$2.prj"
}

# reader_lines NAME: the readers' lines of NAME's log.
reader_lines() { tr -d '\r' <"$1.xlog" | grep -E '^  (WTH|CTM):|^WPCf'; }

# refused NAME PRJ INPUT-REF SOURCE EXT LINE-PATTERN BAD TWIN: NAME-bad reads SOURCE with the
# line matching LINE-PATTERN (sed) turned into BAD, NAME-twin the same line turned into TWIN.
refused() {
  local name=$1 prj=$2 ref=$3 src=$4 ext=$5 line=$6 bad=$7 twin=$8
  sed "s|$line|$bad|" "$src" >"$name-bad.$ext"
  sed "s|$line|$twin|" "$src" >"$name-twin.$ext"
  cmp -s "$name-bad.$ext" "$src" && { fail "$name: the value was not changed"; return; }
  listed "$prj" "$name-bad" "$ref" "$name-bad.$ext"
  listed "$prj" "$name-twin" "$ref" "$name-twin.$ext"
  run_completed "$name-twin" || return
  run_with_input_errors "$name-bad" 1 || return
  local at
  at=$(grep -n "$bad" "$name-bad.$ext" | head -n 1 | cut -d: -f1)
  grep -q "^ERROR .*(line $at of $name-bad.$ext)" "$name-bad.err" ||
    fail "$name: no ERROR naming line $at of $name-bad.$ext on the console"
  grep -q "(line $at of $name-bad.$ext)" "$name-bad.xlog" || fail "$name: the log does not name line $at"
  grep -q "^Simulation completed with 1 input errors (see above)" "$name-bad.err" ||
    fail "$name: the console does not end with the input errors ($(tail -n 1 "$name-bad.err"))"
  cmp -s "$name-bad.sim" "$name-twin.sim" || fail "$name: the SIM file differs from its twin's"
  [ "$(reader_lines "$name-bad")" = "$(reader_lines "$name-twin")" ] ||
    fail "$name: the reader's values differ from its twin's: $(diff <(reader_lines "$name-bad") \
      <(reader_lines "$name-twin") | head -n 4 | tr '\n' ' ')"
}

# Weather: time-weather's room, one value of its file refused at a time.
W=$HERE/time-weather.wth
P=$HERE/time-weather.prj
refused wth-t "$P" time-weather.wth "$W" wth '^1/1 06:00:00 263.15 ' '1/1 06:00:00 nan ' '1/1 06:00:00 273.15 '
refused wth-pb "$P" time-weather.wth "$W" wth '^1/1 06:00:00 263.15 100325 ' '1/1 06:00:00 263.15 1003x25 ' \
  '1/1 06:00:00 263.15 101325 '
refused wth-ws "$P" time-weather.wth "$W" wth '^1/1 12:00:00 283.15 101825 8 ' '1/1 12:00:00 283.15 101825 fast ' \
  '1/1 12:00:00 283.15 101825 4 '
refused wth-w "$P" time-weather.wth "$W" wth '^1/1 12:00:00 283.15 101825 8  10 2 ' \
  '1/1 12:00:00 283.15 101825 8  10 2g ' '1/1 12:00:00 283.15 101825 8  10 2 '
refused wth-first "$P" time-weather.wth "$W" wth '^1/1 00:00:00 273.15 ' '1/1 00:00:00 warm ' \
  '1/1 00:00:00 293.149993896484375 '

# Contaminants: mf-ctm's room (mf-room with the file, C at 3e-5 outdoors by default).
awk '/^null ! contaminant file/ { $1 = "mf-ctm.ctm" }
  /^  3 1 0  30.0000 .* C$/ { $9 = "3e-5" }
  { print }' "$HERE/mf-room.prj" >ctm-room.prj
refused ctm-b ctm-room.prj mf-ctm.ctm "$HERE/mf-ctm.ctm" ctm '^1/1 02:25:00  1.25e-4 ' '1/1 02:25:00  1.25e-4e ' \
  '1/1 02:25:00  0.5e-4 '
refused ctm-above-one ctm-room.prj mf-ctm.ctm "$HERE/mf-ctm.ctm" ctm '^1/1 02:25:00  1.25e-4 ' '1/1 02:25:00  2.0 ' \
  '1/1 02:25:00  0.5e-4 '
grep -q "^ERROR Mass fraction above 1: 2.0 (line" ctm-above-one-bad.err || fail "ctm-above-one: no \"Mass fraction above 1: 2.0\""

# WPC: time-wpc's project with a 2.4 file of two locations.
W=$HERE/wpc-two-locations.wpc
refused wpc-p "$HERE/time-wpc.prj" time-wpc.wpc "$W" wpc '^30 -15$' 'nan -15' '10 -15'
refused wpc-pb "$HERE/time-wpc.prj" time-wpc.wpc "$W" wpc '^1/1 06:00:00 100800 ' '1/1 06:00:00 100k ' \
  '1/1 06:00:00 101325 '

# WPC concentrations: time-wpc's room with SF6 simulated (transient) and taken from the file.
awk "$SF6_TRACER_AWK"'
     prev ~ /wpctrig/ { $7 = 1 }
     prev ~ /^!sim_mf/ { $1 = 2 }
     { print; prev = $0 }' "$HERE/time-wpc.prj" >wpc-mf.prj
cat >wpc-mf.wpc <<'EOF_WPC'
WPCfile NorvelW 2.4 ! two locations, pressures, SF6
input-refused: time-wpc's openings with outdoor SF6
2 1 1 0          ! locations, contaminants, pressure flag, unused
1/1 1/2          ! first and last day
SF6              ! the contaminant column
1 5.0 5.0 2.0 0  ! number, X, Y, Z, mapping flag
2 8.0 5.0 4.0 0
1/1 00:00:00 101325 1.20
10 -5
1e-6 5e-6
1/1 06:00:00 100800 1.25
30 -15
3e-6 5e-6
1/1 12:00:00 101600 1.18
20 -10
2e-6 5e-6
1/1 24:00:00 101325 1.21
5 0
0 5e-6
EOF_WPC
refused wpc-above-one wpc-mf.prj time-wpc.wpc wpc-mf.wpc wpc '^3e-6 5e-6$' '1.5 5e-6' '1e-6 5e-6'
grep -q "^ERROR Mass fraction above 1: 1.5 (line" wpc-above-one-bad.err || fail "wpc-above-one: no \"Mass fraction above 1: 1.5\""

# Value files: ctrl-value-files' CVF and DVF.
cp "$HERE/ctrl-value-files.cvf" "$HERE/ctrl-value-files.dvf" .
refused cvf-speed "$HERE/ctrl-value-files.prj" ctrl-value-files.cvf ctrl-value-files.cvf cvf \
  '^1/1 02:20:00  283.15 1.0' '1/1 02:20:00  283.15 1.O' '1/1 02:20:00  283.15 0.5'
refused dvf-damper "$HERE/ctrl-value-files.prj" ctrl-value-files.dvf ctrl-value-files.dvf dvf \
  '^1/1 01:30:00  2 0.5' '1/1 01:30:00  2 half' '1/1 01:30:00  2 1'

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "input-refused: all passed"
