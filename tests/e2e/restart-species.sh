#!/usr/bin/env bash
# restart-species: a restart file holds the mass fractions of the species it names, in the
# order it names them; a project whose species are not those, in that order, must not take
# its values (they would land on other species: AIR's 0.994 on H2O), even when every count of
# the header still fits. species-order.prj (two non-trace species, 2 AIR and 1 H2O, and two
# trace ones, 3 SF6 and 4 CO2; two hours of transient contaminants) runs once and writes its
# restart file; each variant then restarts from a copy of it (restart line Jan01 02:00:00: the
# record of Jan01 02:00, taken as the initial state):
#   same      the project as it was: the record is taken (no steady initialisation);
#   reorder   the contaminants line "2 1 4 3" (CO2 before SF6; the initial columns follow): the
#             file holds SF6's values where the project now holds CO2's;
#   swapped   CO2 removed from the line and a new trace species 5 N2O added in its place
#             ("2 1 3 5"; the line's count, 4, and every other count unchanged);
#   old       the file as an engine before the species part wrote it: the header's ten words
#             directly followed by the record (the tag and the four names cut out): it cannot
#             say which species it holds;
#   moved     the line as it was, the defaults of H2O and AIR exchanged (H2O 0.995, AIR 5e-3):
#             H2O now carries the air's remainder, which moves it first among the engine's
#             species, but not in the file, which names and holds them in the line's order:
#             the record is taken, and at 00:00 Room1 holds first's state at 02:00 (AIR and
#             H2O not exchanged: by hand, H2O between the 5e-3 outdoors and 6e-3 + the source's
#             2 h x 1e-5 kg/s over Room1's 60 kg of air, 1.2e-3; AIR 1 minus H2O and the traces);
#   unbalanced  the line as it was, and in the record a second flow of link 1 (a one-way path:
#             0) set to -1.0 kg/s: with steady airflow (sim_af 0) the run would carry the
#             record's flows all day, and 1 kg/s more leaving a zone than entering it (the
#             flows through it are some 0.02 kg/s) is no state a run makes.
#   twice     the line as it was, and in the record Room1's H2O set to 1.0 beside its AIR 0.9928
#             (each within [0, 1], the non-trace ones adding to about 2: taken, the remainder
#             species would go negative): "node 1 non-trace mass fractions add to 1.99...";
#   above     Room1's CO2 in the record set to 1 + 1e-6 (a float holds it above 1): "mass
#             fraction 1.000001 (value 4 of its block)";
#   held      the line "1 3 2 4" (H2O SF6 AIR CO2), restarted from a file of the earlier form
#             ("NVSP", the remainder species first, then the other non-trace and the trace
#             ones) naming AIR H2O CO2 SF6: its third name should be SF6, which the line
#             numbers 2: "contaminant 2 is CO2 in the file, SF6 in the project" (the line's
#             numbering, not the file's position 3).
# Each refused one: the ERROR "Data mis-match in restart file <its path>: ..." naming what
# differs (unbalanced: "Invalid value in restart file <its path>: zone N links miss balance
# by ..."), the steady initialisation, 1 input error (status 3), and at the first record
# (00:00, nothing moved yet) Room1 holds the project's initial fractions by hand: H2O 6e-3,
# AIR 0.994, SF6 1e-6 and CO2 8e-4 (where the line has them).
# A project without contaminants (ctrl-occupancy.prj: transient airflow, no species) takes the
# file of an engine before the species part: its records hold no species values, and the
# four bytes after the header are the first record's day, not a tag ("NVSF" today), and whose
# records end before the run block (3 values, one a control node, four a node) and the flow
# state block (four a link) that files written today hold: the old file is made from a new one
# by cutting out all three.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" restart-species

# variant NAME LINE RESTART(0/1) [N2O|MOVED]: the project with the contaminants line LINE
# (species numbers; the fixture's initial columns are species 2 1 3 4 and follow the line, a
# new species starting at 0), restarted from Jan01 when RESTART is 1; with N2O a fifth
# species, with MOVED the defaults of H2O and AIR exchanged.
variant() {
  local n2o= moved=
  case ${4:-} in n2o) n2o=1 ;; moved) moved=1 ;; esac
  awk -v line="$2" -v rs="$3" -v n2o="$n2o" -v moved="$moved" '
    BEGIN { split("2 1 3 4", base); n = split(line, want) }
    prev ~ /! contaminants:/ { $0 = "  " line }
    prev ~ /^!restart/ && rs == 1 { $1 = 1; $2 = "Jan01"; $3 = "02:00:00" }
    n2o != "" && /! species:/ { sub(/^4/, "5") }
    /^-999/ && inSpecies && n2o != "" {
      print "  5 1 0  44.0128  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 N2O"
      print "nitrous oxide" }
    moved != "" && inSpecies && $NF == "H2O" { $9 = "9.9500e-01" }
    moved != "" && inSpecies && $NF == "AIR" { $9 = "5.0000e-03" }
    /^-999/ { inConc = 0; inSpecies = 0 }
    inConc && $1 ~ /^[0-9]+$/ {
      for (c = 1; c <= 4; c++) v[base[c]] = $(c + 1)
      v[5] = "0.000e+00"
      out = "   " $1
      for (c = 1; c <= n; c++) out = out "  " v[want[c]]
      $0 = out }
    /! initial (zone|junction) concentrations/ { inConc = 1 }
    /! species:/ { inSpecies = 1 }
    { print; prev = $0 }' "$HERE/species-order.prj" >"$1.prj"
}

variant first "2 1 3 4" 0
run_completed first || { echo "$FAILS failure(s)"; exit 1; }
[ -s first.rst ] || { fail "first: no restart file"; echo "$FAILS failure(s)"; exit 1; }
cp first.rst first.keep

# refused NAME WHY LINE [WHAT]: NAME fell back to the steady initialisation with the ERROR
# "WHAT in restart file <its path>: WHY" (WHAT "Data mis-match" by default), and started from
# the project's own initial fractions (line order LINE: H2O and AIR columns).
refused() {
  local name=$1 why=$2 line=$3 what=${4:-Data mis-match}
  run_with_input_errors "$name" 1 || return
  grep -q "^ERROR $what in restart file .*$name\.rst: $why" "$name.err" ||
    fail "$name: no ERROR \"$what in restart file ...$name.rst: $why\" ($(grep -m1 '^ERROR' "$name.err"))"
  grep -q "Running steady-state initialization" "$name.xlog" || fail "$name: no steady initialisation"
  sim_layout "$name.sim"
  local col c=0 s
  declare -A col
  for s in $line; do col[$s]=$c; c=$((c + 1)); done
  near "$name" "Room1 H2O at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[1]}")" 6e-3
  near "$name" "Room1 AIR at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[2]}")" 0.994
  near "$name" "Room1 SF6 at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[3]}")" 1e-6
  [ -n "${col[4]:-}" ] && near "$name" "Room1 CO2 at 00:00" "$(sim_conc "$name.sim" 0 1 "${col[4]}")" 8e-4
}

variant same "2 1 3 4" 1
cp first.keep same.rst
if run_completed same; then
  grep -q "Running steady-state initialization" same.xlog && fail "same: the record was not taken"
  grep -q "Data mis-match" same.xlog && fail "same: refused"
fi

variant reorder "2 1 4 3" 1
cp first.keep reorder.rst
refused reorder "contaminant 3 is SF6 in the file, CO2 in the project" "2 1 4 3"

variant swapped "2 1 3 5" 1 n2o
cp first.keep swapped.rst
refused swapped "contaminant 4 is CO2 in the file, N2O in the project" "2 1 3 5"

variant old "2 1 3 4" 1
# the ten header words, then the record: the species part (4 + 4 x 16 bytes) cut out
{ head -c 40 first.keep; tail -c +$((40 + 4 + 4 * 16 + 1)) first.keep; } >old.rst
[ "$(($(wc -c <first.keep) - $(wc -c <old.rst)))" = 68 ] || fail "old: the species part was not cut out"
refused old "it does not name its species (written by an earlier version)" "2 1 3 4"

variant moved "2 1 3 4" 1 moved
cp first.keep moved.rst
if run_completed moved; then
  grep -q "Running steady-state initialization" moved.xlog && fail "moved: the record was not taken"
  grep -q "Data mis-match" moved.xlog && fail "moved: refused ($(grep -m1 'Data mis-match' moved.xlog))"
  last=24   # first's records: 00:00 to 02:00 every 5 minutes
  sim_layout moved.sim
  h2o=$(sim_conc moved.sim 0 1 1)
  air=$(sim_conc moved.sim 0 1 0)
  awk -v v="$h2o" 'BEGIN { exit v >= 5e-3 && v <= 7.3e-3 ? 0 : 1 }' || fail "moved: Room1 H2O at 00:00 $h2o, not within 5e-3 .. 7.3e-3"
  awk -v v="$air" 'BEGIN { exit v >= 0.9918 && v <= 0.995 ? 0 : 1 }' || fail "moved: Room1 AIR at 00:00 $air, not within 0.9918 .. 0.995"
  sim_layout first.sim
  h2o1=$(sim_conc first.sim "$last" 1 1)
  air1=$(sim_conc first.sim "$last" 1 0)
  near moved "Room1 H2O at 00:00 (first's at 02:00)" "$h2o" "$h2o1"
  near moved "Room1 AIR at 00:00 (first's at 02:00)" "$air" "$air1"
fi

# The record's link block: after the stamp, 4 doubles a node (N of them, ambient included,
# as in the SIM file); link 1's F0, F1, dP first. The record: the nodes, the links, a mass
# fraction of each species a node (the sources are "ccf": no state), and the run block (3
# values, no control node, four a node).
variant unbalanced "2 1 3 4" 1
cp first.keep unbalanced.rst
sim_layout first.sim
rec=$((40 + 4 + 4 * 16))
size=$(sim_i32 first.keep 36)
[ "$size" = $((8 + 8 * (4 * SIM_N + 3 * SIM_L + 4 * SIM_N + 3 + 4 * SIM_N + 4 * SIM_L))) ] || fail "unbalanced: record size $size for $SIM_N nodes, $SIM_L links"
f1=$((rec + 8 + 32 * SIM_N + 8))
[ "$(od -An -t f8 -j $f1 -N 8 first.keep | tr -d ' ')" = 0 ] || fail "unbalanced: link 1's second flow is not 0"
python3 -c "import struct, sys; f = open(sys.argv[1], 'r+b'); f.seek(int(sys.argv[2])); f.write(struct.pack('<d', -1.0))" unbalanced.rst "$f1"
refused unbalanced "zone [0-9]* links miss balance by" "2 1 3 4" "Invalid value"

# The record's species block: after the nodes and the links, each node's four fractions in the
# line's order (AIR H2O SF6 CO2); Room1 is node 1.
put_double() {  # FILE OFFSET VALUE
  python3 -c "import struct, sys; f = open(sys.argv[1], 'r+b'); f.seek(int(sys.argv[2])); f.write(struct.pack('<d', float(sys.argv[3])))" "$@"
}
mf1=$((rec + 8 + 32 * SIM_N + 24 * SIM_L))
air=$(od -An -t f8 -j "$mf1" -N 8 first.keep | tr -d ' ')
awk -v v="$air" 'BEGIN { exit v > 0.99 && v < 0.995 ? 0 : 1 }' || fail "twice: Room1's AIR in the record is $air"
variant twice "2 1 3 4" 1
cp first.keep twice.rst
put_double twice.rst $((mf1 + 8)) 1.0
refused twice "node 1 non-trace mass fractions add to 1\.99" "2 1 3 4" "Invalid value"
variant above "2 1 3 4" 1
cp first.keep above.rst
put_double above.rst $((mf1 + 24)) 1.000001
refused above "mass fraction 1\.000001 (value 4 of its block)" "2 1 3 4" "Invalid value"

variant held "1 3 2 4" 1
cp first.keep held.rst
python3 -c "
import sys
f = open(sys.argv[1], 'r+b'); f.seek(40); f.write(b'NVSP')
for name in (b'AIR', b'H2O', b'CO2', b'SF6'): f.write(name.ljust(16, b'\0'))" held.rst
refused held "contaminant 2 is CO2 in the file, SF6 in the project" "1 3 2 4"

# ctrl-occupancy, once to write its file, then restarted from that file without its tag.
awk '{ print } /^!restart/ { getline; $1 = 0; print }' "$HERE/ctrl-occupancy.prj" >nocontam.prj
if run_completed nocontam; then
  [ "$(od -An -v -t d4 -j 8 -N 4 nocontam.rst | tr -d ' ')" = 0 ] || fail "nocontam: the header counts contaminants"
  [ "$(head -c 44 nocontam.rst | tail -c 4)" = NVSF ] || fail "nocontam: no species part tag"
  python3 -c "
import struct, sys
b = open(sys.argv[1], 'rb').read()
w = list(struct.unpack('<10i', b[:40]))
run = 8 * (3 + w[6] + 4 * (w[0] + w[3] + 1))   # the run block: nctrl, four a node (zones, junctions, ambient)
run += 8 * 4 * (w[1] + w[4])   # the flow state block: four a link (paths, duct segments)
size, old = w[9], w[9] - run
recs = b[44:]
w[9] = old
out = struct.pack('<10i', *w) + b''.join(recs[k:k + old] for k in range(0, len(recs), size))
open(sys.argv[2], 'wb').write(out)" nocontam.rst nocontam.old
  awk '{ print } /^!restart/ { getline; $1 = 1; $2 = "Jan01"; $3 = "02:40:00"; print }' "$HERE/ctrl-occupancy.prj" >nocontam-old.prj
  cp nocontam.old nocontam-old.rst
  if run_completed nocontam-old; then
    grep -q "Running steady-state initialization" nocontam-old.xlog && fail "nocontam-old: the record was not taken"
    grep -q "ERROR" nocontam-old.xlog && fail "nocontam-old: $(grep -m1 ERROR nocontam-old.xlog)"
  fi
fi

# Air from a source, under each integrator (mf_solver 0, 1, 2): species-hand.prj (two rooms, a
# 1e-3 kg/s vapour source and a 1e-6 kg/s dry-air source in room A) and couple-shaft.prj (a
# shaft fed by a fan, a 1e-3 kg/s source of a heavy gas that is part of the air), each with
# transient airflow (sim_af 1) and transient contaminants (sim_mf 2; CVODE on the direct
# solver), 5-min steps listed hourly. Each runs Jan01 20:00 to Jan02 02:00 whole, and in two
# parts split at the day's end (the record of Jan01 24:00:00) and at Jan01 22:00. The source's
# air is part of what the record's link flows carry: the resumed run must take the record (no
# "Invalid value in restart file", no steady initialisation, exit 0), and every SIM record after
# the split holds the whole run's values as printed; with CVODE every value within 100 x rcnvg
# (1e-6) of its size and 1e-13 absolute (see ctrl-memory.sh and restart-own-record.sh): the
# densities, and with them the airflow, follow the non-trace mass fractions CVODE holds.
srcair() {  # NAME PROJECT SOLVER FROM TO RESTART (days and times as Jan01@20:00:00; - none)
  awk -v sv="$3" -v from="$4" -v to="$5" -v rs="$6" '
    prev ~ /^!sim_af/ { $1 = 1 }
    prev ~ /^!sim_mf/ { $1 = 2 }
    cv > 0 && --cv == 0 && sv == 2 { $1 = 0 }   # the CVODE line: the direct solver
    /^!sim_mf/ { cv = 4 }
    prev ~ /^!mf_solver/ { $1 = sv }
    prev ~ /^!date_st/ { split(from, f, "@"); split(to, t, "@")
      $1 = f[1]; $2 = f[2]; $3 = f[1]; $4 = f[2]; $5 = t[1]; $6 = t[2]; $7 = "00:05:00"; $8 = "01:00:00" }
    prev ~ /^!restart/ { if (rs == "-") $1 = 0; else { split(rs, r, "@"); $1 = 1; $2 = r[1]; $3 = r[2] } }
    { print; prev = $0 }' "$HERE/$2.prj" >"$1.prj"
}
for prj in species-hand couple-shaft; do
  for sv in 0 1 2; do
    w=$prj-$sv-whole
    srcair "$w" "$prj" "$sv" Jan01@20:00:00 Jan02@02:00:00 -
    run_completed "$w" || continue
    "$HERE/../../scripts/sim-dump.sh" "$w.sim" >"$w.txt" || { fail "$w: no SIM file"; continue; }
    for split in Jan02@00:00:00 Jan01@22:00:00; do
      f=$prj-$sv-first r=$prj-$sv-resumed-${split#*@}; r=${r%%:*}
      rec=$split; [ "$split" = Jan02@00:00:00 ] && rec=Jan01@24:00:00
      srcair "$f" "$prj" "$sv" Jan01@20:00:00 "$split" -
      run_completed "$f" || continue
      srcair "$r" "$prj" "$sv" "$split" Jan02@02:00:00 "$rec"
      cp "$f.rst" "$r.rst"
      run_completed "$r" || continue
      grep -q "Running steady-state initialization" "$r.xlog" && fail "$r: the record was not taken: $(grep -m1 'Invalid value\|Data mis-match' "$r.xlog")"
      "$HERE/../../scripts/sim-dump.sh" "$r.sim" >"$r.txt" || { fail "$r: no SIM file"; continue; }
      awk -v name="$r" -v cvode=$([ "$sv" = 2 ] && echo 1 || echo 0) '
        /^record/ { key = $4 " " $5; next }
        /^day / || /^[0-9]/ { key = ""; next }
        key == "" { next }
        FILENAME ~ /-whole\.txt$/ { want[key, ++nw[key]] = $0; next }
        { k++; w = want[key, ++nr[key]]
          if (cvode) {
            split(w, a, " "); n = split($0, b, " ")
            for (i = 1; i <= n; i++) if (b[i] ~ /^[0-9.e+-]+$/) {
              d = b[i] - a[i]; if (d < 0) d = -d; m = a[i] < 0 ? -a[i] : a[i]
              if (d > 1e-4 * m + 1e-13) { printf "FAIL: %s: at day %s [%s], whole [%s]\n", name, key, $0, w; bad++; break } }
          } else if ($0 != w) { printf "FAIL: %s: at day %s [%s], whole [%s]\n", name, key, $0, w; bad++ } }
        END { if (k < 10) { printf "FAIL: %s: %d SIM lines compared\n", name, k; bad++ } exit bad > 0 }
      ' "$w.txt" "$r.txt" || FAILS=$((FAILS + 1))
    done
  done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "restart-species: all passed"
