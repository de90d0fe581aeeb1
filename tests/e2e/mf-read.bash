# mf-read: helpers of the mf- end-to-end scripts (sourced, not a test itself): the step
# records of a SIM file with every part saved as plain text lines, and the comparison of such
# lines with values worked out by hand. Reads the file by its published layout with od.

# mf_series SIM OUT: one line per step record (the day summaries dropped):
#   day time Ca_0 .. Ca_(n-1) then, for every node but the ambient, P C_0 .. C_(n-1)
# with Ca the ambient mass fractions, P the node's gage pressure (Pa) and C its mass fractions.
mf_series() {
  sim_awk "$1" '
    END {
      sim_records()
      if (i[11] != 1 || i[12] != 1 || i[13] != 1) { print "mf_series: not every part saved" >"/dev/stderr"; exit 1 }
      for (k = 0; k < count; k++) {
        at = (rec + k * R) / 4
        key = (i[at] % 65536) " " i[at + 1]
        if (key in seen) continue          # the day summary repeats the last time
        seen[key] = 1
        line = key
        for (s = 0; s < n; s++) line = line " " f[at + 6 + s]
        node = at + 6 + n + 4 * L          # node records: number, T, P, density
        conc = node + 4 * (N - 1)          # concentration records: number, n values
        for (z = 0; z < N - 1; z++) {
          line = line " " f[node + 4 * z + 2]
          for (s = 0; s < n; s++) line = line " " f[conc + (1 + n) * z + 1 + s]
        }
        print line
      }
    }' >"$2"
}

# mf_compare NAME GOT WANT TOL: GOT and WANT hold lines of "day time v1 v2 ..." (WANT may
# hold fewer columns); fails for every value with |got - want| > TOL |want| + 1e-13, and
# when the two files differ in their number of lines.
mf_compare() {
  awk -v name="$1" -v tol="$4" '
    FNR == NR { w[FNR] = $0; nw = FNR; next }
    { ng = FNR
      split(w[FNR], a)
      if ($1 != a[1] || $2 != a[2]) { printf "FAIL: %s: record %d at %s %s, expected %s %s\n", name, FNR, $1, $2, a[1], a[2]; bad++; next }
      for (c = 3; c in a; c++) {
        d = $c - a[c]; if (d < 0) d = -d; m = a[c] < 0 ? -a[c] : a[c]
        if (!($c ~ /^[-+0-9.eE]+$/) || d > tol * m + 1e-13) {
          if (bad < 8) printf "FAIL: %s: %s %s column %d: %s, expected %.8g\n", name, $1, $2, c, $c, a[c]
          bad++ } } }
    END { if (ng != nw) { printf "FAIL: %s: %d records, expected %d\n", name, ng, nw; bad++ } exit bad > 0 }' "$3" "$2"
}

# mf_section FILE HEAD: FILE on stdout with the section whose count line ends in HEAD (for
# example "kinetic reactions:") replaced by the lines in the variable SECTION (count line
# and records, without the -999 end line).
mf_section() {
  awk -v head="$2" -v body="$SECTION" '
    skip && /^-999/ { skip = 0 }
    skip { next }
    index($0, "! " head) { print body; skip = 1; next }
    { print }' "$1"
}

# mf_summary SIM: the last record of the file (the last day's summary) on stdout as
#   day time Camax_0 .. Camax_(n-1) then, for every node but the ambient, Cmax_0 .. Cmax_(n-1)
# the day's largest ambient and node mass fractions.
mf_summary() {
  sim_awk "$1" '
    END {
      sim_records()
      at = (rec + (count - 1) * R) / 4
      line = (i[at] % 65536) " " i[at + 1]
      for (s = 0; s < n; s++) line = line " " f[at + 6 + s]
      conc = at + 6 + n + 4 * L + 4 * (N - 1)
      for (z = 0; z < N - 1; z++) for (s = 0; s < n; s++) line = line " " f[conc + (1 + n) * z + 1 + s]
      print line
    }'
}

# mf_chain_reaction IN OUT K1 K2: IN with its kinetic reactions replaced by the chain
# A -> B -> C of mf-room.prj's species (k1, k2 in 1/s; reaction 1, which the room names).
mf_chain_reaction() {
  SECTION="1 ! kinetic reactions:
1 4 Chain
A to B to C
 B A $3
 A A -$3
 C B $4
 B B -$4" mf_section "$1" "kinetic reactions:" >"$2"
}
