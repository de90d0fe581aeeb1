#!/usr/bin/env bash
# input-errors: a run whose time-series or restart inputs hold values the readers refuse
# goes on (each refusal an ERROR in the log, the value replaced or the entry passed over), and
# ends as completed with input errors: the log's last line "Simulation completed with N input
# errors (see above)", N the number of such ERRORs, exit status 3, the results kept. The
# same runs with their inputs intact end "Simulation completed successfully." with status 0.
# Cases, each one refused value in an input of an existing fixture:
#   wpc-nan       time-wpc, a wind pressure "nan" in the 06:00 entry
#   ctm-nan       mf-ctm, an outdoor mass fraction "NaN" at 01:10
#   cvf-columns   ctrl-value-files, the 02:20 entry one value short (the next entry's date is
#                 then read as its value and refused)
#   wth-cut       time-weather, the file cut inside its last entry
#   rst-header    time-restart's room restarted from a file whose header names another zone
#                 count (the run falls back to the steady start)
# Every other ERROR, and what a run passes over without one, ends the run the same way, with
# "Simulation completed with N errors (see above)" (N the ERRORs, the airflow solves that did
# not converge and the names not found), exit status 3, the results kept:
#   af-steady     air-wind's room with at most 1 airflow iteration (afmaxi) in the steady
#                 initialisation's passes: one ERROR "Calculation of steady-state flows did not
#                 converge", N = 1
#   wth-wind      time-weather with a wind speed of 1e9 m/s in its 12:00 entry: the leak's wind
#                 pressure (rho Ws^2 / 2 ~ 6e17 Pa) leaves its power law no slope, "Near zero on
#                 the diagonal" ERRORs; N = the ERRORs plus the solves that did not converge
#   name-missing  species-order with its SF6 release naming species "XYZ", which the project
#                 lacks: WARNING "Name not found: XYZ" (the release dropped), N = 1
#   rh-cold       species-order's steady weather at 201 K and 50 % relative humidity: the
#                 ambient humidity's saturation formula takes 203 K at least, ERROR " T < 203:
#                 201" in the preparation, the run goes on with 203 K, N = 1
# The input test (-t) ends the same way when its first inputs or names held errors: the log's
# last NOTE "Input test completed with N errors (see above)", status 3 (the name-missing and
# rh-cold projects); without errors "Input test completed", status 0 (time-weather's).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" input-errors

# expect_errors NAME N [input]: NAME ran to its end with N errors of every kind (N empty: the
# ERRORs and the airflow solves that did not converge its log holds); with "input", N input
# errors: refused values only, each with its ERROR line.
expect_errors() {
  run_engine "$1"
  local st=$? what="${3:+$3 }errors"
  [ "$st" = 3 ] || { fail "$1: exit status $st, expected 3"; run_report "$1"; }
  [ -f "$1.xlog" ] || return
  tr -d '\r' <"$1.xlog" >"$1.lf"
  local n=$2 last
  [ -n "$n" ] || n=$(($(grep -c "^ERROR" "$1.lf") + $(grep -c "Airflow iterations failed to converge" "$1.lf")))
  last=$(tail -n 1 "$1.lf")
  [ "$last" = "Simulation completed with $n $what (see above)" ] || fail "$1: last log line '$last', $n $what expected"
  grep -q "Simulation completed successfully." "$1.lf" && fail "$1: logged as a success"
  if [ -n "${3:-}" ]; then
    local errors
    errors=$(grep -c "^ERROR" "$1.lf")
    [ "$errors" -ge "$n" ] || fail "$1: $errors ERROR lines in the log, $n counted"
  fi
  [ -s "$1.sim" ] || fail "$1: the SIM file was not kept"
}
expect_input_errors() { expect_errors "$1" "$2" input; }

# WPC: the time-wpc project with its 2.4 file, one pressure refused.
cp "$HERE/time-wpc.prj" wpc-nan.prj
sed 's/time-wpc.wpc/wpc-nan.wpc/' "$HERE/time-wpc.prj" >wpc-nan.prj
sed -i 's/^\(!list doDlg.*\)$/\1/' wpc-nan.prj
sed 's/^30 -15$/nan -15/' "$HERE/wpc-two-locations.wpc" >wpc-nan.wpc
cp "$HERE/wpc-two-locations.wpc" wpc-ok.wpc
cmp -s wpc-ok.wpc wpc-nan.wpc && fail "wpc-nan: the value was not replaced"
sed 's/wpc-nan.wpc/wpc-ok.wpc/' wpc-nan.prj >wpc-ok.prj
run_completed wpc-ok
expect_input_errors wpc-nan 1

# CTM: mf-ctm's room and file, one outdoor mass fraction refused.
ctm_project() {  # NAME CTMFILE
  awk -v f="$2" '/^null ! contaminant file/ { $1 = f }
    /^  3 1 0  30.0000 .* C$/ { $9 = "3e-5" }
    { print }' "$HERE/mf-room.prj" >"$1.prj"
}
cp "$HERE/mf-ctm.ctm" ctm-ok.ctm
sed 's|^1/1 01:10:00  0.5e-4   0.5   1e-4|1/1 01:10:00  0.5e-4   0.5   NaN|' ctm-ok.ctm >ctm-nan.ctm
cmp -s ctm-ok.ctm ctm-nan.ctm && fail "ctm-nan: the value was not replaced"
ctm_project ctm-ok ctm-ok.ctm
ctm_project ctm-nan ctm-nan.ctm
run_completed ctm-ok
expect_input_errors ctm-nan 1

# CVF: ctrl-value-files with its 02:20 entry one value short.
cp "$HERE/ctrl-value-files.dvf" .
cp "$HERE/ctrl-value-files.prj" cvf-ok.prj
cp "$HERE/ctrl-value-files.cvf" cvf-ok.cvf
sed -i 's/ctrl-value-files.cvf/cvf-ok.cvf/' cvf-ok.prj
sed 's/cvf-ok.cvf/cvf-columns.cvf/' cvf-ok.prj >cvf-columns.prj
sed 's|^1/1 02:20:00  283.15 1.0|1/1 02:20:00  283.15|' cvf-ok.cvf >cvf-columns.cvf
cmp -s cvf-ok.cvf cvf-columns.cvf && fail "cvf-columns: the entry was not cut"
run_completed cvf-ok
expect_input_errors cvf-columns 1

# WTH: time-weather's file cut inside its last entry.
cp "$HERE/time-weather.prj" wth-ok.prj
cp "$HERE/time-weather.wth" wth-ok.wth
sed -i 's/^time-weather.wth/wth-ok.wth/' wth-ok.prj
sed 's/^wth-ok.wth/wth-cut.wth/' wth-ok.prj >wth-cut.prj
sed '$ s/^\(1\/2 24:00:00 273.15 101325\).*$/\1/' wth-ok.wth >wth-cut.wth
cmp -s wth-ok.wth wth-cut.wth && fail "wth-cut: the file was not cut"
run_completed wth-ok
expect_input_errors wth-cut 1

# Restart: time-restart's room, a day run and then the next day restarted from its record
# (the end of its day, 24:00:00, as the editor writes the line);
# the file's header changed to name two zones.
restart_project() {  # NAME FROM TO RESTART-DATE (0: none)
  sed 's/^    3             30  1.00e-06 /    2             30  1.00e-06 /' "$HERE/time-cyclic.prj" |
    awk -v from="$2" -v to="$3" -v rs="$4" '
      prev ~ /^!date_st/ { $1 = from; $3 = from; $5 = to }
      prev ~ /^!restart/ { if (rs != "0") { $1 = 1; $2 = rs; $3 = "24:00:00" } }
      { print; prev = $0 }' >"$1.prj"
}
restart_project rst-day Jan01 Jan02 0
restart_project rst-ok Jan02 Jan03 Jan01
restart_project rst-header Jan02 Jan03 Jan01
if run_completed rst-day; then
  cp rst-day.rst rst-ok.rst
  cp rst-day.rst rst-header.rst
  printf '\002' | dd of=rst-header.rst bs=1 seek=0 conv=notrunc 2>/dev/null
  cmp -s rst-day.rst rst-header.rst && fail "rst-header: the header was not changed"
  run_completed rst-ok
  expect_input_errors rst-header 1
  grep -q "Data mis-match in restart file" rst-header.xlog || fail "rst-header: no \"Data mis-match in restart file\""
fi


# A steady airflow stopped at the iteration limit.
awk 'prev ~ /^!sim_af/ { $3 = 1 } { print; prev = $0 }' "$HERE/air-wind.prj" >af-steady.prj
cmp -s af-steady.prj "$HERE/air-wind.prj" && fail "af-steady: the limit was not set"
expect_errors af-steady 1
grep -q "Calculation of steady-state flows did not converge" af-steady.lf ||
  fail "af-steady: no \"Calculation of steady-state flows did not converge\""

# A wind no leak can take.
sed 's/^time-weather.wth/wth-wind.wth/' "$HERE/time-weather.prj" >wth-wind.prj
sed 's|^1/1 12:00:00 283.15 101825 8 |1/1 12:00:00 283.15 101825 1e9 |' "$HERE/time-weather.wth" >wth-wind.wth
cmp -s wth-wind.wth "$HERE/time-weather.wth" && fail "wth-wind: the wind was not changed"
expect_errors wth-wind ""
grep -q "Near zero on the diagonal" wth-wind.lf || fail "wth-wind: no \"Near zero on the diagonal\""

# A source element naming a species the project lacks.
sed 's/^1 SF6 ccf RelSF6$/1 XYZ ccf RelSF6/' "$HERE/species-order.prj" >name-missing.prj
cmp -s name-missing.prj "$HERE/species-order.prj" && fail "name-missing: the name was not changed"
expect_errors name-missing 1
grep -q "Name not found: XYZ (line " name-missing.lf || fail "name-missing: no \"Name not found: XYZ\" naming its line"

# The ambient humidity's temperature limit, met while the network is prepared.
sed 's/^293.150 101325.0  0.000   0.0 0.000 /201 101325.0  0.000   0.0 0.500 /' "$HERE/species-order.prj" >rh-cold.prj
cmp -s rh-cold.prj "$HERE/species-order.prj" && fail "rh-cold: the weather was not changed"
expect_errors rh-cold 1
grep -q "T < 203: 201" rh-cold.lf || fail "rh-cold: no \" T < 203: 201\""

# The input test: status 3 with the errors counted, 0 when there were none.
input_test() {
  rm -f "$1.xlog"
  "${RUNNER[@]}" "$ENGINE" -t "$1.prj" </dev/null >"$1-t.out" 2>"$1-t.err"
}
input_test name-missing
st=$?
[ "$st" = 3 ] || fail "input test of name-missing: exit status $st, expected 3"
tr -d '\r' <name-missing.xlog | grep -q "Input test completed with 1 errors (see above)" ||
  fail "input test of name-missing: no \"Input test completed with 1 errors (see above)\""
input_test rh-cold
st=$?
[ "$st" = 3 ] || fail "input test of rh-cold: exit status $st, expected 3"
input_test wth-ok
st=$?
[ "$st" = 0 ] || fail "input test of wth-ok: exit status $st, expected 0"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "input-errors: all passed"
