#!/usr/bin/env bash
# trouble-rows: the messages of docs/troubleshooting.md as the engine says them. Each case
# provokes a row's cause with a small project and checks the engine's exit status, that its
# console or log holds the message as the row quotes it, and that the row stands in the
# table with the severity (and, for 1 and 3, the "status N") the run showed. Some cases have
# a twin: the row's remedy applied, the message gone.
#   restart-next-day  time-restart's room, Jan01 -> Jan02 (its one record: day 1, 86400 s),
#                     then Jan02 -> Jan03 restarted from "Jan02 00:00:00": no record of day 2;
#                     twins restarted from "Jan01 24:00:00" (as the editor writes the
#                     line) and from "Jan01 00:00:00" (the day alone): the day's record taken
#   src-old, af-old   restarts from records as an earlier version wrote them (no run block),
#                     refused for their balance: the advice of what can decide (see below)
#   letter-int        tracer-day's zone line with its level number "x"
#   letter-float      the same line with its volume "5O"
#   section-end       the zone section without its end line "-999"
#   short-int         tracer-day given an occupant whose SF6 generation line holds a value too
#                     many: its rate "1e-06" stands in a small whole-number field
#   zone-cold         tracer-day's room at T0 0 (0 C typed as K): refused by the reader
#   terminal-cold     house's terminal 3 (a junction line) at T0 0: named as a junction
#   lock-link         tracer-day with a symbolic link to a file at its lock's name: the lock is
#                     never taken through a link, the run goes on without it (native only)
#   step-spans        tracer-day stepped every 8 h across its weather file's 6- and 8-hour
#                     entries: the WARNING names the step's end as m/d
#   cvode-massless    tracer-cvode's room of volume 0; twin corridor-duct by CVODE (its duct
#                     junctions have no volume and do not count)
#   density           mf-nontrace's two non-trace species with transient airflow, densities
#                     varied within the step and 2 passes allowed; twin 10 passes
#   pcg               house by the PCG airflow solver with a tolerance of -1, which no solve
#                     could reach (the only way the PCG's limit was met): refused as it is
#                     read, "Tolerance < 0: aflcnvg = -1" naming its line; twin at 0, which
#                     every solve reaches within the limit
#   afr-zero          house with afrcnvg 0, which no airflow solve meets: refused as it is
#                     read; twin at 1e-7
#   wth-cold          tracer-day with its 14:00 weather entry at 150 K: refused before the
#                     run, naming the entry and its line; its input test (-t) ends the same
#                     way (status 2), not as "Input test completed with N input errors"
#   wth-kpa           its 06:00 entry's barometric pressure in kPa (101.325): refused so
#   cyclic            time-cyclic's room made 50000 m3, its air renewed over 230 days by the
#                     fan's 0.003 kg/s: its daily maxima still grow after 365 days, the limit,
#                     whatever the cyclic line's maximum iterations (30); a negative
#                     tolerance is refused as it is read
#   path-long         tracer-day in a folder 242 characters deep, named so that its own path
#                     (257 characters) fits and its work names beside it (".sim.tmp") pass
#                     259: refused as it is named, the one message naming the work file;
#                     twin with a name two characters shorter, run whole; a folder of 264
#                     characters, which no part of the project's path holds: the same refusal
#                     in its short form, and no path routine's report before it
#   nosuch            a project name typed wrong: FATAL, status 2
# The exit status of a run whose only fault is an ERROR of the solvers (density, pcg) is
# not checked here.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" trouble-rows
EXAMPLES=$HERE/../../examples
DOC=$HERE/../../docs/troubleshooting.md
[ -f "$DOC" ] || { echo "FAIL: no $DOC"; exit 1; }

# said NAME TEXT: the run's console or log holds TEXT.
said() { cat "$1.out" "$1.err" "$1.xlog" 2>/dev/null | tr -d '\r' | grep -q -F -- "$2"; }

# row MESSAGE: the table's row whose first cell holds MESSAGE.
row() { awk -F'|' -v m="$1" 'index($0, "| \"") == 1 && index($2, m) { print; exit }' "$DOC"; }

# expect NAME STATUS SEVERITY LOG-TEXT ROW-TEXT: runs NAME.prj (STATUS "-": not checked).
expect() {
  local name=$1 want=$2 sev=$3 text=$4 msg=$5 st r
  run_engine "$name"
  st=$?
  [ "$want" = - ] || [ "$st" = "$want" ] || { fail "$name: exit status $st, expected $want"; run_report "$name"; }
  said "$name" "$text" || fail "$name: the engine did not say \"$text\""
  r=$(row "$msg")
  if [ -z "$r" ]; then
    fail "$name: no row \"$msg\" in the troubleshooting table"
    return
  fi
  grep -q -F "$sev" <<<"$r" || fail "$name: its row does not say $sev"
  case $want in 1 | 3) grep -q -F "status $want" <<<"$r" || fail "$name: its row does not say status $want" ;; esac
}
# twin NAME TEXT: NAME.prj completes and does not say TEXT.
twin() {
  run_completed "$1" || return
  said "$1" "$2" && fail "$1: still \"$2\""
}

# Restart: the record of a day is named by that day.
sed 's/^    3             30  1.00e-06 /    2             30  1.00e-06 /' "$HERE/time-cyclic.prj" >base.prj
restart() {  # NAME FROM TO [RESTART-DATE RESTART-TIME]
  awk -v from="$2" -v to="$3" -v rd="${4:-}" -v rt="${5:-}" '
    prev ~ /^!date_st/ { $1 = from; $3 = from; $5 = to }
    prev ~ /^!restart/ && rd != "" { $1 = 1; $2 = rd; $3 = rt }
    { print; prev = $0 }' base.prj >"$1.prj"
}
restart day Jan01 Jan02
if run_completed day; then
  restart restart-next-day Jan02 Jan03 Jan02 00:00:00
  restart restart-day-end Jan02 Jan03 Jan01 24:00:00
  restart restart-day-only Jan02 Jan03 Jan01 00:00:00
  cp day.rst restart-next-day.rst
  cp day.rst restart-day-end.rst
  cp day.rst restart-day-only.rst
  expect restart-next-day 3 ERROR "Restart failed to find date Jan02 00:00:00 in restart-next-day.rst; it holds Jan01 24:00:00" \
    "Restart failed to find date DAY TIME in P.rst; it holds"
  for t in restart-day-end restart-day-only; do
    twin "$t" "Restart failed to find date"
    said "$t" "Running steady-state initialization" && fail "$t: started steadily"
    said "$t" "Restart record taken: Jan01 24:00:00" || fail "$t: the log does not name the record taken"
  done
fi

# A record of an earlier version (species part "NVSL": no flow state, no run block) refused for
# its balance advises what can decide. earlier_form RUN OUT: OUT.rst, RUN.rst (one record) as
# that version wrote it: each record without its last 4 L + 3 + C + 4 N doubles (L links and N
# nodes as RUN.sim counts them, C control nodes).
earlier_form() {
  local w n l cut size
  w=($(od -An -v -t d4 -N 40 "$1.rst"))
  n=$(sim_i32 "$1.sim" 56); l=$(sim_i32 "$1.sim" 64)
  cut=$((8 * (4 * l + 3 + w[6] + 4 * n))); size=$((w[9] - cut))
  le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8 & 255)))\\$(printf %03o $(($1 >> 16 & 255)))\\$(printf %03o $(($1 >> 24 & 255)))"; }
  { head -c 36 "$1.rst"; le32 "$size"; printf NVSL; tail -c +45 "$1.rst" | head -c $((16 * w[2] + size)); } >"$2.rst"
}
# advised NAME TEXT: NAME said TEXT, and the troubleshooting row of the refusal gives it.
advised() {
  said "$1" "$2" || fail "$1: the engine did not say \"$2\""
  row "Invalid value in restart file FILE" | grep -qF -- "$3" || fail "$1: the row does not give \"$3\""
}
#   src-day: couple-shaft's shaft (steady airflow carrying its source's 1e-3 kg/s of Gas)
#   over Jan01; src-old: Jan02 restarted from its record in the earlier form, the source made
#   2e-3 kg/s: the flows miss the 1e-3 more, which no afrcnvg mends.
awk 'prev ~ /^!sim_mf/ { $1 = 2 } prev ~ /^!date_st/ { $5 = "Jan02"; $6 = "00:00:00" } { print; prev = $0 }' \
  "$HERE/couple-shaft.prj" >src-day.prj
awk 'prev ~ /^!sim_mf/ { $1 = 2 } prev ~ /^!date_st/ { $1 = "Jan02"; $3 = "Jan02"; $5 = "Jan02"; $6 = "06:00:00" }
     prev ~ /^!restart/ { $1 = 1; $3 = "24:00:00" } /^ 1e-03 0 0 0$/ { $1 = "2e-03" } { print; prev = $0 }' \
  "$HERE/couple-shaft.prj" >src-old.prj
grep -q "^2e-03 0 0 0" src-old.prj || fail "src-old: the source was not changed"
if run_completed src-day; then
  earlier_form src-day src-old
  expect src-old 3 ERROR "Invalid value in restart file src-old.rst: zone 1 links miss balance by 0.001 kg/s" \
    "Invalid value in restart file FILE"
  advised src-old "the file does not say the net air source its airflow was solved with (an earlier version's): the node's non-trace sources add 0.002 kg/s now, which its flows need not carry; run that period again" \
    "the file does not say the net air source its airflow was solved with"
  said src-old "afrcnvg if it was" && fail "src-old: an afrcnvg advised"
fi
#   af-day: house with transient airflow at afrcnvg 0.1 over Jan15; af-old: Jan16 restarted
#   from its record in the earlier form at house's own afrcnvg, 1e-5: the record is judged by
#   it, and a run at the afrcnvg the message gives would have left it.
awk 'prev ~ /^!sim_af/ { $1 = 1; $4 = 0.1 } { print; prev = $0 }' "$EXAMPLES/house.prj" >af-day.prj
awk 'prev ~ /^!sim_af/ { $1 = 1 } prev ~ /^!date_st/ { $1 = "Jan16"; $3 = "Jan16"; $5 = "Jan16"; $6 = "06:00:00" }
     prev ~ /^!restart/ { $1 = 1; $2 = "Jan15"; $3 = "24:00:00" } { print; prev = $0 }' "$EXAMPLES/house.prj" >af-old.prj
if run_completed af-day; then
  earlier_form af-day af-old
  expect af-old 3 ERROR "Invalid value in restart file af-old.rst: " "Invalid value in restart file FILE"
  advised af-old "; the file does not say the afrcnvg it was written at (an earlier version's): restart with that run's afrcnvg if it was " \
    "restart with that run's afrcnvg if it was R or looser (this run's is X)"
  said af-old "net air source" && fail "af-old: a source advised"
fi

# The project file: a letter in a number, a section without its end.
cp "$EXAMPLES/tracer-day.prj" "$EXAMPLES/tracer-day.wth" .
zone='^   1  3   0   0   0   1   0.000    50 293.15 0 Room'
grep -q "$zone" tracer-day.prj || fail "tracer-day: no zone line"
at=$(grep -n "$zone" tracer-day.prj | cut -d: -f1)
sed "${at}s/^   1  3   0   0   0   1 /   1  3   0   0   0   x /" tracer-day.prj >letter-int.prj
sed "${at}s/  0.000    50 293.15/  0.000    5O 293.15/" tracer-day.prj >letter-float.prj
sed "$((at + 1))s/^-999/ 2 3/" tracer-day.prj >section-end.prj
expect letter-int 2 FATAL "Bad integer: x (line $at of letter-int.prj)" "Bad integer: TOKEN (line N of P.prj)"
said letter-int "Project file errors must be fixed." || fail "letter-int: no \"Project file errors must be fixed.\""
expect letter-float 2 FATAL "Bad float value: 5O (line $at of letter-float.prj)" "Bad float value: TOKEN (line N of P.prj)"
expect section-end 2 FATAL "PRJ read error in Zone section; enable the echo feature then see Log file for where error occurred" \
  "PRJ read error in SECTION section; enable the echo feature then see Log file for where error occurred"
ex=$(grep -n '^0 ! exposures:$' tracer-day.prj | cut -d: -f1)
[ -n "$ex" ] || fail "tracer-day: no exposures line"
awk -v at="$ex" 'NR == at { print "1 ! exposures:"; print "1 1 1 1 0"; print "an occupant"
  print " 0 0 0 0 0 0 0 0 0 0 0 0"; print "SF6 0 0 1e-06 0"; next } { print }' tracer-day.prj >short-int.prj
expect short-int 2 FATAL "Bad short integer: 1e-06 (line $((ex + 4)) of short-int.prj)" "Bad short integer: TOKEN (line N of P.prj)"
sed "${at}s/  0.000    50 293.15 0 Room/  0.000    50 0 0 Room/" tracer-day.prj >zone-cold.prj
expect zone-cold 2 FATAL "Zone temperature < 200K, zone 1 (line $at of zone-cold.prj)" "Zone temperature < 200K, zone N (line L of P.prj)"
said zone-cold "Project file errors must be fixed." || fail "zone-cold: no \"Project file errors must be fixed.\""
term='^   3  0 1   1   3   0   0   0   3   2.000   2.000   2.600 291.15 0 162 '
tat=$(grep -n "$term" "$EXAMPLES/house.prj" | cut -d: -f1)
[ -n "$tat" ] || fail "house: no line of terminal 3"
sed "${tat}s/ 2.600 291.15 0 162 / 2.600 0 0 162 /" "$EXAMPLES/house.prj" >terminal-cold.prj
expect terminal-cold 2 FATAL "Junction temperature < 200K, junction 3 (line $tat of terminal-cold.prj)" \
  "Junction temperature < 200K, junction N (line L of P.prj)"

# A lock that cannot be taken: the run goes on, the WARNING uncounted (POSIX links).
if [ ${#RUNNER[@]} -eq 0 ]; then
  cp tracer-day.prj lock-link.prj
  echo other >lock-other
  ln -s lock-other lock-link.lock
  expect lock-link 0 WARNING "Could not create the lock file lock-link.lock; a second run of this project would not be refused" \
    "Could not create the lock file P.lock; a second run of this project would not be refused"
  [ "$(cat lock-other)" = other ] || fail "lock-link: the file the link names was changed"
fi

# A step longer than the weather file's spacing.
sed 's/^\(  Jan01 00:00:00  Jan01 00:00:00  Jan02 00:00:00 \) 00:10:00 01:00:00 01:00:00$/\1 08:00:00 08:00:00 08:00:00/' \
  tracer-day.prj >step-spans.prj
cmp -s tracer-day.prj step-spans.prj && fail "step-spans: the step was not changed"
expect step-spans 0 WARNING "Timestep ending 1/1, 08:00:00 spans multiple entries in WTH file" \
  "Timestep ending 1/1, 08:00:00 spans multiple entries in WTH file"

# CVODE: a zone without volume; duct junctions are no such zones.
sed 's/^\(   1  3   0   0   0   1   0.000 \)   50 /\1    0 /' "$EXAMPLES/tracer-cvode.prj" >cvode-massless.prj
cmp -s "$EXAMPLES/tracer-cvode.prj" cvode-massless.prj && fail "cvode-massless: the volume was not changed"
expect cvode-massless 2 FATAL "Massless node unsupported: node 1" "Massless node unsupported: node N"
# (CVODE with the skyline solver, the one-dimensional zone and duct switched off)
awk 'prev ~ /^!mf_solver/ { $1 = 2; $2 = 0; $3 = 0 } /! \(cvode\)$/ { $1 = 0 } { print; prev = $0 }' \
  "$EXAMPLES/corridor-duct.prj" >cvode-ducts.prj
twin cvode-ducts "Massless node unsupported"
said cvode-ducts "Solving mass transport system with vode/BDF solver" || fail "cvode-ducts: not run by CVODE"

# The numerics rows: the value of the project file that the row names.
awk 'prev ~ /^!sim_af/ { $1 = 1 } prev ~ /^!tsdens/ { $1 = 1; $3 = 2 } { print; prev = $0 }' "$HERE/mf-nontrace.prj" >density.prj
awk 'prev ~ /^!tsdens/ { $3 = 10 } { print; prev = $0 }' density.prj >density-passes.prj
expect density - ERROR "Too many density iterations" "Too many density iterations"
twin density-passes "Too many density iterations"
cp "$EXAMPLES/house.prj" .
awk 'prev ~ /^!   slae rs aflmaxi/ { $1 = 1; $3 = 5; $4 = -1 } { print; prev = $0 }' house.prj >pcg.prj
expect pcg 2 ERROR "Tolerance < 0: aflcnvg = -1 (line 26 of pcg.prj)" "Tolerance < 0: NAME = VALUE"
awk 'prev ~ /^!   slae rs aflmaxi/ { $1 = 1; $3 = 5; $4 = 0 } { print; prev = $0 }' house.prj >pcg-zero.prj
twin pcg-zero "PCG did not converge"
awk 'prev ~ /^!sim_af/ { $4 = 0 } { print; prev = $0 }' house.prj >afr-zero.prj
expect afr-zero 2 ERROR "Tolerance must be above 0: afrcnvg = 0 (line 24 of afr-zero.prj)" \
  "Tolerance must be above 0: afrcnvg = 0"
awk 'prev ~ /^!sim_af/ { $4 = "1e-7" } { print; prev = $0 }' house.prj >afr-small.prj
twin afr-small "Tolerance must be above 0"
cp "$EXAMPLES/tracer-day.prj" "$EXAMPLES/tracer-day.wth" .
awk 'NR == 9 { $3 = 150 } { print }' tracer-day.wth >cold.wth
sed 's/^tracer-day.wth/cold.wth/' tracer-day.prj >wth-cold.prj
expect wth-cold 2 ERROR "Ambient temperature < 200K: 150 (entry 1/1 14:00:00, line 9 of cold.wth)" \
  "Ambient temperature < 200K: VALUE (entry"
said wth-cold "FATAL Weather file refused: 1 value(s) out of range (see above) in cold.wth" ||
  fail "wth-cold: the run was not refused naming the file"
awk 'NR == 8 { $4 = 101.325 } { print }' tracer-day.wth >kpa.wth
sed 's/^tracer-day.wth/kpa.wth/' tracer-day.prj >wth-kpa.prj
expect wth-kpa 2 ERROR "Barometric pressure < 10000 Pa: 101.325 (entry 1/1 06:00:00, line 8 of kpa.wth)" \
  '"Barometric pressure < 10000 Pa: "'
# The input test ends as the run: the entry out of range is no input error it goes on from.
"${RUNNER[@]}" "$ENGINE" -t wth-cold.prj </dev/null >wth-cold-t.out 2>wth-cold-t.err
st=$?
[ "$st" = 2 ] || fail "wth-cold -t: exit status $st, expected 2"
grep -qF "FATAL Weather file refused: 1 value(s) out of range (see above) in cold.wth" wth-cold-t.out wth-cold-t.err ||
  fail "wth-cold -t: not refused as \"Weather file refused\""
grep -q "Input test completed" wth-cold-t.out wth-cold-t.err && fail "wth-cold -t: the input test completed"
grep -qF 'FATAL "Weather file refused: N value(s) out of range (see above) in' "$DOC" ||
  fail "the troubleshooting guide does not give the input test's end for a weather entry out of range"
awk 'prev ~ /^!sim_mf/ { $3 = -1 } { print; prev = $0 }' "$HERE/time-cyclic.prj" >cyclic-negative.prj
expect cyclic-negative 2 ERROR "Tolerance < 0: relcnvg (cyclic) = -1 (line 28 of cyclic-negative.prj)" \
  "Tolerance < 0: NAME = VALUE"
sed 's/^\(   1 0x03   0   0   0   1   0.000\)    50 /\1 50000 /' "$HERE/time-cyclic.prj" >cyclic.prj
cmp -s cyclic.prj "$HERE/time-cyclic.prj" && fail "cyclic: the volume was not changed"
expect cyclic 0 WARNING "Cyclic simulation did not converge in 365 days; the output day starts from the last day's state" \
  "Cyclic simulation did not converge in 365 days; the output day starts from the last day's state"
deep=$(printf 'd%.0s' $(seq 120))/$(printf 'e%.0s' $(seq 121))
mkdir -p "$deep"
cp tracer-day.prj "$deep/long-path1.prj"
cp tracer-day.prj "$deep/long-pat.prj"
cp tracer-day.wth "$deep/"
expect "$deep/long-path1" 1 "status 1" "Project path too long: $deep/long-path1.prj (the run's work files beside it, as $deep/long-path1.sim.tmp, would pass 259 characters)" \
  "Project path too long: F.prj (the run's work files beside it"
said "$deep/long-path1" overrun && fail "path-long: a path routine's report came before the refusal"
twin "$deep/long-pat" "Project path too long"
deeper=$deep/$(printf 'g%.0s' $(seq 20))
mkdir -p "$deeper"
cp tracer-day.prj "$deeper/long-folder.prj"
expect "$deeper/long-folder" 1 "status 1" "Project path too long: $deeper/long-folder.prj" \
  "Project path too long: F.prj\" (status 1"
said "$deeper/long-folder" overrun && fail "path-folder: a path routine's report came before the refusal"

# The first typo: a project that is not there.
expect nosuch 2 FATAL "Project file could not be read: nosuch.prj" "Project file could not be read: P.prj"
[ -e nosuch.prj ] && fail "nosuch: a project file was made"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "trouble-rows: each provoked message stands in the troubleshooting table"
