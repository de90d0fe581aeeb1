# cvode-prj: helpers of the CVODE end-to-end scripts (sourced, not a test itself): project
# variants switched to the CVODE solver, step counts from the run log, and the comparison of
# the first room's three species in a SIM file with closed forms.

# cvode_prj IN OUT METHOD DTMAX [SLAE]: the run control switched to the CVODE solver with
# method 0 (BDF) or 1 (Adams-Moulton), maximum step DTMAX (s) and the (cvode) line's solver.
cvode_prj() {
  awk -v meth="$3" -v dtmax="$4" -v slae="${5:-0}" '
    prev ~ /^!mf_solver/ { $1 = 2 }
    prev ~ /^!cvode / { $1 = meth; $4 = dtmax }
    /! \(cvode\)/ { $1 = slae }
    { print; prev = $0 }' "$1" >"$2"
}
# times IN OUT START END LIST: the run's start, end and listing step (hh:mm:ss; date_0 Jan01,
# date_1 Jan01 unless END is "Jan02 hh:mm:ss").
times() {
  awk -v st="$3" -v en="$4" -v li="$5" '
    prev ~ /^!date_st/ { $2 = st; $4 = st; if (en ~ / /) { split(en, e, " "); $5 = e[1]; $6 = e[2] } else $6 = en; $8 = li }
    { print; prev = $0 }' "$1" >"$2"
}
initialA() { awk '/^   1  0.0 0.0 0.0$/ { $2 = "1e-4" } { print }' "$1" >"$2"; }
withReaction() {  # IN OUT K1 K2: the room of mf-room.prj with the chain A -> B -> C
  awk '/^   1 0x03   0   0   0   1 .* Room/ { $5 = 1 } { print }' "$1" >"$2.r0"
  mf_chain_reaction "$2.r0" "$2" "$3" "$4"
}
# steps_of NAME: the run's time steps from its log (CR LF lines under Windows).
steps_of() { awk '{ sub(/\r$/, "") } / time steps$/ { n = $1 } END { print n + 0 }' "$1.xlog"; }
# reinits_of NAME: CVODE's re-initialisations (segment ends and midnights) from the run log.
reinits_of() { awk '{ sub(/\r$/, "") } /^CVODE: / { for (k = 1; k < NF; k++) if ($(k + 1) ~ /^re-init/) n = $k } END { print n + 0 }' "$1.xlog"; }
# transient IN OUT: contaminants made transient (sim_mf 2), every part of the SIM file saved.
transient() { awk 'prev ~ /^!sim_mf/ { $1 = 2 } prev ~ /^!list doDlg/ { $3 = 1; $4 = 1; $5 = 1 } { print; prev = $0 }' "$1" >"$2"; }

# check NAME AWK-PROGRAM [KEEP]: the values in the SIM columns COLS (default "7 8 9": the
# room's A, B, C in mf-room.prj; columns as mf_series writes them) of the records for which
# the awk condition KEEP on t holds, against closed forms at 1e-4 relative plus 1e-10. The
# program gets t (s from 00:00 of the run's first day), M (the caller's, kg) and
# E = exp(-0.01 t / M), and sets a, b, c for the first, second and third column.
check() {
  local name=$1 prog=$2 keep=${3:-1} cols=${COLS:-7 8 9}
  mf_series "$name.sim" "$name.got" || { fail "$name: SIM file unreadable"; return; }
  awk -v cols="$cols" "{ t = (\$1 - 1) * 86400 + \$2 } $keep { n = split(cols, c, \" \"); line = \$1 \" \" \$2 \" \" t
      for (k = 1; k <= n; k++) line = line \" \" \$(c[k]); print line }" "$name.got" >"$name.room"
  awk -v M="$M" -v name="$name" "{ t = \$3; E = exp(-0.01 * t / M); a = 0; b = 0; c = 0; $prog
      n++
      w[1] = a; w[2] = b; w[3] = c
      for (k = 1; k <= NF - 3; k++) { g = \$(k + 3); d = g - w[k]; if (d < 0) d = -d; m = w[k] < 0 ? -w[k] : w[k]
        if (d > 1e-4 * m + 1e-10) { if (bad < 6) printf \"FAIL: %s at %s %s: value %d %s, expected %.7g\\n\", name, \$1, \$2, k, g, w[k]; bad++ } } }
      END { if (n < 2) { printf \"FAIL: %s: %d records\\n\", name, n; bad++ } exit bad > 0 }" "$name.room" || FAILS=$((FAILS + 1))
}

refused() {  # NAME TEXT
  run_engine "$1"
  local st=$?
  [ "$st" = 2 ] || { fail "$1: exit status $st, expected 2"; return; }
  # each report is its severity line, then its text
  grep -A1 "^ERROR" "$1.xlog" | grep -q "$2" || fail "$1: no ERROR \"$2\""
  grep -A1 "^FATAL" "$1.xlog" | grep -q "Please try another transport solver" || fail "$1: no FATAL after the refusal"
  [ -e "$1.sim" ] && fail "$1: the SIM file of the refused run was kept"
}
