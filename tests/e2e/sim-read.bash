# sim-read: shared shell helpers of the end-to-end scripts (sourced, not a test itself):
# running the engine natively or under NV_RUNNER with the checks every run shares, and
# reading values out of a SIM file by its published layout with od, independently of the
# engine's own reader and writer.

# e2e_setup ENGINE_ARG HERE_ARG TAG: sets ENGINE, HERE, RUNNER, FAILS and enters a fresh
# work folder that is removed on exit.
e2e_setup() {
  ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  HERE=$(cd "$2" && pwd)
  RUNNER=()
  if [ -n "${NV_RUNNER:-}" ]; then
    if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$HERE/../../scripts/wine-run.sh"); fi
  fi
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-$3.XXXXXX")
  trap 'rm -rf "$E2E_WORK"' EXIT
  cd "$E2E_WORK" || exit 1
  FAILS=0
}
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# run_engine NAME: runs NAME.prj; output in NAME.out and NAME.err; returns the exit status.
# Under a runner, a start that failed before the program wrote its first log line (no
# NAME.xlog at all: Wine itself did not start it) is tried once more, and said so.
run_engine() {
  # A process costs more than the test (tests run the engine hundreds of times): rm only when
  # there is a log to remove.
  [ ! -e "$1.xlog" ] && [ ! -L "$1.xlog" ] || rm -f "$1.xlog"
  "${RUNNER[@]}" "$ENGINE" "$1.prj" </dev/null >"$1.out" 2>"$1.err"
  local st=$?
  if [ "$st" != 0 ] && [ ${#RUNNER[@]} -gt 0 ] && [ ! -e "$1.xlog" ]; then
    echo "note: $1: the runner ended with $st before the program started; once more"
    "${RUNNER[@]}" "$ENGINE" "$1.prj" </dev/null >"$1.out" 2>"$1.err"
    st=$?
  fi
  return "$st"
}

# run_report NAME: what a failed run left behind, for the test's output.
run_report() {
  echo "  stderr: $(head -c 300 "$1.err" 2>/dev/null | tr '\n' ' ')"
  echo "  stdout: $(tail -c 300 "$1.out" 2>/dev/null | tr '\n' ' ')"
  if [ -e "$1.xlog" ]; then echo "  log, last lines:"; tail -n 8 "$1.xlog" | sed 's/^/    /'; else echo "  no log"; fi
}

# run_completed NAME: runs NAME.prj; fails unless it exits 0 (then returns 1: nothing more
# to check) and NAME.xlog holds the completion line.
run_completed() {
  run_engine "$1"
  local st=$?
  [ "$st" = 0 ] || { fail "$1: exit status $st"; run_report "$1"; return 1; }
  grep -q "Simulation completed successfully." "$1.xlog" || fail "$1: no completion line in the log"
  return 0
}

# run_with_errors NAME N [input]: runs NAME.prj; fails unless it exits 3 (then returns 1) and
# NAME.xlog ends "Simulation completed with N errors (see above)": it ran to its end with N
# ERRORs, airflow solves that did not converge or names not found. With "input": "... N input
# errors ...", its inputs held N refused values and nothing else went wrong.
run_with_errors() {
  run_engine "$1"
  local st=$? what="${3:+$3 }errors"
  [ "$st" = 3 ] || { fail "$1: exit status $st, expected 3"; run_report "$1"; return 1; }
  [ "$(tail -n 1 "$1.xlog" | tr -d '\r')" = "Simulation completed with $2 $what (see above)" ] ||
    fail "$1: the log does not end with $2 $what"
  return 0
}
run_with_input_errors() { run_with_errors "$1" "$2" input; }

# run_fatal NAME TEXT: runs NAME.prj; fails unless it ends with exit status 2 and the FATAL
# TEXT in NAME.xlog.
run_fatal() {
  run_engine "$1"
  local st=$?
  [ "$st" = 2 ] || fail "$1: exit status $st, expected 2"
  grep -q "$2" "$1.xlog" || fail "$1: no FATAL \"$2\""
}

# lf_reports NAME: the text reports of run NAME (VAL, BAL, the log) with line ends as "\n":
# a Windows build writes "\r\n".
lf_reports() {
  local f
  for f in "$1".val "$1".bal "$1".xlog; do
    [ -f "$f" ] && tr -d '\r' <"$f" >"$f.lf" && mv "$f.lf" "$f"
  done
  return 0
}

# expect_text NAME WHAT GOT WANT: fails unless GOT is WANT.
# wait_for_prompt PID ERRFILE WHAT: waits (up to two minutes) until the engine of PID, started
# with -c, stands at its start prompt; a FAIL naming WHAT when it ends or never gets there.
wait_for_prompt() {
  local waited=0
  until grep -q "Press any key to start transient simulation now" "$2" 2>/dev/null; do
    sleep 0.2
    waited=$((waited + 1))
    if [ "$waited" -gt 600 ] || ! kill -0 "$1" 2>/dev/null; then fail "$3: never reached its prompt"; return 1; fi
  done
}

# end_within PID SECONDS: waits until the program of PID (a child of this shell, started
# directly so that a signal goes to it and to nothing that forwards it) ends; returns its exit
# status, or 124 when it still runs after SECONDS (a bound for a run that hangs, never a time
# a run needs): it is then killed (SIGKILL) so that nothing outlives the test.
end_within() {
  local left=$(($2 * 10))
  while kill -0 "$1" 2>/dev/null && [ "$left" -gt 0 ]; do
    sleep 0.1
    left=$((left - 1))
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -s KILL "$1"
    wait "$1" 2>/dev/null
    return 124
  fi
  wait "$1"
}

expect_text() { [ "$3" = "$4" ] || fail "$1: $2 is '$3', expected '$4'"; }

# steady_init_ran NAME: fails (and returns 1) unless NAME.xlog shows the steady
# initialisation: a run that skipped it has no steady results to check.
steady_init_ran() {
  grep -q "Running steady-state initialization" "$1.xlog" && return 0
  fail "$1: no steady initialisation"
  return 1
}

# contaminant_steady_ran NAME: fails (and returns 1) unless NAME.xlog shows the contaminant
# system set up and the steady solve run: without either a run is a failure, never a skip.
contaminant_steady_ran() {
  grep -q "Set up Mf matrix:" "$1.xlog" || { fail "$1: no contaminant system was set up"; return 1; }
  grep -q "Running steady-state initialization" "$1.xlog" || { fail "$1: no steady solve"; return 1; }
  return 0
}

# af_solver_variant PRJ CALC SLAE: the project on stdout with the airflow Newton variant
# (sim_af's second value) and linear solver (the slae line) set.
af_solver_variant() {
  awk -v calc="$2" -v slae="$3" '
    prev ~ /^!sim_af/ { $2 = calc }
    prev ~ /^!   slae/ { $1 = slae }
    { print; prev = $0 }' "$1"
}

# split_variant PRJ NAME AF SOLVER FROM-DAY TO-DAY TO-TIME RESTART-DAY: NAME.prj, PRJ with
# transient contaminants, airflow mode AF and contaminant solver SOLVER, run from FROM-DAY
# 00:00:00 to TO-DAY TO-TIME; restarted from RESTART-DAY's record of 24:00:00, or (0) not.
# The three runs of a split: whole, first (to the split) and resumed (from its record).
split_variant() {
  awk -v af="$3" -v sv="$4" -v from="$5" -v to="$6" -v tt="$7" -v rs="$8" '
    prev ~ /^!sim_af/ { $1 = af }
    prev ~ /^!sim_mf/ { $1 = 2 }
    prev ~ /^!mf_solver/ { $1 = sv }
    prev ~ /^!date_st/ { $1 = from; $2 = "00:00:00"; $3 = from; $4 = "00:00:00"; $5 = to; $6 = tt }
    prev ~ /^!restart/ { if (rs != "0") { $1 = 1; $2 = rs; $3 = "24:00:00" } else $1 = 0 }
    { print; prev = $0 }' "$1" >"$2.prj"
}

# steady_sim NAME N L: runs NAME.prj as a steady run that must complete, converge and
# write a SIM file of N nodes and L links with every link and node saved; sets N, L, rec
# (the first record's offset) and R (the record size) and checks the file's size. Fails
# (and returns 1) at the first thing missing.
steady_sim() {
  run_completed "$1" || return 1
  steady_init_ran "$1" || return 1
  grep -q "failed to converge" "$1.xlog" && fail "$1: airflow did not converge"
  [ -f "$1.sim" ] || { fail "$1: no SIM file"; return 1; }
  N=$(sim_i32 "$1.sim" 56); L=$(sim_i32 "$1.sim" 64)
  [ "$N" = "$2" ] && [ "$L" = "$3" ] || { fail "$1: N $N, L $L"; return 1; }
  rec=$((68 + 8 * N + 8 * L)); R=$((24 + 16 * L + 16 * (N - 1)))
  sim_check_size "$1" "$rec" "$R"
}

# A word of a SIM file (from byte $2) as an int32 or a float. One process a value: starting
# one costs more than anything these scripts compute.
sim_i32() { local v; read -r v < <(od -An -t d4 -j "$2" -N 4 "$1"); echo "$v"; }
sim_f32() { local v; read -r v < <(od -An -t f4 -j "$2" -N 4 "$1"); echo "$v"; }

# sim_layout FILE: SIM_N nodes (ambient included), SIM_L links, SIM_n contaminants,
# SIM_R the record size and SIM_FIRST the offset of the first result record.
sim_layout() {
  local f=$1 pf zf zc ncc h=()
  # The header's first 17 words in one read (word k at byte 4 k).
  read -r -a h < <(od -An -v -t d4 -w68 -N 68 "$f")
  SIM_n=${h[3]:-}; SIM_N=${h[14]:-}; SIM_L=${h[16]:-}
  pf=${h[11]:-}; zf=${h[12]:-}; zc=${h[13]:-}; ncc=${h[15]:-}
  SIM_PF=$pf; SIM_ZF=$zf; SIM_ZC=$zc
  SIM_R=$((24 + 4 * SIM_n + (pf ? 16 * SIM_L : 0) + (zf ? 16 * (SIM_N - 1) : 0) + (zc ? (4 + 4 * SIM_n) * (SIM_N - 1) : 0)))
  SIM_FIRST=$((68 + 8 * SIM_N + 8 * ncc + 8 * SIM_L))
}

# sim_check_size NAME FIRST R: fails unless NAME.sim ends right after two records of R
# bytes from FIRST and the closing part: 64 bytes, then h + 1 words, h its first word.
sim_check_size() {
  local h size
  h=$(sim_i32 "$1.sim" $(($2 + 2 * $3)))
  size=$(wc -c <"$1.sim")
  [ "$size" = $(($2 + 2 * $3 + 64 + 4 * (h + 1))) ] || fail "$1: SIM size $size (first record at $2, R $3, h $h)"
}

# sim_ambient FILE RECORD SPECIES: the ambient mass fraction (record and species from 0).
sim_ambient() { sim_f32 "$1" $((SIM_FIRST + $2 * SIM_R + 24 + 4 * $3)); }

# sim_conc FILE RECORD NODE SPECIES: a node's mass fraction (node = its SIM number, from 1)
# from the concentration part; call sim_layout first.
sim_conc() {
  local at=$((SIM_FIRST + $2 * SIM_R + 24 + 4 * SIM_n + (SIM_PF ? 16 * SIM_L : 0) + (SIM_ZF ? 16 * (SIM_N - 1) : 0)))
  at=$((at + ($3 - 1) * (4 + 4 * SIM_n)))
  [ "$(sim_i32 "$1" "$at")" = "$3" ] || { echo "bad-node-number"; return; }
  sim_f32 "$1" $((at + 4 + 4 * $4))
}

# near NAME WHAT GOT WANT: fails unless |GOT - WANT| <= 1e-5 |WANT| + 1e-12.
near() {
  awk -v got="$3" -v want="$4" 'BEGIN {
    if (got !~ /^[-+0-9.eE]+$/) exit 1
    d = got - want; if (d < 0) d = -d; w = want < 0 ? -want : want
    exit d <= 1e-5 * w + 1e-12 ? 0 : 1 }' || fail "$1: $2 $3, expected $4"
}

# sim_awk FILE PROGRAM: runs the awk PROGRAM over the words of a SIM file: i[k] and f[k]
# are word k (from 0) as int32 and as float. sim_records(), called in END, sets N (nodes),
# L (links), n (contaminants), R (the record size with every part saved), rec (the first
# record's byte offset) and count (the records: the closing part after them is 64 bytes and
# h + 1 bins, h its first word).
SIM_AWK_RECORDS='
{ i[NR - 1] = $1; f[NR - 1] = $2 }
function sim_records(   size) {
  N = i[14]; L = i[16]; n = i[3]; size = NR * 4
  R = 24 + 4 * n + 16 * L + 16 * (N - 1) + (4 + 4 * n) * (N - 1)
  rec = 68 + 16 * N + 8 * L
  for (count = 0; rec + count * R + 4 <= size; count++)
    if (rec + count * R + 64 + 4 * (i[(rec + count * R) / 4] + 1) == size) break
}
'
sim_awk() { paste <(od -An -v -t d4 -w4 "$1") <(od -An -v -t f4 -w4 "$1") | awk "$SIM_AWK_RECORDS$2"; }

# sim_step_lines FILE [dated]: FILE's step records one line each (the day summary, which repeats
# the day's last record, left out): with "dated" first the day and its day type, then the time,
# each path's flow F0 + F1 and each zone's mass fractions, species by species.
sim_step_lines() {
  sim_awk "$1" 'BEGIN { dated = "'"${2:-}"'" }
    END {
      sim_records()
      for (k = 0; k < count; k++) {
        at = (rec + k * R) / 4
        key = i[at] % 65536 " " i[at + 1]
        if (key in seen) continue
        seen[key] = 1
        l = at + 6 + n                          # links: number dP F0 F1
        c = l + 4 * L + 4 * (N - 1)             # concentrations: number, n values a node
        if (dated != "") printf "%d %d ", i[at] % 65536, int(i[at] / 65536)
        printf "%d", i[at + 1]
        for (j = 0; j < L; j++) printf " %.9g", f[l + 4 * j + 2] + f[l + 4 * j + 3]
        for (j = 0; j < N - 1; j++) for (s = 1; s <= n; s++) printf " %.9g", f[c + j * (1 + n) + s]
        printf "\n"
      }
    }'
}

# rz_records FILE WORDS: the records of a zone detail (RZ) file of WORDS 32-bit words each as
# "day time v1 v2 ...", one line per record.
rz_records() {
  paste <(od -An -v -t d4 -w4 "$1") <(od -An -v -t f4 -w4 "$1") |
    awk -v w="$2" '{ k = (NR - 1) % w; line = line (k < 2 ? $1 : $2) (k == w - 1 ? "\n" : " ") } END { printf "%s", line }'
}

# sim_first_zone_series FILE OUT: the first species of the first zone at every record of a
# SIM file with every part saved, as "day time value" lines in OUT (int32 and float views of
# the file's words; the day is the low half of the first word).
sim_first_zone_series() {
  sim_awk "$1" '
    END {
      sim_records()
      for (k = 0; k < count; k++) {
        at = (rec + k * R) / 4
        print i[at] % 65536, i[at + 1], f[at + (24 + 4 * n + 16 * L + 16 * (N - 1) + 4) / 4]
      }
    }' >"$2"
}

# sim_series_check NAME FIRST-RECORD TIME0 WANT...: the first zone's first species from record
# FIRST-RECORD on (hourly from TIME0 s, a day summary after 24:00 keeping 86400) against the
# WANT values, 1e-5 relative; one pass.
sim_series_check() {
  local name=$1 first=$2 t0=$3
  shift 3
  sim_first_zone_series "$name.sim" "$name.series"
  awk -v name="$name" -v first="$first" -v t0="$t0" -v wants="$*" '
    BEGIN { n = split(wants, w, " ") }
    NR - 1 >= first && NR - 1 < first + n { j = NR - first; t = t0 + 3600 * (j - 1); if (t > 86400) t = 86400
      d = $3 - w[j]; if (d < 0) d = -d
      if ($2 != t || $3 !~ /^[-+0-9.eE]+$/ || d > 1e-5 * w[j] + 1e-15) {
        printf "FAIL: %s: record %d (time %s): %s, expected %.9g at %d s\n", name, NR - 1, $2, $3, w[j], t; bad++ } }
    END { if (NR < first + n) { printf "FAIL: %s: only %d records\n", name, NR; bad++ } exit bad > 0 }' \
    "$name.series" || FAILS=$((FAILS + 1))
}

# SF6_TRACER_AWK: awk rules that give a project of no contaminants one tracer, SF6 (simulated,
# trace, none outdoors by default), and a clean first zone; a script's own rules follow them.
SF6_TRACER_AWK='
  /^0 ! contaminants:/ { print "1 ! contaminants: the tracer"; print "  1"; next }
  /^0 ! species:/ { print "1 ! species: SF6, simulated, trace, none outdoors by default"
    print "! # s t   molwt    mdiam       edens       decay         Dm         CCdef        Cp          Kuv     u[5]      name"
    print "  1 1 0 146.0550  0.0000e+00  0.0000e+00  0.0000e+00  8.0000e-06  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 SF6"
    print "sulphur hexafluoride tracer gas"; next }
  /^0 ! initial zone concentrations:/ { print "1 ! initial zone concentrations: a clean room"; print "   1  0.000e+00"; next }'

# earlier_results_set: p.prj, summary-rooms with its result files on (SIM, summaries, CEX
# detail, zone detail, CSM, restart), run once; RESULTS names its results, each kept in
# earlier/ with its file number (earlier/NAME.ino). 1 when that run failed.
earlier_results_set() {
  awk 'prev ~ /^!list doDlg/ { $3 = 1; $4 = 1; $5 = 1 }
       prev ~ /^!rzf rzm rz1/ { $1 = 1; $2 = 1 }
       { print; prev = $0 }' "$HERE/summary-rooms.prj" >p.prj
  run_engine p || { run_report p; fail "the earlier run failed"; return 1; }
  RESULTS="p.sim p.rst p.ach p.age p.cbw p.cex p_CO2.cex p.csm p.rzf p.rzm p.rxr"
  for f in $RESULTS; do [ -s "$f" ] || fail "the earlier run left no $f"; done
  mkdir earlier
  for f in $RESULTS; do cp -p "$f" earlier/ && stat -c '%i' "$f" >"earlier/$f.ino"; done
}

# refused_before_work WHAT PATTERN: runs p.prj; fails unless it ends with exit status 2 and
# the FATAL PATTERN on standard error before any work, every file of RESULTS the earlier
# run's (bytes and file number, see earlier_results_set) and no work file left.
refused_before_work() {
  run_engine p
  local st=$?
  [ "$st" = 2 ] || { run_report p; fail "$1: exit status $st, expected 2"; }
  grep -q "FATAL $2" p.err || fail "$1: no FATAL \"$2\" ($(head -c 300 p.err))"
  grep -q "steady-state initialization" p.out p.xlog && fail "$1: the run did its work first"
  for f in $RESULTS; do
    cmp -s "$f" "earlier/$f" && [ "$(stat -c '%i' "$f")" = "$(cat "earlier/$f.ino")" ] ||
      fail "$1: $f is not the earlier run's"
  done
  ls ./*.tmp >/dev/null 2>&1 && fail "$1: work files left: $(ls ./*.tmp | tr '\n' ' ')"
}

# OWN_KINDS_OFF_AWK: awk rules that turn the ACH, AGE and CBW summaries of earlier_results_set's
# project off: their earlier files are then of kinds its run does not write.
OWN_KINDS_OFF_AWK='prev ~ /^!list doDlg/ { $3 = 0; $4 = 0; $5 = 0 } { print; prev = $0 }'
