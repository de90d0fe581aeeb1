#!/usr/bin/env bash
# db-steady: the results database of a steady run without contaminants or ducts, and
# its removal (steady-one-zone-fan.prj: one room of 50 m3
# at 20 C fed F = 0.1 kg/s by a fan path and leaking to outside through an orifice, C 0.01,
# n 0.5, both paths 1.5 m up, the room's node at 0 m; no stack term, all at 20 C).
#   rho = Pb / (R T) = 101325 / (287.055 x 293.15) = 1.204097 kg/m3;
#   the room's gage pressure = the leak's dP = (F / (C sqrt(rho)))^2 = 83.04998 Pa.
# With pfq and zfq the database holds only SIMINFO, TIME, AMBIENTCONDITIONS (TimeID and the
# four ambient values: no contaminant column), NODEZONEFLOWDATA and LINKPATHDATA, and one
# TIME row: the steady day 1, its day type 1 (the steady weather's), time 0. A second run
# replaces the database (still one TIME row); a run with no database switch removes it.
# A steady run ends where it starts: SIMINFO's Date1 and Time1 are 1 and 0, as the SIM
# header's end words.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/db-read.bash"
e2e_setup "$1" "$2" db-steady

RHO=$(awk 'BEGIN { printf "%.10g", 101325 / (287.055 * 293.15) }')

# variant NAME PFQ ZFQ ZCQ: the fixture with the leak's exponent 0.5 and the database switches.
variant() {
  awk -v pfq="$2" -v zfq="$3" -v zcq="$4" '
    prev ~ /^leak:/ { $3 = 0.5 }
    prev ~ /^!bcx dcx pfq/ { $3 = pfq; $4 = zfq; $5 = zcq }
    { print; prev = $0 }' "$HERE/steady-one-zone-fan.prj" >"$1.prj"
}

name=steady
variant "$name" 1 1 0
for run in 1 2; do
  run_completed "$name" || break
  steady_init_ran "$name" || break
  db=$name.sqlite3
  [ -f "$db" ] || { fail "run $run: no database"; break; }
  db_expect "run $run" "tables" "$(db_q "$db" "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")" \
    "SIMINFO TIME AMBIENTCONDITIONS NODEZONEFLOWDATA LINKPATHDATA"
  db_expect "run $run" "AMBIENTCONDITIONS columns" "$(db_q "$db" "SELECT name FROM pragma_table_info('AMBIENTCONDITIONS')")" \
    "TimeID Tambt Pambt Ws Wd"
  db_expect "run $run" "TIME" "$(db_q "$db" 'SELECT * FROM TIME')" "1 1 1 0"
  db_expect "run $run" "SIMINFO" "$(db_q "$db" 'SELECT * FROM SIMINFO')" "1 3.4.0.0 1 2 0 0 0 3600 1 0 1 0 1 1 0 2 2 2"
  db_expect "run $run" "SIMINFO end" "$(db_q "$db" 'SELECT Date1, Time1 FROM SIMINFO')" "$(sim_i32 "$name.sim" 36) $(sim_i32 "$name.sim" 40)"
  db_expect "run $run" "rows" "$(db_q "$db" 'SELECT (SELECT count(*) FROM AMBIENTCONDITIONS), (SELECT count(*) FROM NODEZONEFLOWDATA), (SELECT count(*) FROM LINKPATHDATA)')" "1 1 2"
  near "run $run" "room gage pressure" "$(db_q "$db" 'SELECT Pressure FROM NODEZONEFLOWDATA WHERE ZoneNumber = 1')" \
    "$(awk -v r="$RHO" 'BEGIN { printf "%.9g", (0.1 / (0.01 * sqrt(r))) ^ 2 }')"
  near "run $run" "fan flow" "$(db_q "$db" 'SELECT Flow0 FROM LINKPATHDATA WHERE PathNumber = 1')" 0.1
  db_expect "run $run" "integrity" "$(db_q "$db" 'PRAGMA integrity_check')" "ok"
done

# no database switch: the old database goes
variant "$name" 0 0 0
run_completed "$name" && [ -e "$name.sqlite3" ] && fail "a run without pfq, zfq, zcq left the old database"

[ "$FAILS" = 0 ] && echo "db-steady: all checks passed"
exit $((FAILS > 0))
