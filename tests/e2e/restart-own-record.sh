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
#  - the other values (airflow) within afrcnvg + 0.02 and 1e-6 absolute: the integrator steps
#    past the record's moment and interpolates back (the ambient's weather value of the record
#    is the one of its last internal step), which moves the flows of the airflow solve, not
#    its own tolerance's business.
# The uninterrupted run is the reference here: a restart that lost or changed a state value (a
# species in another's place, a control's memory, a source's start) shows at the end well
# beyond these.
# A project whose period has no such M (a single step, a cyclic run: its one day repeats) is
# restarted from its own last record over its own period instead ("own"): taken, exit 0.
# Projects that do not run as transient airflow runs (status not 0, or no restart file) are
# left out, and listed. Under a runner (wine64) only the examples are run. Natively the 52
# projects make some 500 short runs (some 0.05 s of the engine's time each).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" restart-own-record
ROOT=$(cd "$HERE/../.." && pwd)

# set_lines IN OUT AFRCNVG FROM-DAY FROM-TIME TO-DAY TO-TIME RESTART-DAY RESTART-TIME: the
# project with transient airflow, afrcnvg, the period (days as Jan01; "-" keeps the file's) and
# the restart line (RESTART-DAY "-": none).
set_lines() {
  awk -v rel="$3" -v d0="$4" -v t0="$5" -v d1="$6" -v t1="$7" -v rd="$8" -v rt="$9" '
    prev ~ /^!sim_af/ { $1 = 1; $4 = rel }
    prev ~ /^!date_st/ && d0 != "-" { if ($1 == $3 && $2 == $4) { $1 = d0; $2 = t0 }; $3 = d0; $4 = t0; $5 = d1; $6 = t1 }
    prev ~ /^!restart/ { if (rd != "-") { $1 = 1; $2 = rd; $3 = rt } else $1 = 0 }
    { print; prev = $0 }' "$1" >"$2"
}

# The period's midpoint M (see above) from the date line: "D0 T0 D1 T1 MD MT RD RT" (days as
# Jan01, times hh:mm:ss; RD RT the record of M), or nothing when the period has none.
midpoint() {
  awk 'function doy(s,   m) { m = (index("JanFebMarAprMayJunJulAugSepOctNovDec", substr(s, 1, 3)) + 2) / 3; return cum[m] + substr(s, 4) }
       function sec(s,   a) { split(s, a, ":"); return a[1] * 3600 + a[2] * 60 + a[3] }
       function day(d,   m) { for (m = 12; cum[m] >= d; m--); return sprintf("%s%02d", substr("JanFebMarAprMayJunJulAugSepOctNovDec", 3 * m - 2, 3), d - cum[m]) }
       function hms(t) { return sprintf("%02d:%02d:%02d", int(t / 3600), int(t % 3600 / 60), t % 60) }
       function gcd(a, b) { return b == 0 ? a : gcd(b, a % b) }
       BEGIN { split("0 31 59 90 120 151 181 212 243 273 304 334", c, " "); for (i = 1; i <= 12; i++) cum[i] = c[i] }
       prev ~ /^!date_st/ {
         s = (doy($3) - 1) * 86400 + sec($4); e = (doy($5) - 1) * 86400 + sec($6); if (e < s) e += 365 * 86400
         u = sec($7); l = sec($8); if (u <= 0 || l <= 0) exit
         u = u / gcd(u, l) * l; k = int((e - s) / 2 / u); if (k < 1) exit
         m = s + k * u; if (m >= e || m % l) exit
         md = int(m / 86400) % 365 + 1; mt = m % 86400
         if (mt == 0) { rd = md > 1 ? md - 1 : 365; rt = "24:00:00" } else { rd = md; rt = hms(mt) }
         print $3, $4, $5, $6, day(md), hms(mt), day(rd), rt; exit }
       { prev = $0 }' "$1"
}

# last_record FILE: the state values of the restart file's last record, one a line (doubles):
# every block but the run block at its end (3 + nctrl + 4 x nodes values; nodes: the zones,
# the junctions and the ambient); the links' flow state before it is compared as the rest.
last_record() {
  local size total run
  size=$(od -An -t d4 -j 36 -N 4 "$1" | tr -d ' ')
  total=$(wc -c <"$1")
  run=$(od -An -t d4 -w28 -N 28 "$1" | awk '{ print 3 + $7 + 4 * ($1 + $4 + 1) }')
  od -An -v -t f8 -j $((total - size + 8)) -N $((size - 8 - 8 * run)) "$1" | tr -s ' ' '\n' | sed '/^$/d'
}
# species_block FILE: "FIRST LAST" of the mass fractions in last_record's values (1-based):
# after 4 values a node and 3 a link (paths and duct segments), nctm a node.
species_block() {
  od -An -t d4 -w28 -N 28 "$1" | awk '{ n = $1 + $4 + 1; f = 4 * n + 3 * ($2 + $5); print f + 1, f + $3 * n }'
}

# taken STATUS NAME LABEL: run NAME took its restart record and ran transiently from it.
taken() {
  local st=$1 name=$2 label=$3
  [ "$st" = 0 ] || { fail "$label: exit status $st"; run_report "$name"; return 1; }
  ! grep -q -E "Invalid value in restart file|Data mis-match|Restart failed|RST read failed" "$name.xlog" ||
    { fail "$label: record refused: $(grep -A1 -E "ERROR" "$name.xlog" | tr '\n' ' ' | head -c 300)"; return 1; }
  ! grep -q "Running steady-state initialization" "$name.xlog" || { fail "$label: steady initialisation"; return 1; }
}

left=() checked=0 continued=0 least=150
projects=("$ROOT"/examples/*.prj "$ROOT"/tests/e2e/*.prj $(find "$ROOT/tests/fixtures" -name '*.prj' | sort))
if [ ${#RUNNER[@]} -gt 0 ]; then
  # Under a runner a start costs a second or more: the examples alone (the engine's rule is the
  # same code on both builds; the native test runs the whole checkout).
  projects=("$ROOT"/examples/*.prj)
  least=15
fi
for prj in "${projects[@]}"; do
  rel=${prj#"$ROOT"/}
  grep -q '^!sim_af' "$prj" && grep -q '^!date_st' "$prj" || continue
  for rel_tol in 1e-4 0.02 0.1; do
    dir=$E2E_WORK/${rel//\//_}-$rel_tol
    mkdir -p "$dir"
    # The folder's inputs (weather, value and contaminant files) as links: read, never written.
    find "$(dirname "$prj")" -maxdepth 1 -type f ! -name '*.rst' ! -name '*.sim' -exec ln -s -t "$dir" {} +
    cd "$dir" || exit 1
    name=$(basename "$prj" .prj)
    set_lines "$prj" whole.prj "$rel_tol" - - - - - -
    run_engine whole
    st=$?
    if [ "$st" != 0 ] || [ ! -s whole.rst ]; then
      [ "$rel_tol" = 1e-4 ] && left+=("$rel (status $st)")
      cd "$E2E_WORK" && rm -rf "$dir"
      break
    fi
    checked=$((checked + 1))
    cyclic=$(awk 'prev ~ /^!sim_mf/ { print $1 } { prev = $0 }' whole.prj)
    md=""
    read -r d0 t0 d1 t1 md mt rd rt < <([ "$cyclic" = 3 ] || midpoint whole.prj)
    if [ -n "${md:-}" ]; then
      set_lines "$prj" first.prj "$rel_tol" "$d0" "$t0" "$md" "$mt" - -
      set_lines "$prj" resumed.prj "$rel_tol" "$md" "$mt" "$d1" "$t1" "$rd" "$rt"
      if run_completed first && cp first.rst resumed.rst; then
        if [ "$rel_tol" = 0.1 ]; then
          set_lines "$prj" tight.prj 1e-3 "$md" "$mt" "$d1" "$t1" "$rd" "$rt"
          cp first.rst tight.rst
          run_engine tight
          taken $? tight "$rel/$rel_tol resumed at afrcnvg 1e-3"
        fi
        run_engine resumed
        solver=$(awk 'prev ~ /^!mf_solver/ { print $1 } { prev = $0 }' whole.prj)
        if taken $? resumed "$rel/$rel_tol resumed" && { [ "$solver" != 2 ] || [ "$rel_tol" = 1e-4 ]; }; then
          continued=$((continued + 1))
          read -r sp0 sp1 < <(species_block whole.rst)
          read -r rcnvg acnvg < <(awk 'prev ~ /^!cvode/ { print $2, $3 } { prev = $0 }' whole.prj)
          bad=$(paste <(last_record whole.rst) <(last_record resumed.rst) | awk -v tol="$rel_tol" -v cvode="$solver" \
            -v sp0="$sp0" -v sp1="$sp1" -v rc="${rcnvg:-0}" -v ac="${acnvg:-0}" '
            BEGIN { r = (cvode == 2 ? 0.02 : 1e-3) + tol; f = cvode == 2 ? 1e-6 : 1e-9 }
            { d = $1 - $2; if (d < 0) d = -d; a = $1 < 0 ? -$1 : $1
              species = cvode == 2 && NR >= sp0 && NR <= sp1
              if (!(species ? d <= 100 * rc * a + 100 * ac : d <= r * a + f)) { n++; if (n == 1) w = sprintf("value %d: %s, whole %s", NR, $2, $1) } }
            END { if (NR == 0) print "no record"; else if (n) print n " values differ, first " w }')
          [ -z "$bad" ] || fail "$rel/$rel_tol resumed: its last record is not whole's: $bad"
        fi
      fi
    else
      # The record of the end of the run, its day the header's last day.
      rday=$(od -An -t d4 -j 32 -N 4 whole.rst | tr -d ' ')
      rday=$(awk -v d="$rday" 'BEGIN { split("0 31 59 90 120 151 181 212 243 273 304 334", c, " ")
             for (m = 12; c[m] >= d; m--); printf "%s%02d", substr("JanFebMarAprMayJunJulAugSepOctNovDec", 3 * m - 2, 3), d - c[m] }')
      set_lines "$prj" own.prj "$rel_tol" - - - - "$rday" 24:00:00
      cp whole.rst own.rst
      run_engine own
      taken $? own "$rel/$rel_tol own"
    fi
    cd "$E2E_WORK" && rm -rf "$dir"
  done
done
[ "$checked" -ge "$least" ] || fail "only $checked runs with a restart file (the checkout has 52 such projects, the examples 6)"
echo "left out (not a transient airflow run with a restart file): ${left[*]}"
[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "restart-own-record: $checked runs at three afrcnvg restarted from their own record, $continued of them resumed at their midpoint and ending as the whole run"
