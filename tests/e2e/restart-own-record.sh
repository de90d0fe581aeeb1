#!/usr/bin/env bash
# restart-own-record: a run started from a restart record the engine itself wrote takes it and
# goes on as the run that wrote it would have. A converged airflow solve leaves every node's
# flows in balance within the project's afrcnvg of the flows through it (and the solve's floor
# afacnvg x 2.4 x volume), so the record's check must allow that much, whatever afrcnvg is.
# Every project of the checkout (examples/, tests/e2e/, tests/fixtures/) that runs with
# transient airflow (its sim_af set to 1) and writes a restart file is run with afrcnvg 1e-4,
# 0.02 and 0.1 (sim_af's fourth value; 0.05, between them, proved nothing the two do not), each
# three times:
#   whole    its own period (date_0 time_0 .. date_1 time_1), no restart;
#   first    from its start to M, the latest moment at half its period that is a multiple of
#            its time step and listing step (a start must be one): its last record holds the
#            state at M;
#   resumed  from M to its end, restarted from first's record of M (restart line "1 <day>
#            <time>", the record of 24:00 of the day before for an M at 00:00).
#   tight    (at afrcnvg 0.1 only) resumed again with afrcnvg 100 times smaller (1e-3): the
#            record carries the afrcnvg it was written at and is judged by it, so it is taken.
# resumed must take the record (no "Invalid value in restart file", no "Data mis-match", no
# steady initialisation, exit 0 as whole) and end where whole ends: its last record's state
# (every block but the run block, which says how the record was made: the last step's length
# and storage terms are no state) equals whole's value by value, within afrcnvg + 1e-3 of the
# value's size and 1e-9 absolute: the airflow solves of the two runs start from the same
# pressures but may stop elsewhere within afrcnvg (a density the restart derives from the
# restored state rounds otherwise). With CVODE (mf_solver 2), only at afrcnvg 1e-4 (with a
# loose airflow tolerance the two runs' flows part further, and the contaminants with them):
#  - the mass fractions within 100 x rcnvg of their size and 100 x acnvg absolute (the
#    project's CVODE tolerances, tracer-cvode's 1e-6 and 1e-13: 1e-4 and 1e-11). CVODE holds
#    each step's local error within rcnvg |y| + acnvg; after the split the resumed run steps
#    from a fresh step history where the whole run may step across the record's moment, so the
#    two differ by the local errors of the half day's steps (some 50 to 100), at most 100
#    times the bound a step (measured: 2e-5 of the value). A restart from a wrong record (the
#    start state of the day: a fraction 36 times too large) or a lost step length is far out;
#  - the other values (airflow) as with the other integrators: the integrator steps past the
#    record's moment and interpolates back, and the record carries the airflow solved again
#    at its own time from the inputs of that time (it once kept its last internal step's,
#    whose weather the split moved: 0.5 to 3 % of tracer-cvode's pressures).
# The uninterrupted run is the reference here: a restart that lost or changed a state value (a
# species in another's place, a control's memory, a source's start) shows at the end well
# beyond these.
# A project whose period has no such M (a single step, a cyclic run: its one day repeats) is
# restarted from its own last record over its own period instead ("own"): taken, exit 0.
# Projects that do not run as transient airflow runs (status not 0, or no restart file) are
# left out, and listed. Under a runner (wine64) only the examples are run. Natively the 52
# projects make some 550 short runs (some 0.05 s of the engine's time each); the script's own
# work between them (a process per file it makes or reads) once cost four times the engine's,
# so a project's settings and files are made by one awk each and two records compared by one,
# and the projects run side by side, as many as there are processors (each in its own folder,
# its report printed in the checkout's order once it ended).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" restart-own-record
ROOT=$(cd "$HERE/../.." && pwd)
TOLS=(1e-4 0.02 0.1)

# settings PRJ: what the runs of PRJ need from it, on one line: "CYCLIC SOLVER RCNVG ACNVG D0
# T0 D1 T1 MD MT RD RT" (sim_mf's first value, mf_solver, the cvode line's tolerances, "-"
# where the project has none; then the period and its midpoint M: days as Jan01, times
# hh:mm:ss, RD RT the record of M, "-" each when the period has none: see the header), or
# nothing when PRJ has no transient airflow setting or no period.
settings() {
  awk 'function doy(s,   m) { m = (index("JanFebMarAprMayJunJulAugSepOctNovDec", substr(s, 1, 3)) + 2) / 3; return cum[m] + substr(s, 4) }
       function sec(s,   a) { split(s, a, ":"); return a[1] * 3600 + a[2] * 60 + a[3] }
       function day(d,   m) { for (m = 12; cum[m] >= d; m--); return sprintf("%s%02d", substr("JanFebMarAprMayJunJulAugSepOctNovDec", 3 * m - 2, 3), d - cum[m]) }
       function hms(t) { return sprintf("%02d:%02d:%02d", int(t / 3600), int(t % 3600 / 60), t % 60) }
       function gcd(a, b) { return b == 0 ? a : gcd(b, a % b) }
       function midpoint(   s, e, u, l, k, m, md, mt, rd, rt) {
         s = (doy($3) - 1) * 86400 + sec($4); e = (doy($5) - 1) * 86400 + sec($6); if (e < s) e += 365 * 86400
         u = sec($7); l = sec($8); if (u <= 0 || l <= 0) return "- - - -"
         u = u / gcd(u, l) * l; k = int((e - s) / 2 / u); if (k < 1) return "- - - -"
         m = s + k * u; if (m >= e || m % l) return "- - - -"
         md = int(m / 86400) % 365 + 1; mt = m % 86400
         if (mt == 0) { rd = md > 1 ? md - 1 : 365; rt = "24:00:00" } else { rd = md; rt = hms(mt) }
         return day(md) " " hms(mt) " " day(rd) " " rt }
       function word(x) { return x == "" ? "-" : x }
       BEGIN { split("0 31 59 90 120 151 181 212 243 273 304 334", c, " "); for (i = 1; i <= 12; i++) cum[i] = c[i]
               cyclic = solver = rc = ac = "-" }
       /^!sim_af/ { af = 1 }
       prev ~ /^!sim_mf/ && !mf++ { cyclic = word($1) }
       prev ~ /^!mf_solver/ && !ms++ { solver = word($1) }
       prev ~ /^!cvode/ && !cv++ { rc = word($2); ac = word($3) }
       prev ~ /^!date_st/ && period == "" { period = word($3) " " word($4) " " word($5) " " word($6) " " midpoint() }
       { prev = $0 }
       END { if (af && period != "") print cyclic, solver, rc, ac, period }' "$1"
}

# set_lines IN OUT AFRCNVG FROM-DAY FROM-TIME TO-DAY TO-TIME RESTART-DAY RESTART-TIME [OUT ...]:
# the project with transient airflow, afrcnvg, the period (days as Jan01; "-" keeps the
# file's) and the restart line (RESTART-DAY "-": none), once for every eight values after IN.
set_lines() {
  local in=$1 outs=""
  shift
  while [ $# -ge 8 ]; do outs+="$1 $2 $3 $4 $5 $6 $7 $8;"; shift 8; done
  awk -v outs="$outs" '
    BEGIN { n = split(outs, o, ";") - 1
            for (i = 1; i <= n; i++) { split(o[i], v, " "); out[i] = v[1]; rel[i] = v[2]; d0[i] = v[3]; t0[i] = v[4]
                                       d1[i] = v[5]; t1[i] = v[6]; rd[i] = v[7]; rt[i] = v[8] } }
    { line = $0
      for (i = 1; i <= n; i++) {
        $0 = line
        if (prev ~ /^!sim_af/) { $1 = 1; $4 = rel[i] }
        if (prev ~ /^!date_st/ && d0[i] != "-") { if ($1 == $3 && $2 == $4) { $1 = d0[i]; $2 = t0[i] }; $3 = d0[i]; $4 = t0[i]; $5 = d1[i]; $6 = t1[i] }
        if (prev ~ /^!restart/) { if (rd[i] != "-") { $1 = 1; $2 = rd[i]; $3 = rt[i] } else $1 = 0 }
        print > out[i] }
      prev = line }' "$in"
}

# header FILE: the restart file's header words (the counts, the first and last day, a record's
# size), one line.
header() { od -An -t d4 -w40 -N 40 "$1"; }

# record_span SIZE HEADER-WORDS...: sets span to od's options for the state values of the last
# record of a file of SIZE bytes (a header short of its words: none).
record_span() {
  span=(-N 0)
  [ $# -ge 11 ] || return
  local total=$1 size=${11} run=$((3 + $8 + 4 * ($2 + $5 + 1)))
  span=(-j $((total - size + 8)) -N $((size - 8 - 8 * run)))
}

# compare_records WHOLE RESUMED AFRCNVG SOLVER RCNVG ACNVG: nothing when the last record of
# RESUMED holds WHOLE's state (see the header), else what differs. A record's state values:
# every block but the run block at its end (3 + nctrl + 4 x nodes values; nodes: the zones,
# the junctions and the ambient; the links' flow state before it is compared as the rest),
# read as doubles from the file's end (the header's last word is a record's size); its mass
# fractions: after 4 values a node and 3 a link (paths and duct segments), nctm a node.
compare_records() {
  local sizes=() w=() r=() span whole_span
  mapfile -t sizes < <(stat -c %s "$1" "$2")
  read -r -a w < <(header "$1")
  read -r -a r < <(header "$2")
  record_span "${sizes[0]:-0}" "${w[@]}"
  whole_span=("${span[@]}")
  record_span "${sizes[1]:-0}" "${r[@]}"
  awk -v tol="$3" -v cvode="$4" -v rc="$5" -v ac="$6" -v counts="${w[*]}" '
    BEGIN { if (rc == "-") rc = 0; if (ac == "-") ac = 0
            split(counts, h, " "); n = h[1] + h[4] + 1; f = 4 * n + 3 * (h[2] + h[5])
            sp0 = f + 1; sp1 = f + h[3] * n
            r = 1e-3 + tol; fl = 1e-9 }
    FILENAME == ARGV[1] { whole[++nw] = $1; next }
    { resumed[++nr] = $1 }
    END {
      m = nw > nr ? nw : nr
      for (i = 1; i <= m; i++) {
        d = whole[i] - resumed[i]; if (d < 0) d = -d; a = whole[i] < 0 ? -whole[i] : whole[i]
        species = cvode == 2 && i >= sp0 && i <= sp1
        if (!(species ? d <= 100 * rc * a + 100 * ac : d <= r * a + fl)) { k++; if (k == 1) wh = sprintf("value %d: %s, whole %s", i, resumed[i], whole[i]) } }
      if (m == 0) print "no record"; else if (k) print k " values differ, first " wh }' \
    <(od -An -v -t f8 -w8 "${whole_span[@]}" "$1") <(od -An -v -t f8 -w8 "${span[@]}" "$2")
}

# taken STATUS NAME LABEL: run NAME took its restart record and ran transiently from it.
taken() {
  local st=$1 name=$2 label=$3
  [ "$st" = 0 ] || { fail "$label: exit status $st"; run_report "$name"; return 1; }
  # One look for the usual case, a log without any of them.
  grep -q -E "Invalid value in restart file|Data mis-match|Restart failed|RST read failed|Running steady-state initialization" "$name.xlog" || return 0
  ! grep -q -E "Invalid value in restart file|Data mis-match|Restart failed|RST read failed" "$name.xlog" ||
    { fail "$label: record refused: $(grep -A1 -E "ERROR" "$name.xlog" | tr '\n' ' ' | head -c 300)"; return 1; }
  ! grep -q "Running steady-state initialization" "$name.xlog" || { fail "$label: steady initialisation"; return 1; }
}

# check_project PRJ DIR: the runs of PRJ (see the header) at each afrcnvg in DIR/AFRCNVG, its
# reports on stdout; its sums in DIR.sum: "CHECKED CONTINUED FAILURES", then the project's
# entry of the list of those left out (if it is).
check_project() {
  local prj=$1 dir=$2 rel=${1#"$ROOT"/} rel_tol st cyclic solver rcnvg acnvg d0 t0 d1 t1 md mt rd rt rday bad
  local checked=0 continued=0 left="" inputs=() variants=() words=()
  # shellcheck disable=SC2034 # d0 .. rt are read for the runs below
  read -r cyclic solver rcnvg acnvg d0 t0 d1 t1 md mt rd rt < <(settings "$prj")
  if [ -n "${cyclic:-}" ]; then
    [ "$cyclic" != 3 ] || md=-
    # The folder's inputs (weather, value and contaminant files) as links: read, never written.
    mapfile -d '' inputs < <(find "${prj%/*}" -maxdepth 1 -type f ! -name '*.rst' ! -name '*.sim' -print0)
    for rel_tol in "${TOLS[@]}"; do
      variants+=("$rel_tol/whole.prj" "$rel_tol" - - - - - -)
      if [ "$md" != - ]; then
        variants+=("$rel_tol/first.prj" "$rel_tol" "$d0" "$t0" "$md" "$mt" - -
                   "$rel_tol/resumed.prj" "$rel_tol" "$md" "$mt" "$d1" "$t1" "$rd" "$rt")
        [ "$rel_tol" != 0.1 ] || variants+=("$rel_tol/tight.prj" 1e-3 "$md" "$mt" "$d1" "$t1" "$rd" "$rt")
      fi
    done
    mkdir -p "${TOLS[@]/#/$dir/}"
    cd "$dir" || exit 1
    set_lines "$prj" "${variants[@]}"
  fi
  for rel_tol in "${TOLS[@]}"; do
    [ -n "${cyclic:-}" ] || break
    cd "$dir/$rel_tol" || exit 1
    [ ${#inputs[@]} = 0 ] || ln -s -t . "${inputs[@]}"
    run_engine whole
    st=$?
    if [ "$st" != 0 ] || [ ! -s whole.rst ]; then
      [ "$rel_tol" = 1e-4 ] && left="$rel (status $st)"
      break
    fi
    checked=$((checked + 1))
    if [ "$md" != - ]; then
      if run_completed first && cp first.rst resumed.rst; then
        if [ "$rel_tol" = 0.1 ]; then
          cp first.rst tight.rst
          run_engine tight
          taken $? tight "$rel/$rel_tol resumed at afrcnvg 1e-3"
        fi
        run_engine resumed
        if taken $? resumed "$rel/$rel_tol resumed" && { [ "$solver" != 2 ] || [ "$rel_tol" = 1e-4 ]; }; then
          continued=$((continued + 1))
          bad=$(compare_records whole.rst resumed.rst "$rel_tol" "$solver" "$rcnvg" "$acnvg")
          [ -z "$bad" ] || fail "$rel/$rel_tol resumed: its last record is not whole's: $bad"
        fi
      fi
    else
      # The record of the end of the run, its day the header's last day.
      read -r -a words < <(header whole.rst)
      rday=$(awk -v d="${words[8]}" 'BEGIN { split("0 31 59 90 120 151 181 212 243 273 304 334", c, " ")
             for (m = 12; c[m] >= d; m--); printf "%s%02d", substr("JanFebMarAprMayJunJulAugSepOctNovDec", 3 * m - 2, 3), d - c[m] }')
      set_lines "$prj" own.prj "$rel_tol" - - - - "$rday" 24:00:00
      cp whole.rst own.rst
      run_engine own
      taken $? own "$rel/$rel_tol own"
    fi
  done
  printf '%s\n%s\n' "$checked $continued $FAILS" "$left" >"$dir.sum"
}

left=() checked=0 continued=0 least=150 slots=$(nproc)
projects=("$ROOT"/examples/*.prj "$ROOT"/tests/e2e/*.prj $(find "$ROOT/tests/fixtures" -name '*.prj' | sort))
if [ ${#RUNNER[@]} -gt 0 ]; then
  # Under a runner a start costs a second or more: the examples alone (the engine's rule is the
  # same code on both builds; the native test runs the whole checkout), one at a time (the
  # runner's server is one).
  projects=("$ROOT"/examples/*.prj)
  least=15 slots=1
fi
# collect: waits for the oldest project still running, prints its reports and adds its sums.
pids=() dirs=()
collect() {
  local sums report
  wait "${pids[0]}"
  mapfile -t report <"${dirs[0]}.log"
  [ ${#report[@]} = 0 ] || printf '%s\n' "${report[@]}"
  mapfile -t sums <"${dirs[0]}.sum" || { fail "${dirs[0]##*/}: its check ended early"; sums=("0 0 0" ""); }
  read -r c k f <<<"${sums[0]}"
  checked=$((checked + c)) continued=$((continued + k)) FAILS=$((FAILS + f))
  [ -z "${sums[1]:-}" ] || left+=("${sums[1]}")
  pids=("${pids[@]:1}") dirs=("${dirs[@]:1}")
}
for prj in "${projects[@]}"; do
  rel=${prj#"$ROOT"/}
  dir=$E2E_WORK/${rel//\//_}
  [ ${#pids[@]} -lt "$slots" ] || collect
  (FAILS=0; check_project "$prj" "$dir") >"$dir.log" 2>&1 &
  pids+=($!) dirs+=("$dir")
done
while [ ${#pids[@]} -gt 0 ]; do collect; done
[ "$checked" -ge "$least" ] || fail "only $checked runs with a restart file (the checkout has 52 such projects, the examples 6)"
echo "left out (not a transient airflow run with a restart file): ${left[*]}"
[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "restart-own-record: $checked runs at three afrcnvg restarted from their own record, $continued of them resumed at their midpoint and ending as the whole run"
