#!/usr/bin/env bash
# db-duct: the results database and the zone detail files of a transient run of a duct
# system (db-duct.prj): outdoor air enters the intake terminal (junction 1), a constant-flow
# fan (duct 1) lifts it to junction 2, a plain junction whose Darcy duct (duct 2) leaks, and
# the supply terminal (junction 3) blows it into the room, which leaks to outside through an
# orifice (path 1, C 0.1, n 0.5). A constant SF6 source of 1e-6 kg/s runs in the room.
# Every link kind is there: links 1 path 1, 2 duct 1, 3 duct 2, then each junction's own link
# in junction order: 4 terminal 1, 5 leak of junction 2, 6 terminal 3. Nodes: 1 the room,
# 2..4 junctions 1..3, 5 the ambient. The run goes from Jan01 23:00 to Jan02 01:00 in
# 10-minute steps listed hourly: step records at 1/82800 (start), 1/86400, 2/0 (new day)
# and 2/3600, so the database holds 4 TIME rows (day type 1, then 2 on the next day: no
# weather file, the steady weather's day 1 counts on).
#
# Hand values (Pb 101325 Pa, R 287.055 J/(kg K), T 293.15 K everywhere, g 9.8055 m/s2):
#   rho = Pb / (R T) = 1.204097 kg/m3.
#   The fan carries 0.05 kg/s (duct 1, link 2; the intake terminal link 4 carries -0.05).
#   Junction 2 holds no air: duct 1's flow = duct 2's flow + the leak's flow (link 5).
#   The leak takes half the Darcy duct's leakage: Q = Cl dP^0.65 m3/s with dP the leak's
#   pressure difference, Cl = 0.5 x 5 L/(s m2) x 0.001 x 20 m x 0.628319 m / 100^0.65, mass
#   flow rho Q.
#   The room leak: dP = (F / (C sqrt(rho)))^2 with F its flow (all at 0 m: no stack term);
#   the room's gage pressure is that dP.
#   SF6 in the room (trace system, gamma 1: implicit Euler): M = rho 60 m3 = 72.2458 kg,
#   a = F dt / M, C_(n+1) = (C_n + dt G / M) / (1 + a), C_0 = 0, dt 600 s, G 1e-6 kg/s; the
#   records after 6 and 12 steps (to 1e-4, F the room leak's flow).
# Every database value equals the SIM file's value of the same step and item narrowed to a
# float; the RZF and RZM records equal the SIM file's too (RZF's pressure is the zone's
# solved pressure: for a room at 0 m the gage pressure; with the room's node 3 m up it is
# the gage pressure less the outdoor column rho g 3 m = 35.42038 Pa).
# RXR: 24, 3600, 1, 82800, 2, 3600, rzf 1, rzm 1, rz1 0 (no one-dimensional zone: an empty
# RZ1 file is left), n 1, Z 1, 0, 0. With none of rzf, rzm, rz1 set no file is written, RXR
# included.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/db-read.bash"
e2e_setup "$1" "$2" db-duct

RHO=$(awk 'BEGIN { printf "%.10g", 101325 / (287.055 * 293.15) }')

# variant NAME AWK: db-duct.prj through an awk program (prev: the line before).
variant() { awk "$2"' { print; prev = $0 }' "$HERE/db-duct.prj" >"$1.prj"; }

# sim_steps SIM: every step record (day summaries dropped) as "what value" lines:
#   amb/D/T/k, link/D/T/nr/k (dP F0 F1), node/D/T/nr/k (T P rho), conc/D/T/nr/k.
sim_steps() {
  sim_awk "$1" '
    END {
      sim_records()
      for (r = 0; r < count; r++) {
        at = (rec + r * R) / 4
        key = (i[at] % 65536) "/" i[at + 1]
        if (key in seen) continue
        seen[key] = 1
        for (k = 0; k < 4 + n; k++) print "amb/" key "/" k, f[at + 2 + k]
        p = at + 6 + n
        for (l = 0; l < L; l++) for (k = 0; k < 3; k++) print "link/" key "/" (l + 1) "/" k, f[p + 4 * l + 1 + k]
        p += 4 * L
        for (z = 0; z < N - 1; z++) for (k = 0; k < 3; k++) print "node/" key "/" (z + 1) "/" k, f[p + 4 * z + 1 + k]
        p += 4 * (N - 1)
        for (z = 0; z < N - 1; z++) for (k = 0; k < n; k++) print "conc/" key "/" (z + 1) "/" k, f[p + (1 + n) * z + 1 + k]
      }
    }'
}

# db_steps DB NPATHS NZONES: the same lines from the database (links: paths first, then the
# duct links; nodes: zones first, then the junctions), values printed in full.
db_steps() {
  local sql="SELECT '', 0 WHERE 0" t item k col
  # part WHAT TABLE ITEM-EXPRESSION K COLUMN: one column of a table as "what value" lines
  part() { sql="$sql UNION ALL SELECT '$1/' || dayofyear || '/' || Time || $3 || '/$4', printf('%.17g', $5) FROM $2 JOIN TIME USING (TimeID)"; }
  k=0; for col in Tambt Pambt Ws Wd C0; do part amb AMBIENTCONDITIONS "''" $k $col; k=$((k + 1)); done
  for t in "LINKPATHDATA|'/' || PathNumber" "LINKDUCTDATA|'/' || (DuctLinkNumber + $2)"; do
    k=0; for col in dP Flow0 Flow1; do part link "${t%%|*}" "${t#*|}" $k $col; k=$((k + 1)); done
  done
  for t in "NODEZONEFLOWDATA|'/' || ZoneNumber" "NODEDUCTFLOWDATA|'/' || (DuctNodeNumber + $3)"; do
    k=0; for col in Temperature Pressure Density; do part node "${t%%|*}" "${t#*|}" $k $col; k=$((k + 1)); done
  done
  part conc NODEZONECCDATA "'/' || ZoneNumber" 0 C0
  part conc NODEDUCTCCDATA "'/' || (DuctNodeNumber + $3)" 0 C0
  db_q "$1" "$sql"
}

# ---- the transient run ------------------------------------------------------------------
name=db-duct
cp "$HERE/$name.prj" .
if run_completed "$name"; then
  db=$name.sqlite3
  [ -f "$db" ] || fail "$name: no database"
  db_expect "$name" "integrity" "$(db_q "$db" 'PRAGMA integrity_check')" "ok"
  db_expect "$name" "foreign keys" "$(db_q "$db" 'PRAGMA foreign_key_check')" ""
  db_expect "$name" "tables" "$(db_q "$db" "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")" \
    "SIMINFO TIME AMBIENTCONDITIONS NODEZONECCDATA NODEDUCTCCDATA NODEZONEFLOWDATA NODEDUCTFLOWDATA LINKPATHDATA LINKDUCTINFO LINKDUCTDATA"
  FK="FK TimeID TIME TimeID"
  while IFS='|' read -r table cols; do
    db_expect "$name" "$table columns" "$(db_columns "$db" "$table")" "$cols"
  done <<EOF
SIMINFO|id INTEGER 1 NORVELVersion STRING 0 nzones INTEGER 0 npaths INTEGER 0 nctms INTEGER 0 njcts INTEGER 0 ndcts INTEGER 0 ListTimeStep INTEGER 0 Date0 INTEGER 0 Time0 INTEGER 0 Date1 INTEGER 0 Time1 INTEGER 0 pfsave INTEGER 0 zfsave INTEGER 0 zcsave INTEGER 0 nafnodes INTEGER 0 nccnodes INTEGER 0 afpaths INTEGER 0
TIME|TimeID INTEGER 1 dayofyear INTEGER 0 daytype INTEGER 0 Time INTEGER 0
AMBIENTCONDITIONS|TimeID INTEGER 0 Tambt REAL 0 Pambt REAL 0 Ws REAL 0 Wd REAL 0 C0 REAL 0 $FK
NODEZONECCDATA|TimeID INTEGER 0 ZoneNumber INTEGER 0 C0 REAL 0 $FK
NODEDUCTCCDATA|TimeID INTEGER 0 DuctNodeNumber INTEGER 0 C0 REAL 0 $FK
NODEZONEFLOWDATA|TimeID INTEGER 0 ZoneNumber INTEGER 0 Temperature REAL 0 Pressure REAL 0 Density REAL 0 $FK
NODEDUCTFLOWDATA|TimeID INTEGER 0 DuctNodeNumber INTEGER 0 Temperature REAL 0 Pressure REAL 0 Density REAL 0 $FK
LINKPATHDATA|TimeID INTEGER 0 PathNumber INTEGER 0 dP REAL 0 Flow0 REAL 0 Flow1 REAL 0 $FK
LINKDUCTINFO|DuctLinkNumber INTEGER 1 Type INTEGER 0 DuctNumber INTEGER 0
LINKDUCTDATA|TimeID INTEGER 0 DuctLinkNumber INTEGER 0 dP REAL 0 Flow0 REAL 0 Flow1 REAL 0 FK DuctLinkNumber LINKDUCTINFO DuctLinkNumber $FK
EOF
  # rows: 4 steps x items (1 zone, 3 junctions, 1 path, 5 duct links)
  db_expect "$name" "row counts" "$(db_q "$db" "SELECT (SELECT count(*) FROM TIME), (SELECT count(*) FROM AMBIENTCONDITIONS),
    (SELECT count(*) FROM NODEZONECCDATA), (SELECT count(*) FROM NODEDUCTCCDATA), (SELECT count(*) FROM NODEZONEFLOWDATA),
    (SELECT count(*) FROM NODEDUCTFLOWDATA), (SELECT count(*) FROM LINKPATHDATA), (SELECT count(*) FROM LINKDUCTINFO),
    (SELECT count(*) FROM LINKDUCTDATA)")" "4 4 4 12 4 12 4 5 20"
  db_expect "$name" "SIMINFO" "$(db_q "$db" 'SELECT * FROM SIMINFO')" "1 3.4.0.0 1 1 1 3 2 3600 1 82800 2 3600 1 1 1 5 5 6"
  db_expect "$name" "TIME" "$(db_q "$db" 'SELECT * FROM TIME')" "1 1 1 82800 2 1 1 86400 3 2 2 0 4 2 2 3600"
  db_expect "$name" "LINKDUCTINFO" "$(db_q "$db" 'SELECT * FROM LINKDUCTINFO')" "1 1 1 2 1 2 3 2 1 4 3 2 5 2 3"
  # every value the SIM file's, narrowed to float
  sim_steps "$name.sim" | sort >sim.txt
  db_steps "$db" 1 1 | sort >db.txt
  db_expect "$name" "items (database vs SIM)" "$(cut -d' ' -f1 db.txt | md5sum)" "$(cut -d' ' -f1 sim.txt | md5sum)"
  join db.txt sim.txt >pairs.txt
  float_eq_check "$name database vs SIM" pairs.txt
  # physics of every step
  db_q "$db" "SELECT t.Time, (SELECT Flow0 FROM LINKDUCTDATA d WHERE d.TimeID = t.TimeID AND DuctLinkNumber = 1),
      (SELECT Flow0 FROM LINKDUCTDATA d WHERE d.TimeID = t.TimeID AND DuctLinkNumber = 2),
      (SELECT Flow0 FROM LINKDUCTDATA d WHERE d.TimeID = t.TimeID AND DuctLinkNumber = 3),
      (SELECT dP FROM LINKDUCTDATA d WHERE d.TimeID = t.TimeID AND DuctLinkNumber = 4),
      (SELECT Flow0 FROM LINKDUCTDATA d WHERE d.TimeID = t.TimeID AND DuctLinkNumber = 4),
      (SELECT Flow0 FROM LINKPATHDATA p WHERE p.TimeID = t.TimeID), (SELECT dP FROM LINKPATHDATA p WHERE p.TimeID = t.TimeID),
      (SELECT Pressure FROM NODEZONEFLOWDATA z WHERE z.TimeID = t.TimeID), (SELECT C0 FROM NODEZONECCDATA c WHERE c.TimeID = t.TimeID)
      FROM TIME t ORDER BY t.TimeID" >phys.txt
  awk -v name="$name" -v rho="$RHO" '
    function check(what, got, want, tol,   d) { d = got - want; if (d < 0) d = -d
      if (d > tol * (want < 0 ? -want : want) + 1e-12) { printf "FAIL: %s: step %d %s %.9g, expected %.9g\n", name, NR, what, got, want; bad++ } }
    BEGIN { cl = 0.5 * 5 * 0.001 * 20 * 0.628319 / 100 ^ 0.65; M = rho * 60; C = 0 }
    { check("fan flow", $2, 0.05, 1e-7); check("intake flow", $4, -0.05, 1e-7)
      check("junction 2 balance", $3 + $6, $2, 1e-9)
      check("duct leak", $6, rho * cl * $5 ^ 0.65, 1e-6)
      check("room leak dP", $8, ($7 / (0.1 * sqrt(rho))) ^ 2, 1e-6)
      check("room gage pressure", $9, $8, 1e-6)
      want = NR == 1 ? 0 : C
      if (NR == 3) want = C                  # the new day repeats 24:00
      check("room SF6", $10, want, 1e-4)
      if (NR == 1 || NR == 3) for (s = 0; s < 6; s++) C = (C + 600 * 1e-6 / M) / (1 + $7 * 600 / M) }
    END { exit bad > 0 }' phys.txt || FAILS=$((FAILS + 1))
  # zone detail files
  db_expect "$name" "RXR words" "$(od -An -v -t d4 "$name.rxr")" "24 3600 1 82800 2 3600 1 1 0 1 1 0 0"
  [ -f "$name.rz1" ] && [ ! -s "$name.rz1" ] || fail "$name: the RZ1 file is not there empty"
  awk '$1 ~ /^node\/.*\/1\/[012]$/ || $1 ~ /^conc\/.*\/1\/0$/' sim.txt | sort -t/ -k2,2n -k3,3n >zone-sim.txt
  rz_records "$name.rzf" 5 | awk '{ for (k = 0; k < 3; k++) print "node/" $1 "/" $2 "/1/" k, $(3 + k) }' >rz.txt
  rz_records "$name.rzm" 3 | awk '{ print "conc/" $1 "/" $2 "/1/0", $3 }' >>rz.txt
  db_expect "$name" "RZF and RZM records" "$(wc -l <rz.txt)" 16
  sort rz.txt >rz-sorted.txt
  join rz-sorted.txt <(sort zone-sim.txt) >rz-pairs.txt
  db_expect "$name" "RZ records matched" "$(wc -l <rz-pairs.txt)" 16
  float_eq_check "$name RZ vs SIM" rz-pairs.txt
fi

# ---- the log at level 3 names the fifth duct link exactly ---------------------------------
variant list3 'prev ~ /^!list doDlg/ { $1 = 3 }'
if run_completed list3; then
  tr -d '\r' <list3.xlog >list3.log   # CR LF under Windows
  grep -qx "DuctLinkNumber: 5." list3.log || fail "list3: no line 'DuctLinkNumber: 5.'"
  grep -qx "Created LinkDuctData Table." list3.log || fail "list3: no line 'Created LinkDuctData Table.'"
fi

# ---- none of the zone files wanted: no RXR either -------------------------------------------
variant none 'prev ~ /^!rzf rzm rz1/ { $1 = 0; $2 = 0; $3 = 0 }'
if run_completed none; then
  for ext in rzf rzm rz1 rxr; do [ -e "none.$ext" ] && fail "none: an $ext file although none was asked for"; done
fi

# ---- the room's node 3 m up: RZF holds the solved pressure, not the gage pressure ----------
variant high '/ Room -1 / { $7 = 3 }'
if run_completed high; then
  sim_steps high.sim | awk '$1 ~ /^node\/.*\/1\/1$/ { print $2 }' >gage.txt
  rz_records high.rzf 5 | awk '{ print $4 }' >solved.txt
  paste gage.txt solved.txt | awk -v rho="$RHO" '
    { d = $1 - $2 - rho * 9.8055 * 3; if (d < 0) d = -d
      if (d > 2e-5) { printf "FAIL: high: record %d: gage %s, solved %s, expected a difference of %.6f\n", NR, $1, $2, rho * 9.8055 * 3; bad++ } }
    END { if (NR != 4) { printf "FAIL: high: %d records\n", NR; bad++ } exit bad > 0 }' || FAILS=$((FAILS + 1))
fi

# ---- a project in a folder with a non-ASCII name gets its database beside it ---------------
mkdir -p "Büro"
cp "$HERE/$name.prj" "Büro/$name.prj"
if run_completed "Büro/$name"; then
  [ -f "Büro/$name.sqlite3" ] || fail "Büro: no database beside the project ($(ls | tr '\n' ' '))"
  db_expect "Büro" "integrity" "$(db_q "Büro/$name.sqlite3" 'PRAGMA integrity_check' 2>&1)" "ok"
fi

# ---- a steady run after the transient one removes the zone files ---------------------------
awk '/transient contaminants \(cyclic line\)$/ { $1 = 0 } { print }' "$HERE/$name.prj" >"$name.prj"
if run_completed "$name"; then
  for ext in rzf rzm rz1 rxr; do [ -e "$name.$ext" ] && fail "steady after transient: $name.$ext left"; done
  db_expect "steady after transient" "TIME rows" "$(db_q "$name.sqlite3" 'SELECT count(*) FROM TIME')" 1
fi

[ "$FAILS" = 0 ] && echo "db-duct: all checks passed"
exit $((FAILS > 0))
